// The bulk build of a column's index against a plain comparison sort of the
// same values: the same rows in the same order, equal values by row, and the
// same tie bits, on random data full of the values whose order is special.
#include "model/QVColumn.h"
#include "model/QVColumnOrder.h"
#include "support/TestNames.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Entries = std::vector<qint32>;

// Copies the entries out of the column's own array into a plain vector, so that two indexes can be
// compared, and printed on failure, entry by entry.
Entries indexOf(const QVColumn &column)
{
    const QVIntegerArray &index = column.index();
    return Entries(index.constData(), index.constData() + index.numberOfItems());
}

// Rows sorted by `less`, equal values in row order, with their tie bits.
template <typename Less> Entries expectedIndex(std::size_t n, Less less)
{
    // Each entry packs a row and a tie bit as row << 1 | tie. For the values {2, 1, 1} the sorted
    // rows are 1, 2, 0 and the entries 3, 4, 0: row 1 ties with the row after it, row 2 ends the
    // run, and row 0 stands alone.
    std::vector<qint32> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    // The rows start in ascending order and the sort is stable, so rows of equal value stay in row
    // order without `less` having to compare row numbers.
    std::stable_sort(rows.begin(), rows.end(), less);
    Entries result;
    for (std::size_t k = 0; k < n; ++k) {
        // A tie is told by neither row being less than the other, so it means equal under `less`,
        // not identical. The bound on k is tested first because the last entry has no next row;
        // its bit stays 0.
        const bool tie = k + 1 < n && !less(rows[k], rows[k + 1]) && !less(rows[k + 1], rows[k]);
        result.push_back(rows[k] << 1 | (tie ? 1 : 0));
    }
    return result;
}

// Empty first, then -infinity ... +infinity, with 0 and -0 equal.
bool numberLess(double a, double b)
{
    // With a bare a < b a NaN would look equal to every number while the numbers still differ
    // among themselves, which is not an order std::stable_sort accepts. Here a NaN comes before
    // any number, and two NaNs are equal.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && !std::isnan(b);
    return a < b;
}

// Draws n values from a generator started at `seed`, so a failing case can be run again with the
// same values. With `manyEqual` the wide-ranging values are left out and long runs of ties appear.
std::vector<double> randomNumbers(std::size_t n, unsigned seed, bool manyEqual)
{
    const double inf = std::numeric_limits<double>::infinity();
    // NaN stands here with both signs, as zero does: the sign must not separate two empty values
    // or two zeros. The smallest denormals and the largest finite values sit right beside zero and
    // the infinities in the order.
    const std::vector<double> special = {std::nan(""),
                                         -std::nan(""),
                                         0.0,
                                         -0.0,
                                         inf,
                                         -inf,
                                         std::numeric_limits<double>::denorm_min(),
                                         -std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::lowest(),
                                         1.0,
                                         -1.0,
                                         0.5};
    std::mt19937_64 random(seed);
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i) {
        // About a quarter of the values come from the special list. Integers from -10 to 10 make
        // up another quarter, or the whole rest when `manyEqual` is set: 5000 rows then share some
        // thirty values. The other half is a whole number from -500000 to 499999 scaled by a power
        // of two from -40 to 39, which mixes signs and very different exponents.
        const auto pick = random() % 4;
        if (pick == 0)
            values.push_back(special[random() % special.size()]);
        else if (pick == 1 || manyEqual)
            values.push_back(double(int(random() % 21) - 10));
        else
            values.push_back(std::ldexp(double(random() % 1000000) - 500000.0, int(random() % 80) - 40));
    }
    return values;
}

// One run of the test; the three fields go to randomNumbers as they are.
struct NumberCase
{
    std::size_t rows;
    unsigned seed;
    bool manyEqual;
};

class NumberRebuildTest : public ::testing::TestWithParam<NumberCase>
{
};

// The same values go two ways: into a column through changeContenu, whose index is then read, and
// into expectedIndex, which sorts with numberLess. `values` has to outlive the comparison because
// the lambda reads it by reference.
TEST_P(NumberRebuildTest, MatchesTheComparisonSort)
{
    const NumberCase c = GetParam();
    const std::vector<double> values = randomNumbers(c.rows, c.seed, c.manyEqual);
    auto column = QVColumn::columnOfDataType(QVColumn::Number, quint32(c.rows));
    // The array is made at its full length because the values are written by position rather than
    // appended.
    auto doubles = std::make_unique<QVDoubleArray>(quint32(c.rows));
    for (std::size_t r = 0; r < c.rows; ++r)
        doubles->setDoubleAtLocation(values[r], quint32(r));
    // Ownership of the array passes to the column here, so the expected order below is worked out
    // from `values`, not from `doubles`.
    column->changeContenu(std::move(doubles));
    EXPECT_EQ(indexOf(*column), expectedIndex(c.rows, [&](qint32 a, qint32 b) {
                  return numberLess(values[std::size_t(a)], values[std::size_t(b)]);
              }));
    EXPECT_TRUE(column->isIndexConsistent());
}

// The lengths 0, 1 and 2 cover an empty index, a single entry with no neighbour and the shortest
// index that can hold a tie. The longer lengths run both with and without many equal values.
INSTANTIATE_TEST_SUITE_P(Random, NumberRebuildTest,
                         ::testing::Values(NumberCase{0, 1, false}, NumberCase{1, 2, false},
                                           NumberCase{2, 3, true}, NumberCase{50, 4, false},
                                           NumberCase{5000, 5, false}, NumberCase{5000, 6, true},
                                           // Long enough to be sorted in slices side by side.
                                           NumberCase{150001, 12, false}, NumberCase{150001, 13, true}),
                         TestNames::by<NumberCase>([](const NumberCase &c) -> std::string {
                             // Row counts repeat among the cases, so the seed is needed in the
                             // label to keep the test names distinct.
                             return "rows " + std::to_string(c.rows) + " seed " + std::to_string(c.seed) +
                                    (c.manyEqual ? " many equal" : "");
                         }));

TEST(DateRebuild, MatchesTheComparisonSortWithTheNullDateFirst)
{
    std::mt19937 random(7);
    const std::size_t n = 3000;
    std::vector<double> intervals;
    // About one row in five gets the null date. The others fall on a day from -1000 to 1000 plus
    // 0, 0.5 or 1 second, so dates of the same day can differ by half a second and some dates
    // still coincide.
    for (std::size_t r = 0; r < n; ++r)
        intervals.push_back(random() % 5 == 0
                                ? QVColumnOrder::kNullDateInterval
                                : 86400.0 * (int(random() % 2001) - 1000) + (random() % 3) * 0.5);
    auto column = QVColumn::columnOfDataType(QVColumn::Date, quint32(n));
    auto dates = std::make_unique<QVDateArray>();
    for (double interval : intervals)
        dates->appendTimeInterval(interval);
    column->changeContenu(std::move(dates));
    // True for a null date. The test is an exact ==, which works because the very same constant
    // was stored above.
    const auto rank = [&](qint32 r) { return intervals[std::size_t(r)] == QVColumnOrder::kNullDateInterval; };
    // The null date is placed by what it means and not by its interval: if either row is null, a
    // comes first just when it alone is null. Two null dates are thus equal and fall back to row
    // order with a tie bit.
    EXPECT_EQ(indexOf(*column), expectedIndex(n, [&](qint32 a, qint32 b) {
                  if (rank(a) || rank(b))
                      return rank(a) && !rank(b);
                  return intervals[std::size_t(a)] < intervals[std::size_t(b)];
              }));
    EXPECT_TRUE(column->isIndexConsistent());
}

// Texts of few units, many sharing long beginnings, with case pairs, letters
// that fold outside ASCII, accents both composed and apart (in either order),
// the unit 0 and the highest units.
std::vector<QString> randomTexts(std::size_t n, unsigned seed, int maxSuffix)
{
    const std::vector<QString> beginnings = {QString(),
                                             QStringLiteral("key "),
                                             QStringLiteral("KEY "),
                                             QStringLiteral("Élan vital "),
                                             QStringLiteral("élan VITAL "),
                                             QStringLiteral("E\u0301lan vital ")};
    // The units are drawn one by one, so the two accents can follow an e in either order and the
    // two surrogate halves can come out as a pair or alone. The three sigmas are one letter once
    // case is folded.
    const std::vector<char16_t> units = {u'e',
                                         u'\u0301',
                                         u'\u0323',
                                         u'\u1EC7',
                                         u'a',
                                         u'A',
                                         u'b',
                                         u'B',
                                         u'z',
                                         u' ',
                                         u'-',
                                         u'\u00e9',
                                         u'\u00c9',
                                         u'\u00df',
                                         u'\u03a3',
                                         u'\u03c3',
                                         u'\u03c2',
                                         char16_t(0),
                                         char16_t(0xFFFF),
                                         char16_t(0xD83D),
                                         char16_t(0xDE00)};
    std::mt19937 random(seed);
    std::vector<QString> texts;
    for (std::size_t i = 0; i < n; ++i) {
        QString text = beginnings[random() % beginnings.size()];
        // The length runs from 0 to maxSuffix inclusive. maxSuffix must not be negative: -1 would
        // make the divisor 0.
        const int length = int(random() % unsigned(maxSuffix + 1));
        for (int k = 0; k < length; ++k)
            text.append(QChar(units[random() % units.size()]));
        texts.push_back(text);
    }
    return texts;
}

// One run of the test. A negative maxSuffix is not a length: it asks for one text of 300 units
// repeated on every row, and the seed then plays no part.
struct TextCase
{
    std::size_t rows;
    unsigned seed;
    int maxSuffix;
};

class TextRebuildTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TextRebuildTest, MatchesTheComparisonSort)
{
    const TextCase c = GetParam();
    const std::vector<QString> texts = c.maxSuffix < 0 // one long text many times over
                                           ? std::vector<QString>(c.rows, QString(300, QLatin1Char('x')))
                                           : randomTexts(c.rows, c.seed, c.maxSuffix);
    // The column starts with no rows, so its later count comes from the appended strings alone.
    auto column = QVColumn::columnOfDataType(QVColumn::Text, 0);
    auto strings = std::make_unique<QVStringArray>();
    for (const QString &text : texts)
        strings->appendString(text);
    column->changeContenu(std::move(strings));
    // Stops here on a wrong count, since the expected index is made for exactly c.rows rows.
    ASSERT_EQ(column->nombre(), c.rows);
    // The order itself is taken from QVColumnOrder::compareText; what is tested is that the bulk
    // build agrees with it, ties included.
    EXPECT_EQ(indexOf(*column), expectedIndex(c.rows, [&](qint32 a, qint32 b) {
                  return QVColumnOrder::compareText(texts[std::size_t(a)], texts[std::size_t(b)]) < 0;
              }));
    EXPECT_TRUE(column->isIndexConsistent());
}

// With 6 beginnings and 21 units, a suffix limit of 1 allows 6 * (1 + 21) = 132 distinct texts and
// a limit of 2 allows 6 * (1 + 21 + 441) = 2778, which is what separates the cases of few distinct
// texts from the others. In a -1 case all rows tie: for 2000 rows the entries are 1, 3, 5 and so
// on, ending with 3998, the one without a tie bit.
INSTANTIATE_TEST_SUITE_P(Random, TextRebuildTest,
                         ::testing::Values(TextCase{0, 1, 3}, TextCase{1, 2, 3}, TextCase{3, 3, 2},
                                           TextCase{60, 4, 3}, TextCase{4000, 5, 2}, TextCase{4000, 6, 9},
                                           TextCase{2000, 7, -1},
                                           // Long columns of few distinct texts (ranked once
                                           // each), and one with too many for that.
                                           TextCase{6000, 8, 1}, TextCase{20000, 9, 1},
                                           TextCase{5000, 10, -1}, TextCase{6000, 11, 2},
                                           // Long enough to be sorted in slices side by side.
                                           TextCase{120001, 12, 9},
                                           // Few distinct texts numbered in slices side by side,
                                           // and too many found in slices.
                                           TextCase{300000, 13, 1}, TextCase{262144, 14, 3}),
                         TestNames::by<TextCase>([](const TextCase &c) -> std::string {
                             return "rows " + std::to_string(c.rows) + " seed " + std::to_string(c.seed) +
                                    " suffixes " + std::to_string(c.maxSuffix);
                         }));

// Builds made one after another in one sorting room, as an import makes
// them: columns of either kind and of growing and shrinking lengths (the
// room grows, then is written again over what longer sorts left in it) are
// indexed exactly as builds in rooms of their own.
TEST(SortingRoomRebuild, SuccessiveBuildsInOneRoomMatchBuildsOfTheirOwn)
{
    // The same values in two separate arrays, because each column takes ownership of the contents
    // it is given.
    struct Made
    {
        std::unique_ptr<QVContaining> alone;
        std::unique_ptr<QVContaining> inRoom;
        quint32 type;
    };
    const auto numbers = [](std::size_t n, unsigned seed, bool manyEqual) {
        const std::vector<double> values = randomNumbers(n, seed, manyEqual);
        auto alone = std::make_unique<QVDoubleArray>(quint32(n));
        auto inRoom = std::make_unique<QVDoubleArray>(quint32(n));
        for (std::size_t r = 0; r < n; ++r) {
            alone->setDoubleAtLocation(values[r], quint32(r));
            inRoom->setDoubleAtLocation(values[r], quint32(r));
        }
        return Made{std::move(alone), std::move(inRoom), QVColumn::Number};
    };
    const auto texts = [](std::size_t n, unsigned seed, int maxSuffix) {
        auto alone = std::make_unique<QVStringArray>();
        auto inRoom = std::make_unique<QVStringArray>();
        for (const QString &text : randomTexts(n, seed, maxSuffix)) {
            alone->appendString(text);
            inRoom->appendString(text);
        }
        return Made{std::move(alone), std::move(inRoom), QVColumn::Text};
    };
    // The order of this list is part of the test: long columns are followed by shorter ones and
    // texts by numbers, so a build finds the room larger than it needs or last used for the other
    // kind.
    std::vector<Made> columns;
    columns.push_back(texts(6000, 21, 1)); // few distinct texts, before the room is made
    columns.push_back(numbers(3000, 22, false));
    columns.push_back(texts(120001, 23, 9)); // sorted in slices, short runs side by side
    columns.push_back(numbers(90000, 24, true));
    columns.push_back(texts(20000, 25, 1)); // few distinct texts, in the room
    columns.push_back(texts(500, 26, 3));
    columns.push_back(numbers(70000, 27, false));
    // Declared outside the loop so that one room lives through the whole series of builds.
    QVColumn::SortingRoom room;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        Made &made = columns[k];
        auto alone = QVColumn::columnOfDataType(made.type, 0);
        alone->changeContenu(std::move(made.alone));
        auto inRoom = QVColumn::columnOfDataType(made.type, 0);
        // The contents are set between the begin and end calls, and the index is read after the
        // end call, which is the one given the room. The other column gets its index through
        // changeContenu, with no room passed.
        inRoom->beginAppendingRows();
        inRoom->setContenu(std::move(made.inRoom));
        inRoom->endAppendingRowsInRoom(room);
        // The column's place in the list is printed because the failure alone would not tell which
        // build went wrong; the loop goes on to the later ones.
        EXPECT_EQ(indexOf(*inRoom), indexOf(*alone)) << "column " << k;
        EXPECT_TRUE(inRoom->isIndexConsistent()) << "column " << k;
    }
}

} // namespace
