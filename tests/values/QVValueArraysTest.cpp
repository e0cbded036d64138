/*
 * Tests the value arrays in memory: editing rows, accepting or ignoring values, reading numbers
 * and dates from text, formatting, swapping bytes and replacing whole buffers. Behaviour common to
 * five of the arrays is driven from the table in kinds(), which creates them behind the
 * QVContaining interface and states their fill and sample values; valuesOf() then takes a snapshot
 * for comparison. Rules that belong to one class have tests of their own, as do the float and
 * rectangle tables. The date tests depend on the local time zone and the default locale, so
 * expected dates are computed in local time and the locale is put back afterwards.
 */
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVFloatArray.h"
#include "values/QVFormatter.h"
#include "values/QVIntegerArray.h"
#include "values/QVRectArray.h"
#include "values/QVStringArray.h"
#include "values/QVUnsignedArray.h"
#include "values/QVValueConversion.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// The interval stored for a null date. It is compared with == throughout, and
// NullDateAndConversions checks its exact bit pattern.
constexpr double kNullSeconds = -63177062400.0;

// One row of the shared table: how to create an array and what to expect of it.
struct Kind
{
    // Labels the failure messages and is also the archive class name expected of a copy.
    const char *name;
    std::function<std::unique_ptr<QVContaining>(quint32)> make;
    QVariant fill;   // what new items hold
    QVariant sample; // a value the array stores as it is
    bool numeric;    // takes numbers
};

// The table is built once, at the first call, and then shared by reference. An array added here is
// put through all the tests that loop over it.
const std::vector<Kind> &kinds()
{
    // The samples would be damaged by a detour through the wrong type: 2.5 has a fraction,
    // 4000000000 lies above the largest signed int of 2147483647, and -17 has no unsigned form.
    static const std::vector<Kind> all = {
        {"QVDoubleArray", [](quint32 n) { return QVDoubleArray::arrayWithLength(n); }, QVariant(0.0),
         QVariant(2.5), true},
        {"QVDateArray", [](quint32 n) { return QVDateArray::arrayWithLength(n); },
         QVariant(QVDateArray::nullDate()),
         QVariant(QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8), QTimeZone::utc())), false},
        {"QVUnsignedArray", [](quint32 n) { return QVUnsignedArray::arrayWithLength(n); }, QVariant(0u),
         QVariant(4000000000u), true},
        {"QVIntegerArray", [](quint32 n) { return QVIntegerArray::arrayWithLength(n); }, QVariant(0),
         QVariant(-17), true},
        {"QVStringArray", [](quint32 n) { return QVStringArray::arrayWithLength(n); }, QVariant(QString()),
         QVariant(QStringLiteral("text")), false},
    };
    return all;
}

// Reads the rows through the interface into a separate list, so later edits to the array do not
// alter a result already taken.
QVariantList valuesOf(const QVContaining &array)
{
    QVariantList values;
    for (quint32 i = 0; i < array.numberOfItems(); ++i)
        values << array.objectValueAtLocation(i);
    return values;
}

// Puts the type name of the value in front of its text, so a test can see which type an array
// handed to its formatter and not just how it prints.
class Brackets : public QVFormatter
{
public:
    QString stringForObjectValue(const QVariant &value) const override
    {
        // Both arguments go into one arg() call, which replaces them in a single pass; a percent
        // sign in the value's type or text is not taken for another placeholder.
        return QStringLiteral("[%1:%2]").arg(QString::fromLatin1(value.metaType().name()), value.toString());
    }
};

} // namespace

// The same sequence of resizing edits on every array of the protocol; new
// items must hold the class's fill value, the others move with their rows.
TEST(QVValueArrays, ResizingEditsFillAndShift)
{
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const QVariant f = kind.fill, s = kind.sample;
        // The steps build on one another, so each expected list is the previous one with a single
        // edit or a pair of edits applied.
        auto array = kind.make(2);
        EXPECT_EQ(valuesOf(*array), (QVariantList{f, f}));
        array->setObjectValueAtLocation(s, 1);
        EXPECT_EQ(valuesOf(*array), (QVariantList{f, s}));
        array->insertRowAtLocation(1);
        EXPECT_EQ(valuesOf(*array), (QVariantList{f, f, s}));
        array->insertRowAtLocation(3); // at the count: appends
        EXPECT_EQ(valuesOf(*array), (QVariantList{f, f, s, f}));
        array->appendItem(s);
        // An invalid value still adds a row, and that row holds the fill value.
        array->appendItem(QVariant());
        EXPECT_EQ(valuesOf(*array), (QVariantList{f, f, s, f, s, f}));
        array->deleteRowAtLocation(0);
        // The second call removes what was row 1, because the rows moved down after the first.
        array->deleteRowAtLocation(0);
        EXPECT_EQ(valuesOf(*array), (QVariantList{s, f, s, f}));
        array->deleteRowAtLocation(4); // past the end: nothing
        array->setLength(2);
        EXPECT_EQ(valuesOf(*array), (QVariantList{s, f}));
        // Before the cut to two rows the third one held the sample. Growing again must give the
        // fill value, not bring the old contents back.
        array->setLength(3);
        EXPECT_EQ(valuesOf(*array), (QVariantList{s, f, f}));
        EXPECT_TRUE(array->description().contains(QStringLiteral(" : nombre = 3")));

        // The copy is edited in place and then shortened: {s, f, f} becomes {s, f, s} and then {f,
        // s}. The original must not notice either step.
        auto copy = array->mutableCopy();
        copy->setObjectValueAtLocation(s, 2);
        copy->deleteRowAtLocation(0);
        EXPECT_EQ(valuesOf(*array), (QVariantList{s, f, f}));
        EXPECT_EQ(valuesOf(*copy), (QVariantList{f, s}));
        // The copy was made through the base interface but must still be of the concrete class.
        EXPECT_EQ(copy->archiveClassName(), QString::fromLatin1(kind.name));
    }
}

TEST(QVValueArrays, ValuesOfTheWrongTypeAreIgnored)
{
    // "12" and the bytes "1" would parse as numbers. They are here to show that setting an object
    // value goes by type and does not read text; that is left to setStringValueAtLocation.
    const QVariantList wrong = {QVariant(QStringLiteral("12")), QVariant(QDateTime::currentDateTime()),
                                QVariant(3), QVariant(QByteArray("1")), QVariant(QVariantList{1})};
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto array = kind.make(1);
        // The row starts with the sample, so an accepted value would be seen to replace it.
        array->setObjectValueAtLocation(kind.sample, 0);
        for (const QVariant &value : wrong) {
            // Numeric arrays take any number, even when its type differs from the sample's, so
            // comparing types alone would not exclude the int.
            const bool isNumber = value.metaType() == QMetaType::fromType<int>();
            if (value.metaType() == kind.sample.metaType() || (isNumber && kind.numeric))
                continue; // the right type for this array
            array->setObjectValueAtLocation(value, 0);
            EXPECT_EQ(array->objectValueAtLocation(0), kind.sample) << value.typeName();
        }
        // Nothing: only a date array takes it, as the null date.
        array->setObjectValueAtLocation(QVariant(), 0);
        // The name is a plain char pointer; making one side a std::string compares the characters
        // and not the addresses.
        EXPECT_EQ(array->objectValueAtLocation(0),
                  kind.name == std::string("QVDateArray") ? kind.fill : kind.sample);
        // Appending the wrong type still appends a row: the fill value.
        array->appendItem(QVariant(QSizeF(1, 2)));
        EXPECT_EQ(array->numberOfItems(), 2u);
        EXPECT_EQ(array->objectValueAtLocation(1), kind.fill);
    }
}

TEST(QVValueArrays, NumbersConvertLikeTheirStoredType)
{
    struct Case
    {
        QVariant value;
        double asDouble;
        qint32 asInt;
        quint32 asUnsigned;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions are cut towards zero: -3.9 becomes -3, which as an unsigned is 2^32 - 3 =
    // 0xFFFFFFFD. A double too large for an int stops at the nearest limit, while the unsigned
    // result is 0. Integers that are too wide keep their low 32 bits instead: 0x100000005 becomes
    // 5, and 4000000000 read as an int is -294967296.
    const std::vector<Case> cases = {
        {QVariant(3.9), 3.9, 3, 3},
        {QVariant(-3.9), -3.9, -3, 0xFFFFFFFDu},
        {QVariant(1e20), 1e20, std::numeric_limits<qint32>::max(), 0},
        {QVariant(-1e20), -1e20, std::numeric_limits<qint32>::min(), 0},
        {QVariant(true), 1.0, 1, 1},
        {QVariant(-1), -1.0, -1, 0xFFFFFFFFu},
        {QVariant(qint64(0x100000005)), 4294967301.0, 5, 5},
        {QVariant(4000000000u), 4e9, qint32(4000000000u), 4000000000u},
        {QVariant(2.5f), 2.5, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(QVValueConversion::numberAsDouble(c.value), c.asDouble);
        EXPECT_EQ(QVValueConversion::numberAsInt(c.value), c.asInt);
        EXPECT_EQ(QVValueConversion::numberAsUnsigned(c.value), c.asUnsigned);
    }
    // An int has no NaN, so it becomes 0; the double array further down stores it as it is.
    EXPECT_EQ(QVValueConversion::numberAsInt(QVariant(nan)), 0);
    // Text is not a number for this conversion, even when it consists of digits.
    EXPECT_FALSE(QVValueConversion::numberAsDouble(QVariant(QStringLiteral("1"))));

    QVDoubleArray doubles(1);
    doubles.setObjectValueAtLocation(QVariant(nan), 0);
    // NaN differs from itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(doubles.doubleAtLocation(0)));
}

TEST(QVValueArrays, TextIsReadAsItsLeadingNumber)
{
    struct Case
    {
        const char16_t *text;
        double asDouble;
        qint32 asInt;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Leading blanks are skipped and reading stops at the first character that does not fit. The
    // integer reader knows no exponent, so "-1e3" is -1000 as a double but -1 as an int. An
    // exponent without digits is dropped, and "1.5e+x" stays 1.5. Doubles run to infinity or to 0
    // when the exponent is out of range; ints stop at their limits.
    const std::vector<Case> cases = {
        {u"12.5", 12.5, 12},
        {u"  \t12.5 kg", 12.5, 12},
        {u"-1e3", -1000.0, -1},
        {u"+7", 7.0, 7},
        {u"1.5e", 1.5, 1},
        {u"1.5e+x", 1.5, 1},
        {u".5", 0.5, 0},
        {u"5.", 5.0, 5},
        {u"3,25", 3.0, 3}, // a comma is not a decimal point, whatever the locale
        {u"abc", 0.0, 0},
        {u"", 0.0, 0},
        {u"-", 0.0, 0},
        {u"1e400", inf, 1},
        {u"-1e400", -inf, -1},
        {u"1e-400", 0.0, 1},
        {u"99999999999", 99999999999.0, std::numeric_limits<qint32>::max()},
        {u"-99999999999", -99999999999.0, std::numeric_limits<qint32>::min()},
        {u"-2147483648", -2147483648.0, std::numeric_limits<qint32>::min()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(QVValueConversion::textDoubleValue(c.text), c.asDouble);
        EXPECT_EQ(QVValueConversion::textIntValue(c.text), c.asInt);
    }

    // The arrays' own string setters must follow the same rules, which is tried once for each
    // numeric class.
    QVDoubleArray doubles(1);
    doubles.setStringValueAtLocation(QStringLiteral("2.75"), 0);
    EXPECT_EQ(doubles.doubleAtLocation(0), 2.75);
    QVIntegerArray integers(1);
    integers.setStringValueAtLocation(QStringLiteral("-42 rows"), 0);
    EXPECT_EQ(integers.intAtLocation(0), -42);
    QVUnsignedArray words(1);
    // A minus sign is accepted for unsigned words as well: -1 is stored as its 32-bit pattern.
    words.setStringValueAtLocation(QStringLiteral("-1"), 0);
    EXPECT_EQ(words.intAtLocation(0), 0xFFFFFFFFu);
}

TEST(QVValueArrays, FormattersSeeTheObjectValue)
{
    const Brackets brackets;
    // The second constructor argument is the value the new rows are filled with.
    QVDoubleArray doubles(1, 1.5);
    QVIntegerArray integers(1);
    integers.setIntAtLocation(-3, 0);
    QVUnsignedArray words(1);
    words.setIntAtLocation(0xFFFFFFFFu, 0); // rendered as a signed int
    QVDateArray dates(1);
    // Noon of 1 January 2001 in Greenwich, which is already the 2nd east of
    // UTC+12: the formatter sees the instant, shown as the zone's own day.
    dates.setTimeIntervalAtLocation(43200.0, 0);
    // The expected day is worked out in the machine's own zone, so the test holds wherever it is
    // run.
    const QString day = QDateTime(QDate(2001, 1, 1), QTime(12, 0), QTimeZone::utc())
                            .toLocalTime()
                            .date()
                            .toString(Qt::ISODate);
    EXPECT_EQ(doubles.stringValueAtLocationFormatter(0, &brackets), QStringLiteral("[double:1.5]"));
    EXPECT_EQ(integers.stringValueAtLocationFormatter(0, &brackets), QStringLiteral("[int:-3]"));
    EXPECT_EQ(words.stringValueAtLocationFormatter(0, &brackets), QStringLiteral("[int:-1]"));
    // Only the type and the day are compared, because the time of day in the rest of the text
    // varies with the zone.
    EXPECT_TRUE(
        dates.stringValueAtLocationFormatter(0, &brackets).startsWith(QStringLiteral("[QDateTime:") + day))
        << qPrintable(dates.stringValueAtLocationFormatter(0, &brackets));
    // Without a formatter the answer is a null string, which is stricter than an empty one.
    for (const QVContaining *array :
         std::initializer_list<const QVContaining *>{&doubles, &integers, &words, &dates})
        EXPECT_TRUE(array->stringValueAtLocationFormatter(0, nullptr).isNull());
}

TEST(QVDateArray, NullDateAndConversions)
{
    // Checks the bits and not just the number, since this value is stored in raw buffers and
    // recognised there.
    EXPECT_EQ(std::bit_cast<quint64>(kNullSeconds), 0xC22D6B4AF0000000ull);
    // Intervals count seconds from this instant, midnight UTC at the start of 2001, so it converts
    // to exactly 0.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(QVDateArray::timeIntervalFromDateTime(reference), 0.0);
    EXPECT_EQ(QVDateArray::dateTimeFromTimeInterval(0.0), reference);
    // The fractions are whole milliseconds, the finest step a QDateTime holds, so they can return
    // unchanged. Negative intervals lie before the reference date.
    for (double interval : {kNullSeconds, 0.0, 123.456, -1.5, 1e9, -63113817600.0}) {
        SCOPED_TRACE(interval);
        EXPECT_EQ(QVDateArray::timeIntervalFromDateTime(QVDateArray::dateTimeFromTimeInterval(interval)),
                  interval);
    }
    EXPECT_EQ(QVDateArray::timeIntervalFromDateTime(QDateTime()), kNullSeconds);
    // An interval that no date can express gives an invalid date rather than a wrong one. The line
    // above covers the other direction, where an invalid date becomes the null interval.
    EXPECT_FALSE(QVDateArray::dateTimeFromTimeInterval(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(QVDateArray::dateTimeFromTimeInterval(1e300).isValid());

    QVDateArray dates(2);
    EXPECT_EQ(dates.timeIntervalAtLocation(0), kNullSeconds); // bit for bit
    dates.setDateAtLocation(reference, 0);
    EXPECT_EQ(dates.timeIntervalAtLocation(0), 0.0);
    EXPECT_EQ(dates.dateAtLocation(0), reference);
    // Row 0 holds 0.0 at this point, so the null interval found next must come from storing the
    // invalid date.
    dates.setDateAtLocation(QDateTime(), 0);
    EXPECT_EQ(dates.timeIntervalAtLocation(0), kNullSeconds);
    dates.insertRowAtLocation(0);
    EXPECT_EQ(dates.timeIntervalAtLocation(0), kNullSeconds);
}

TEST(QVDateArray, TextIsReadAsADateOrStoresTheNullDate)
{
    struct Case
    {
        const char *locale;
        const char *text;
        QDateTime expected; // invalid: the null date
    };
    // Builds the expected moment in local time, because text without a zone is read as the user's
    // own clock.
    auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s)); // local time
    };
    // The locale decides the order of the numbers: 05/03/2024 is 5 March in French, and 03/05/2024
    // is the same day in American English. A four-digit first number overrides this and is the
    // year. A two-digit 03 means 2003. An impossible day or hour, a missing year, two different
    // separators or plain words give the null date.
    const std::vector<Case> cases = {
        {"fr_FR", "2001-01-01", at(2001, 1, 1)}, // the reference date, not the null date
        {"fr_FR", "2024-03-05", at(2024, 3, 5)},
        {"fr_FR", " 2024-3-5 14:30 ", at(2024, 3, 5, 14, 30)},
        {"fr_FR", "2024-03-05T14:30:15", at(2024, 3, 5, 14, 30, 15)},
        {"fr_FR", "05/03/2024", at(2024, 3, 5)},
        {"fr_FR", "5.3.2024", at(2024, 3, 5)},
        {"fr_FR", "5-3-03", at(2003, 3, 5)},
        {"fr_FR", "05/03/2024 08:09", at(2024, 3, 5, 8, 9)},
        {"fr_FR", "2024/03/05", at(2024, 3, 5)}, // a four-digit first number is a year
        {"en_US", "03/05/2024", at(2024, 3, 5)},
        {"en_US", "12/31/03", at(2003, 12, 31)},
        {"ja_JP", "03/12/31", at(2003, 12, 31)},
        {"fr_FR", "31/02/2024", {}},
        {"fr_FR", "05/03", {}},
        {"fr_FR", "05/03-2024", {}},
        {"fr_FR", "2024-03-05 25:00", {}},
        {"fr_FR", "hier", {}},
        {"fr_FR", "", {}},
    };
    // A default-constructed QLocale takes the present default, which is what has to be restored at
    // the end.
    const QLocale saved;
    QVDateArray dates(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        // The default locale is shared by the whole process and has to be set before the text is
        // read.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // A leftover value in the row, so that a rejected text must be seen to overwrite it with
        // the null date and not just leave the row alone.
        dates.setTimeIntervalAtLocation(777.0, 0);
        dates.setStringValueAtLocation(QString::fromLatin1(c.text), 0);
        EXPECT_EQ(dates.timeIntervalAtLocation(0),
                  c.expected.isValid() ? QVDateArray::timeIntervalFromDateTime(c.expected) : kNullSeconds);
    }
    // Reached even after failed comparisons, since the loop uses EXPECT and does not leave early.
    // Otherwise later tests would run under the last locale of the table.
    QLocale::setDefault(saved);
}

TEST(QVDateArray, OldEmptyDatesAreRepaired)
{
    QVDateArray dates;
    // Two old empty dates, then three values that must stay: the reference date, one half a second
    // away from an old value, and a date that is already null. The match is therefore exact,
    // without tolerance.
    for (double v : {-63113817600.0, -63114076800.0, 0.0, -63113817600.0 + 0.5, kNullSeconds})
        dates.appendTimeInterval(v);
    // Works on the rows in place and leaves their number and order unchanged.
    dates.checkDistantPastValues();
    const std::vector<double> expected = {kNullSeconds, kNullSeconds, 0.0, -63113817600.0 + 0.5,
                                          kNullSeconds};
    EXPECT_EQ(std::vector<double>(dates.constData(), dates.constData() + dates.numberOfItems()), expected);
}

TEST(QVIntegerArray, FiltersKeepOrderAndShrink)
{
    struct Case
    {
        std::vector<qint32> items;
        std::vector<qint32> negatives;
        std::vector<qint32> positives;
    };
    // Zero counts as positive: {3, -1, 0, -2} splits into {-1, -2} and {3, 0}. Every item lands in
    // exactly one of the two results, and the order within each is kept.
    const std::vector<Case> cases = {
        {{3, -1, 0, -2}, {-1, -2}, {3, 0}},
        {{}, {}, {}},
        {{-5, -6}, {-5, -6}, {}},
        {{0, 1, 2}, {}, {0, 1, 2}},
        {{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
         {std::numeric_limits<qint32>::min()},
         {std::numeric_limits<qint32>::max()}},
    };
    auto make = [](const std::vector<qint32> &items) {
        QVIntegerArray array;
        for (qint32 v : items)
            array.appendInt(v);
        return array;
    };
    auto itemsOf = [](const QVIntegerArray &array) {
        return std::vector<qint32>(array.constData(), array.constData() + array.numberOfItems());
    };
    for (const Case &c : cases) {
        // Two separate arrays are needed because each filter discards the other's items from the
        // array it works on.
        QVIntegerArray negatives = make(c.items), positives = make(c.items);
        negatives.keepNegativeValues();
        positives.keepPositiveValues();
        EXPECT_EQ(itemsOf(negatives), c.negatives);
        EXPECT_EQ(itemsOf(positives), c.positives);
        // The count must follow the same rule as the filter, zero included. It is taken from a
        // fresh array, since the filtered one has lost its negatives.
        EXPECT_EQ(make(c.items).numberOfPositiveValues(), c.positives.size());
    }
}

TEST(QVIntegerArray, LocationOfIntFindsTheFirstOrAnswersNotFound)
{
    QVIntegerArray integers;
    QVUnsignedArray words;
    // -1 occurs at rows 1 and 3, so the search has to stop at the first match.
    for (int v : {4, -1, 7, -1}) {
        integers.appendInt(v);
        words.appendInt(quint32(v));
    }
    EXPECT_EQ(integers.locationOfInt(-1), 1u);
    EXPECT_EQ(integers.locationOfInt(4), 0u);
    // The literal fixes the actual number answered for a missing value; the checks below use the
    // named constant.
    EXPECT_EQ(integers.locationOfInt(5), 0x7FFFFFFFu);
    // The unsigned array is searched for the bit pattern that -1 was stored as.
    EXPECT_EQ(words.locationOfInt(0xFFFFFFFFu), 1u);
    EXPECT_EQ(words.locationOfInt(5), kQVNotFound);
    EXPECT_EQ(QVIntegerArray().locationOfInt(0), kQVNotFound);
}

TEST(QVValueArrays, SwapValuesReversesEachElement)
{
    // Needs a buffer of whole elements, which the arrays supply; a partial element at the end
    // would be reversed past the buffer.
    auto reversedElements = [](QByteArray bytes, int size) {
        for (qsizetype i = 0; i < bytes.size(); i += size)
            std::reverse(bytes.begin() + i, bytes.begin() + i + size);
        return bytes;
    };
    QVDoubleArray doubles;
    QVDateArray dates(1);
    QVIntegerArray integers;
    QVUnsignedArray words;
    // The dates start with a null date in row 0, so these values make three elements there and two
    // in the doubles.
    for (double v : {1.0, -2.5e-300}) {
        doubles.appendDouble(v);
        dates.appendTimeInterval(v);
    }
    // Four different bytes, so any order other than a full reversal shows.
    integers.appendInt(0x01020304);
    words.appendInt(0xA0B0C0D0u);
    struct Case
    {
        QVContaining *array;
        // A function and not a stored buffer, because the bytes have to be fetched again after
        // each swap.
        std::function<QByteArray()> bytes;
        int size;
    };
    const std::vector<Case> cases = {
        {&doubles, [&] { return doubles.doubles(); }, 8},
        {&dates, [&] { return dates.dates(); }, 8},
        {&integers, [&] { return integers.integers(); }, 4},
        {&words, [&] { return words.integers(); }, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.array->archiveClassName().toStdString());
        const QByteArray before = c.bytes();
        c.array->swapValues();
        EXPECT_EQ(c.bytes(), reversedElements(before, c.size));
        // Reversing is its own inverse, so a second swap must restore the original bytes.
        c.array->swapValues();
        EXPECT_EQ(c.bytes(), before);
    }
    EXPECT_EQ(integers.intAtLocation(0), 0x01020304);

    // Texts: every unit, the length words too; the offsets stay as they are.
    QVStringArray strings;
    // The unit 0x0102 becomes 0x0201, and its length word 1 becomes 0x0100. Between the two swaps
    // the lengths are therefore not usable, and the test looks at raw bytes only.
    strings.appendString(u"\u0102");
    strings.appendString(u"");
    const QByteArray before = strings.strings();
    strings.swapValues();
    EXPECT_EQ(strings.strings(), reversedElements(before, 2));
    // The second record begins after one length word and one unit. The offset table is an array of
    // its own and is not touched by this swap.
    EXPECT_EQ(strings.stringsOffsets().intAtLocation(1), 2u);
    strings.swapValues();
    EXPECT_EQ(strings.cfStringValueAtLocation(0), QStringLiteral("\u0102"));
}

TEST(QVValueArrays, RawBuffersAreWholeElements)
{
    QVDoubleArray doubles(2, 3.0);
    EXPECT_EQ(doubles.doubles().size(), 16);
    // Seven bytes do not make a double. The buffer is refused and the array keeps its two rows.
    EXPECT_FALSE(doubles.setDoubles(QByteArray(7, '\0')));
    EXPECT_EQ(doubles.numberOfItems(), 2u);
    // The new buffer replaces the old one and sets the count from its size: 24 bytes are three
    // rows.
    EXPECT_TRUE(doubles.setDoubles(QByteArray(24, '\0')));
    EXPECT_EQ(doubles.numberOfItems(), 3u);
    EXPECT_EQ(*static_cast<const double *>(doubles.pointerToLocation(2)), 0.0);
    // The buffer is printed as hex in groups of four bytes, so three doubles give six groups.
    EXPECT_TRUE(doubles.description().endsWith(
        QStringLiteral(" : nombre = 3 : doubles = <00000000 00000000 00000000 00000000 00000000 00000000>")));

    QVIntegerArray integers;
    EXPECT_FALSE(integers.setIntegers(QByteArray(6, '\0')));
    // The bytes are compared and not the numbers, since what these bytes mean as ints depends on
    // the host's order.
    EXPECT_TRUE(integers.setIntegers(QByteArray::fromHex("0100000002000000")));
    EXPECT_EQ(integers.numberOfItems(), 2u);
    EXPECT_EQ(integers.integers(), QByteArray::fromHex("0100000002000000"));
}

TEST(QVFloatAndRectArrays, FixedTablesOfGeometry)
{
    auto heights = QVFloatArray::arrayWithLength(3);
    ASSERT_EQ(heights->numberOfItems(), 3u);
    EXPECT_EQ(heights->floatAtLocation(2), 0.0f);
    heights->setFloatAtLocation(17.5f, 1);
    // The pointer leads into the array's storage, so it sees the value just set.
    EXPECT_EQ(*heights->pointerToLocation(1), 17.5f);
    // Three floats of four bytes each.
    EXPECT_EQ(heights->floats().size(), 12);
    EXPECT_FALSE(heights->setFloats(QByteArray(5, '\0')));

    auto rects = QVRectArray::arrayWithLength(2);
    EXPECT_TRUE(rects->rectAtLocation(1).isZero());
    // These coordinates are exact in single precision, so the rectangle returns equal after being
    // stored as floats.
    const QRectF page(10.5, 20, 300.25, 400);
    // The appended rectangle lands at index 2, behind the two zero rectangles made at the start.
    rects->appendItem(QVRect::fromRectF(page));
    rects->setRectAtLocation(QVRect{1, 2, 3, 4}, 0);
    EXPECT_EQ(rects->numberOfItems(), 3u);
    EXPECT_EQ(rects->rectAtLocation(2).toRectF(), page);
    EXPECT_EQ(rects->pointerToLocation(0)->height, 4.0f);
    // Three rectangles of four floats: 3 * 16 bytes.
    EXPECT_EQ(rects->rects().size(), 48);
    EXPECT_TRUE(rects->description().endsWith(QStringLiteral(" : nombre = 3")));
}
