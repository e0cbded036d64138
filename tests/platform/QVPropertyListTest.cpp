/*
 * Sends values through a property-list writer and reader in binary and XML form, and feeds the
 * reader damaged or hostile input. Round trips start from everyKind(), are brought to the reader's
 * own types by normalized() and are compared with types included by expectSame(). Input that the
 * writer would not produce, such as cycles, is assembled byte by byte in handMadeBinary(). A
 * refusal shows as an invalid value or empty data together with an error text, and nesting is
 * tested on both sides of maximumDepth.
 */
#include "platform/QVPropertyList.h"

#include <QDateTime>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using QVPropertyList::Format;

namespace {

// Fixed to UTC so that the expected dates do not depend on the machine's time zone.
QDateTime plistUtc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Every kind of value a property list holds, with whole-second dates (the
// XML form keeps seconds only).
QVariantMap everyKind()
{
    QVariantMap nested{
        {QStringLiteral("empty array"), QVariantList{}},
        {QStringLiteral("empty dict"), QVariantMap{}},
        {QStringLiteral("deeper"), QVariantList{QVariantList{QVariantMap{{"k", QStringLiteral("v")}}}}}};
    // The unsigned maximum does not fit a qint64 and has to come back as quint64. The bytes under
    // "data" start with a NUL, so their length of 9 is given explicitly. The 1 in "list" is a
    // plain int, which normalized() widens before the comparison.
    return {
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("zero"), qint64(0)},
        {QStringLiteral("small"), qint64(42)},
        {QStringLiteral("negative"), qint64(-5)},
        {QStringLiteral("min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("unsigned max"), std::numeric_limits<quint64>::max()},
        {QStringLiteral("real"), 1.5},
        {QStringLiteral("negative real"), -0.25},
        {QStringLiteral("third"), 1.0 / 3.0},
        {QStringLiteral("huge real"), 1e300},
        {QStringLiteral("text"), QStringLiteral("Pâté à l’ail 😀 <&>")},
        {QStringLiteral("empty text"), QString()},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff bytes", 9)},
        {QStringLiteral("empty data"), QByteArray()},
        {QStringLiteral("reference date"), plistUtc(2001, 1, 1)},
        {QStringLiteral("before"), plistUtc(1990, 6, 1, 12, 0, 5)},
        {QStringLiteral("far future"), plistUtc(2100, 1, 1, 8)},
        {QStringLiteral("null date"), plistUtc(1, 1, 1)},
        {QStringLiteral("uid"), QVariantMap{{QStringLiteral("CF$UID"), qint64(7)}}},
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), 3.5, QVariantList{}}},
        {QStringLiteral("nested"), nested},
    };
}

// The reader answers qint64 for integers and a list for string lists.
QVariant normalized(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
        return QVariant::fromValue(v.toLongLong());
    case QMetaType::QStringList:
    // Both list types leave as QVariantList, with each item normalized in turn: a list of int 1
    // and "two" becomes qint64 1 and "two".
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant &item : v.toList())
            out << normalized(item);
        return out;
    }
    case QMetaType::QVariantMap: {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            out.insert(it.key(), normalized(it.value()));
        return out;
    }
    // Booleans, doubles, quint64, text, data and dates are compared in the type they came with.
    default:
        return v;
    }
}

// Reads and compares, types included, so that a qint64 does not pass for a double.
void expectSame(const QVariant &actual, const QVariant &expected, const QString &where)
{
    // QVariant may convert numbers when comparing, so the types are checked first. A failed ASSERT
    // leaves only this call; the calling level goes on with its remaining entries.
    ASSERT_EQ(actual.metaType(), expected.metaType()) << where.toStdString();
    if (expected.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap a = actual.toMap(), e = expected.toMap();
        // QVariantMap keeps its keys sorted, so the key lists can be compared directly. This has
        // to precede the loop, where a missing key would read as an invalid value.
        ASSERT_EQ(a.keys(), e.keys()) << where.toStdString();
        // The path grows with each level, so a failure names its place, for example
        // "binary/nested/deeper/0".
        for (auto it = e.cbegin(); it != e.cend(); ++it)
            expectSame(a.value(it.key()), it.value(), where + u'/' + it.key());
    } else if (expected.metaType().id() == QMetaType::QVariantList) {
        const QVariantList a = actual.toList(), e = expected.toList();
        // Guards the at() calls below, which require an index inside the list.
        ASSERT_EQ(a.size(), e.size()) << where.toStdString();
        for (qsizetype i = 0; i < e.size(); ++i)
            expectSame(a.at(i), e.at(i), where + u'/' + QString::number(i));
    } else {
        EXPECT_EQ(actual, expected) << where.toStdString() << " got " << actual.toString().toStdString();
    }
}

QByteArray nestedArrays(int depth, Format format)
{
    // The innermost array counts as a level, hence the loop from 1: a depth of 3 gives [[[]]].
    QVariant value = QVariantList{};
    for (int i = 1; i < depth; ++i)
        value = QVariantList{value};
    return QVPropertyList::toData(value, format);
}

// A binary property list written by hand: `count` arrays, each holding the
// object named by `next(i)` (or nothing when it answers -1).
QByteArray handMadeBinary(int count, const std::function<int(int)> &next)
{
    QByteArray data("bplist00");
    QList<int> offsets;
    for (int i = 0; i < count; ++i) {
        // An object's number is its position in this list, so offsets must be noted before the
        // object's bytes are added.
        offsets << data.size();
        const int child = next(i);
        if (child < 0) {
            // The high half of the byte marks an array and the low half gives its number of items:
            // none here, one below.
            data += char(0xA0);
        } else {
            data += char(0xA1);
            // The reference takes two bytes, high byte first, to agree with the reference size in
            // the trailer. Numbers above 65535 would be cut off.
            data += char(child >> 8);
            data += char(child & 0xFF);
        }
    }
    // The table starts right after the last object. For two arrays of one item each, the objects
    // lie at 8 and 11 and the table at 14.
    const int table = data.size();
    for (int offset : offsets) {
        data += char((offset >> 24) & 0xFF);
        data += char((offset >> 16) & 0xFF);
        data += char((offset >> 8) & 0xFF);
        data += char(offset & 0xFF);
    }
    // Numbers in the trailer are big-endian. Bytes 8 to 15 hold the object count, 16 to 23 the
    // root object and 24 to 31 the table's offset. The root stays zero, so object 0 is where
    // reading begins.
    QByteArray trailer(32, 0);
    trailer[6] = 4; // offset size (libplist misreads odd widths)
    trailer[7] = 2; // reference size
    trailer[14] = char(count >> 8);
    trailer[15] = char(count & 0xFF);
    trailer[29] = char((table >> 16) & 0xFF);
    trailer[30] = char((table >> 8) & 0xFF);
    trailer[31] = char(table & 0xFF);
    return data + trailer;
}

} // namespace

TEST(QVPropertyList, RoundTripsEveryKindInBothForms)
{
    // The writer gets the values as they are; only the expectation is normalized, since the reader
    // does not give back int.
    const QVariant expected = normalized(everyKind());
    for (Format format : {Format::Binary, Format::XML}) {
        QString error;
        const QByteArray data = QVPropertyList::toData(everyKind(), format, &error);
        ASSERT_FALSE(data.isEmpty()) << error.toStdString();
        EXPECT_EQ(data.startsWith("bplist00"), format == Format::Binary);
        const QVariant read = QVPropertyList::fromData(data, &error);
        ASSERT_TRUE(read.isValid()) << error.toStdString();
        expectSame(read, expected,
                   format == Format::Binary ? QStringLiteral("binary") : QStringLiteral("xml"));
    }
}

TEST(QVPropertyList, BinaryKeepsFractionsOfSecondsOnBothSidesOfTheReferenceDate)
{
    // libplist splits dates towards zero and loses the fraction's sign; the
    // reader must not.
    const QVariantList dates{plistUtc(2001, 1, 1, 0, 0, 0, 250), plistUtc(2000, 12, 31, 23, 59, 59, 500),
                             plistUtc(1990, 6, 1, 12, 0, 0, 750), plistUtc(1969, 7, 20, 20, 17, 40, 1),
                             plistUtc(2200, 3, 4, 5, 6, 7, 8)};
    // The date half a second before the reference date is the telling one: with the sign of its
    // fraction lost it would read as half a second after it.
    const QVariant read = QVPropertyList::fromData(QVPropertyList::toData(dates));
    expectSame(read, dates, QStringLiteral("dates"));
}

TEST(QVPropertyList, ReadsIntegersAsWrittenByOtherTools)
{
    // -1 and 18446744073709551615 have the same 64 bits, so the reader must keep the sign apart to
    // give qint64 for one and quint64 for the other. The real 2 has no decimal point and must
    // still come back as a double.
    const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
                           "<integer>-1</integer><integer>18446744073709551615</integer>"
                           "<integer>9223372036854775807</integer><real>2</real>"
                           "<date>2001-01-01T00:00:10Z</date></array></plist>";
    const QVariantList read = QVPropertyList::fromData(xml).toList();
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read[0], QVariant::fromValue(qint64(-1)));
    EXPECT_EQ(read[1], QVariant::fromValue(std::numeric_limits<quint64>::max()));
    EXPECT_EQ(read[2], QVariant::fromValue(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(read[3], QVariant(2.0));
    EXPECT_EQ(read[4], QVariant(plistUtc(2001, 1, 1, 0, 0, 10)));
}

TEST(QVPropertyList, RefusesWhatIsNotAPropertyList)
{
    const QByteArray valid = QVPropertyList::toData(everyKind());
    QByteArray badTrailer = valid;
    badTrailer[badTrailer.size() - 1] = char(0xFF); // offset table beyond the data
    QByteArray badOffsetSize = valid;
    // The trailer is the last 32 bytes, so 26 from the end is its byte 6, the offset size. A width
    // of zero can hold no offset.
    badOffsetSize[badOffsetSize.size() - 26] = 0;
    QByteArray badReferences = valid;
    // Byte 7 of the trailer, the reference size; nine bytes are more than a 64-bit number has.
    badReferences[badReferences.size() - 25] = 9;
    // In the cycle of two, object 0 holds 1 and object 1 holds 0, so following references would
    // not end. The out-of-range case names object 7 where only 0 and 1 exist. The deep binary
    // chain has one array more than maximumDepth, the last being empty.
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("hello, world")},
        {"magic only", QByteArray("bplist00")},
        {"magic and junk", QByteArray("bplist00") + QByteArray(64, 'x')},
        {"truncated binary", valid.left(valid.size() / 2)},
        {"bad trailer", badTrailer},
        {"bad offset size", badOffsetSize},
        {"bad reference size", badReferences},
        {"unclosed xml", QByteArray("<plist><array><integer>1</array></plist>")},
        {"array holding itself", handMadeBinary(1, [](int) { return 0; })},
        {"cycle of two", handMadeBinary(2, [](int i) { return 1 - i; })},
        {"reference out of range", handMadeBinary(2, [](int) { return 7; })},
        {"deep binary", handMadeBinary(QVPropertyList::maximumDepth + 1,
                                       [](int i) { return i == QVPropertyList::maximumDepth ? -1 : i + 1; })},
        {"deep xml", nestedArrays(QVPropertyList::maximumDepth + 1, Format::XML)},
        {"very deep xml", QByteArray("<plist>") + QByteArray("<array>").repeated(200000) + "</plist>"},
        // libplist reads keys as C strings and stops at one holding a NUL.
        {"an ASCII key holding a NUL",
         QVPropertyList::toData(QVariantMap{{QString::fromLatin1("Qui\0rel", 7), 1}})},
        {"a UTF-16 key holding a NUL",
         QVPropertyList::toData(QVariantMap{{QString::fromUtf16(u"\u00e9\u0000\u00e9", 3), 1}})},
    };
    for (const auto &c : cases) {
        // Made anew for each case, so a message cannot be left over from the case before.
        QString error;
        EXPECT_FALSE(QVPropertyList::fromData(c.data, &error).isValid()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(QVPropertyList, AcceptsNestingUpToTheLimit)
{
    const int limit = QVPropertyList::maximumDepth;
    // Exactly maximumDepth levels must pass; the limit itself is still allowed.
    EXPECT_TRUE(QVPropertyList::fromData(nestedArrays(limit, Format::XML)).isValid());
    EXPECT_TRUE(QVPropertyList::fromData(nestedArrays(limit, Format::Binary)).isValid());
    // Each array holds the next and the one numbered limit - 1 is empty, which gives a chain of
    // exactly limit levels.
    EXPECT_TRUE(QVPropertyList::fromData(handMadeBinary(limit, [&](int i) {
                    return i == limit - 1 ? -1 : i + 1;
                })).isValid());
    // Shared objects count once, however often they are referred to.
    EXPECT_TRUE(QVPropertyList::fromData(handMadeBinary(3, [](int i) { return i == 2 ? -1 : 2; })).isValid());
    // Comments and self-closing elements do not count.
    const QByteArray xml = "<plist><!-- <array><array> --><array><array/><dict/></array></plist>";
    // The two items are the self-closing array and dict; the tags inside the comment add nothing.
    EXPECT_EQ(QVPropertyList::fromData(xml).toList().size(), 2);
}

TEST(QVPropertyList, RefusesToWriteWhatItCannotHold)
{
    QString error;
    // A value without a property-list type refuses the whole write, also from inside a list,
    // instead of being left out. The "too deep" entry is only a seed that the loop below wraps.
    const struct
    {
        const char *name;
        QVariant value;
    } cases[] = {
        {"null", QVariant()},
        {"point", QPoint(1, 2)},
        {"null inside", QVariantList{1, QVariant()}},
        {"invalid date", QDateTime()},
        {"too deep", QVariantList{}},
    };
    for (const auto &c : cases) {
        QVariant value = c.value;
        if (QByteArray(c.name) == "too deep") {
            // The seed is already one level, so wrapping it maximumDepth times gives one level too
            // many.
            for (int i = 0; i < QVPropertyList::maximumDepth; ++i)
                value = QVariantList{value};
        }
        // The string is shared by the cases, so it is emptied to prove that this one set it.
        error.clear();
        EXPECT_TRUE(QVPropertyList::toData(value, Format::Binary, &error).isEmpty()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(QVPropertyList, WritesAndReadsFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.plist"));
    const QVariantMap value{{QStringLiteral("a"), QStringLiteral("b")}};
    ASSERT_TRUE(QVPropertyList::toFile(value, path, Format::XML));
    EXPECT_EQ(QVPropertyList::fromFile(path), QVariant(value));
    QString error;
    EXPECT_FALSE(QVPropertyList::fromFile(dir.filePath(QStringLiteral("missing.plist")), &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    // A missing parent folder makes the write fail; it is not created.
    EXPECT_FALSE(QVPropertyList::toFile(value, dir.filePath(QStringLiteral("no/such/folder.plist"))));
}

TEST(QVPropertyList, WritesXmlInThePlatformsLayout)
{
    // The 60 bytes become 80 base64 characters, enough to need a second line. The 900 milliseconds
    // have to be dropped, not rounded up to the next second.
    const QVariantMap value{
        {QStringLiteral("a <&> key"), QStringLiteral("Pâté <&> \"'")},
        {QStringLiteral("data"), QByteArray(60, '\x01')},
        {QStringLiteral("date"), plistUtc(2020, 1, 6, 10, 40, 0, 900)},
        {QStringLiteral("empty"), QVariantList{}},
        {QStringLiteral("list"), QVariantList{true, qint64(-5), 0.1, QVariantMap{}}},
        {QStringLiteral("uid"), QVariantMap{{QStringLiteral("CF$UID"), qint64(7)}}},
    };
    // Keys follow the map's sorted order. Angle brackets and ampersands are escaped in keys and
    // text while quotes stay as they are. Base64 lines are indented like their tag and break after
    // 68 characters, leaving 12 for the second line. Empty containers close themselves, and a
    // CF$UID entry is written as an ordinary dict.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                "<plist version=\"1.0\">\n"
                                "<dict>\n"
                                "\t<key>a &lt;&amp;&gt; key</key>\n"
                                "\t<string>Pâté &lt;&amp;&gt; \"'</string>\n"
                                "\t<key>data</key>\n"
                                "\t<data>\n"
                                "\tAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEB\n"
                                "\tAQEBAQEBAQEB\n"
                                "\t</data>\n"
                                "\t<key>date</key>\n"
                                "\t<date>2020-01-06T10:40:00Z</date>\n"
                                "\t<key>empty</key>\n"
                                "\t<array/>\n"
                                "\t<key>list</key>\n"
                                "\t<array>\n"
                                "\t\t<true/>\n"
                                "\t\t<integer>-5</integer>\n"
                                "\t\t<real>0.1</real>\n"
                                "\t\t<dict/>\n"
                                "\t</array>\n"
                                "\t<key>uid</key>\n"
                                "\t<dict>\n"
                                "\t\t<key>CF$UID</key>\n"
                                "\t\t<integer>7</integer>\n"
                                "\t</dict>\n"
                                "</dict>\n"
                                "</plist>\n";
    EXPECT_EQ(QVPropertyList::toData(value, Format::XML), expected);
}

TEST(QVPropertyList, RealsThatAreNotNumbersSurviveBothForms)
{
    const double infinity = std::numeric_limits<double>::infinity();
    for (Format format : {Format::Binary, Format::XML}) {
        const QVariantList read =
            QVPropertyList::fromData(
                QVPropertyList::toData(QVariantList{infinity, -infinity, qQNaN(), -0.0}, format))
                .toList();
        ASSERT_EQ(read.size(), 4);
        EXPECT_EQ(read[0].toDouble(), infinity);
        EXPECT_EQ(read[1].toDouble(), -infinity);
        // NaN is unequal to itself, so an equality check would fail even on a correct result.
        EXPECT_TRUE(std::isnan(read[2].toDouble()));
        // -0.0 equals 0.0, so only the sign bit shows that the minus survived.
        EXPECT_TRUE(std::signbit(read[3].toDouble()));
    }
}

TEST(QVPropertyList, ManyEntriesRoundTripInBothForms)
{
    // Over 65,536 objects, so that references take four bytes; the time
    // itself is measured by the property-list benchmark.
    QVariantMap entries;
    QVariantList strings;
    // The 20,000 keys, lists, integers and separate strings make 80,000 different objects, so the
    // count stays above 65,536 even if equal texts are stored once. The entries' texts repeat
    // after 97 values.
    for (int i = 0; i < 20000; ++i) {
        entries.insert(QStringLiteral("entry %1").arg(i),
                       QVariantList{qint64(i), QStringLiteral("text %1").arg(i % 97)});
        strings.append(QStringLiteral("string %1").arg(i));
    }
    const QVariantMap value{{QStringLiteral("entries"), entries}, {QStringLiteral("strings"), strings}};
    for (Format format : {Format::Binary, Format::XML}) {
        QString error;
        const QVariant read = QVPropertyList::fromData(QVPropertyList::toData(value, format), &error);
        ASSERT_TRUE(read.isValid()) << error.toStdString();
        // The integers went in as qint64, so the values compare without normalized().
        EXPECT_EQ(read, QVariant(value));
    }
}
