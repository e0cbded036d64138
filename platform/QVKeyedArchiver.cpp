#include "platform/QVKeyedArchiver.h"
#include "platform/QVBinaryPlistReader.h"
#include "platform/QVPlistGuard.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace {

constexpr char kArchiverName[] = "NSKeyedArchiver";
constexpr quint64 kArchiveVersion = 100000;
// 1 January 2001 GMT, the platform's reference date, in Unix milliseconds.
constexpr qint64 kReferenceDateMsecs = Q_INT64_C(978307200000);
// Dates further than this from the reference date (about three million
// years) are taken for garbage.
constexpr double kMaxDateSeconds = 1e14;

struct PlistDeleter
{
    void operator()(void *node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

using PNode = const QVBinaryPlistReader::Node *;

plist_type nodeType(PNode node)
{
    return node ? node->type : PLIST_NONE;
}

QString stringOf(PNode node)
{
    return QString::fromUtf8(QVBinaryPlistReader::utf8(node));
}

QByteArray dataOf(PNode node)
{
    return QByteArray(node->bytes, qsizetype(node->length));
}

qint64 integerOf(PNode node)
{
    // Integers are read as unsigned 64-bit values; negative numbers are
    // stored, as on the platform, in their 8-byte two's-complement form.
    return qint64(node->integer);
}

double realOf(PNode node)
{
    return node->real;
}

bool boolOf(PNode node)
{
    return node->integer != 0;
}

[[noreturn]] void fail(QVArchiveException::Code code, const QString &message)
{
    throw QVArchiveException(code, message);
}

// ------------------------------------------------------- Foundation classes

enum class Kind
{
    Nil,
    String,
    MutableString,
    Number,
    Data,
    MutableData,
    Array,
    Dictionary,
    Set,
    Date,
    Color,
    Font,
    AttributedString,
    Object, // a registered class
};

bool isPlainValue(Kind kind)
{
    return kind == Kind::String || kind == Kind::MutableString || kind == Kind::Number ||
           kind == Kind::Data || kind == Kind::MutableData || kind == Kind::Date || kind == Kind::Nil;
}

bool isCollection(Kind kind)
{
    return kind == Kind::Array || kind == Kind::Dictionary || kind == Kind::Set;
}

struct ClassInfo
{
    Kind kind = Kind::Nil;
    QString name;      // the class made, for registered classes
    QStringList chain; // for the allowed-class check
};

const QHash<QString, ClassInfo> &foundationClasses()
{
    static const QHash<QString, ClassInfo> classes = [] {
        QHash<QString, ClassInfo> table;
        auto add = [&](const char *name, Kind kind, QStringList chain) {
            chain.append(QStringLiteral("NSObject"));
            table.insert(QLatin1String(name), ClassInfo{kind, QLatin1String(name), chain});
        };
        add("NSString", Kind::String, {"NSString"});
        add("NSMutableString", Kind::MutableString, {"NSMutableString", "NSString"});
        add("NSData", Kind::Data, {"NSData"});
        add("NSMutableData", Kind::MutableData, {"NSMutableData", "NSData"});
        add("NSArray", Kind::Array, {"NSArray"});
        add("NSMutableArray", Kind::Array, {"NSMutableArray", "NSArray"});
        add("NSDictionary", Kind::Dictionary, {"NSDictionary"});
        add("NSMutableDictionary", Kind::Dictionary, {"NSMutableDictionary", "NSDictionary"});
        add("NSSet", Kind::Set, {"NSSet"});
        add("NSMutableSet", Kind::Set, {"NSMutableSet", "NSSet"});
        add("NSDate", Kind::Date, {"NSDate"});
        add("NSColor", Kind::Color, {"NSColor"});
        add("NSFont", Kind::Font, {"NSFont"});
        add("NSAttributedString", Kind::AttributedString, {"NSAttributedString"});
        add("NSMutableAttributedString", Kind::AttributedString,
            {"NSMutableAttributedString", "NSAttributedString"});
        return table;
    }();
    return classes;
}

// Chains of the values that sit in $objects without a class dictionary.
const QStringList &plainChain(plist_type type)
{
    static const QStringList string{"NSString", "NSObject"};
    static const QStringList number{"NSNumber", "NSValue", "NSObject"};
    static const QStringList data{"NSData", "NSObject"};
    static const QStringList date{"NSDate", "NSObject"};
    static const QStringList none;
    switch (type) {
    case PLIST_STRING:
        return string;
    case PLIST_UINT:
    case PLIST_REAL:
    case PLIST_BOOLEAN:
        return number;
    case PLIST_DATA:
        return data;
    case PLIST_DATE:
        return date;
    default:
        return none;
    }
}

Kind plainKind(plist_type type)
{
    switch (type) {
    case PLIST_STRING:
        return Kind::String;
    case PLIST_UINT:
    case PLIST_REAL:
    case PLIST_BOOLEAN:
        return Kind::Number;
    case PLIST_DATA:
        return Kind::Data;
    case PLIST_DATE:
        return Kind::Date;
    default:
        return Kind::Nil;
    }
}

bool chainAllows(const QStringList &chain, const QStringList &allowed)
{
    for (const QString &name : chain)
        if (allowed.contains(name))
            return true;
    return false;
}

// The colour components as the platform writes them: ASCII numbers
// separated by spaces, ended by a NUL byte.
QByteArray colorComponents(std::initializer_list<double> values)
{
    QByteArray text;
    for (double value : values) {
        if (!text.isEmpty())
            text += ' ';
        text += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    }
    text += '\0';
    return text;
}

QList<double> parseColorComponents(const QByteArray &data)
{
    QByteArray text = data;
    while (text.endsWith('\0'))
        text.chop(1);
    QList<double> values;
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() > 5)
        fail(QVArchiveException::BadValue, QStringLiteral("colour with too many components"));
    for (const QByteArray &part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(QVArchiveException::BadValue, QStringLiteral("colour component that is not a number"));
        values.append(value);
    }
    return values;
}

void appendVarint(QByteArray &out, quint64 value)
{
    while (value >= 0x80) {
        out += char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += char(value);
}

QList<qint64> parseVarints(const QByteArray &data)
{
    QList<qint64> values;
    quint64 value = 0;
    int shift = 0;
    for (char c : data) {
        const uchar byte = uchar(c);
        value |= quint64(byte & 0x7F) << shift;
        if (value > quint64(std::numeric_limits<qint32>::max()))
            fail(QVArchiveException::TooLarge, QStringLiteral("attribute run beyond any text"));
        if (byte & 0x80) {
            shift += 7;
            if (shift > 28)
                fail(QVArchiveException::TooLarge, QStringLiteral("attribute run beyond any text"));
        } else {
            values.append(qint64(value));
            value = 0;
            shift = 0;
        }
    }
    if (shift != 0)
        fail(QVArchiveException::BadValue, QStringLiteral("truncated attribute runs"));
    return values;
}

void registerConversions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<QVMutableString, QString>(
            [](const QVMutableString &s) { return s.string; });
        QMetaType::registerConverter<QVMutableData, QByteArray>(
            [](const QVMutableData &d) { return d.data; });
    });
}

} // namespace

// =================================================================== binary property lists

namespace {

// Data from this size on are kept out of the property-list tree.
constexpr qsizetype kLargeData = 4096;

// Writes a tree of property-list nodes as a binary property list straight
// into one buffer, or onto a device, taking large data from their own
// buffers: libplist's writer copies the whole file three times, which
// dominates writing a large document, and on a device the large data are
// not even copied once. Strings and other scalars are stored once per
// value, as libplist does.
class BinaryPlistWriter
{
public:
    explicit BinaryPlistWriter(const QHash<plist_t, QByteArray> &largeData) : mLargeData(largeData) {}

    QByteArray write(plist_t root)
    {
        run(root);
        return mOut;
    }

    // False when the device refused some of the bytes.
    bool writeTo(plist_t root, QIODevice *device)
    {
        mDevice = device;
        run(root);
        flush();
        return !mFailed;
    }

private:
    // Small parts are gathered up to this size before they go to a device.
    static constexpr qsizetype kChunk = 1 << 20;

    void run(plist_t root)
    {
        collect(root);
        const quint64 count = mEntries.size();
        const int refSize = count < 0x100 ? 1 : count < 0x10000 ? 2 : count < 0x100000000ull ? 4 : 8;
        qsizetype estimate = 40 + qsizetype(count) * (16 + refSize);
        for (const Entry &entry : mEntries)
            estimate += entry.bytes.size() + qsizetype(entry.refs.size()) * refSize;
        mOut.reserve(mDevice ? std::min(estimate, 2 * kChunk) : estimate);
        mOut.append("bplist00", 8);
        std::vector<quint64> offsets;
        offsets.reserve(count);
        for (const Entry &entry : mEntries) {
            offsets.push_back(position());
            writeEntry(entry, refSize);
            if (mDevice && mOut.size() >= kChunk)
                flush();
        }
        const quint64 tableOffset = position();
        const int offsetSize = byteCount(tableOffset);
        for (quint64 offset : offsets)
            appendBigEndian(offset, offsetSize);
        mOut.append(6, '\0');
        mOut.append(char(offsetSize));
        mOut.append(char(refSize));
        appendBigEndian(count, 8);
        appendBigEndian(0, 8);
        appendBigEndian(tableOffset, 8);
    }

    quint64 position() const { return mWritten + quint64(mOut.size()); }

    void flush()
    {
        if (!mDevice || mOut.isEmpty())
            return;
        if (!mFailed && mDevice->write(mOut) != mOut.size())
            mFailed = true;
        mWritten += quint64(mOut.size());
        mOut.resize(0);
    }

    void appendLarge(const QByteArray &bytes)
    {
        if (!mDevice || bytes.size() < kChunk) {
            mOut.append(bytes);
            return;
        }
        flush();
        if (!mFailed && mDevice->write(bytes) != bytes.size())
            mFailed = true;
        mWritten += quint64(bytes.size());
    }

private:
    struct Entry
    {
        plist_type type = PLIST_NONE;
        plist_t node = nullptr;
        QByteArray bytes; // strings: their encoded form; large data: the data
        std::vector<quint64> refs;
        quint64 count = 0; // arrays and dictionaries: members; strings: units
        bool wide = false; // a string in UTF-16
    };

    static int byteCount(quint64 value)
    {
        return value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x100000000ull ? 4 : 8;
    }

    void appendBigEndian(quint64 value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            mOut.append(char((value >> shift) & 0xFF));
    }

    // The marker and, for 15 items and more, the count as an integer object.
    void appendMarker(quint8 high, quint64 count)
    {
        if (count < 15) {
            mOut.append(char(high | quint8(count)));
            return;
        }
        mOut.append(char(high | 0xF));
        const int size = byteCount(count);
        mOut.append(char(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
        appendBigEndian(count, size);
    }

    quint64 string(const char *text, uint64_t length)
    {
        const QByteArray utf8(text, qsizetype(length));
        if (const auto it = mStrings.constFind(utf8); it != mStrings.constEnd())
            return *it;
        Entry entry;
        entry.type = PLIST_STRING;
        bool ascii = true;
        for (char c : utf8)
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            entry.bytes = utf8;
            entry.count = quint64(utf8.size());
        } else {
            const QString unicode = QString::fromUtf8(utf8);
            entry.wide = true;
            entry.count = quint64(unicode.size());
            entry.bytes.reserve(unicode.size() * 2);
            for (QChar unit : unicode) {
                entry.bytes.append(char(unit.unicode() >> 8));
                entry.bytes.append(char(unit.unicode() & 0xFF));
            }
        }
        const quint64 index = mEntries.size();
        mEntries.push_back(std::move(entry));
        mStrings.insert(utf8, index);
        return index;
    }

    quint64 collect(plist_t node)
    {
        const plist_type type = plist_get_node_type(node);
        if (type == PLIST_STRING) {
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            return string(text ? text : "", text ? length : 0);
        }
        // Equal scalars are stored once, as strings are.
        QByteArray scalar;
        if (type == PLIST_UINT || type == PLIST_UID || type == PLIST_REAL || type == PLIST_BOOLEAN ||
            (type == PLIST_DATA && !mLargeData.contains(node))) {
            scalar.append(char(type));
            if (type == PLIST_DATA) {
                uint64_t length = 0;
                const char *bytes = plist_get_data_ptr(node, &length);
                scalar.append(bytes, qsizetype(length));
            } else {
                quint64 value = 0;
                if (type == PLIST_REAL) {
                    double real = 0;
                    plist_get_real_val(node, &real);
                    std::memcpy(&value, &real, 8);
                } else if (type == PLIST_BOOLEAN) {
                    uint8_t flag = 0;
                    plist_get_bool_val(node, &flag);
                    value = flag;
                } else if (type == PLIST_UID) {
                    uint64_t uid = 0;
                    plist_get_uid_val(node, &uid);
                    value = uid;
                } else {
                    uint64_t integer = 0;
                    plist_get_uint_val(node, &integer);
                    value = integer;
                }
                scalar.append(reinterpret_cast<const char *>(&value), 8);
            }
            if (const auto it = mScalars.constFind(scalar); it != mScalars.constEnd())
                return *it;
        }
        const quint64 index = mEntries.size();
        mEntries.push_back(Entry{type, node, {}, {}, 0, false});
        if (!scalar.isEmpty())
            mScalars.insert(scalar, index);
        std::vector<quint64> refs;
        if (type == PLIST_ARRAY) {
            const uint32_t size = plist_array_get_size(node);
            refs.reserve(size);
            for (uint32_t i = 0; i < size; ++i)
                refs.push_back(collect(plist_array_get_item(node, i)));
            mEntries[index].count = size;
        } else if (type == PLIST_DICT) {
            std::vector<quint64> values;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char *key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!key)
                    break;
                refs.push_back(string(key, qstrlen(key)));
                free(key);
                values.push_back(collect(value));
            }
            free(it);
            mEntries[index].count = values.size();
            refs.insert(refs.end(), values.begin(), values.end());
        } else if (type == PLIST_DATA) {
            if (const auto found = mLargeData.constFind(node); found != mLargeData.constEnd())
                mEntries[index].bytes = *found;
        }
        mEntries[index].refs = std::move(refs);
        return index;
    }

    void writeEntry(const Entry &entry, int refSize)
    {
        switch (entry.type) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(entry.node, &value);
            mOut.append(char(value ? 0x09 : 0x08));
            break;
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(entry.node, &value);
            // Values of the top bit are negative numbers, always 8 bytes.
            const int size = value >> 63 ? 8 : byteCount(value);
            mOut.append(char(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
            appendBigEndian(value, size);
            break;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(entry.node, &value);
            quint64 bits = 0;
            std::memcpy(&bits, &value, 8);
            mOut.append(char(0x23));
            appendBigEndian(bits, 8);
            break;
        }
        case PLIST_DATE: {
            int32_t seconds = 0, microseconds = 0;
            plist_get_date_val(entry.node, &seconds, &microseconds);
            const double value = double(seconds) + double(microseconds) / 1e6;
            quint64 bits = 0;
            std::memcpy(&bits, &value, 8);
            mOut.append(char(0x33));
            appendBigEndian(bits, 8);
            break;
        }
        case PLIST_DATA: {
            if (mLargeData.contains(entry.node)) {
                appendMarker(0x40, quint64(entry.bytes.size()));
                appendLarge(entry.bytes);
            } else {
                uint64_t length = 0;
                const char *bytes = plist_get_data_ptr(entry.node, &length);
                appendMarker(0x40, length);
                if (length)
                    mOut.append(bytes, qsizetype(length));
            }
            break;
        }
        case PLIST_STRING:
            appendMarker(entry.wide ? 0x60 : 0x50, entry.count);
            mOut.append(entry.bytes);
            break;
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(entry.node, &value);
            const int size = byteCount(value);
            mOut.append(char(0x80 | (size - 1)));
            appendBigEndian(value, size);
            break;
        }
        case PLIST_ARRAY:
        case PLIST_DICT:
            appendMarker(entry.type == PLIST_ARRAY ? 0xA0 : 0xD0, entry.count);
            for (quint64 ref : entry.refs)
                appendBigEndian(ref, refSize);
            break;
        default:
            mOut.append(char(0x00));
            break;
        }
    }

    const QHash<plist_t, QByteArray> &mLargeData;
    QIODevice *mDevice = nullptr;
    quint64 mWritten = 0; // bytes already on the device
    bool mFailed = false;
    std::vector<Entry> mEntries;
    QHash<QByteArray, quint64> mStrings;
    QHash<QByteArray, quint64> mScalars;
    QByteArray mOut;
};

} // namespace

// =================================================================== writing

struct QVKeyedArchiver::Private
{
    QVKeyedArchiver *q = nullptr;
    std::vector<plist_t> objects; // owned until finishEncoding; the index is the UID
    plist_t top = nullptr;
    std::vector<plist_t> frames; // dictionaries of the objects being written
    QHash<const QVCoding *, quint64> objectUIDs;
    std::vector<QVCodingPtr> keepAlive; // so that no address is reused while writing
    QHash<QString, quint64> stringUIDs;
    QHash<QByteArray, quint64> numberUIDs;
    QHash<QString, quint64> classUIDs;
    QVariantMap context;
    bool finished = false;
    QByteArray result;
    // Large data stay in their own (shared) buffers: the node in the tree is
    // an empty stand-in that the writer replaces by these bytes.
    QHash<plist_t, QByteArray> largeData;

    plist_t dataNode(const QByteArray &bytes)
    {
        if (bytes.size() < kLargeData)
            return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
        plist_t node = plist_new_data(nullptr, 0);
        largeData.insert(node, bytes);
        return node;
    }

    ~Private()
    {
        for (plist_t object : objects)
            plist_free(object);
        if (top)
            plist_free(top);
    }

    plist_t currentDict()
    {
        if (finished)
            throw std::logic_error("QVKeyedArchiver: encoding after finishEncoding");
        return frames.empty() ? top : frames.back();
    }

    quint64 append(plist_t node)
    {
        objects.push_back(node);
        return objects.size() - 1;
    }

    quint64 classUID(const QString &name, const QStringList &chain)
    {
        if (const auto it = classUIDs.constFind(name); it != classUIDs.constEnd())
            return *it;
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "$classname", plist_new_string(name.toUtf8().constData()));
        plist_t classes = plist_new_array();
        for (const QString &c : chain)
            plist_array_append_item(classes, plist_new_string(c.toUtf8().constData()));
        plist_dict_set_item(dict, "$classes", classes);
        const quint64 uid = append(dict);
        classUIDs.insert(name, uid);
        return uid;
    }

    // A new object dictionary in $objects with its class; the caller fills it.
    quint64 newObject(const QString &className, const QStringList &chain, plist_t *dict)
    {
        *dict = plist_new_dict();
        const quint64 uid = append(*dict);
        plist_dict_set_item(*dict, "$class", plist_new_uid(classUID(className, chain)));
        return uid;
    }

    quint64 newFoundationObject(const char *className, plist_t *dict)
    {
        const ClassInfo info = foundationClasses().value(QLatin1String(className));
        return newObject(info.name, info.chain, dict);
    }

    quint64 encodeString(const QString &string)
    {
        if (const auto it = stringUIDs.constFind(string); it != stringUIDs.constEnd())
            return *it;
        const quint64 uid = append(plist_new_string(string.toUtf8().constData()));
        stringUIDs.insert(string, uid);
        return uid;
    }

    quint64 encodeNumber(const QByteArray &key, plist_t node)
    {
        if (const auto it = numberUIDs.constFind(key); it != numberUIDs.constEnd()) {
            plist_free(node);
            return *it;
        }
        const quint64 uid = append(node);
        numberUIDs.insert(key, uid);
        return uid;
    }

    quint64 encodeInteger(qint64 value)
    {
        return encodeNumber("i" + QByteArray::number(value), plist_new_uint(quint64(value)));
    }

    quint64 encodeReal(double value)
    {
        quint64 bits;
        memcpy(&bits, &value, sizeof bits);
        return encodeNumber("r" + QByteArray::number(bits), plist_new_real(value));
    }

    quint64 encodeBool(bool value) { return encodeNumber(value ? "b1" : "b0", plist_new_bool(value)); }

    quint64 encodeObject(const QVCodingPtr &object)
    {
        if (!object)
            return 0;
        if (const auto it = objectUIDs.constFind(object.get()); it != objectUIDs.constEnd())
            return *it;
        keepAlive.push_back(object);
        QString name = object->archiveClassName();
        QStringList chain = object->archiveClassChain();
        if (chain.isEmpty())
            chain = {name, QStringLiteral("NSObject")};
        plist_t dict = nullptr;
        const quint64 uid = newObject(name, chain, &dict);
        // Recorded before the object writes its values, so that references
        // back to it (cycles) find it.
        objectUIDs.insert(object.get(), uid);
        frames.push_back(dict);
        struct Pop
        {
            std::vector<plist_t> &frames;
            ~Pop() { frames.pop_back(); }
        } pop{frames};
        object->encodeWithCoder(*q);
        return uid;
    }

    plist_t uidArray(const QVariantList &values)
    {
        std::vector<quint64> uids;
        uids.reserve(values.size());
        for (const QVariant &value : values)
            uids.push_back(encodeValue(value));
        plist_t array = plist_new_array();
        for (quint64 uid : uids)
            plist_array_append_item(array, plist_new_uid(uid));
        return array;
    }

    quint64 encodeCollection(const char *className, const QVariantList &values)
    {
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject(className, &dict);
        plist_dict_set_item(dict, "NS.objects", uidArray(values));
        return uid;
    }

    quint64 encodeDictionary(const QList<QString> &keys, const QVariantList &values)
    {
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSMutableDictionary", &dict);
        QVariantList keyValues;
        for (const QString &key : keys)
            keyValues.append(key);
        plist_dict_set_item(dict, "NS.keys", uidArray(keyValues));
        plist_dict_set_item(dict, "NS.objects", uidArray(values));
        return uid;
    }

    quint64 encodeDate(const QDateTime &date)
    {
        if (!date.isValid())
            return 0;
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSDate", &dict);
        const double seconds = double(date.toMSecsSinceEpoch() - kReferenceDateMsecs) / 1000.0;
        plist_dict_set_item(dict, "NS.time", plist_new_real(seconds));
        return uid;
    }

    quint64 encodeColor(const QVColorValue &color)
    {
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSColor", &dict);
        const bool white = color.isWhiteSpace();
        const int space =
            white || color.space == QVColorValue::DeviceRGB ? color.space : int(QVColorValue::CalibratedRGB);
        plist_dict_set_item(dict, "NSColorSpace", plist_new_uint(quint64(space)));
        QByteArray components;
        if (white) {
            components = color.alpha == 1.0 ? colorComponents({color.white})
                                            : colorComponents({color.white, color.alpha});
            plist_dict_set_item(dict, "NSWhite", plist_new_data(components.constData(), components.size()));
        } else {
            components = color.alpha == 1.0
                             ? colorComponents({color.red, color.green, color.blue})
                             : colorComponents({color.red, color.green, color.blue, color.alpha});
            plist_dict_set_item(dict, "NSRGB", plist_new_data(components.constData(), components.size()));
        }
        return uid;
    }

    quint64 encodeFont(const QVFontValue &font)
    {
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSFont", &dict);
        plist_dict_set_item(dict, "NSName", plist_new_uid(encodeString(font.name)));
        plist_dict_set_item(dict, "NSSize", plist_new_real(font.size));
        plist_dict_set_item(dict, "NSfFlags", plist_new_uint(quint64(qint64(font.flags))));
        return uid;
    }

    quint64 encodeAttributes(const QVAttributedRun &run)
    {
        QList<QString> keys;
        QVariantList values;
        if (run.hasFont) {
            keys.append(QStringLiteral("NSFont"));
            values.append(QVariant::fromValue(run.font));
        }
        if (run.hasColor) {
            keys.append(QStringLiteral("NSColor"));
            values.append(QVariant::fromValue(run.color));
        }
        return encodeDictionary(keys, values);
    }

    quint64 encodeAttributedString(const QVAttributedString &text)
    {
        qint64 covered = 0;
        for (const QVAttributedRun &run : text.runs) {
            if (run.length < 0)
                fail(QVArchiveException::BadValue, QStringLiteral("attributed string with a negative run"));
            covered += run.length;
        }
        if (!text.runs.isEmpty() && covered != text.string.size())
            fail(QVArchiveException::BadValue,
                 QStringLiteral("attributed string whose runs do not cover the text"));

        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSAttributedString", &dict);
        plist_dict_set_item(dict, "NSString", plist_new_uid(encodeString(text.string)));
        if (text.runs.size() == 1) {
            plist_dict_set_item(dict, "NSAttributes", plist_new_uid(encodeAttributes(text.runs.first())));
        } else if (text.runs.size() > 1) {
            // Each distinct set of attributes is written once; the runs
            // refer to them by index.
            auto sameAttributes = [](const QVAttributedRun &a, const QVAttributedRun &b) {
                return a.hasFont == b.hasFont && a.hasColor == b.hasColor &&
                       (!a.hasFont || a.font == b.font) && (!a.hasColor || a.color == b.color);
            };
            QList<QVAttributedRun> distinct;
            QByteArray info;
            for (const QVAttributedRun &run : text.runs) {
                qsizetype index = 0;
                while (index < distinct.size() && !sameAttributes(distinct[index], run))
                    ++index;
                if (index == distinct.size())
                    distinct.append(run);
                appendVarint(info, quint64(run.length));
                appendVarint(info, quint64(index));
            }
            plist_t arrayDict = nullptr;
            const quint64 arrayUID = newFoundationObject("NSMutableArray", &arrayDict);
            plist_t uids = plist_new_array();
            for (const QVAttributedRun &run : distinct)
                plist_array_append_item(uids, plist_new_uid(encodeAttributes(run)));
            plist_dict_set_item(arrayDict, "NS.objects", uids);
            plist_dict_set_item(dict, "NSAttributes", plist_new_uid(arrayUID));
            plist_dict_set_item(dict, "NSAttributeInfo",
                                plist_new_uid(append(plist_new_data(info.constData(), info.size()))));
        }
        return uid;
    }

    quint64 encodeValue(const QVariant &value)
    {
        const QMetaType type = value.metaType();
        switch (type.id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return 0;
        case QMetaType::QString:
            return encodeString(value.toString());
        case QMetaType::Bool:
            return encodeBool(value.toBool());
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return encodeInteger(value.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong number = value.toULongLong();
            if (number > qulonglong(std::numeric_limits<qint64>::max()))
                fail(QVArchiveException::BadValue, QStringLiteral("unsigned number beyond the signed range"));
            return encodeInteger(qint64(number));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return encodeReal(value.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return append(dataNode(bytes));
        }
        case QMetaType::QStringList: {
            QVariantList list;
            for (const QString &s : value.toStringList())
                list.append(s);
            return encodeCollection("NSMutableArray", list);
        }
        case QMetaType::QVariantList:
            return encodeCollection("NSMutableArray", value.toList());
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            return encodeDictionary(map.keys(), map.values());
        }
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            return encodeDictionary(hash.keys(), hash.values());
        }
        case QMetaType::QDateTime:
            return encodeDate(value.toDateTime());
        default:
            break;
        }
        if (type == QMetaType::fromType<QVCodingPtr>())
            return encodeObject(value.value<QVCodingPtr>());
        if (type == QMetaType::fromType<QVSetValue>())
            return encodeCollection("NSMutableSet", value.value<QVSetValue>().objects);
        if (type == QMetaType::fromType<QVColorValue>())
            return encodeColor(value.value<QVColorValue>());
        if (type == QMetaType::fromType<QVFontValue>())
            return encodeFont(value.value<QVFontValue>());
        if (type == QMetaType::fromType<QVAttributedString>())
            return encodeAttributedString(value.value<QVAttributedString>());
        if (type == QMetaType::fromType<QVMutableString>()) {
            plist_t dict = nullptr;
            const quint64 uid = newFoundationObject("NSMutableString", &dict);
            plist_dict_set_item(dict, "NS.string",
                                plist_new_string(value.value<QVMutableString>().string.toUtf8().constData()));
            return uid;
        }
        if (type == QMetaType::fromType<QVMutableData>()) {
            plist_t dict = nullptr;
            const quint64 uid = newFoundationObject("NSMutableData", &dict);
            plist_dict_set_item(dict, "NS.data", dataNode(value.value<QVMutableData>().data));
            return uid;
        }
        fail(QVArchiveException::BadValue,
             QStringLiteral("values of type %1 cannot be archived").arg(QLatin1String(type.name())));
    }

    void setItem(const QString &key, plist_t node)
    {
        plist_t dict = nullptr;
        try {
            dict = currentDict();
        } catch (...) {
            plist_free(node);
            throw;
        }
        plist_dict_set_item(dict, key.toUtf8().constData(), node);
    }
};

QVKeyedArchiver::QVKeyedArchiver() : d(std::make_unique<Private>())
{
    d->q = this;
    d->top = plist_new_dict();
    // Index 0 is nil; a UID of 0 refers to it.
    d->objects.push_back(plist_new_string("$null"));
}

QVKeyedArchiver::~QVKeyedArchiver() = default;

QByteArray QVKeyedArchiver::archivedDataWithRootObject(const QVariant &root)
{
    QVKeyedArchiver archiver;
    archiver.encodeRootObject(root);
    return archiver.finishEncoding();
}

QByteArray QVKeyedArchiver::archivedDataWithRootObject(const QVCodingPtr &root)
{
    return archivedDataWithRootObject(QVariant::fromValue(root));
}

void QVKeyedArchiver::encodeObjectForKey(const QVariant &value, const QString &key)
{
    d->currentDict();
    const quint64 uid = d->encodeValue(value);
    d->setItem(key, plist_new_uid(uid));
}

void QVKeyedArchiver::encodeObjectForKey(const QVCodingPtr &object, const QString &key)
{
    encodeObjectForKey(QVariant::fromValue(object), key);
}

void QVKeyedArchiver::encodeIntForKey(qint32 value, const QString &key)
{
    encodeInt64ForKey(value, key);
}

void QVKeyedArchiver::encodeInt64ForKey(qint64 value, const QString &key)
{
    d->setItem(key, plist_new_uint(quint64(value)));
}

void QVKeyedArchiver::encodeBoolForKey(bool value, const QString &key)
{
    d->setItem(key, plist_new_bool(value));
}

void QVKeyedArchiver::encodeFloatForKey(float value, const QString &key)
{
    d->setItem(key, plist_new_real(value));
}

void QVKeyedArchiver::encodeDoubleForKey(double value, const QString &key)
{
    d->setItem(key, plist_new_real(value));
}

void QVKeyedArchiver::encodeBytesForKey(const QByteArray &bytes, const QString &key)
{
    d->setItem(key, d->dataNode(bytes));
}

QVariantMap &QVKeyedArchiver::context()
{
    return d->context;
}

void QVKeyedArchiver::encodeRootObject(const QVariant &root, const QString &key)
{
    d->currentDict();
    const quint64 uid = d->encodeValue(root);
    plist_dict_set_item(d->top, key.toUtf8().constData(), plist_new_uid(uid));
}

// The whole archive as a tree; the archiver takes nothing more after it.
static PlistPtr takeArchive(std::vector<plist_t> &objectNodes, plist_t &top)
{
    PlistPtr archive(plist_new_dict());
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string(kArchiverName));
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(kArchiveVersion));
    plist_dict_set_item(archive.get(), "$top", top);
    top = nullptr;
    plist_t objects = plist_new_array();
    plist_dict_set_item(archive.get(), "$objects", objects);
    for (plist_t object : objectNodes)
        plist_array_append_item(objects, object);
    objectNodes.clear();
    return archive;
}

QByteArray QVKeyedArchiver::finishEncoding()
{
    if (d->finished)
        return d->result;
    const PlistPtr archive = takeArchive(d->objects, d->top);
    d->finished = true;
    d->result = BinaryPlistWriter(d->largeData).write(archive.get());
    d->largeData.clear();
    return d->result;
}

bool QVKeyedArchiver::finishEncodingToDevice(QIODevice *device)
{
    if (d->finished)
        return device->write(d->result) == d->result.size();
    const PlistPtr archive = takeArchive(d->objects, d->top);
    d->finished = true;
    const bool written = BinaryPlistWriter(d->largeData).writeTo(archive.get(), device);
    d->largeData.clear();
    return written;
}

// =================================================================== reading

struct QVKeyedUnarchiver::Private
{
    QVKeyedUnarchiver *q = nullptr;
    std::unique_ptr<QVBinaryPlistReader> reader;
    PNode top = nullptr;
    PNode objects = nullptr; // the $objects array
    QHash<quint64, QVariant> cache;
    QSet<quint64> inProgress;        // Foundation values being built
    QSet<quint64> objectsInProgress; // registered objects being read
    bool refusesCycles = false;
    std::vector<PNode> frames; // dictionaries of the registered objects being read
    int depth = 0;
    QHash<quint64, ClassInfo> classes; // by UID of the class dictionary
    QHash<QString, QString> classMap;  // archived name -> class to make
    QSet<QString> checked;             // allowed-class checks already passed
    QVariantMap context;

    struct Deeper
    {
        int &depth;
        explicit Deeper(int &d) : depth(d)
        {
            if (++depth > kMaxDepth) {
                --depth;
                fail(QVArchiveException::TooDeep, QStringLiteral("objects nested too deeply"));
            }
        }
        ~Deeper() { --depth; }
    };

    PNode currentDict() const { return frames.empty() ? top : frames.back(); }

    PNode dictItem(PNode dict, const char *key) const { return reader->value(dict, key); }

    PNode dictItem(PNode dict, const QString &key) const { return reader->value(dict, key.toUtf8()); }

    // A UID; XML archives read by libplist 2.2 hold them as {"CF$UID": n}.
    bool uidOf(PNode node, quint64 *uid) const
    {
        if (!node)
            return false;
        if (node->type == PLIST_UID) {
            *uid = node->integer;
            return true;
        }
        if (node->type == PLIST_DICT && node->length == 1) {
            PNode value = dictItem(node, "CF$UID");
            if (value && value->type == PLIST_UINT) {
                *uid = quint64(integerOf(value));
                return true;
            }
        }
        return false;
    }

    std::vector<PNode> arrayItems(PNode array) const
    {
        std::vector<PNode> items;
        items.reserve(size_t(array->length));
        for (quint64 i = 0; i < array->length; ++i)
            items.push_back(reader->item(array, i));
        return items;
    }

    PNode valueForKey(const QString &key) const { return dictItem(currentDict(), key); }

    PNode objectAt(quint64 uid) const
    {
        if (uid >= objects->length)
            fail(QVArchiveException::BadReference,
                 QStringLiteral("reference %1 outside the archive's %2 objects")
                     .arg(uid)
                     .arg(objects->length));
        return reader->item(objects, uid);
    }

    // The UID under `key` of the current object; 0 when absent.
    quint64 uidForKey(const QString &key) const
    {
        PNode node = valueForKey(key);
        if (!node)
            return 0;
        quint64 uid = 0;
        if (!uidOf(node, &uid))
            fail(QVArchiveException::BadValue,
                 QStringLiteral("the value under \"%1\" is not an object").arg(key));
        return uid;
    }

    ClassInfo classOf(PNode dict)
    {
        quint64 uid = 0;
        if (!uidOf(dictItem(dict, "$class"), &uid))
            fail(QVArchiveException::BadValue, QStringLiteral("an object without a class"));
        if (const auto it = classes.constFind(uid); it != classes.constEnd())
            return *it;
        PNode classDict = objectAt(uid);
        if (uid == 0 || nodeType(classDict) != PLIST_DICT)
            fail(QVArchiveException::BadReference, QStringLiteral("$class refers to something not a class"));
        PNode className = dictItem(classDict, "$classname");
        if (!className || nodeType(className) != PLIST_STRING)
            fail(QVArchiveException::BadValue, QStringLiteral("a class without a name"));
        QStringList candidates{stringOf(className)};
        // When the class itself is unknown, the nearest known superclass
        // reads it, as on the platform.
        if (PNode chain = dictItem(classDict, "$classes")) {
            if (nodeType(chain) != PLIST_ARRAY)
                fail(QVArchiveException::BadValue, QStringLiteral("a class chain that is not an array"));
            for (PNode item : arrayItems(chain)) {
                if (nodeType(item) != PLIST_STRING)
                    fail(QVArchiveException::BadValue, QStringLiteral("a class chain holding a non-string"));
                candidates.append(stringOf(item));
            }
        }
        const QVClassRegistry &registry = QVClassRegistry::sharedRegistry();
        for (const QString &candidate : std::as_const(candidates)) {
            const QString name = classMap.value(candidate, candidate);
            if (const auto it = foundationClasses().constFind(name); it != foundationClasses().constEnd())
                return *classes.insert(uid, *it);
            if (registry.isRegistered(name))
                return *classes.insert(uid, ClassInfo{Kind::Object, name, registry.classChain(name)});
        }
        fail(QVArchiveException::UnknownClass, QStringLiteral("unknown class %1").arg(candidates.first()));
    }

    // What an entry of $objects decodes to, without decoding it.
    Kind kindOf(quint64 uid, QStringList *chain = nullptr)
    {
        if (uid == 0)
            return Kind::Nil;
        PNode node = objectAt(uid);
        const plist_type type = nodeType(node);
        if (type == PLIST_DICT) {
            quint64 ignored;
            if (uidOf(node, &ignored))
                fail(QVArchiveException::BadReference, QStringLiteral("a reference where an object belongs"));
            const ClassInfo info = classOf(node);
            if (chain)
                *chain = info.chain;
            return info.kind;
        }
        const Kind kind = plainKind(type);
        if (kind == Kind::Nil)
            fail(QVArchiveException::BadValue, QStringLiteral("an object of an unexpected type"));
        if (chain)
            *chain = plainChain(type);
        return kind;
    }

    std::vector<quint64> uidList(PNode dict, const char *key)
    {
        PNode array = dictItem(dict, key);
        if (!array)
            return {};
        if (nodeType(array) != PLIST_ARRAY)
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is not an array").arg(QLatin1String(key)));
        std::vector<quint64> uids;
        for (PNode item : arrayItems(array)) {
            quint64 uid = 0;
            if (!uidOf(item, &uid))
                fail(QVArchiveException::BadValue,
                     QStringLiteral("\"%1\" holds something not a reference").arg(QLatin1String(key)));
            if (uid >= objects->length)
                fail(QVArchiveException::BadReference,
                     QStringLiteral("reference %1 outside the archive").arg(uid));
            uids.push_back(uid);
        }
        return uids;
    }

    // The members of a collection object, keys of dictionaries included.
    std::vector<quint64> members(PNode dict, Kind kind)
    {
        std::vector<quint64> uids = uidList(dict, "NS.objects");
        if (kind == Kind::Dictionary) {
            const std::vector<quint64> keys = uidList(dict, "NS.keys");
            uids.insert(uids.end(), keys.begin(), keys.end());
        }
        return uids;
    }

    void checkAllowed(quint64 uid, const QStringList &allowed, const QString &allowedKey, QSet<quint64> &seen,
                      bool member)
    {
        if (uid == 0 || seen.contains(uid))
            return;
        Deeper deeper(depth);
        QStringList chain;
        const Kind kind = kindOf(uid, &chain);
        if (member && isPlainValue(kind))
            return;
        if (!chainAllows(chain, allowed))
            fail(QVArchiveException::ClassNotAllowed,
                 QStringLiteral("%1 is not among the classes accepted here (%2)")
                     .arg(chain.value(0), allowed.join(QStringLiteral(", "))));
        if (!isCollection(kind))
            return;
        const QString memo = QString::number(uid) + QLatin1Char('|') + allowedKey;
        if (checked.contains(memo))
            return;
        seen.insert(uid);
        for (quint64 member : members(objectAt(uid), kind))
            checkAllowed(member, allowed, allowedKey, seen, true);
        checked.insert(memo);
    }

    void checkAllowed(quint64 uid, const QStringList &allowed)
    {
        QSet<quint64> seen;
        checkAllowed(uid, allowed, allowed.join(QLatin1Char('\n')), seen, false);
    }

    QVariant resolve(quint64 uid)
    {
        if (uid == 0)
            return {};
        PNode node = objectAt(uid);
        if (const auto it = cache.constFind(uid); it != cache.constEnd()) {
            if (refusesCycles && objectsInProgress.contains(uid))
                fail(QVArchiveException::BadReference, QStringLiteral("an object that contains itself"));
            return *it;
        }
        if (inProgress.contains(uid))
            fail(QVArchiveException::BadReference, QStringLiteral("a collection that contains itself"));
        Deeper deeper(depth);
        QVariant value;
        switch (nodeType(node)) {
        case PLIST_STRING:
            value = stringOf(node);
            break;
        case PLIST_UINT:
            value = integerOf(node);
            break;
        case PLIST_REAL:
            value = realOf(node);
            break;
        case PLIST_BOOLEAN:
            value = boolOf(node);
            break;
        case PLIST_DATA:
            value = dataOf(node);
            break;
        case PLIST_DATE: {
            // Split as libplist 2.2 splits it, whose reading came first.
            const double real = node->real;
            if (!(real >= -2147483648.0 && real < 2147483648.0))
                fail(QVArchiveException::BadValue, QStringLiteral("a date out of range"));
            const qint32 seconds = qint32(real);
            const qint32 microseconds = qint32(std::fabs((real - double(qint64(real))) * 1000000));
            value = QDateTime::fromMSecsSinceEpoch(
                kReferenceDateMsecs + qint64(seconds) * 1000 + microseconds / 1000, QTimeZone::utc());
            break;
        }
        case PLIST_DICT: {
            const Kind kind = kindOf(uid);
            if (kind == Kind::Object)
                return decodeRegistered(uid, node);
            inProgress.insert(uid);
            struct Done
            {
                QSet<quint64> &set;
                quint64 uid;
                ~Done() { set.remove(uid); }
            } done{inProgress, uid};
            value = decodeFoundation(kind, node);
            break;
        }
        default:
            fail(QVArchiveException::BadValue, QStringLiteral("an object of an unexpected type"));
        }
        cache.insert(uid, value);
        return value;
    }

    QVariant decodeRegistered(quint64 uid, PNode node)
    {
        const ClassInfo info = classOf(node);
        QVCodingPtr object = QVClassRegistry::sharedRegistry().make(info.name);
        if (!object)
            fail(QVArchiveException::UnknownClass, QStringLiteral("class %1 cannot be made").arg(info.name));
        const QVariant value = QVariant::fromValue(object);
        // Recorded before the object reads its values, so that references
        // back to it (cycles) find it.
        cache.insert(uid, value);
        frames.push_back(node);
        objectsInProgress.insert(uid);
        struct Pop
        {
            std::vector<PNode> &frames;
            QSet<quint64> &objects;
            quint64 uid;
            ~Pop()
            {
                frames.pop_back();
                objects.remove(uid);
            }
        } pop{frames, objectsInProgress, uid};
        object->initWithCoder(*q);
        return value;
    }

    // The string under `key` of a Foundation object: a string inline or a
    // reference to one.
    QString stringMember(PNode dict, const char *key, bool required)
    {
        PNode node = dictItem(dict, key);
        if (!node) {
            if (required)
                fail(QVArchiveException::BadValue, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
            return {};
        }
        if (nodeType(node) == PLIST_STRING)
            return stringOf(node);
        quint64 uid = 0;
        if (uidOf(node, &uid)) {
            const Kind kind = kindOf(uid);
            if (kind == Kind::String || kind == Kind::MutableString || kind == Kind::Nil)
                return resolve(uid).toString();
        }
        fail(QVArchiveException::BadValue, QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    }

    QByteArray dataMember(PNode dict, const char *key)
    {
        PNode node = dictItem(dict, key);
        if (!node)
            return {};
        if (nodeType(node) == PLIST_DATA)
            return dataOf(node);
        quint64 uid = 0;
        if (uidOf(node, &uid)) {
            const Kind kind = kindOf(uid);
            if (kind == Kind::Data || kind == Kind::MutableData || kind == Kind::Nil)
                return resolve(uid).toByteArray();
        }
        fail(QVArchiveException::BadValue, QStringLiteral("\"%1\" is not data").arg(QLatin1String(key)));
    }

    double realMember(PNode dict, const char *key, bool required)
    {
        PNode node = dictItem(dict, key);
        if (!node) {
            if (required)
                fail(QVArchiveException::BadValue, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
            return 0;
        }
        const double value = realOfScalar(node, key);
        if (!std::isfinite(value))
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is not a finite number").arg(QLatin1String(key)));
        return value;
    }

    static double realOfScalar(PNode node, const char *key)
    {
        switch (nodeType(node)) {
        case PLIST_REAL:
            return realOf(node);
        case PLIST_UINT:
            return double(integerOf(node));
        case PLIST_BOOLEAN:
            return boolOf(node) ? 1 : 0;
        default:
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
        }
    }

    static qint64 integerOfScalar(PNode node, const char *key)
    {
        switch (nodeType(node)) {
        case PLIST_UINT:
            return integerOf(node);
        case PLIST_BOOLEAN:
            return boolOf(node) ? 1 : 0;
        case PLIST_REAL: {
            const double value = realOf(node);
            // The open upper bound: 2^63 itself does not fit.
            if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
                fail(QVArchiveException::BadValue,
                     QStringLiteral("\"%1\" is out of the integer range").arg(QLatin1String(key)));
            return qint64(value);
        }
        default:
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
        }
    }

    QVariant decodeFoundation(Kind kind, PNode dict)
    {
        switch (kind) {
        case Kind::String:
            return stringMember(dict, "NS.string", true);
        case Kind::MutableString:
            return QVariant::fromValue(QVMutableString{stringMember(dict, "NS.string", true)});
        case Kind::Data:
        case Kind::MutableData: {
            QByteArray bytes =
                dictItem(dict, "NS.data") ? dataMember(dict, "NS.data") : dataMember(dict, "NS.bytes");
            if (kind == Kind::Data)
                return bytes;
            return QVariant::fromValue(QVMutableData{bytes});
        }
        case Kind::Array:
        case Kind::Set: {
            QVariantList list;
            for (quint64 member : uidList(dict, "NS.objects"))
                list.append(resolve(member));
            if (kind == Kind::Set)
                return QVariant::fromValue(QVSetValue{list});
            return list;
        }
        case Kind::Dictionary:
            return decodeDictionary(dict);
        case Kind::Date: {
            const double seconds = realMember(dict, "NS.time", true);
            if (std::fabs(seconds) > kMaxDateSeconds)
                fail(QVArchiveException::BadValue, QStringLiteral("a date out of range"));
            return QDateTime::fromMSecsSinceEpoch(kReferenceDateMsecs + std::llround(seconds * 1000.0),
                                                  QTimeZone::utc());
        }
        case Kind::Color:
            return QVariant::fromValue(decodeColor(dict));
        case Kind::Font: {
            QVFontValue font;
            font.name = stringMember(dict, "NSName", true);
            font.size = realMember(dict, "NSSize", false);
            if (PNode flags = dictItem(dict, "NSfFlags")) {
                const qint64 value = integerOfScalar(flags, "NSfFlags");
                if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                    fail(QVArchiveException::BadValue, QStringLiteral("font flags out of range"));
                font.flags = int(value);
            }
            return QVariant::fromValue(font);
        }
        case Kind::AttributedString:
            return QVariant::fromValue(decodeAttributedString(dict));
        case Kind::Nil:
        case Kind::Number:
        case Kind::Object:
            break;
        }
        fail(QVArchiveException::BadValue, QStringLiteral("an object of an unexpected type"));
    }

    QVariantMap decodeDictionary(PNode dict)
    {
        const std::vector<quint64> keys = uidList(dict, "NS.keys");
        const std::vector<quint64> values = uidList(dict, "NS.objects");
        if (keys.size() != values.size())
            fail(QVArchiveException::BadValue, QStringLiteral("a dictionary with %1 keys and %2 values")
                                                   .arg(keys.size())
                                                   .arg(values.size()));
        QVariantMap map;
        for (size_t i = 0; i < keys.size(); ++i)
            map.insert(dictionaryKey(keys[i]), resolve(values[i]));
        return map;
    }

    // Dictionary keys are strings; numbers are taken by their text.
    QString dictionaryKey(quint64 uid)
    {
        switch (kindOf(uid)) {
        case Kind::String:
        case Kind::MutableString:
        case Kind::Number:
            return resolve(uid).toString();
        default:
            fail(QVArchiveException::BadValue, QStringLiteral("a dictionary key that is not a string"));
        }
    }

    QVColorValue decodeColor(PNode dict)
    {
        PNode spaceNode = dictItem(dict, "NSColorSpace");
        if (!spaceNode)
            fail(QVArchiveException::BadValue, QStringLiteral("a colour without a colour space"));
        const qint64 space = integerOfScalar(spaceNode, "NSColorSpace");
        QVColorValue color;
        switch (space) {
        case QVColorValue::CalibratedRGB:
        case QVColorValue::DeviceRGB: {
            const QList<double> c = parseColorComponents(dataMember(dict, "NSRGB"));
            if (c.size() != 3 && c.size() != 4)
                fail(QVArchiveException::BadValue, QStringLiteral("an RGB colour without three components"));
            color = QVColorValue::rgb(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0);
            break;
        }
        case QVColorValue::CalibratedWhite:
        case QVColorValue::DeviceWhite: {
            const QList<double> c = parseColorComponents(dataMember(dict, "NSWhite"));
            if (c.size() != 1 && c.size() != 2)
                fail(QVArchiveException::BadValue, QStringLiteral("a white colour without its component"));
            color = QVColorValue::grey(c[0], c.size() == 2 ? c[1] : 1.0);
            break;
        }
        case 5: { // CMYK, read as the RGB it shows
            const QList<double> c = parseColorComponents(dataMember(dict, "NSCMYK"));
            if (c.size() != 4 && c.size() != 5)
                fail(QVArchiveException::BadValue, QStringLiteral("a CMYK colour without four components"));
            const double k = 1.0 - c[3];
            color = QVColorValue::rgb((1.0 - c[0]) * k, (1.0 - c[1]) * k, (1.0 - c[2]) * k,
                                      c.size() == 5 ? c[4] : 1.0);
            return color;
        }
        case 6: { // a named colour: its archived fallback
            quint64 uid = 0;
            if (!uidOf(dictItem(dict, "NSColor"), &uid) || kindOf(uid) != Kind::Color)
                fail(QVArchiveException::BadValue, QStringLiteral("a named colour without its value"));
            return resolve(uid).value<QVColorValue>();
        }
        default:
            fail(QVArchiveException::BadValue, QStringLiteral("unsupported colour space %1").arg(space));
        }
        color.space = int(space);
        return color;
    }

    // An attribute dictionary: only the font and the colour are read, so
    // that attributes the program does not know never stop the reading.
    QVAttributedRun decodeAttributes(quint64 uid)
    {
        QVAttributedRun run;
        if (uid == 0)
            return run;
        if (kindOf(uid) != Kind::Dictionary)
            fail(QVArchiveException::BadValue, QStringLiteral("text attributes that are not a dictionary"));
        Deeper deeper(depth);
        PNode dict = objectAt(uid);
        const std::vector<quint64> keys = uidList(dict, "NS.keys");
        const std::vector<quint64> values = uidList(dict, "NS.objects");
        if (keys.size() != values.size())
            fail(QVArchiveException::BadValue, QStringLiteral("text attributes with unmatched keys"));
        for (size_t i = 0; i < keys.size(); ++i) {
            const QString key = dictionaryKey(keys[i]);
            if (key == QLatin1String("NSFont")) {
                if (kindOf(values[i]) != Kind::Font)
                    fail(QVArchiveException::BadValue, QStringLiteral("a text font that is not a font"));
                run.hasFont = true;
                run.font = resolve(values[i]).value<QVFontValue>();
            } else if (key == QLatin1String("NSColor")) {
                if (kindOf(values[i]) != Kind::Color)
                    fail(QVArchiveException::BadValue, QStringLiteral("a text colour that is not a colour"));
                run.hasColor = true;
                run.color = resolve(values[i]).value<QVColorValue>();
            }
        }
        return run;
    }

    QVAttributedString decodeAttributedString(PNode dict)
    {
        QVAttributedString text;
        text.string = stringMember(dict, "NSString", true);
        PNode attributesNode = dictItem(dict, "NSAttributes");
        if (!attributesNode)
            return text;
        quint64 attributesUID = 0;
        if (!uidOf(attributesNode, &attributesUID))
            fail(QVArchiveException::BadValue, QStringLiteral("text attributes that are not an object"));
        if (!dictItem(dict, "NSAttributeInfo")) {
            QVAttributedRun run = decodeAttributes(attributesUID);
            run.length = int(text.string.size());
            text.runs.append(run);
            return text;
        }
        std::vector<quint64> attributeUIDs;
        if (kindOf(attributesUID) == Kind::Array)
            attributeUIDs = uidList(objectAt(attributesUID), "NS.objects");
        else
            attributeUIDs.push_back(attributesUID);
        QList<QVAttributedRun> attributes;
        for (quint64 uid : attributeUIDs)
            attributes.append(decodeAttributes(uid));

        const QList<qint64> info = parseVarints(dataMember(dict, "NSAttributeInfo"));
        if (info.size() % 2 != 0)
            fail(QVArchiveException::BadValue, QStringLiteral("attribute runs without their attributes"));
        qint64 covered = 0;
        for (qsizetype i = 0; i < info.size(); i += 2) {
            const qint64 length = info[i];
            const qint64 index = info[i + 1];
            if (index >= attributes.size())
                fail(QVArchiveException::BadReference,
                     QStringLiteral("attribute run refers to missing attributes"));
            covered += length;
            if (covered > text.string.size())
                fail(QVArchiveException::BadValue, QStringLiteral("attribute runs beyond the text"));
            QVAttributedRun run = attributes[index];
            run.length = int(length);
            text.runs.append(run);
        }
        if (covered != text.string.size())
            fail(QVArchiveException::BadValue, QStringLiteral("attribute runs that do not cover the text"));
        return text;
    }

    // A value under `key` of one of `kinds`; BadValue for any other.
    // Data that an object's reader copies into storage of its own (the raw
    // buffers of value arrays, the largest part of a document): a view of
    // the parsed archive rather than one more copy kept in the cache.
    QByteArray dataViewForKey(const QString &key)
    {
        const quint64 uid = uidForKey(key);
        const Kind kind = kindOf(uid);
        if (kind != Kind::Data && kind != Kind::MutableData)
            return decodeOfKinds(key, {Kind::Data, Kind::MutableData}).toByteArray();
        if (const auto it = cache.constFind(uid); it != cache.constEnd())
            return it->toByteArray();
        PNode node = objectAt(uid);
        if (nodeType(node) == PLIST_DICT)
            node = dictItem(node, dictItem(node, "NS.data") ? "NS.data" : "NS.bytes");
        if (!node || nodeType(node) != PLIST_DATA)
            return resolve(uid).toByteArray(); // a reference, or the error of a malformed object
        return QByteArray::fromRawData(node->bytes, qsizetype(node->length));
    }

    QVariant decodeOfKinds(const QString &key, std::initializer_list<Kind> kinds)
    {
        const quint64 uid = uidForKey(key);
        const Kind kind = kindOf(uid);
        if (kind != Kind::Nil && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            fail(QVArchiveException::BadValue,
                 QStringLiteral("the value under \"%1\" is of another type").arg(key));
        return resolve(uid);
    }
};

QVKeyedUnarchiver::QVKeyedUnarchiver(const QByteArray &data) : d(std::make_unique<Private>())
{
    registerConversions();
    d->q = this;
    if (data.size() >= qsizetype(std::numeric_limits<uint32_t>::max()))
        fail(QVArchiveException::TooLarge, QStringLiteral("archive too large"));
    QString reason;
    switch (QVPlistGuard::check(data, {kMaxPropertyListDepth, 0}, &reason)) {
    case QVPlistGuard::Verdict::Ok:
        break;
    case QVPlistGuard::Verdict::Malformed:
        fail(QVArchiveException::NotAPropertyList, QStringLiteral("not a property list: %1").arg(reason));
    case QVPlistGuard::Verdict::TooDeep:
        fail(QVArchiveException::TooDeep, QStringLiteral("property list nested too deeply"));
    case QVPlistGuard::Verdict::TooLarge:
        fail(QVArchiveException::TooLarge, QStringLiteral("property list too large: %1").arg(reason));
    }
    if (data.startsWith("bplist")) {
        d->reader = std::make_unique<QVBinaryPlistReader>(data);
    } else {
        // XML archives are small and rare: libplist reads them, and its
        // binary form goes through the same reader as a binary file.
        plist_t xml = nullptr;
        plist_from_memory(data.constData(), uint32_t(data.size()), &xml);
        if (!xml)
            fail(QVArchiveException::NotAPropertyList, QStringLiteral("not a property list"));
        const PlistPtr owner(xml);
        char *bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(xml, &bytes, &length);
        if (!bytes)
            fail(QVArchiveException::NotAPropertyList, QStringLiteral("not a property list"));
        const QByteArray binary(bytes, qsizetype(length));
        plist_to_bin_free(bytes);
        d->reader = std::make_unique<QVBinaryPlistReader>(binary);
    }
    PNode root = d->reader->root();

    if (nodeType(root) != PLIST_DICT)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive"));
    PNode archiver = d->dictItem(root, "$archiver");
    if (!archiver || nodeType(archiver) != PLIST_STRING || stringOf(archiver) != QLatin1String(kArchiverName))
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive ($archiver)"));
    PNode version = d->dictItem(root, "$version");
    if (!version || nodeType(version) != PLIST_UINT)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive ($version)"));
    d->top = d->dictItem(root, "$top");
    if (!d->top || nodeType(d->top) != PLIST_DICT)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive ($top)"));
    PNode objects = d->dictItem(root, "$objects");
    if (!objects || nodeType(objects) != PLIST_ARRAY || objects->length == 0)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive ($objects)"));
    d->objects = objects;
}

QVKeyedUnarchiver::~QVKeyedUnarchiver() = default;

QVariant QVKeyedUnarchiver::decodeTopObjectOfClasses(const QStringList &allowedClasses, const QString &key)
{
    PNode node = d->dictItem(d->top, key);
    quint64 uid = 0;
    if (!node)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("no \"%1\" object in the archive").arg(key));
    if (!d->uidOf(node, &uid))
        fail(QVArchiveException::BadValue, QStringLiteral("the top \"%1\" is not an object").arg(key));
    d->checkAllowed(uid, allowedClasses);
    return d->resolve(uid);
}

QVariant QVKeyedUnarchiver::unarchiveObjectWithData(const QByteArray &data, const QStringList &allowedClasses,
                                                    QString *error, int *code)
{
    if (error)
        error->clear();
    if (code)
        *code = 0;
    try {
        QVKeyedUnarchiver unarchiver(data);
        return unarchiver.decodeTopObjectOfClasses(allowedClasses);
    } catch (const QVArchiveException &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        if (code)
            *code = e.code();
    } catch (const std::exception &e) {
        // An object's own decoding may fail in its own way; the archive is
        // unreadable all the same.
        if (error)
            *error = QString::fromStdString(e.what());
        if (code)
            *code = QVArchiveException::BadValue;
    }
    return {};
}

bool QVKeyedUnarchiver::containsValueForKey(const QString &key) const
{
    return d->valueForKey(key) != nullptr;
}

QVariant QVKeyedUnarchiver::decodeObjectForKey(const QString &key)
{
    return d->resolve(d->uidForKey(key));
}

QVariant QVKeyedUnarchiver::decodeObjectOfClassesForKey(const QStringList &allowedClasses, const QString &key)
{
    const quint64 uid = d->uidForKey(key);
    d->checkAllowed(uid, allowedClasses);
    return d->resolve(uid);
}

QString QVKeyedUnarchiver::decodeStringForKey(const QString &key)
{
    return d->decodeOfKinds(key, {Kind::String, Kind::MutableString}).toString();
}

QByteArray QVKeyedUnarchiver::decodeDataForKey(const QString &key)
{
    return d->dataViewForKey(key);
}

QVariantList QVKeyedUnarchiver::decodeArrayForKey(const QString &key)
{
    return d->decodeOfKinds(key, {Kind::Array}).toList();
}

QVariantMap QVKeyedUnarchiver::decodeDictionaryForKey(const QString &key)
{
    return d->decodeOfKinds(key, {Kind::Dictionary}).toMap();
}

qint32 QVKeyedUnarchiver::decodeIntForKey(const QString &key)
{
    const qint64 value = decodeInt64ForKey(key);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        fail(QVArchiveException::BadValue, QStringLiteral("\"%1\" does not fit in 32 bits").arg(key));
    return qint32(value);
}

qint64 QVKeyedUnarchiver::decodeInt64ForKey(const QString &key)
{
    PNode node = d->valueForKey(key);
    return node ? Private::integerOfScalar(node, key.toUtf8().constData()) : 0;
}

bool QVKeyedUnarchiver::decodeBoolForKey(const QString &key)
{
    PNode node = d->valueForKey(key);
    return node ? Private::realOfScalar(node, key.toUtf8().constData()) != 0 : false;
}

float QVKeyedUnarchiver::decodeFloatForKey(const QString &key)
{
    return float(decodeDoubleForKey(key));
}

double QVKeyedUnarchiver::decodeDoubleForKey(const QString &key)
{
    PNode node = d->valueForKey(key);
    return node ? Private::realOfScalar(node, key.toUtf8().constData()) : 0;
}

QByteArray QVKeyedUnarchiver::decodeBytesForKey(const QString &key)
{
    PNode node = d->valueForKey(key);
    if (!node)
        return {};
    if (nodeType(node) != PLIST_DATA)
        fail(QVArchiveException::BadValue, QStringLiteral("\"%1\" is not bytes").arg(key));
    return dataOf(node);
}

void QVKeyedUnarchiver::setClassForClassName(const QString &className, const QString &archivedName)
{
    d->classMap.insert(archivedName, className);
    d->classes.clear();
}

void QVKeyedUnarchiver::setRefusesCycles(bool refuses)
{
    d->refusesCycles = refuses;
}

QVariantMap &QVKeyedUnarchiver::context()
{
    return d->context;
}
