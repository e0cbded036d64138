// Every operator and function on ordinary values, empty values and the
// edges that catch real faults, compiled from formula text and evaluated at
// one row of a small list.
#include "FormulaTestList.h"
#include "support/ZoneScope.h"

#include "formula/QVExpressionSupport.h"
#include "formula/QVExpression_N_2_DD.h"
#include "formula/QVExpression_N_X_N.h"
#include "formula/QVExpression_T_1_N.h"
#include "support/TestNames.h"

#include <QLocale>

using namespace FormulaTest;

namespace {

// Columns of the sample list, by handle.
enum : int
{
    // The enumerators are positions, so they must stay in the order of the addColumn calls in
    // sampleList, which discards the handles those calls return. Each handle is one less than its
    // Rang number: Z is 10 and belongs to Rang 11.
    OwnNumber, // Rang 1
    A,         // Rang 2: 2
    B,         // Rang 3: 3
    E,         // Rang 4: empty number
    T,         // Rang 5: "abc"
    U,         // Rang 6: ""
    D,         // Rang 7: 2 March 2009 10:30:15
    N,         // Rang 8: the null date
    OwnText,   // Rang 9
    OwnDate,   // Rang 10
    Z          // Rang 11: 0
};

// The sample columns by letter, as the tables write them, into the
// identifiers that formulas store.
QString expanded(const char *formula)
{
    // The brackets are part of the search text, so a letter inside a function name or a word is
    // left alone. No replacement contains another bracketed letter, which makes the order of the
    // pairs irrelevant. The three result columns have no letter.
    static const std::pair<const char *, const char *> names[] = {
        {"[A]", "[Rang 2]"}, {"[B]", "[Rang 3]"}, {"[E]", "[Rang 4]"}, {"[T]", "[Rang 5]"},
        {"[U]", "[Rang 6]"}, {"[D]", "[Rang 7]"}, {"[N]", "[Rang 8]"}, {"[Z]", "[Rang 11]"},
    };
    // The tables hold operators such as ≠ and accented letters in UTF-8; reading them as Latin-1
    // would split each into several characters.
    QString text = QString::fromUtf8(formula);
    // This is a plain text replacement that knows nothing of quotes: a bracketed letter inside a
    // quoted text of a formula would be rewritten too.
    for (const auto &[letter, identifier] : names)
        text.replace(QLatin1String(letter), QLatin1String(identifier));
    return text;
}

// One list serves the three table tests and the day test, and is built on the first call. The
// tests only evaluate against it; a test that changed a cell would change the results of whichever
// tests run after it.
TestList &sampleList()
{
    static TestList list;
    // The initializer of a static runs once, so the columns are added a single time however often
    // the function is called. The lambda needs no capture because the list is static too, and the
    // list must be declared first.
    static const bool filled = [] {
        TestList &l = list;
        l.addColumn(1, TestList::NumberColumn, "Résultat", {kNaN});
        l.addColumn(2, TestList::NumberColumn, "A", {2.0});
        l.addColumn(3, TestList::NumberColumn, "B", {3.0});
        l.addColumn(4, TestList::NumberColumn, "E", {kNaN});
        l.addColumn(5, TestList::TextColumn, "T", {QStringLiteral("abc")});
        l.addColumn(6, TestList::TextColumn, "U", {QStringLiteral("")});
        // The time of day matters: against midnight of the same day the difference is ten and a
        // half hours, which DaysBetween must count as 0, and the Hour, Minute and Second cases
        // read 10, 30 and 15 from it.
        l.addColumn(7, TestList::DateColumn, "D", {localDate(2009, 3, 2, 10, 30, 15)});
        l.addColumn(8, TestList::DateColumn, "N", {qvDistantPast()});
        l.addColumn(9, TestList::TextColumn, "Texte", {QStringLiteral("")});
        l.addColumn(10, TestList::DateColumn, "Date", {qvDistantPast()});
        l.addColumn(11, TestList::NumberColumn, "Z", {0.0});
        return true;
    }();
    Q_UNUSED(filled);
    return list;
}

// One formula in the letter notation of expanded, with the number it must give. kNaN as the
// expected value means the empty number.
struct NumberCase
{
    const char *formula;
    double expected;
};

class NumberFormulas : public ::testing::TestWithParam<NumberCase>
{
};

// Expands the letters, compiles the formula as that of the number column and evaluates it at
// displayed row 0. The own column is passed both to the compile and to the evaluation, since
// Previous() depends on it.
TEST_P(NumberFormulas, Evaluate)
{
    const NumberCase &c = GetParam();
    TestList &list = sampleList();
    const QVExpressionPtr tree = compile(list, OwnNumber, expanded(c.formula));
    // This has to be a fatal check: the tree is dereferenced on the next line, and an error tree
    // would only add a second, misleading failure.
    ASSERT_TRUE(tree && !tree->isError()) << c.formula << ": " << describe(tree).toStdString();
    const double value = tree->evaluateNumberRowInListInColumn(0, list, OwnNumber);
    // An ordinary equality would fail for each case that expects the empty number, because NaN is
    // unequal to itself.
    EXPECT_TRUE(sameNumber(value, c.expected))
        << c.formula << " gave " << value << ", expected " << c.expected;
}

// Some results need working out. Powers group from the left: 2^3^2 is 8^2 = 64. Comparisons do
// too: 1<2=1 becomes 1=1. Round sends halves upwards (-2.5 to -2), while RoundDecimals sends them
// away from zero (-1.25 to -1.3); 1.005 gives 1 because its binary value lies just below the half.
// WeightedAverage takes pairs of value and weight: (10*1 + 20*3) / 4 = 17.5. Averaging 1e308 twice
// must not overflow through a plain sum. Differences are first date minus second, in completed
// units: 28 February minus 31 January is 0 months, 1 March is 1.
const NumberCase kNumberCases[] = {
    // Addition and subtraction ignore an empty operand.
    {"1+2", 3},
    {"1+nil", 1},
    {"nil+1", 1},
    {"nil+nil", kNaN},
    {"nil-3", -3},
    {"5-nil", 5},
    {"nil-nil", kNaN},
    {"[A]+[E]", 2},
    // Multiplication, division, power and remainder.
    {"2*3", 6},
    {"nil*3", kNaN},
    {"7/2", 3.5},
    {"1/0", kInf},
    {"(-1)/0", -kInf},
    {"0/0", kNaN},
    {"[A]/[Z]", kInf},
    {"2^0.5", 1.4142135623730951},
    {"(-8)^(1/3)", kNaN},
    {"nil^0", kNaN},
    {"1^nil", kNaN},
    {"7%3", 1},
    {"(-7)%3", -1},
    {"7%0", kNaN},
    {"nil%2", kNaN},
    // Comparisons: equality within 1e-10, empty only equal to empty, order
    // comparisons with an empty operand empty; infinities equal themselves.
    {"0.1+0.2=0.3", 1},
    {"1=1.0000000001", 0},
    {"nil=nil", 1},
    {"nil=0", 0},
    {"[E]=nil", 1},
    {"1≠1", 0},
    {"nil≠nil", 0},
    {"nil≠1", 1},
    {"1/0=1/0", 1},
    {"1/0≠1/0", 0},
    {"1/0=(-1)/0", 0},
    {"1<2", 1},
    {"2<1", 0},
    {"2≤2", 1},
    {"3≥4", 0},
    {"3>2", 1},
    {"1<nil", kNaN},
    {"nil≥1", kNaN},
    // Logic: empty is false.
    {"1&2", 1},
    {"1&nil", 0},
    {"0|3", 1},
    {"0|nil", 0},
    {"nil|nil", 0},
    // Precedence: a leading minus negates the first product, comparisons bind
    // more loosely than sums, "and" and "or" more loosely still ("and" first).
    {"-2+3", 1},
    {"-2*3+1", -5},
    {"-2^2", -4},
    {"+2+3", 5},
    {"-(2+3)", -5},
    {"2-(-3)", 5},
    {"2+3*4", 14},
    {"2*3+4", 10},
    {"10-3-2", 5},
    {"2^3^2", 64},
    {"12/3/2", 2},
    {"1+1=2", 1},
    {"2=1+1", 1},
    {"1<2=1", 1},
    {"[A]=2 & [B]=3", 1},
    {"[A]=2 & [B]=4", 0},
    {"[A]=1 | [B]=3", 1},
    {"1 | 1 & 0", 1},
    {"0 & 1 | 1", 1},
    // Empty number constant and references.
    {"nil", kNaN},
    {"[E]", kNaN},
    {"[Z]", 0},
    // Lists: empty members left out.
    {"Min(3;nil;1;1)", 1},
    {"Min(nil;nil)", kNaN},
    {"Max(1;5;2)", 5},
    {"Max(nil;-1)", -1},
    {"Average(1;nil;3)", 2},
    {"Average(nil;nil)", kNaN},
    {"Average(1/0;1)", kInf},
    {"Average(1/0;(-1)/0)", kNaN},
    {"Average(1e308;1e308)", 1e308},
    {"WeightedAverage(10;1;20;3)", 17.5},
    {"WeightedAverage(10;nil;20;3)", 20},
    {"WeightedAverage(nil;1;20;3)", 20},
    {"WeightedAverage(1;0;2;0)", kNaN},
    {"WeightedAverage(1;1/0;2;1)", kNaN},
    {"And(1;2;3)", 1},
    {"And(1;nil)", 0},
    {"Or(0;nil;0)", 0},
    {"Or(0;2)", 1},
    {"ExactlyOne(0;1;0)", 1},
    {"ExactlyOne(1;1;0)", 0},
    {"ExactlyOne(0;nil)", 0},
    // Between and outside.
    {"Between(2;1;3)", 1},
    {"Between(3;1;3)", 1},
    {"Between(4;1;3)", 0},
    {"Between(nil;1;3)", kNaN},
    {"Outside(0;1;3)", 1},
    {"Outside(2;1;3)", 0},
    {"Outside(2;nil;3)", kNaN},
    // Trigonometry in degrees.
    {"Cos(60)", 0.5},
    {"Sin(30)", 0.5},
    {"Tan(45)", 1},
    {"Acos(0.5)", 60},
    {"Asin(1)", 90},
    {"Asin(2)", kNaN},
    {"Acos(-2)", kNaN},
    {"Atan(1)", 45},
    {"Cosh(0)", 1},
    {"Sinh(0)", 0},
    {"Tanh(0)", 0},
    {"Sin(nil)", kNaN},
    // Exponential, logarithms, roots.
    {"Exp(0)", 1},
    {"Ln(0)", -kInf},
    {"Ln(-1)", kNaN},
    {"Log10(1000)", 3},
    {"Sqrt(9)", 3},
    {"Sqrt(-1)", kNaN},
    // Whole numbers and rounding.
    {"Abs(-2)", 2},
    {"Abs(nil)", kNaN},
    {"Trunc(-2.7)", -2},
    {"Trunc(2.7)", 2},
    {"Round(2.5)", 3},
    {"Round(-2.5)", -2},
    {"Round(nil)", kNaN},
    {"NonZero(-3)", 1},
    {"NonZero(0)", 0},
    {"NonZero(nil)", 0},
    {"RoundDecimals(1.25;1)", 1.3},
    {"RoundDecimals(-1.25;1)", -1.3},
    {"RoundDecimals(1.005;2)", 1},
    {"RoundDecimals(1.2345;1.6)", 1.23},
    {"RoundDecimals(1;-1)", kNaN},
    {"RoundDecimals(nil;2)", kNaN},
    {"RoundDecimals(1.5;400)", 1.5},
    {"RoundDecimals(1/0;2)", kInf},
    // Texts.
    {"Len(\"abc\")", 3},
    {"Len([T])", 3},
    {"Len([U])", 0},
    {"Value(\"12\")", 12},
    {"Value(\"abc\")", kNaN},
    {"Value(\"\")", kNaN},
    {"Search(\"b\";\"ABC\";1)", 2},
    {"Search(\"é\";\"E\";1)", 1},
    {"Search(\"a\";\"abca\";2)", 4},
    {"Search(\"a\";\"abca\";nil)", 1},
    {"Search(\"x\";\"abc\";1)", 0},
    {"Search(\"abcd\";\"abc\";1)", 0},
    {"Search(\"c\";\"abc\";4)", 0},
    {"Search(\"bc\";\"abc\";3)", 0},
    {"Search(\"\";\"abc\";1)", 0},
    {"SameText(\"Été\";\"ete\")", 1},
    {"SameText(\"a\";\"b\")", 0},
    {"SameText([T];\"ABC\")", 1},
    // Dates.
    {"Year([D])", 2009},
    {"Month([D])", 3},
    {"Day([D])", 2},
    {"Hour([D])", 10},
    {"Minute([D])", 30},
    {"Second([D])", 15},
    {"Year([N])", kNaN},
    {"Day(Date(31;12;2009))", 31},
    {"DaysBetween(Date(2;3;2009);Date(1;3;2009))", 1},
    {"DaysBetween(Date(1;3;2009);Date(2;3;2009))", -1},
    {"DaysBetween([N];[D])", kNaN},
    {"DaysBetween([D];[N])", kNaN},
    {"DaysBetween([D];Date(2;3;2009))", 0},
    {"DaysBetween(Date(3;3;2009);[D])", 0},
    {"MonthsBetween(Date(28;2;2009);Date(31;1;2009))", 0},
    {"MonthsBetween(Date(1;3;2009);Date(31;1;2009))", 1},
    {"MonthsBetween(Date(31;1;2009);Date(1;3;2009))", -1},
    {"YearsBetween(Date(1;3;2010);Date(2;3;2009))", 0},
    {"YearsBetween(Date(2;3;2010);Date(2;3;2009))", 1},
    {"YearsBetween(Date(1;1;2000);Date(2;3;2009))", -9},
    {"HoursBetween(AddHours([D];5);[D])", 5},
    {"MinutesBetween(AddMinutes([D];-90);[D])", -90},
    {"SecondsBetween(AddSeconds([D];-7);[D])", -7},
    {"DaysBetween(Today();Date(28;2;2024))", 1},
    // Conditions: an empty condition takes the "else" branch.
    {"If(1;2;3)", 2},
    {"If(0;2;3)", 3},
    {"If(nil;2;3)", 3},
    {"If([A]>1;[A];[B])", 2},
    // Emptiness, by the type of the argument.
    {"IsEmpty(nil)", 1},
    {"IsEmpty(0)", 0},
    {"IsEmpty([E])", 1},
    {"IsEmpty([A]+1)", 0},
    {"IsEmpty([T])", 0},
    {"IsEmpty([U])", 1},
    {"IsEmpty(\"\")", 1},
    {"IsEmpty([D])", 0},
    {"IsEmpty([N])", 1},
    // Row-dependent leaves at displayed row 0.
    {"Previous()", 0},
    {"Row()", 0},
    // Numbers: exponents and a leading decimal separator.
    {"1e3", 1000},
    {"2.5E-1", 0.25},
    {".5", 0.5},
    {"1e999", kInf},
};

INSTANTIATE_TEST_SUITE_P(Table, NumberFormulas, ::testing::ValuesIn(kNumberCases),
                         TestNames::by<NumberCase>([](const NumberCase &c) -> std::string {
                             // GoogleTest requires parameter names that are unique and made of
                             // letters, digits and underscores, so the formula cannot serve as a
                             // name directly and goes through TestNames::by. A formula listed
                             // twice would offer the same text twice.
                             return std::string(c.formula);
                         }));

struct TextCase
{
    const char *formula;
    // A null pointer expects nothing, which is a different result from the empty text "".
    const char *expected;
};

class TextFormulas : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TextFormulas, Evaluate)
{
    const TextCase &c = GetParam();
    TestList &list = sampleList();
    const QVExpressionPtr tree = compile(list, OwnText, expanded(c.formula));
    ASSERT_TRUE(tree && !tree->isError()) << c.formula << ": " << describe(tree).toStdString();
    const QVFormulaText value = tree->evaluateTextRowInListInColumn(0, list, OwnText);
    // Nothing is checked apart and returns early: comparing a string with a null pointer further
    // down would be undefined behaviour.
    if (!c.expected) {
        EXPECT_FALSE(value.has_value()) << c.formula;
        return;
    }
    // Must be fatal, as the value is dereferenced next.
    ASSERT_TRUE(value.has_value()) << c.formula;
    EXPECT_EQ(value->toStdString(), c.expected) << c.formula;
}

// Positions count from 1, and Mid treats 0 as 1. Counts are cut to whole numbers (2.9 takes two
// characters), an empty or negative count takes none, and one past the end stops there. Insert
// puts its first text into the second so that it starts at the given position: position 2 turns
// "ab" into "axyb", and position 5 first pads "ab" with two spaces. An empty text to insert adds
// no padding. Trim also reduces inner runs of spaces to one. Previous() at row 0 is an empty text,
// not nothing.
const TextCase kTextCases[] = {
    {"\"abc\"", "abc"},
    {"\"\"", ""},
    {"\"\t\nx y \"", "x y "}, // tabs and line ends after the quote are dropped, spaces kept
    {"\" x\"", " x"},
    {"[T]", "abc"},
    {"Concat(\"a\";\"\";\"b\")", "ab"},
    {"Concat([T];\"-\";[U])", "abc-"},
    {"Left(\"abc\";5)", "abc"},
    {"Left(\"abc\";0)", ""},
    {"Left(\"abc\";nil)", ""},
    {"Left(\"abc\";2.9)", "ab"},
    {"Left(\"abc\";-1)", ""},
    {"Right(\"abc\";2)", "bc"},
    {"Right(\"abc\";3)", "abc"},
    {"Mid(\"abcdef\";0;2)", "ab"},
    {"Mid(\"abcdef\";1;2)", "ab"},
    {"Mid(\"abcdef\";3;100)", "cdef"},
    {"Mid(\"abcdef\";7;2)", ""},
    {"Mid(\"abcdef\";2;nil)", ""},
    {"Mid(\"\";1;1)", ""},
    {"Insert(\"xy\";\"ab\";5)", "ab  xy"},
    {"Insert(\"xy\";\"ab\";0)", "xyab"},
    {"Insert(\"xy\";\"ab\";1)", "xyab"},
    {"Insert(\"xy\";\"ab\";2)", "axyb"},
    {"Insert(\"\";\"ab\";2)", "ab"},
    {"Insert(\"xy\";\"\";3)", "xy"},
    {"Trim(\"  a   b  \")", "a b"},
    {"Text(3)", "3"},
    {"Text(-3)", "-3"},
    {"Text(nil)", ""},
    {"Text(0)", "0"},
    {"If(1;\"a\";\"b\")", "a"},
    {"If(0;\"a\";\"b\")", "b"},
    {"If(nil;\"a\";\"b\")", "b"},
    {"Previous()", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, TextFormulas, ::testing::ValuesIn(kTextCases),
                         TestNames::by<TextCase>([](const TextCase &c) -> std::string {
                             return std::string(c.formula);
                         }));

// The expected dates are made by function calls, so the table is filled at program start, in the
// zone the run has then.
struct DateCase
{
    const char *formula;
    QDateTime expected; // invalid: the null date
};

class DateFormulas : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(DateFormulas, Evaluate)
{
    const DateCase &c = GetParam();
    TestList &list = sampleList();
    const QVExpressionPtr tree = compile(list, OwnDate, expanded(c.formula));
    ASSERT_TRUE(tree && !tree->isError()) << c.formula << ": " << describe(tree).toStdString();
    const QVFormulaDate value = tree->evaluateDateRowInListInColumn(0, list, OwnDate);
    // The null date is still a value; a result of nothing fails here, even where the null date is
    // expected.
    ASSERT_TRUE(value.has_value()) << c.formula;
    // An invalid QDateTime only marks the expectation in the table. The formula's null date is the
    // distant past, so comparing the two directly would not do.
    if (!c.expected.isValid())
        EXPECT_TRUE(qvEqualToDistantPast(*value)) << c.formula << " gave " << value->toString().toStdString();
    else
        EXPECT_EQ(*value, c.expected) << c.formula << " gave " << value->toString().toStdString();
}

// Parts are cut to whole numbers, and those out of range carry over: month 13 of 2009 is January
// 2010, day 0 of March is the last of February. An empty part, or a year too large to represent,
// gives the null date. Moving by months or years keeps to the end of a shorter month: 31 January
// plus one month is 28 February. Moving by an empty number leaves the date as it is, and moving
// the null date gives the null date.
const DateCase kDateCases[] = {
    {"[D]", localDate(2009, 3, 2, 10, 30, 15)},
    {"Date(31;12;2009)", localDate(2009, 12, 31)},
    {"Date(31.9;12.9;2009.9)", localDate(2009, 12, 31)},
    {"Date(nil;1;2009)", QDateTime()},
    {"Date(1;13;2009)", localDate(2010, 1, 1)},
    {"Date(0;3;2009)", localDate(2009, 2, 28)},
    {"Date(1;1;1e12)", QDateTime()},
    {"AddMonths(Date(31;1;2009);1)", localDate(2009, 2, 28)},
    {"AddMonths(Date(31;3;2009);-1)", localDate(2009, 2, 28)},
    {"AddYears(Date(29;2;2008);1)", localDate(2009, 2, 28)},
    {"AddDays([D];1)", localDate(2009, 3, 3, 10, 30, 15)},
    {"AddDays([D];nil)", localDate(2009, 3, 2, 10, 30, 15)},
    {"AddHours([D];-11)", localDate(2009, 3, 1, 23, 30, 15)},
    {"AddMinutes([D];30)", localDate(2009, 3, 2, 11, 0, 15)},
    {"AddSeconds([D];45)", localDate(2009, 3, 2, 10, 31, 0)},
    {"AddMonths([N];1)", QDateTime()},
    {"AddYears([D];2e9)", QDateTime()},
    {"Today()", localDate(2024, 2, 29)},
    {"AddYears(Today();1)", localDate(2025, 2, 28)},
    {"If(1;[D];[N])", localDate(2009, 3, 2, 10, 30, 15)},
    {"If(0;[D];Date(1;1;2000))", localDate(2000, 1, 1)},
    {"If(nil;[D];Date(1;1;2000))", localDate(2000, 1, 1)},
    {"Previous()", QDateTime()},
};

INSTANTIATE_TEST_SUITE_P(Table, DateFormulas, ::testing::ValuesIn(kDateCases),
                         TestNames::by<DateCase>([](const DateCase &c) -> std::string {
                             return std::string(c.formula);
                         }));

// Reaches the same day by building it, by adding a day and by adding a month. A midnight put
// together naively would name a time that the clocks skipped, so each way has to give the first
// moment that exists.
TEST(DateFormulaDays, ADayThatBeginsAfterMidnightIsAnExistingDate)
{
    // The sample list is made (once) in the run's own zone; 4 November 2018
    // began at 01:00 in Sao Paulo.
    TestList &list = sampleList();
    // Must come after the call to sampleList: if this test ran first, the shared dates would
    // otherwise be made in this zone and be wrong for the other tests.
    const ZoneScope zone("America/Sao_Paulo");
    const QDateTime start(QDate(2018, 11, 4), QTime(1, 0));
    for (const char *formula :
         {"Date(4;11;2018)", "AddDays(Date(3;11;2018);1)", "AddMonths(Date(4;10;2018);1)"}) {
        const QVExpressionPtr tree = compile(list, OwnDate, expanded(formula));
        ASSERT_TRUE(tree && !tree->isError()) << formula;
        EXPECT_EQ(tree->evaluateDateRowInListInColumn(0, list, OwnDate), start) << formula;
    }
}

// The operators straight on numbers, where a formula cannot write the operand.
TEST(Operators, InfinitiesInSumsAndComparisons)
{
    using W = QVExpression;
    EXPECT_EQ(QVExpression_N_2_NN::applyOperator(W::AdditionWord, kInf, 1), kInf);
    // Opposite infinities have no sum, so the result is the same NaN that stands for the empty
    // number.
    EXPECT_TRUE(std::isnan(QVExpression_N_2_NN::applyOperator(W::AdditionWord, kInf, -kInf)));
    // The empty left operand is ignored, which leaves 0 minus infinity.
    EXPECT_EQ(QVExpression_N_2_NN::applyOperator(W::SubtractionWord, kNaN, kInf), -kInf);
    EXPECT_EQ(QVExpression_N_2_NN::applyOperator(W::LessWord, 1, kInf), 1);
    // The empty member is left out before the list is reduced, so the minimum is 1 and the other
    // two results are infinite, not empty.
    const double values[] = {1, kInf, kNaN};
    EXPECT_EQ(QVExpression_N_X_N::applyOperator(W::AverageWord, values), kInf);
    EXPECT_EQ(QVExpression_N_X_N::applyOperator(W::MaximumWord, values), kInf);
    EXPECT_EQ(QVExpression_N_X_N::applyOperator(W::MinimumWord, values), 1);
    // A word the node does not implement answers 0.
    EXPECT_EQ(QVExpression_N_2_NN::applyOperator(0x20099, 1, 2), 0);
}

TEST(Operators, TextOfNumberUsesTheColumnFormatter)
{
    // Puts marks around the number that no default format would produce, so the result shows
    // whether the column's formatter was used.
    struct Bracketing : QVFormatter
    {
        QString stringForObjectValue(const QVariant &value) const override
        {
            return QStringLiteral("<%1>").arg(value.toDouble());
        }
    };
    TestList list;
    const int own = list.addColumn(1, TestList::TextColumn, "Texte", {QString()});
    const int plain = list.addColumn(2, TestList::NumberColumn, "Plain", {2.5});
    const int formatted = list.addColumn(3, TestList::NumberColumn, "Formatted", {2.5});
    list.column(formatted).formatter = std::make_shared<Bracketing>();
    Q_UNUSED(plain);

    const auto text = [&](const char *formula) {
        // Compiling anew on each call lets the checks below change cells and the locale in
        // between, without a tree carrying anything over from an earlier one.
        const QVExpressionPtr tree = compile(list, own, QString::fromUtf8(formula));
        return tree->evaluateTextRowInListInColumn(0, list, own).value_or("(nothing)");
    };
    EXPECT_EQ(text("Text([Rang 3])"), "<2.5>");
    // Whole numbers are plain digits whatever the formatter.
    list.column(formatted).cells = {4.0};
    EXPECT_EQ(text("Text([Rang 3])"), "4");
    // Without a formatter of its own, the plain default one: the current
    // locale's separators, two decimals.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(text("Text([Rang 2])"), "2.50");
    // 1234567.125 is exact in binary, a true half at the second decimal, so .13 shows that halves
    // are rounded up here and not to the even digit.
    EXPECT_EQ(text("Text(1234567.125)"), "1,234,567.13");
    EXPECT_EQ(text("Text(1/0)"), "∞");
    EXPECT_EQ(text("Text((-1)/0)"), "-∞");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(text("Text(2.5)"), "2,50");
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow. The checks above are non-fatal, so a failed one still reaches this line.
    QLocale::setDefault(QLocale::system());
}

TEST(Operators, DateDifferencesCountCalendarUnits)
{
    using W = QVExpression;
    const QDateTime a = localDate(2009, 3, 2, 10, 0, 0);
    // One second later in the day than the date a year after it, so that each unit falls just
    // short of a full year.
    const QDateTime b = localDate(2008, 3, 2, 10, 0, 1);
    EXPECT_EQ(QVExpression_N_2_DD::differenceInUnit(W::YearsBetweenCode, a, b), 0);
    // Only completed units count: one second is missing from the twelfth month, and below from the
    // 365th day and from the last hour.
    EXPECT_EQ(QVExpression_N_2_DD::differenceInUnit(W::MonthsBetweenCode, a, b), 11);
    EXPECT_EQ(QVExpression_N_2_DD::differenceInUnit(W::DaysBetweenCode, a, b), 364);
    EXPECT_EQ(QVExpression_N_2_DD::differenceInUnit(W::HoursBetweenCode, a, b), 365 * 24 - 1);
    // With the dates swapped the count is the same with a minus sign.
    EXPECT_EQ(QVExpression_N_2_DD::differenceInUnit(W::SecondsBetweenCode, b, a), -(365 * 86400 - 1));
    // A unit code that is not known gives 0, as an unknown word does in applyOperator.
    EXPECT_EQ(QVExpression_N_2_DD::differenceInUnit(99, a, b), 0);
}

} // namespace
