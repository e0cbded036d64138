/*
 * Exercises a pattern type that splits a format text such as ",0.00;;-,0.00" into sections, writes
 * doubles through them and reads typed text back. Most tests walk a table of literal cases. Two
 * sweeps compare appendValue with referenceStringForValue over fixed and seeded random doubles,
 * and the table in Renders ties that reference to literal strings, so agreement in the sweeps also
 * means correct output. Reading is checked on text already stripped of spaces, and the stripping
 * has tests of its own. Both consult the current locale or explicit separators, so cases name what
 * they depend on.
 */
#include "values/QVNumberFormatPattern.h"

#include "QVNumberTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// NaN compares unequal even to itself, so it serves here only as an input, and the checks compare
// the text it gives: an empty one for "0.00".
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Sections are the parts between semicolons, and the prefix, suffix and digit counts checked here
// are those of the positive one. In ",0.00;;-,0.00" the middle part is present but empty, which is
// what makes masksZero true.
TEST(QVNumberFormatPattern, ReadsSections)
{
    struct Case
    {
        const char *format;
        int sections;
        const char *prefix;
        const char *suffix;
        bool grouping;
        // Zeros before the decimal point set minInt, zeros after it minFrac, and zeros and "#"
        // after it together maxFrac: "0.0#" gives 1, 1 and 2, while "#.00" gives 0, 2 and 2.
        int minInt, minFrac, maxFrac;
        bool masksZero;
    };
    // The two long runs of zeros mark the limits: a pattern keeps at most 20 fraction digits and
    // 40 integer digits. The empty format still has one section, with grouping and up to two
    // optional decimals, and does not count as masking zero.
    const Case cases[] = {
        {",0.00;0.00;-,0.00", 3, "", "", true, 1, 2, 2, false},
        {",0.00;;-,0.00", 3, "", "", true, 1, 2, 2, true},
        {"#,##0.##", 1, "", "", true, 1, 0, 2, false},
        {"\u20AC,0.00", 1, "\u20AC", "", true, 1, 2, 2, false},
        {"0.00 %", 1, "", " %", false, 1, 2, 2, false},
        {"Fr. 0.00", 1, "Fr. ", "", false, 1, 2, 2, false},
        {"#.00", 1, "", "", false, 0, 2, 2, false},
        {"000", 1, "", "", false, 3, 0, 0, false},
        {"0.0#", 1, "", "", false, 1, 1, 2, false},
        // The last "." is the decimal point; earlier ones are ignored.
        {"#.#########0.000000000", 1, "", "", false, 1, 9, 9, false},
        {"0.", 1, "", "", false, 1, 0, 0, false},
        {"0.0000000000000000000000000", 1, "", "", false, 1, 20, 20, false},
        {"00000000000000000000000000000000000000000000000000", 1, "", "", false, 40, 0, 0, false},
        {"", 1, "", "", true, 1, 0, 2, false}, // the default
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const QVNumberFormatPattern pattern(QString::fromUtf8(c.format));
        // The format text comes back exactly as given, even where the digit counts were limited or
        // the text is empty, so parsing must not rewrite it.
        EXPECT_EQ(pattern.format(), QString::fromUtf8(c.format));
        EXPECT_EQ(pattern.sectionCount(), c.sections);
        EXPECT_EQ(pattern.positive().prefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(pattern.positive().suffix, QString::fromUtf8(c.suffix));
        EXPECT_EQ(pattern.positive().grouping, c.grouping);
        EXPECT_EQ(pattern.positive().minimumIntegerDigits, c.minInt);
        EXPECT_EQ(pattern.positive().minimumFractionDigits, c.minFrac);
        EXPECT_EQ(pattern.positive().maximumFractionDigits, c.maxFrac);
        EXPECT_EQ(pattern.masksZero(), c.masksZero);
    }
}

// With two sections the second is the negative one; with three the middle belongs to zero and the
// third to negatives.
TEST(QVNumberFormatPattern, NegativeSectionFromPositive)
{
    // A single section serves negatives too, with a minus put before the whole of its text.
    EXPECT_EQ(QVNumberFormatPattern(QStringLiteral("0.00")).negative().text, QStringLiteral("-0.00"));
    // An empty negative section falls back on the positive one with a minus.
    EXPECT_EQ(QVNumberFormatPattern(QStringLiteral("0.00;")).negative().text, QStringLiteral("-0.00"));
    // Three sections, the last of them empty, so the negative one is again built from the positive
    // "0" and not from the zero section.
    EXPECT_EQ(QVNumberFormatPattern(QStringLiteral("0;0;")).negative().text, QStringLiteral("-0"));
    // A negative section that is written out is used as it stands. No minus is added, because the
    // parentheses already tell the sign.
    EXPECT_EQ(QVNumberFormatPattern(QStringLiteral("0;(0)")).negative().text, QStringLiteral("(0)"));
}

// Each row goes through both stringForValue and the reference writer. That ties the reference to
// literal text, which the two comparison sweeps further down depend on.
TEST(QVNumberFormatPattern, Renders)
{
    struct Case
    {
        const char *format;
        double value;
        // An empty decimal separator falls back to ".": 5 under "0.00" still shows "5.00".
        const char *decimal;
        // An empty grouping separator switches grouping off even where the pattern asks for it,
        // and any other text is inserted as given.
        const char *grouping;
        const char *expected;
    };
    // Rounding takes halves away from zero on the shortest decimal text of the number. The double
    // nearest 2.675 lies just below it, so rounding the binary value would give 2.67 and not 2.68.
    // The section is chosen after rounding: -0.004 becomes 0.00 and takes the zero section, while
    // -0.005 becomes 0.01 and takes the negative one. For 0.49999999999999994, adding 0.5 and
    // cutting would give 1, since that sum rounds up to 1.0 in a double.
    const Case cases[] = {
        {",0.00;0.00;-,0.00", 1234567.891, ",", " ", "1 234 567,89"},
        {",0.00;0.00;-,0.00", 0, ",", " ", "0,00"},
        {",0.00;0.00;-,0.00", -1234.5, ",", ".", "-1.234,50"},
        {",0.00;0.00;-,0.00", 999.999, ".", ",", "1,000.00"}, // carry through the grouping
        {",0.00;;-,0.00", 0, ",", " ", ""},
        {",0.00;;-,0.00", -0.0, ",", " ", ""},
        {"0.00", -2.5, ".", ",", "-2.50"},
        {"0.00;(0.00)", -3, ".", ",", "(3.00)"},
        {"0.00;(0.00)", 0, ".", ",", "0.00"},
        {"0;zero;-0", 0, ".", ",", "zero"},
        {"#.##", 0.5, ".", ",", ".5"},
        {"#.##", 0, ".", ",", "0"},
        {"#,##0.##", 1000, ".", ",", "1,000"},
        {"#,##0.##", 1000.5, ".", ",", "1,000.5"},
        {"0.0#", 1.254, ",", "", "1,25"},
        {"0.0#", 1.5, ",", "", "1,5"},
        {"000", 5, ".", ",", "005"},
        {"0.00", 2.675, ".", ",", "2.68"}, // rounded as written, not as its binary neighbour
        {"0.00", 1.005, ".", ",", "1.01"},
        {"0.00", 0.125, ".", ",", "0.13"},
        {"0.00", 9.999, ".", ",", "10.00"},
        {"0", 0.5, ".", ",", "1"},
        {"0", 0.49999999999999994, ".", ",", "0"},
        {"0.00", 0.1 + 0.2, ".", ",", "0.30"},
        {"\u20AC,0.00", 1234.5, ".", ",", "\u20AC1,234.50"},
        {",0.00\u00A0\u20AC", 1234.5, ",", "\u202F", "1\u202F234,50\u00A0\u20AC"},
        {"0.00 %", 12.5, ",", " ", "12,50 %"},
        {",0", 1e20, ".", ",", "100,000,000,000,000,000,000"},
        {",0", 123, ".", "\u2019", "123"},
        {",0", 1234, ".", "", "1234"}, // no grouping separator given
        {"#.#########0.000000000", 1.123456789, ",", "", "1,123456789"},
        {"0.00", 1e-300, ".", ",", "0.00"},
        {"0.00", -0.001, ".", ",", "0.00"}, // no negative zero
        {"0.00;0.00;(0.00)", -0.004, ".", ",", "0.00"},
        {"0.00;0.00;(0.00)", -0.005, ".", ",", "(0.01)"},
        {"0", -0.5, ".", ",", "-1"},
        {"0.00", kNaN, ".", ",", ""},
        {"0.00", kInf, ".", ",", "\u221E"},
        {"0.00", -kInf, ".", ",", "-\u221E"},
        {"0.00", 5, "", ",", "5.00"}, // no decimal separator given
    };
    for (const Case &c : cases) {
        // std::to_string writes six decimals, so 1e-300 appears in the trace as 0.000000; the
        // format beside it helps to find the row.
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        const QVNumberFormatPattern pattern(QString::fromUtf8(c.format));
        EXPECT_EQ(
            pattern.stringForValue(c.value, QString::fromUtf8(c.decimal), QString::fromUtf8(c.grouping)),
            QString::fromUtf8(c.expected));
        EXPECT_EQ(pattern.referenceStringForValue(c.value, QString::fromUtf8(c.decimal),
                                                  QString::fromUtf8(c.grouping)),
                  QString::fromUtf8(c.expected));
    }
}

// The plain writing of the digits agrees with the reference writing on
// values of every kind: halves at the last shown digit, carries through all
// digits, large and tiny magnitudes, random bit patterns.
TEST(QVNumberFormatPattern, WritingAgreesWithTheReference)
{
    // The formats cover a masked zero, a zero section with digits of its own, text on both sides,
    // padding, parentheses, a long run of optional places, and "#", which demands no integer
    // digit.
    const char *const formats[] = {"0.##;0;-0.##",
                                   ",0.00;0.00;-,0.00",
                                   "#,##0.##",
                                   "0",
                                   "000.000",
                                   "#.#########0.000000000",
                                   "0.00;(0.00)",
                                   "\u20AC,0.00 kg",
                                   ",0.00;;-,0.00",
                                   "0.####################",
                                   "#"};
    // The last two pairs matter most: empty separators, and separators two characters long, which
    // would expose a writer that reserves or inserts exactly one character.
    const char *const separators[][2] = {{".", ","}, {",", " "}, {",", "\u202F"}, {"", ""}, {"::", "''"}};
    // A fixed seed repeats the same engine output on each run, so a reported difference can be met
    // again.
    std::mt19937_64 random(20240611);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  0.05,
                                  0.005,
                                  0.0049999,
                                  9.995,
                                  99.995,
                                  999999.995,
                                  1e15,
                                  1e16 + 2,
                                  123456789012345678.0,
                                  1e300,
                                  5e-324,
                                  0.1 + 0.2,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  kInf,
                                  -kInf,
                                  kNaN};
    std::uniform_int_distribution<int> digits(0, 12);
    // Each round adds four values, so 16,000 join the 21 fixed ones, and every one is written with
    // each format and separator pair.
    for (int k = 0; k < 4000; ++k) {
        // A decimal written with a few digits, often a half at some place.
        const double whole = double(random() % 100000000) / std::pow(10.0, digits(random));
        // Odd rounds are negated, which brings in the negative sections and the choice of section
        // after rounding.
        values.push_back(k % 2 ? -whole : whole);
        // Cuts the number to two places and adds half a unit of the second: 12.3456 becomes 12.34
        // and then 12.345, a tie for the two-place formats.
        values.push_back(std::trunc(whole * 100) / 100 + 0.005);
        // Any 64 random bits may form a double, so subnormals, infinities and NaNs turn up too.
        // That is one reason to compare texts and not numbers.
        values.push_back(std::bit_cast<double>(random()));
        // An integer below a million scaled by a power of two from -60 to 59: exact in binary, but
        // often long when written in decimal.
        values.push_back(std::ldexp(double(random() % 1000000), int(random() % 120) - 60));
    }
    for (const char *format : formats) {
        const QVNumberFormatPattern pattern(QString::fromUtf8(format));
        for (const auto &separator : separators) {
            const QString decimal = QString::fromUtf8(separator[0]);
            const QString grouping = QString::fromUtf8(separator[1]);
            for (const double value : values) {
                const QString reference = pattern.referenceStringForValue(value, decimal, grouping);
                // The string starts with "x" to show that appendValue adds at the end. A writer
                // that cleared or overwrote its target would lose the letter and fail the
                // comparison.
                QString written = QStringLiteral("x");
                pattern.appendValue(written, value, decimal, grouping);
                if (written != u'x' + reference) {
                    ADD_FAILURE() << format << " " << separator[0] << " " << std::to_string(value) << ": "
                                  << qPrintable(written) << " / " << qPrintable(reference);
                    // ADD_FAILURE lets the test run on, so this return is what stops it at the
                    // first difference instead of repeating one mistake for thousands of values.
                    return;
                }
            }
        }
    }
}

// decimalDigits rounds to the asked number of places and returns the digits as two plain strings,
// with no separators. A whole part of zero comes back as an empty string, not "0", whereas the
// fraction is padded with zeros to the asked length, up to the limit of twenty.
TEST(QVNumberFormatPattern, DecimalDigits)
{
    struct Case
    {
        double value;
        int digits;
        const char *integer;
        const char *fraction;
    };
    // Carries are the delicate part: 59.9996 at three places rounds its fraction up to 1000, so
    // the fraction becomes "000" and the whole part 60. 4294967295.5 rounds to 4294967296, one
    // more than an unsigned 32-bit integer can hold.
    const Case cases[] = {
        {0, 2, "", "00"},
        {0.5, 0, "1", ""},
        {1.5, 0, "2", ""},
        {2.5, 0, "3", ""},
        {12.345, 2, "12", "35"},
        {99.995, 2, "100", "00"},
        {1e15, 1, "1000000000000000", "0"},
        {0.000001, 3, "", "000"},
        {4294967295.5, 0, "4294967296", ""},
        {59.9996, 3, "60", "000"},
        {1.23, 25, "1", "23000000000000000000"}, // at most twenty digits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        std::string integer;
        std::string fraction;
        QVNumberFormatPattern::decimalDigits(c.value, c.digits, integer, fraction);
        EXPECT_EQ(integer, c.integer);
        EXPECT_EQ(fraction, c.fraction);
    }
}

// Removal works on the text alone, before any number is read: spaces, the grouping separator and
// currency symbols go, while digits and the decimal separator stay.
TEST(QVNumberFormatPattern, RemovesWhatTypingAdds)
{
    // Removal also looks at the current locale's currency symbol, so the locale is fixed to keep
    // the rows independent of the machine's settings.
    QVLocaleScope locale(QStringLiteral("fr_FR"));
    struct Case
    {
        const char *text;
        const char *grouping;
        const char *decimal;
        const char *currency;
        const char *expected;
    };
    const Case cases[] = {
        {"1 234,5", " ", ",", "", "1234,5"},
        {"1\u202F234,5\u00A0\u20AC", "\u202F", ",", "", "1234,5"},
        {"1.234,5 \u20AC", ".", ",", "", "1234,5"},
        {"$1,234.5", ",", ".", "$", "1234.5"},
        {"12 CHF", "'", ".", "CHF", "12"},
        {"12\u00DB", "", ",", "", "12"},
        // A grouping separator equal to the decimal separator is kept.
        {"30,5", ",", ",", "", "30,5"},
        {"   ", " ", ",", "", ""},
        // Separators and symbols that begin with a digit are taken out too.
        {"12 345", "2", ".", "", "1345"},
        {"5X12", "", ".", "5X", "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QVNumberFormatPattern::removeIgnoredCharacters(
                      QString::fromUtf8(c.text), QString::fromUtf8(c.grouping), QString::fromUtf8(c.decimal),
                      QString::fromUtf8(c.currency)),
                  QString::fromUtf8(c.expected));
    }
}

// The current locale's currency symbol is taken out too, wherever it
// stands, though it is only asked for when a character may begin it.
TEST(QVNumberFormatPattern, RemovesTheLocaleCurrency)
{
    // The default locale is shared by the whole process, so the one found here is kept and put
    // back at the end; otherwise later tests would run under the last row's locale.
    const QLocale saved;
    struct Case
    {
        const char *locale;
        const char *text;
        const char *expected;
    };
    // Only the symbol of the row's own locale goes: "CHF12" stays whole under en_US. A symbol
    // before the sign, as in "$-3", must leave the minus in place.
    const Case cases[] = {
        {"de_CH", "CHF 12.50", "12.50"}, {"de_CH", "12.50CHF", "12.50"}, {"en_US", "$-3", "-3"},
        {"en_US", "-3$", "-3"},          {"en_US", "12.5", "12.5"},      {"en_US", "CHF12", "CHF12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " / " + c.text);
        // Has to come before the call, which gets an empty currency argument and so can learn the
        // symbol only from the default locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(QVNumberFormatPattern::removeIgnoredCharacters(
                      QString::fromUtf8(c.text), QStringLiteral("'"), QStringLiteral("."), QString()),
                  QString::fromUtf8(c.expected));
    }
    // The loop uses EXPECT checks, which carry on after a failure, so this line is reached. An
    // ASSERT there would return early and leave the default locale changed.
    QLocale::setDefault(saved);
}

// The text counts as already cleaned: a grouping separator still in it is refused, not skipped, so
// "12,5" with "," as grouping does not read as 125.
TEST(QVNumberFormatPattern, Reads)
{
    struct Case
    {
        const char *format;
        const char *text;
        const char *decimal;
        const char *grouping;
        // Where this is false, the expected number beside it is not compared.
        bool ok;
        double expected;
    };
    // Signs come in several forms: "-", U+2212, or parentheses, which mean a negative even under
    // "0.00", whose negative section has none. Prefixes and suffixes may be left out ("-5" under a
    // euro format) and match in either case ("12,5KG"). A percent sign does not scale, so "50%"
    // reads as 50. Exponents are refused.
    const Case cases[] = {
        {",0.00;0.00;-,0.00", "1234,5", ",", " ", true, 1234.5},
        {",0.00;0.00;-,0.00", "-1234,5", ",", " ", true, -1234.5},
        {",0.00;0.00;-,0.00", "\u22123", ",", " ", true, -3},
        {",0.00;0.00;-,0.00", "+4", ",", " ", true, 4},
        {",0.00;0.00;-,0.00", "12.5", ",", " ", true, 12.5}, // the keypad's point
        {",0.00;0.00;-,0.00", "12.5", ",", ".", false, 0},   // "." groups here
        {",0.00;0.00;-,0.00", "12,5", ".", ",", false, 0},
        {",0.00;0.00;-,0.00", ",5", ",", " ", true, 0.5},
        {",0.00;0.00;-,0.00", "5,", ",", " ", true, 5},
        {",0.00;0.00;-,0.00", "1,2,3", ",", " ", false, 0},
        {",0.00;0.00;-,0.00", "abc", ",", " ", false, 0},
        {",0.00;0.00;-,0.00", "-", ",", " ", false, 0},
        {",0.00;0.00;-,0.00", ",", ",", " ", false, 0},
        {",0.00;0.00;-,0.00", "1e5", ",", " ", false, 0},
        {",0.00;0.00;-,0.00", "12abc", ",", " ", false, 0},
        {",0.00;0.00;-,0.00", "-0", ",", " ", true, 0},
        {",0.00;0.00;(,0.00)", "(3,25)", ",", " ", true, -3.25},
        {"0.00;(0.00)", "(3)", ".", ",", true, -3},
        {"0.00", "(3)", ".", ",", true, -3},
        {"0.00%;0.00%;-0.00%", "50%", ".", ",", true, 50},
        {"0.00%;0.00%;-0.00%", "-50%", ".", ",", true, -50},
        {"0.00 kg", "12,5KG", ",", "", true, 12.5},
        {"0.00 kg", "12,5 kg", ",", "", false, 0}, // spaces are the caller's to remove
        {"\u20AC0.00", "-5", ".", ",", true, -5},
        {"0", "\u0661\u0662", ".", ",", true, 12}, // any decimal digits
        {"0", "\u00B2", ".", ",", false, 0},       // a superscript is no digit
        {"0", "99999999999999999999", ".", ",", true, 1e20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.text);
        const QVNumberFormatPattern pattern(QString::fromUtf8(c.format));
        // No row expects -999, so a call that reported success without storing a number would fail
        // the comparison.
        double value = -999;
        const QVNumberFormatPattern::TextCleaner cleaner(QString::fromUtf8(c.grouping),
                                                         QString::fromUtf8(c.decimal), QString());
        EXPECT_EQ(pattern.valueForString(QString::fromUtf8(c.text), &value, cleaner), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.expected);
            // -0.0 == 0.0 is true, so the comparison above cannot tell them apart. The sign bit
            // shows that "-0" reads as plain zero.
            EXPECT_FALSE(std::signbit(value) && value == 0);
        }
    }
    // Beyond the range of a double.
    double value = 0;
    // Four hundred nines are close to 1e400, while a double ends near 1.8e308. The read must
    // report failure and not hand back infinity.
    EXPECT_FALSE(
        QVNumberFormatPattern(QStringLiteral("0"))
            .valueForString(QString(400, u'9'), &value,
                            QVNumberFormatPattern::TextCleaner(QString(), QStringLiteral("."), QString())));
}

} // namespace

// Whole numbers and decimals with no more places than a format keeps have
// their digits written without the shortest text made first: they agree
// with the reference writing for every number of places kept, at the edge
// of the numbers so written, where a place more must be rounded, and
// under every kind of format (grouped, money, sections for zero and the
// negatives, padded, with optional places).
TEST(QVNumberFormatPattern, ShortDecimalsAgreeWithTheReference)
{
    std::vector<std::string> formats = {",0.00;0.00;-,0.00", "0.###;0;-0.###", "\u20AC #,##0.00;(#,##0.00)",
                                        "000000.0",          "0;;-0 pcs",      "#,##0.## kg",
                                        "0.0#;0;(0.0#)"};
    // Each number of places adds a format with fixed places and one with optional places: 2 gives
    // "0.00" and "#,##0.##". The decimal point is left out at 0 places, so those formats are "0"
    // and "#,##0".
    for (int places = 0; places <= 17; ++places) {
        formats.push_back("0" + (places > 0 ? "." + std::string(size_t(places), '0') : std::string()));
        formats.push_back("#,##0" + (places > 0 ? "." + std::string(size_t(places), '#') : std::string()));
    }
    std::mt19937_64 random(74);
    // Several values sit just around 9e14, so both sides of that size are written.
    // 4503599627370496 is 2 to the 52nd, from where doubles hold no fractions, and
    // 9007199254740993 is not representable and is stored as its even neighbour.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  9e14,
                                  9e14 - 1,
                                  9e14 + 1,
                                  8.99e14,
                                  899999999999999.9,
                                  123456.789,
                                  0.1 + 0.2,
                                  1.005,
                                  2.675,
                                  1e-7,
                                  4503599627370496.0,
                                  9007199254740993.0,
                                  0.3,
                                  12345.67,
                                  20148.43};
    for (int k = 0; k < 1000; ++k) {
        const int places = int(random() % 16);
        // Units below 10 to the 15th have at most fifteen digits, few enough for a double to give
        // the same decimal back. With 12345 units and 3 places the value is 12.345.
        const double units = double(random() % 1000000000000000ull);
        const double decimal = units / std::pow(10.0, places);
        values.push_back(k % 3 == 0 ? -decimal : decimal);
        // The next double above the decimal looks almost the same but usually needs more digits to
        // write. A shortcut that took it for the short decimal could round a tie the wrong way.
        values.push_back(std::nextafter(decimal, 1e300));
        values.push_back(double(random() % 100000) + double(random() % 1000) / 1000.0);
        // Two places plus half a unit, such as 123.45 + 0.005, so that formats keeping two places
        // have to round.
        values.push_back(double(random() % 10000000) / 100.0 + 0.005);
    }
    const char *const separators[][2] = {{".", ","}, {",", "."}, {",", "\u202F"}, {"", ""}};
    for (const std::string &format : formats) {
        const QVNumberFormatPattern pattern(QString::fromStdString(format));
        for (const auto &separator : separators) {
            const QString decimal = QString::fromUtf8(separator[0]);
            const QString grouping = QString::fromUtf8(separator[1]);
            // Counted anew for each format and separator pair. At most three differences are
            // reported for each, so one broken format does not bury the others, which are still
            // checked.
            int wrong = 0;
            for (const double value : values) {
                QString written;
                pattern.appendValue(written, value, decimal, grouping);
                const QString reference = pattern.referenceStringForValue(value, decimal, grouping);
                if (written != reference && ++wrong <= 3)
                    ADD_FAILURE() << format << " " << separator[0] << " " << std::to_string(value) << ": "
                                  << qPrintable(written) << " / " << qPrintable(reference);
            }
        }
    }
}
