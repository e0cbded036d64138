/*
 * Checks that the value arrays come back from keyed archives with the same contents, and that
 * archives in another byte order, an older form or a broken form are handled as the tests lay
 * down. The round trip uses the arrays' own encoders. The other tests put chosen bytes under
 * chosen keys through HandWritten, so that the reader meets forms the encoders would not give it.
 * Good archives are read through decode(), which fills the unarchiver's context before the root
 * object is decoded, because byte order and list version have to be known by then. Buffers are
 * mostly compared as raw bytes.
 */
#include "platform/QVKeyedArchiver.h"
#include "values/QVArchiveContext.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVIntegerArray.h"
#include "values/QVStringArray.h"
#include "values/QVUnsignedArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// The seconds a repaired empty date must hold. It is a whole number well inside the exact range of
// a double, so comparing with == is sound.
constexpr double kNull = -63177062400.0;

// Writes whatever it is told under a chosen class name: archives in forms
// this program no longer writes, or that a damaged or hostile file holds.
class HandWritten : public QVCoding
{
public:
    // The writer is kept and runs later, when the archiver asks this object to encode itself.
    HandWritten(QString name, std::function<void(QVKeyedArchiver &)> write)
        : mName(std::move(name)), mWrite(std::move(write))
    {
    }
    // The archive records this name for the object, so the bytes are read back as the named array
    // class and not as HandWritten.
    QString archiveClassName() const override { return mName; }
    void encodeWithCoder(QVKeyedArchiver &coder) const override { mWrite(coder); }
    // Empty because these objects are only written: reading goes to the array class whose name was
    // borrowed.
    void initWithCoder(QVKeyedUnarchiver &) override {}

private:
    QString mName;
    std::function<void(QVKeyedArchiver &)> mWrite;
};

// Wraps the writer in a root object and archives it. The result is finished bytes, so the writer
// has already run on return and callers may capture their locals by reference.
QByteArray handWritten(const QString &name, std::function<void(QVKeyedArchiver &)> write)
{
    return QVKeyedArchiver::archivedDataWithRootObject(
        QVCodingPtr(std::make_shared<HandWritten>(name, write)));
}

// A nested table of unsigned words as raw bytes, possibly swapped.
QVCodingPtr wordsObject(const QByteArray &bytes)
{
    // The bytes are captured by copy because this object outlives the call: it is encoded later,
    // when the enclosing writer runs.
    return std::make_shared<HandWritten>(QStringLiteral("QVUnsignedArray"), [bytes](QVKeyedArchiver &coder) {
        coder.encodeObjectForKey(QVariant(bytes), QVUnsignedArray::kIntegersKey);
    });
}

// Builds the table through the real class, so the bytes have the host's order and the layout the
// array itself stores: {0, 3, 4} gives 12 bytes.
QByteArray wordBytes(std::initializer_list<quint32> words)
{
    QVUnsignedArray table;
    for (quint32 w : words)
        table.appendInt(w);
    return table.integers();
}

// Copies UTF-16 units in host order, two bytes for each. Length words can be mixed in with the
// characters: {2, u'a', u'b'} is 6 bytes and forms one record.
QByteArray unitBytes(std::initializer_list<char16_t> units)
{
    return QByteArray(reinterpret_cast<const char *>(std::data(units)), qsizetype(units.size() * 2));
}

// Reverses the bytes inside each element and keeps the elements in place: 01 02 03 04 with size 2
// becomes 02 01 04 03. A tail shorter than one element is left as it is.
QByteArray reversedElements(QByteArray bytes, int size)
{
    for (qsizetype i = 0; i + size <= bytes.size(); i += size)
        std::reverse(bytes.begin() + i, bytes.begin() + i + size);
    return bytes;
}

// What decode() tells the reader about the archive. The defaults describe a host-order archive
// without a stated version.
struct Context
{
    bool swapping = false;
    QVariant version; // invalid: not set
};

// The context has to be filled between creating the unarchiver and decoding the root, since the
// arrays consult it while they are being read. A decode that yields nothing is recorded as a test
// failure, and the null pointer is still returned.
template <typename T>
std::shared_ptr<T> decode(const QByteArray &archive, const QString &className, Context context = {})
{
    QVKeyedUnarchiver coder(archive);
    // A setting that is off is left out of the context altogether, so a plain decode also tests
    // what the reader assumes when the keys are absent.
    if (context.swapping)
        coder.context().insert(QString(kQVArchiveSwappingNeededKey), true);
    if (context.version.isValid())
        coder.context().insert(QString(kQVArchiveListVersionKey), context.version);
    auto object = coder.decodeRootObjectOfClass<T>(className);
    EXPECT_TRUE(object);
    return object;
}

// Reads the texts through the accessor and not from the buffer, so a wrong offset shows up as a
// wrong text.
QStringList contentsOf(const QVStringArray &array)
{
    QStringList list;
    for (quint32 i = 0; i < array.numberOfItems(); ++i)
        list << array.cfStringValueAtLocation(i);
    return list;
}

// Covers an empty text between two others and a text outside ASCII. The last one has six units,
// not five, because U+1F600 takes a surrogate pair.
QVStringArray sampleStrings()
{
    QVStringArray strings;
    for (const char16_t *text : {u"ab", u"", u"cde", u"\U0001F600 \u00E9t\u00E9"})
        strings.appendString(text);
    return strings;
}

} // namespace

TEST(QVValueArraysArchive, RoundTripKeepsEveryBuffer)
{
    QVDoubleArray doubles;
    // The later comparison is on bytes, which matters for these values: NaN is not equal to
    // itself, and -0.0 equals 0.0 although their sign bits differ.
    for (double v : {1.5, std::numeric_limits<double>::quiet_NaN(), -0.0, 1e300})
        doubles.appendDouble(v);
    // Item 0 keeps the null date it was created with, so both an empty and a filled date make the
    // trip.
    QVDateArray dates(2);
    dates.setTimeIntervalAtLocation(123.456, 1);
    QVIntegerArray integers;
    QVUnsignedArray words;
    for (int v : {0, -1, 7, std::numeric_limits<int>::min()}) {
        integers.appendInt(v);
        // The cast keeps the bits: -1 becomes 0xFFFFFFFF and the smallest int becomes 0x80000000,
        // which covers words above the signed range.
        words.appendInt(quint32(v));
    }
    const QVStringArray strings = sampleStrings();

    struct Case
    {
        QVCodingPtr original;
        // Fetches the raw contents through the concrete class. The dynamic_cast to a reference
        // throws if the decoded object is of another class.
        std::function<QByteArray(const QVCoding &)> buffer;
    };
    const std::vector<Case> cases = {
        {std::make_shared<QVDoubleArray>(doubles),
         [](const QVCoding &a) { return dynamic_cast<const QVDoubleArray &>(a).doubles(); }},
        {std::make_shared<QVDateArray>(dates),
         [](const QVCoding &a) { return dynamic_cast<const QVDateArray &>(a).dates(); }},
        {std::make_shared<QVIntegerArray>(integers),
         [](const QVCoding &a) { return dynamic_cast<const QVIntegerArray &>(a).integers(); }},
        {std::make_shared<QVUnsignedArray>(words),
         [](const QVCoding &a) { return dynamic_cast<const QVUnsignedArray &>(a).integers(); }},
        {std::make_shared<QVStringArray>(strings),
         [](const QVCoding &a) {
             const auto &s = dynamic_cast<const QVStringArray &>(a);
             // Records and offset table are joined, so that one comparison covers both buffers.
             return s.strings() + s.stringsOffsets().integers();
         }},
        {std::make_shared<QVStringArray>(),
         [](const QVCoding &a) {
             // The array without any text has to survive as well, apart from the filled one above.
             const auto &s = dynamic_cast<const QVStringArray &>(a);
             return s.strings() + s.stringsOffsets().integers();
         }},
    };
    for (const Case &c : cases) {
        const QString name = c.original->archiveClassName();
        SCOPED_TRACE(name.toStdString());
        const QByteArray archive = QVKeyedArchiver::archivedDataWithRootObject(c.original);
        const auto copy = decode<QVCoding>(archive, name);
        // Stops the test here on a failed decode, because the lines below dereference the copy.
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->archiveClassName(), name);
        EXPECT_EQ(c.buffer(*copy), c.buffer(*c.original));
    }
}

// Archives written in the other byte order: the element bytes are reversed
// here by hand, and the reader is told to swap them back.
TEST(QVValueArraysArchive, OtherByteOrderReadsBackTheSameValues)
{
    QVDoubleArray doubles;
    QVDateArray dates;
    QVIntegerArray integers;
    QVUnsignedArray words;
    for (int i : {1, -2, 300000}) {
        doubles.appendDouble(i * 1.25);
        dates.appendTimeInterval(i * 86400.5);
        integers.appendInt(i);
        // The product wraps modulo 2^32: for -2 it is 4294967290, so the table also holds a word
        // with its high bit set.
        words.appendInt(quint32(i) * 3u);
    }
    struct Case
    {
        QString className;
        QString key;
        // The bytes in this machine's order: the source of the reversed buffer and the result
        // expected after a correct swap.
        QByteArray hostBytes;
        // Bytes in one element. Reversing with the wrong size would mix neighbouring elements.
        int size;
        std::function<QByteArray(const QVCoding &)> read;
    };
    const std::vector<Case> cases = {
        {"QVDoubleArray", QVDoubleArray::kDoublesKey, doubles.doubles(), 8,
         [](const QVCoding &a) { return dynamic_cast<const QVDoubleArray &>(a).doubles(); }},
        {"QVDateArray", QVDateArray::kDatesKey, dates.dates(), 8,
         [](const QVCoding &a) { return dynamic_cast<const QVDateArray &>(a).dates(); }},
        {"QVIntegerArray", QVIntegerArray::kIntegersKey, integers.integers(), 4,
         [](const QVCoding &a) { return dynamic_cast<const QVIntegerArray &>(a).integers(); }},
        {"QVUnsignedArray", QVUnsignedArray::kIntegersKey, words.integers(), 4,
         [](const QVCoding &a) { return dynamic_cast<const QVUnsignedArray &>(a).integers(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className.toStdString());
        const QByteArray swapped = reversedElements(c.hostBytes, c.size);
        // Guards the test itself: if reversing changed nothing, the check for a swap would pass
        // without any swap.
        ASSERT_NE(swapped, c.hostBytes);
        const QByteArray archive = handWritten(
            c.className, [&](QVKeyedArchiver &coder) { coder.encodeObjectForKey(QVariant(swapped), c.key); });
        // The same archive is read twice. With the flag the host bytes return; without it the
        // stored bytes come through untouched, which shows that the swap depends on the context
        // and is not guessed from the data.
        EXPECT_EQ(c.read(*decode<QVCoding>(archive, c.className, {true, {}})), c.hostBytes);
        EXPECT_EQ(c.read(*decode<QVCoding>(archive, c.className)), swapped);
    }

    // Texts: the records' units and the offset table both come back in host order.
    const QVStringArray strings = sampleStrings();
    // The two buffers have different element sizes: two bytes for the records' units, length words
    // included, and four for the offsets. The offsets sit in a nested object, so the one flag has
    // to reach that object too.
    const QByteArray archive = handWritten(QStringLiteral("QVStringArray"), [&](QVKeyedArchiver &coder) {
        coder.encodeObjectForKey(QVariant(reversedElements(strings.strings(), 2)),
                                 QVStringArray::kStringsValuesKey);
        coder.encodeObjectForKey(wordsObject(reversedElements(strings.stringsOffsets().integers(), 4)),
                                 QVStringArray::kStringsOffsetsKey);
    });
    const auto read = decode<QVStringArray>(archive, QStringLiteral("QVStringArray"), {true, {}});
    EXPECT_EQ(contentsOf(*read), contentsOf(strings));
    // An offset counts units to the start of a record, and a record is a length word plus its
    // text: 0, then 0+1+2 = 3, 3+1+0 = 4 and 4+1+3 = 8.
    EXPECT_EQ(read->stringsOffsets().integers(), wordBytes({0, 3, 4, 8}));
    EXPECT_TRUE(read->isConsistent());
}

// The repair applies to version 0 as well as version 1. From version 2 on, and when no version is
// given, the same numbers are taken as real dates and kept.
TEST(QVValueArraysArchive, OldEmptyDatesAreRepairedOnlyInVersion1Archives)
{
    const double old1 = -63113817600.0, old2 = -63114076800.0; // what earlier versions stored
    QVDateArray dates;
    // 5.0 stands for an ordinary date, which must come through unchanged in every case.
    for (double v : {old2, old1, 5.0})
        dates.appendTimeInterval(v);
    struct Case
    {
        const char *what;
        Context context;
        std::vector<double> expected;
    };
    // Contexts are written as {swapping, version}. An empty {} leaves the version invalid, so
    // decode() inserts no version key.
    const std::vector<Case> cases = {
        {"version 1", {false, 1}, {kNull, kNull, 5.0}},
        {"version 0", {false, 0}, {kNull, kNull, 5.0}},
        {"version 2", {false, 2}, {old2, old1, 5.0}},
        {"no version: the current format", {false, {}}, {old2, old1, 5.0}},
        {"version 1 in the other byte order: repaired after the swap", {true, 1}, {kNull, kNull, 5.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // In reversed form the old values are not recognisable as numbers, so this case passes
        // only if the reader swaps first and compares afterwards.
        const QByteArray bytes = c.context.swapping ? reversedElements(dates.dates(), 8) : dates.dates();
        const QByteArray archive = handWritten(QStringLiteral("QVDateArray"), [&](QVKeyedArchiver &coder) {
            coder.encodeObjectForKey(QVariant(bytes), QVDateArray::kDatesKey);
        });
        const auto read = decode<QVDateArray>(archive, QStringLiteral("QVDateArray"), c.context);
        EXPECT_EQ(std::vector<double>(read->constData(), read->constData() + read->numberOfItems()),
                  c.expected);
    }
}

// The older form keeps all characters in one run and their lengths in a separate word table.
// Reading it must produce today's records: "abcde" with lengths 2, 0, 3 becomes 2 a b, 0, 3 c d e,
// starting at units 0, 3 and 4.
TEST(QVValueArraysArchive, OlderStringFormIsRebuilt)
{
    struct Case
    {
        const char *what;
        bool swapping;
        bool withCharacters;
        bool withLengths;
        QStringList expected;
        std::vector<quint32> offsets;
    };
    // When either half of the older form is absent the result is an empty array, not an error.
    // This differs from the current form, where records without an offset table are refused.
    const std::vector<Case> cases = {
        {"lengths 2, 0, 3", false, true, true, {"ab", "", "cde"}, {0, 3, 4}},
        {"the same in the other byte order", true, true, true, {"ab", "", "cde"}, {0, 3, 4}},
        {"no characters", false, false, true, {}, {}},
        {"no lengths", false, true, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray characters = unitBytes({u'a', u'b', u'c', u'd', u'e'});
        QByteArray lengths = wordBytes({2, 0, 3});
        if (c.swapping) {
            // Characters are reversed as two-byte units and lengths as four-byte words, matching
            // how each is stored.
            characters = reversedElements(characters, 2);
            lengths = reversedElements(lengths, 4);
        }
        const QByteArray archive = handWritten(QStringLiteral("QVStringArray"), [&](QVKeyedArchiver &coder) {
            if (c.withCharacters)
                coder.encodeObjectForKey(QVariant(characters), QVStringArray::kOldStringsKey);
            if (c.withLengths)
                coder.encodeObjectForKey(wordsObject(lengths), QVStringArray::kOldLengthsKey);
        });
        const auto read = decode<QVStringArray>(archive, QStringLiteral("QVStringArray"), {c.swapping, {}});
        EXPECT_EQ(contentsOf(*read), c.expected);
        // The expected table is filled by hand because wordBytes() takes a braced list and the
        // case holds a vector.
        QVUnsignedArray offsets;
        for (quint32 o : c.offsets)
            offsets.appendInt(o);
        EXPECT_EQ(read->stringsOffsets().integers(), offsets.integers());
        EXPECT_TRUE(read->isConsistent());
    }
}

// What a file claims is checked before it is used: a damaged or hostile
// archive is refused with BadValue, never read past a buffer.
TEST(QVValueArraysArchive, MalformedBuffersAreRefused)
{
    // Builds the current form. Without offsets the table's key is left out completely, which is
    // not the same as an empty table.
    auto current = [](QByteArray values, std::optional<QByteArray> offsets) {
        return handWritten(QStringLiteral("QVStringArray"), [=](QVKeyedArchiver &coder) {
            coder.encodeObjectForKey(QVariant(values), QVStringArray::kStringsValuesKey);
            if (offsets)
                coder.encodeObjectForKey(wordsObject(*offsets), QVStringArray::kStringsOffsetsKey);
        });
    };
    auto old = [](QByteArray characters, QByteArray lengths) {
        return handWritten(QStringLiteral("QVStringArray"), [=](QVKeyedArchiver &coder) {
            coder.encodeObjectForKey(QVariant(characters), QVStringArray::kOldStringsKey);
            coder.encodeObjectForKey(wordsObject(lengths), QVStringArray::kOldLengthsKey);
        });
    };
    // For the arrays with fixed-size elements only the byte count is wrong; the filling byte has
    // no bearing on the result. The class name is returned too, since the reader needs it as the
    // allowed class.
    auto fixed = [](const char *className, QString key, int bytes) {
        return std::make_pair(QString::fromLatin1(className),
                              handWritten(QString::fromLatin1(className), [=](QVKeyedArchiver &coder) {
                                  coder.encodeObjectForKey(QVariant(QByteArray(bytes, '\1')), key);
                              }));
    };
    // A sound buffer of eight units for "ab", "" and "cde", whose matching table is {0, 3, 4}.
    // Several cases below pair it with a wrong table.
    const QByteArray records = unitBytes({2, u'a', u'b', 0, 3, u'c', u'd', u'e'});
    const QString strings = QStringLiteral("QVStringArray");
    struct Case
    {
        const char *what;
        std::pair<QString, QByteArray> archive;
    };
    // Each case breaks one rule. Offset 5 points at the c inside the record that starts at 4;
    // offset 8 is the end of the buffer, where no record begins; a length of 40 is followed by a
    // single unit. In the old form the lengths must use up the characters exactly: 1+2 exceeds two
    // units, and 1+1 leaves one of three over. The fixed-size arrays need whole elements, so 12
    // bytes are one and a half dates.
    const std::vector<Case> cases = {
        {"odd byte count", {strings, current(records + '\0', wordBytes({0, 3, 4}))}},
        {"offset out of range", {strings, current(records, wordBytes({0, 3, 0xFFFFFFF0u}))}},
        {"offset inside a record", {strings, current(records, wordBytes({0, 3, 5}))}},
        {"first offset not 0", {strings, current(records, wordBytes({3, 3, 4}))}},
        {"records beyond the table", {strings, current(records, wordBytes({0, 3}))}},
        {"table beyond the records", {strings, current(records, wordBytes({0, 3, 4, 8}))}},
        {"record length past the end",
         {strings, current(unitBytes({2, u'a', u'b', 40, u'c'}), wordBytes({0, 3}))}},
        {"length word alone past the end", {strings, current(unitBytes({0xFFFF}), wordBytes({0}))}},
        {"records without a table", {strings, current(records, std::nullopt)}},
        {"old form: odd character bytes", {strings, old(QByteArray(5, 'a'), wordBytes({1}))}},
        {"old form: lengths past the characters", {strings, old(unitBytes({u'a', u'b'}), wordBytes({1, 2}))}},
        {"old form: huge length", {strings, old(unitBytes({u'a'}), wordBytes({0xFFFF}))}},
        {"old form: characters left over", {strings, old(unitBytes({u'a', u'b', u'c'}), wordBytes({1, 1}))}},
        {"doubles: 7 bytes", fixed("QVDoubleArray", QVDoubleArray::kDoublesKey, 7)},
        {"dates: 12 bytes", fixed("QVDateArray", QVDateArray::kDatesKey, 12)},
        {"integers: 6 bytes", fixed("QVIntegerArray", QVIntegerArray::kIntegersKey, 6)},
        {"unsigned: 3 bytes", fixed("QVUnsignedArray", QVUnsignedArray::kIntegersKey, 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            QVKeyedUnarchiver coder(c.archive.second);
            coder.decodeTopObjectOfClasses({c.archive.first});
            // Reached only when decoding did not throw, which means the bad archive was taken.
            ADD_FAILURE() << "accepted";
        } catch (const QVArchiveException &e) {
            // The code is checked too, so a refusal for another reason, such as a class that is
            // not allowed, does not count as a pass.
            EXPECT_EQ(e.code(), QVArchiveException::BadValue) << e.what();
        }
        // The same bytes go through the entry point that reports failure by an invalid result and
        // an error text. An exception escaping from it would also fail the test.
        QString error;
        EXPECT_FALSE(QVKeyedUnarchiver::unarchiveObjectWithData(c.archive.second, {c.archive.first}, &error)
                         .isValid());
        EXPECT_FALSE(error.isEmpty());
    }
}
