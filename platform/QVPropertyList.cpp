#include "platform/QVPropertyList.h"

#include "platform/QVPlistGuard.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace QVPropertyList {
namespace {

constexpr char kBinaryMagic[] = "bplist00";
constexpr qsizetype kTrailerSize = 32;
const QString kUIDKey = QStringLiteral("CF$UID");

struct PlistDeleter
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

quint64 readBigEndian(const uchar *p, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

// ---------------------------------------------------------------------------
// libplist 2.2 hands dates out as whole seconds and microseconds split
// towards zero, losing the sign of the fraction and clamping to 32 bits, and
// it cannot tell a negative integer from a large unsigned one. Its binary
// writer keeps both exactly, so those scalars go through a one-object binary
// property list.

QByteArray singleObjectBytes(plist_t node)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    QByteArray data(bytes, bytes ? qsizetype(length) : 0);
    plist_to_bin_free(bytes);
    if (data.size() < 8 + kTrailerSize + 1)
        return {};
    const uchar *d = reinterpret_cast<const uchar *>(data.constData());
    const uchar *trailer = d + data.size() - kTrailerSize;
    const int offsetSize = trailer[6];
    const quint64 top = readBigEndian(trailer + 16, 8);
    const quint64 table = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || table + (top + 1) * offsetSize > quint64(data.size()))
        return {};
    const quint64 offset = readBigEndian(d + table + top * offsetSize, offsetSize);
    if (offset >= table)
        return {};
    return data.mid(qsizetype(offset), qsizetype(table - offset));
}

plist_t nodeFromSingleObject(const QByteArray &object)
{
    QByteArray data(kBinaryMagic);
    data += object;
    const quint64 table = quint64(data.size());
    data += char(8); // offset of the only object
    QByteArray trailer(kTrailerSize, 0);
    trailer[6] = 1;  // offset size
    trailer[7] = 1;  // reference size
    trailer[15] = 1; // one object
    for (int i = 0; i < 8; ++i)
        trailer[24 + i] = char((table >> (8 * (7 - i))) & 0xFF);
    data += trailer;
    plist_t node = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &node);
    return node;
}

QVariant dateFromNode(plist_t node)
{
    const QByteArray object = singleObjectBytes(node);
    if (object.size() != 9 || uchar(object.at(0)) != 0x33)
        return {};
    const quint64 bits = readBigEndian(reinterpret_cast<const uchar *>(object.constData()) + 1, 8);
    double seconds;
    std::memcpy(&seconds, &bits, sizeof seconds);
    // QDateTime spans far more than any plausible date; stay well inside it.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
        return {};
    return referenceDate().addMSecs(std::llround(seconds * 1000.0));
}

plist_t nodeFromDate(const QDateTime &date)
{
    const double seconds = double(referenceDate().msecsTo(date)) / 1000.0;
    quint64 bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    QByteArray object(1, char(0x33));
    for (int i = 7; i >= 0; --i)
        object += char((bits >> (8 * i)) & 0xFF);
    return nodeFromSingleObject(object);
}

QVariant integerFromNode(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return QVariant::fromValue(qint64(value));
    // Above the signed range: a 16-byte integer in the binary form is an
    // unsigned value, an 8-byte one the pattern of a negative value.
    const QByteArray object = singleObjectBytes(node);
    if (!object.isEmpty() && uchar(object.at(0)) == 0x14)
        return QVariant::fromValue(quint64(value));
    return QVariant::fromValue(qint64(value));
}

plist_t nodeFromUnsigned(quint64 value)
{
    QByteArray object(1, char(0x14));
    object += QByteArray(8, 0);
    for (int i = 7; i >= 0; --i)
        object += char((value >> (8 * i)) & 0xFF);
    return nodeFromSingleObject(object);
}

// ---------------------------------------------------------------------------

// `depth` counts the containers around the node.
QVariant toVariant(plist_t node, int depth, QString *error)
{
    const plist_type type = plist_get_node_type(node);
    if ((type == PLIST_ARRAY || type == PLIST_DICT) && depth >= maximumDepth) {
        setError(error, QStringLiteral("property list nested too deeply"));
        return {};
    }
    switch (type) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT:
        return integerFromNode(node);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, text ? qsizetype(length) : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, bytes ? qsizetype(length) : 0));
    }
    case PLIST_DATE: {
        QVariant date = dateFromNode(node);
        if (!date.isValid())
            setError(error, QStringLiteral("property list with a date out of range"));
        return date;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariantMap{{kUIDKey, QVariant::fromValue(qint64(value))}};
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(size);
        for (uint32_t i = 0; i < size; ++i) {
            QVariant item = toVariant(plist_array_get_item(node, i), depth + 1, error);
            if (!item.isValid())
                return {};
            list.append(std::move(item));
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        bool ok = true;
        while (ok && iterator) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            QVariant item = toVariant(value, depth + 1, error);
            ok = item.isValid();
            if (ok)
                map.insert(QString::fromUtf8(key ? key : ""), std::move(item));
            std::free(key);
        }
        std::free(iterator);
        if (!ok)
            return {};
        return map;
    }
    default:
        setError(error, QStringLiteral("property list with an element of unknown type"));
        return {};
    }
}

// `depth` counts the containers around the value.
plist_t fromVariant(const QVariant &value, int depth, QString *error)
{
    const int type = value.metaType().id();
    const bool container = type == QMetaType::QStringList || type == QMetaType::QVariantList ||
                           type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
    if (container && depth >= maximumDepth) {
        setError(error, QStringLiteral("value nested too deeply for a property list"));
        return nullptr;
    }
    switch (type) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const quint64 number = value.toULongLong();
        if (number > quint64(std::numeric_limits<qint64>::max()))
            return nodeFromUnsigned(number);
        return plist_new_uint(number);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime date = value.metaType().id() == QMetaType::QDate ? value.toDate().startOfDay(Qt::UTC)
                                                                         : value.toDateTime();
        if (!date.isValid()) {
            setError(error, QStringLiteral("invalid date in a property list"));
            return nullptr;
        }
        plist_t node = nodeFromDate(date);
        if (!node)
            setError(error, QStringLiteral("date out of range for a property list"));
        return node;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        PlistPtr array(plist_new_array());
        for (const QVariant &item : list) {
            plist_t child = fromVariant(item, depth + 1, error);
            if (!child)
                return nullptr;
            plist_array_append_item(array.get(), child);
        }
        return array.release();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = value.toMap();
        if (map.size() == 1 && map.firstKey() == kUIDKey) {
            const QVariant uid = map.first();
            const int type = uid.metaType().id();
            if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                type == QMetaType::ULongLong)
                return plist_new_uid(uid.toULongLong());
        }
        PlistPtr dict(plist_new_dict());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t child = fromVariant(it.value(), depth + 1, error);
            if (!child)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child);
        }
        return dict.release();
    }
    default:
        setError(error, value.isValid()
                            ? QStringLiteral("a value of type %1 cannot be stored in a property list")
                                  .arg(QString::fromLatin1(value.metaType().name()))
                            : QStringLiteral("an empty value cannot be stored in a property list"));
        return nullptr;
    }
}

} // namespace

QVariant fromData(const QByteArray &data, QString *error)
{
    if (data.isEmpty()) {
        setError(error, QStringLiteral("empty data is not a property list"));
        return {};
    }
    if (quint64(data.size()) > std::numeric_limits<uint32_t>::max()) {
        setError(error, QStringLiteral("property list too large"));
        return {};
    }
    // libplist must only see structures it parses safely and correctly. The
    // guard counts the innermost value as a level of its own.
    QString problem;
    if (QVPlistGuard::check(data, {maximumDepth + 1, 0}, &problem) != QVPlistGuard::Verdict::Ok) {
        setError(error, problem.isEmpty() ? QStringLiteral("the data is not a property list") : problem);
        return {};
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root) {
        setError(error, QStringLiteral("the data is not a property list"));
        return {};
    }
    PlistPtr owner(root);
    return toVariant(root, 0, error);
}

QVariant fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return {};
    }
    return fromData(file.readAll(), error);
}

QByteArray toData(const QVariant &value, Format format, QString *error)
{
    PlistPtr root(fromVariant(value, 0, error));
    if (!root)
        return {};
    char *bytes = nullptr;
    uint32_t length = 0;
    QByteArray result;
    if (format == Format::Binary) {
        plist_to_bin(root.get(), &bytes, &length);
        result = QByteArray(bytes, bytes ? qsizetype(length) : 0);
        plist_to_bin_free(bytes);
    } else {
        plist_to_xml(root.get(), &bytes, &length);
        result = QByteArray(bytes, bytes ? qsizetype(length) : 0);
        plist_to_xml_free(bytes);
    }
    if (result.isEmpty())
        setError(error, QStringLiteral("the property list could not be written"));
    return result;
}

bool toFile(const QVariant &value, const QString &path, Format format, QString *error)
{
    const QByteArray data = toData(value, format, error);
    if (data.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace QVPropertyList
