// Writing property lists, binary or XML, by the program's own writers: one
// walk over the value, in time and memory linear in its size (libplist's
// trees and binary writer grow much faster than that, see
// QVBinaryPlistWriter.h).
#include "platform/QVPropertyList.h"

#include "platform/QVBinaryPlistWriter.h"
#include "platform/QVPropertyListSupport.h"
#include "platform/QVSaveFile.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace QVPropertyList {
namespace {

using namespace Support;

// The binary form: each value becomes an object of the writer.
class BinarySink
{
public:
    using Ref = QVBinaryPlistWriter::Ref;
    using Members = std::vector<Ref>;

    Ref boolean(bool value) { return mWriter.addBool(value); }
    Ref integer(qint64 value) { return mWriter.addInteger(value); }
    Ref unsignedInteger(quint64 value) { return mWriter.addUnsignedInteger(value); }
    Ref real(double value) { return mWriter.addReal(value); }
    Ref singleReal(float value) { return mWriter.addFloat(value); }
    Ref string(const QString &text) { return mWriter.addString(text); }
    Ref data(const QByteArray &bytes) { return mWriter.addData(bytes); }
    Ref date(const QDateTime &date)
    {
        // The difference is taken in milliseconds and divided as a double, so the fraction of a
        // second survives: 1500 ms after the reference date gives 1.5, and a date before it gives
        // a negative number.
        return mWriter.addDate(double(referenceDate().msecsTo(date)) / 1000.0);
    }
    Ref uid(quint64 value) { return mWriter.addUID(value); }
    // The container gets its Ref before its members have theirs; put() gathers those while it
    // walks and hands them over in endArray() or endDictionary(). The size is of use to the XML
    // sink alone.
    Ref beginArray(qsizetype) { return mWriter.addArray(); }
    void endArray(Ref array, const Members &members) { mWriter.setArrayMembers(array, members); }
    Ref beginDictionary(qsizetype) { return mWriter.addDictionary(); }
    Ref key(const QString &key) { return mWriter.addString(key); }
    void endDictionary(Ref dictionary, const Members &keys, const Members &values)
    {
        mWriter.setDictionaryMembers(dictionary, keys, values);
    }
    QByteArray finish(Ref root) { return mWriter.write(root); }

private:
    QVBinaryPlistWriter mWriter;
};

// The XML form, laid out as the platform lays it out: one element a line,
// indented by tabs, data in base64 lines of 68 characters, dates to the
// second.
class XmlSink
{
public:
    // Text already written needs no handle. The empty type is there so that put() can treat both
    // sinks alike and still tell success from failure through its optional.
    struct Ref
    {
    };
    // Members need no bookkeeping: elements are written as they come.
    struct Members
    {
        void reserve(qsizetype) {}
        void push_back(Ref) {}
    };

    XmlSink()
    {
        mOut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n";
    }

    Ref boolean(bool value) { return line(value ? "<true/>" : "<false/>"); }
    Ref integer(qint64 value) { return element("integer", QByteArray::number(value)); }
    Ref unsignedInteger(quint64 value) { return element("integer", QByteArray::number(value)); }
    Ref real(double value)
    {
        // NaN and the infinities are spelled out here because std::to_chars has its own words for
        // them, such as "inf".
        if (std::isnan(value))
            return element("real", "nan");
        if (std::isinf(value))
            return element("real", value > 0 ? "+infinity" : "-infinity");
        // The shortest text that reads back as the same number, sign of
        // zero included.
        char text[32];
        // std::to_chars writes no terminating zero, so the length comes from end.ptr. The longest
        // shortest-form double, such as -2.2250738585072014e-308, takes 24 characters and fits the
        // buffer.
        const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
        return element("real", QByteArrayView(text, end.ptr - text));
    }
    // The text has no width: the number's exact value, as a double.
    Ref singleReal(float value) { return real(double(value)); }
    Ref string(const QString &text) { return element("string", escaped(text)); }
    Ref data(const QByteArray &bytes)
    {
        line("<data>");
        const QByteArray base64 = bytes.toBase64();
        // 68 is a multiple of four, so a full line holds 17 whole base64 groups, or 51 bytes. 60
        // bytes make 80 characters: one line of 68 and one of 12. Empty data skips the loop and
        // leaves just the two tags.
        for (qsizetype at = 0; at < base64.size(); at += 68) {
            indent();
            mOut.append(base64.constData() + at, std::min<qsizetype>(68, base64.size() - at));
            mOut.append('\n');
        }
        return line("</data>");
    }
    Ref date(const QDateTime &date)
    {
        // The Z in the pattern is a quoted literal, not a conversion, so the date must be brought
        // to UTC first or a local time would be labelled as UTC. Milliseconds are dropped.
        return element("date", date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1());
    }
    Ref uid(quint64 value)
    {
        // XML gets a UID as a dictionary of one integer under kUIDKey, the same shape put()
        // recognises as a UID. The size of 1 matters: with 0, open() would write an already closed
        // element.
        const Ref dictionary = beginDictionary(1);
        key(kUIDKey);
        unsignedInteger(value);
        endDictionary(dictionary, {}, {});
        return {};
    }
    Ref beginArray(qsizetype size) { return open("array", size); }
    void endArray(Ref, const Members &) { close("array"); }
    Ref beginDictionary(qsizetype size) { return open("dict", size); }
    Ref key(const QString &key) { return element("key", escaped(key)); }
    void endDictionary(Ref, const Members &, const Members &) { close("dict"); }
    QByteArray finish(Ref)
    {
        mOut.append("</plist>\n");
        // Moves the text out, so the sink is spent afterwards. By now each opened container must
        // have been closed.
        return std::move(mOut);
    }

private:
    static QByteArray escaped(const QString &text)
    {
        QByteArray utf8 = text.toUtf8();
        if (!utf8.contains('&') && !utf8.contains('<') && !utf8.contains('>'))
            return utf8;
        // The ampersand goes first; otherwise the "&lt;" made from "<" would itself become
        // "&amp;lt;". Quotes may stay as they are, since the text stands between tags and not in
        // an attribute.
        return utf8.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    }
    void indent() { mOut.append(mDepth, '\t'); }
    Ref line(QByteArrayView text)
    {
        indent();
        mOut.append(text);
        mOut.append('\n');
        return {};
    }
    // Writes `text` as it is given: a caller passing free text must run it through escaped()
    // first.
    Ref element(const char *name, QByteArrayView text)
    {
        indent();
        mOut.append('<').append(name).append('>');
        mOut.append(text);
        mOut.append("</").append(name).append(">\n");
        return {};
    }
    // An empty container is one element; `mEmpty` remembers which are.
    Ref open(const char *name, qsizetype size)
    {
        // `size` has to match what follows: with 0 the element is closed at once, and members
        // written after it would land outside it.
        indent();
        mOut.append('<').append(name).append(size == 0 ? "/>\n" : ">\n");
        mEmpty.push_back(size == 0);
        if (size != 0)
            ++mDepth;
        return {};
    }
    void close(const char *name)
    {
        // Containers close in the reverse order of opening, so the last entry belongs to the one
        // being closed. Each close() needs its open(), as back() on an empty vector is undefined.
        const bool empty = mEmpty.back();
        mEmpty.pop_back();
        if (empty)
            return;
        // Lowered before indenting, so that the closing tag lines up with its opening one.
        --mDepth;
        indent();
        mOut.append("</").append(name).append(">\n");
    }

    QByteArray mOut;
    qsizetype mDepth = 0;
    std::vector<bool> mEmpty;
};

// `depth` counts the containers around the value. Nothing when the value
// holds something a property list cannot, with the reason in `error`.
template <typename Sink>
std::optional<typename Sink::Ref> put(Sink &sink, const QVariant &value, int depth, QString *error)
{
    const int type = value.metaType().id();
    const bool container = type == QMetaType::QStringList || type == QMetaType::QVariantList ||
                           type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
    // The root is at depth 0, so containers pass at depths 0 to maximumDepth - 1, while a plain
    // value may sit one level deeper. This also bounds the recursion, as put() calls itself once
    // per level.
    if (container && depth >= maximumDepth) {
        setError(error, QStringLiteral("value nested too deeply for a property list"));
        return std::nullopt;
    }
    switch (type) {
    case QMetaType::Bool:
        return sink.boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        return sink.integer(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        // Kept apart from the signed types so that large values stay positive:
        // 18446744073709551615 would turn into -1 as a qint64.
        return sink.unsignedInteger(value.toULongLong());
    case QMetaType::Double:
        return sink.real(value.toDouble());
    case QMetaType::Float:
        return sink.singleReal(value.toFloat());
    case QMetaType::QString:
        return sink.string(value.toString());
    case QMetaType::QByteArray:
        return sink.data(value.toByteArray());
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A bare date becomes midnight UTC, so the stored day does not depend on the machine's
        // time zone.
        const QDateTime date =
            type == QMetaType::QDate ? value.toDate().startOfDay(QTimeZone::utc()) : value.toDateTime();
        if (!date.isValid()) {
            setError(error, QStringLiteral("invalid date in a property list"));
            return std::nullopt;
        }
        return sink.date(date);
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        // A string list becomes a list of variants here, so both kinds share the loop below.
        const QVariantList list = value.toList();
        // Must come before the items: the XML sink writes its opening tag now, and the items
        // follow it in the output.
        const typename Sink::Ref array = sink.beginArray(list.size());
        typename Sink::Members members;
        members.reserve(list.size());
        for (const QVariant &item : list) {
            const std::optional<typename Sink::Ref> member = put(sink, item, depth + 1, error);
            // The inner call has already set `error`. The container stays unclosed in the sink,
            // which does no harm because write() then discards the sink.
            if (!member)
                return std::nullopt;
            members.push_back(*member);
        }
        sink.endArray(array, members);
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash is turned into a map too, so its entries come out in key order rather than in the
        // hash's arbitrary one.
        const QVariantMap map = value.toMap();
        // The size is tested first because firstKey() needs a non-empty map. A second key, or a
        // value of another type such as a string, makes it an ordinary dictionary.
        if (map.size() == 1 && map.firstKey() == kUIDKey) {
            const int uidType = map.first().metaType().id();
            if (uidType == QMetaType::Int || uidType == QMetaType::LongLong || uidType == QMetaType::UInt ||
                uidType == QMetaType::ULongLong)
                return sink.uid(map.first().toULongLong());
        }
        const typename Sink::Ref dictionary = sink.beginDictionary(map.size());
        typename Sink::Members keys, values;
        keys.reserve(map.size());
        values.reserve(map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // The key goes out just before its value, as XML pairs them by position. For the
            // binary form the two lists run in parallel: keys[i] belongs to values[i].
            keys.push_back(sink.key(it.key()));
            const std::optional<typename Sink::Ref> member = put(sink, it.value(), depth + 1, error);
            if (!member)
                return std::nullopt;
            values.push_back(*member);
        }
        sink.endDictionary(dictionary, keys, values);
        return dictionary;
    }
    default:
        // An invalid variant has no type name to report, hence its own message. One such value
        // anywhere inside a container fails the whole write.
        setError(error, value.isValid()
                            ? QStringLiteral("a value of type %1 cannot be stored in a property list")
                                  .arg(QString::fromLatin1(value.metaType().name()))
                            : QStringLiteral("an empty value cannot be stored in a property list"));
        return std::nullopt;
    }
}

template <typename Sink> QByteArray write(const QVariant &value, QString *error)
{
    // The sink lives for one write. When put() fails, the partial output goes with it and the
    // caller gets an empty array.
    Sink sink;
    const std::optional<typename Sink::Ref> root = put(sink, value, 0, error);
    return root ? sink.finish(*root) : QByteArray();
}

} // namespace

QByteArray toData(const QVariant &value, Format format, QString *error)
{
    return format == Format::Binary ? write<BinarySink>(value, error) : write<XmlSink>(value, error);
}

bool toFile(const QVariant &value, const QString &path, Format format, QString *error)
{
    // The value is converted in full before the file is opened, so one that cannot be stored
    // leaves the path untouched. toData() has then already given the reason.
    const QByteArray data = toData(value, format, error);
    if (data.isEmpty())
        return false;
    QVSaveFile file(path);
    // The order counts: commit() is reached only once the full number of bytes was accepted. After
    // a failure the destructor of `file` removes the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, file.reason()));
        return false;
    }
    return true;
}

} // namespace QVPropertyList
