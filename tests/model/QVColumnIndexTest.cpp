/*
 * Checks a column's index through small columns whose expected order can be worked out by hand.
 * Most columns are filled row by row with addRow, then edited, searched, filtered, converted to
 * another type or archived. The index is read back as (row, tie) pairs, where a tie of 1 says that
 * the next entry holds an equal value. Searches give a location and a length within that index,
 * not stored rows. Many tests end with isIndexConsistent, the column's own check, beside the
 * expected values written out here.
 */
#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVProgress.h"
#include "support/TestNames.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// An empty number cell: the tests add it as NaN and find it again by an invalid QVariant.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The column built one row at a time, as typing and the list's addRow do.
QVColumnPtr textColumn(const QStringList &texts)
{
    auto column = QVColumn::columnOfDataType(QVColumn::Text, 0);
    for (const QString &text : texts)
        column->addRow(text);
    return column;
}

// The same row-by-row building for numbers; kNaN makes an empty cell.
QVColumnPtr numberColumn(const std::vector<double> &values)
{
    auto column = QVColumn::columnOfDataType(QVColumn::Number, 0);
    for (double value : values)
        column->addRow(value);
    return column;
}

// Index entries as (row, tie) pairs in index order.
std::vector<std::pair<int, int>> entries(const QVColumn &column)
{
    std::vector<std::pair<int, int>> result;
    for (quint32 k = 0; k < column.index().numberOfItems(); ++k) {
        // An entry holds the row in its upper bits and the tie in the lowest one: 5 is row 2 with
        // a tie, 4 is row 2 without.
        const qint32 e = column.index().intAtLocation(k);
        result.emplace_back(e >> 1, e & 1);
    }
    return result;
}

using IndexEntries = std::vector<std::pair<int, int>>;

// Texts in stored order, and the index they must give as (row, tie) pairs.
struct BuildCase
{
    QStringList texts;
    IndexEntries expected;
};

class ColumnBuildTest : public ::testing::TestWithParam<BuildCase>
{
};

// The column is built by addRow alone, so the expected pairs test the placing of single rows among
// those already there, not a bulk sort.
TEST_P(ColumnBuildTest, RowByRowPlacementGivesTheOrderAndTieBits)
{
    const auto column = textColumn(GetParam().texts);
    EXPECT_EQ(entries(*column), GetParam().expected);
    EXPECT_TRUE(column->isIndexConsistent());
}

// In the first case "A" and "a" are equal with case ignored, so rows 1 and 2 form a run with the
// tie on its first entry, and "b" in row 0 follows. In "Zúñiga", "Álvarez", "Azur" the letters
// decide before any accent does: l comes before z, so "Álvarez" precedes "Azur".
INSTANTIATE_TEST_SUITE_P(Examples, ColumnBuildTest,
                         // Equal values stand by stored row.
                         ::testing::Values(BuildCase{{"b", "A", "a"}, {{1, 1}, {2, 0}, {0, 0}}},
                                           BuildCase{{"a", "a", "a"}, {{0, 1}, {1, 1}, {2, 0}}},
                                           BuildCase{{"x", "a", "a", "a"}, {{1, 1}, {2, 1}, {3, 0}, {0, 0}}},
                                           // Accents count after the letters.
                                           BuildCase{{"é", "e", "f"}, {{1, 0}, {0, 0}, {2, 0}}},
                                           BuildCase{{"Zúñiga", "Álvarez", "Azur"}, {{1, 0}, {2, 0}, {0, 0}}},
                                           BuildCase{{}, {}}),
                         TestNames::by<BuildCase>([](const BuildCase &c) -> std::string {
                             return c.texts.join(QLatin1Char(' ')).toStdString();
                         }));

TEST(ColumnIndex, ChangingACellMovesItsRowAndKeepsTheTieBits)
{
    const auto column = textColumn({"b", "A", "a"});
    // Row 0 joins the run of rows 1 and 2 at its front, because equal values stand by stored row
    // and not by the time of the edit. It takes a tie bit, and the two others keep theirs.
    column->setObjectValueAtLocation(QStringLiteral("a"), 0);
    EXPECT_EQ(entries(*column), (IndexEntries{{0, 1}, {1, 1}, {2, 0}}));
    // Row 0 leaves the front of the run for the end of the index; the remaining run of rows 1 and
    // 2 must not change.
    column->setObjectValueAtLocation(QStringLiteral("c"), 0);
    EXPECT_EQ(entries(*column), (IndexEntries{{1, 1}, {2, 0}, {0, 0}}));
    // Now the row goes from last to first, the other direction of a move, and lands before a run
    // it does not belong to.
    column->setObjectValueAtLocation(QStringLiteral("0"), 0);
    EXPECT_EQ(entries(*column), (IndexEntries{{0, 0}, {1, 1}, {2, 0}}));
    EXPECT_TRUE(column->isIndexConsistent());
    // locationOfRowInIndex is the inverse of the index: looking up the entry at the place it gives
    // must lead back to the same row.
    for (quint32 row = 0; row < 3; ++row)
        EXPECT_EQ(column->index().intAtLocation(quint32(column->locationOfRowInIndex(row))) >> 1,
                  qint32(row));
    // The rows are 0 to 2, so 3 has no place and gives -1.
    EXPECT_EQ(column->locationOfRowInIndex(3), -1);
}

TEST(ColumnIndex, DeletingARowRenumbersTheLaterRowsKeepingTheirTies)
{
    const auto column = textColumn({"a", "b", "b"});
    // The entries before were (0, 0), (1, 1), (2, 0). The first goes, and rows 1 and 2 become 0
    // and 1 with the tie between them kept.
    column->deleteRowAtLocation(0);
    EXPECT_EQ(entries(*column), (IndexEntries{{0, 1}, {1, 0}}));
    // A row whose equal partner before it leaves clears that partner's bit.
    const auto other = textColumn({"a", "a", "b"});
    // Row 0 was tied to row 1. Once that row is gone its next entry is "b", renumbered from 2 to
    // 1, so the bit has to fall.
    other->deleteRowAtLocation(1);
    EXPECT_EQ(entries(*other), (IndexEntries{{0, 0}, {1, 0}}));
    EXPECT_TRUE(other->isIndexConsistent());
}

// Whatever edits (and undos) led to the same values, the index is the same:
// rows of equal values in stored order, ascending or descending.
TEST(ColumnIndex, EqualValuesKeepStoredOrderWhateverTheEdits)
{
    const auto column = numberColumn({2, 1, 2, 1, 2, 1});
    // Each pair is a row and its new value. Every row that is changed gets its first value back
    // later in the list, so the column ends as 2, 1, 2, 1, 2, 1 again.
    const std::vector<std::pair<quint32, double>> edits{{4, 0}, {0, 5}, {4, 2}, {2, 1}, {0, 2}, {2, 2},
                                                        {3, 9}, {3, 1}, {5, 3}, {5, 1}, {1, 7}, {1, 1}};
    for (const auto &[row, value] : edits) {
        column->setObjectValueAtLocation(value, row);
        // Checked after each edit, so that a fault made by one move cannot be hidden by a later
        // one; the row and value printed tell which edit it was.
        EXPECT_TRUE(column->isIndexConsistent()) << row << " " << value;
    }
    EXPECT_EQ(entries(*column), (IndexEntries{{1, 1}, {3, 1}, {5, 0}, {0, 1}, {2, 1}, {4, 0}}));
    // Descending order is not the ascending one read backwards: the runs change places, but rows
    // of equal value still go up. A plain reversal would give 4, 2, 0, 5, 3, 1.
    const QVIntegerArray down = column->getSortedRowsInAscendingOrder(false);
    EXPECT_EQ(std::vector<qint32>(down.constData(), down.constData() + down.numberOfItems()),
              (std::vector<qint32>{0, 2, 4, 1, 3, 5}));
}

TEST(ColumnIndex, NumbersOrderEmptyFirstThenInfinitiesAroundTheFiniteValues)
{
    // Rows 2 and 6 are empty, and rows 4 and 5 hold the two zeros, negative first.
    const auto column = numberColumn({3.0, kInf, kNaN, -kInf, -0.0, 0.0, kNaN, -2.5});
    std::vector<int> rows;
    for (const auto &[row, tie] : entries(*column))
        rows.push_back(row);
    // NaN, NaN, -inf, -2.5, -0/0, 3, +inf
    EXPECT_EQ(column->compareRows(2, 6), 0);
    EXPECT_EQ(column->compareRows(4, 5), 0);
    // -1 means that the first row comes before the second: an empty cell before -infinity here,
    // and 3 before +infinity below.
    EXPECT_EQ(column->compareRows(2, 3), -1);
    EXPECT_EQ(column->compareRows(0, 1), -1);
    EXPECT_TRUE(column->isIndexConsistent());
    // The two empty cells are accepted in either order at the front; the places checked after them
    // are those of -infinity, -2.5, 3 and +infinity.
    EXPECT_TRUE((rows[0] == 2 || rows[0] == 6) && (rows[1] == 2 || rows[1] == 6));
    EXPECT_EQ(rows[2], 3);
    EXPECT_EQ(rows[3], 7);
    EXPECT_EQ(rows[6], 0);
    EXPECT_EQ(rows[7], 1);
}

TEST(ColumnIndex, DatesOrderTheNullDateFirst)
{
    auto column = QVColumn::columnOfDataType(QVColumn::Date, 0);
    // A date before year 1 shows that an empty cell comes first even beside a very early real
    // date.
    const QDateTime before = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).addYears(-500);
    column->addRow(QDateTime(QDate(2020, 5, 1), QTime(0, 0), Qt::UTC));
    column->addRow(QVariant()); // empty
    column->addRow(before);
    // Row 1 is the empty one, though it was added between the two dates.
    EXPECT_EQ(entries(*column).front().first, 1);
    EXPECT_TRUE(column->isIndexConsistent());
    EXPECT_EQ(column->findValueInIndex(QVariant()), (QVRange{0, 1}));
}

// A value to look for, and the location and length of its run in the index.
struct FindCase
{
    QVariant value;
    QVRange expected;
};

TEST(ColumnIndex, FindValueInIndex)
{
    // The index order is the empty row 5, then 1, the three 5s and 9, at places 0, 1, 2 to 4 and
    // 5.
    const auto column = numberColumn({5, 1, 5, 9, 5, kNaN});
    // A value that is present gives its run: 5 begins at place 2 and has 3 rows. A value that is
    // absent gives length 0 at the place where it would stand: -100 at 1, after the empty cell, 6
    // at 5, before the 9, and 100 at 6, past the end. An invalid QVariant and NaN both find the
    // empty cells.
    const std::vector<FindCase> cases = {{100.0, {6, 0}},      {-100.0, {1, 0}}, {5.0, {2, 3}},
                                         {QVariant(), {0, 1}}, {kNaN, {0, 1}},   {6.0, {5, 0}}};
    for (const FindCase &c : cases)
        EXPECT_EQ(column->findValueInIndex(c.value), c.expected) << c.value.toString().toStdString();
    // In a text column the empty string is the empty value, so an invalid QVariant finds it, and
    // "A" finds "a" because case is ignored.
    const auto texts = textColumn({"b", "", "a"});
    EXPECT_EQ(texts->findValueInIndex(QVariant()), (QVRange{0, 1}));
    EXPECT_EQ(texts->findValueInIndex(QStringLiteral("A")), (QVRange{1, 1}));
    // With no rows, the place for an absent value is 0.
    EXPECT_EQ(numberColumn({})->findValueInIndex(1.0), (QVRange{0, 0}));
}

TEST(ColumnIndex, FindBeginsWithCountsFromTheGivenPlaceCaseIgnored)
{
    const auto column = textColumn({"Abc", "abd", "b"});
    // "ab" is not a value of the column, so this gives an empty range at the place where it would
    // stand, which is just where the texts beginning with it start. The count below goes on from
    // there.
    const QVRange place = column->findValueInIndex(QStringLiteral("ab"));
    EXPECT_EQ(column->findBeginsWithFromRange(QStringLiteral("ab"), place), (QVRange{place.location, 2}));
    // An empty beginning matches nothing rather than everything, and a number column has no
    // beginnings to match.
    EXPECT_EQ(column->findBeginsWithFromRange(QString(), place).length, 0u);
    EXPECT_EQ(numberColumn({1})->findBeginsWithFromRange(QStringLiteral("1"), {0, 0}).length, 0u);
}

TEST(ColumnIndex, FindBeginsWithGivesTheRunOfTextsBeginningSoCaseIgnored)
{
    // The index order is "a", "Abc", "abd", "b".
    const auto column = textColumn({"Abc", "abd", "b", "a"});
    EXPECT_EQ(column->findBeginsWithInIndex(QStringLiteral("ab")), (QVRange{1, 2}));
    // No text begins with "abz"; the empty range stands at 3, between "abd" and "b", where such a
    // text would go.
    EXPECT_EQ(column->findBeginsWithInIndex(QStringLiteral("abz")), (QVRange{3, 0}));
    EXPECT_EQ(column->findBeginsWithInIndex(QString()).length, 0u);
    EXPECT_EQ(numberColumn({1})->findBeginsWithInIndex(QStringLiteral("1")).length, 0u);
}

TEST(ColumnIndex, KeepRowsFiltersInPlace)
{
    const auto column = textColumn({"pomme", "Poire", "abricot", "pêche"});
    // The rows are listed as 3, 2, 1, 0, neither in stored nor in index order, so the checks show
    // that filtering keeps the order of the list it was given.
    QVIntegerArray rows(4);
    for (quint32 r = 0; r < 4; ++r)
        rows.setIntAtLocation(qint32(3 - r), r);
    QVIntegerArray copy;
    copy.setIntegers(rows.integers());
    // The filter writes the kept rows at the front of the array and returns their number. Rows 1
    // and 0, "Poire" and "pomme", contain "PO" with case ignored, and they stay in that order.
    EXPECT_EQ(column->keepRowsWithSubstringInside(copy, QStringLiteral("PO"), true), 2u);
    EXPECT_EQ(copy.intAtLocation(0), 1);
    EXPECT_EQ(copy.intAtLocation(1), 0);
    // Filled again from `rows`, because the last filter overwrote the array.
    copy.setIntegers(rows.integers());
    // In index order: abricot, pêche, poire, pomme (accents count, after their letter).
    EXPECT_EQ(column->keepRowsInsideRange(copy, true, {2, 2}), 2u);
    EXPECT_EQ(copy.intAtLocation(0), 1);
    EXPECT_EQ(copy.intAtLocation(1), 0);
    copy.setIntegers(rows.integers());
    EXPECT_EQ(column->keepRowsInsideRange(copy, false, {1, 2}), 2u);
}

// A text column, whether it can become numbers without loss, and the numbers it must hold
// afterwards.
struct ConversionCase
{
    QStringList texts;
    bool withoutLoss;
    std::vector<double> numbers; // NaN for empty
};

TEST(ColumnType, TextToNumberReadsWhatItCanAndEmptiesTheRest)
{
    // A blank text counts as empty, so turning it into an empty number loses nothing; "x" is a
    // value that cannot be read, and that makes the first case lossy.
    const std::vector<ConversionCase> cases = {
        {{"12", " ", "x"}, false, {12, kNaN, kNaN}},
        {{"12", " "}, true, {12, kNaN}},
        {{"", "7"}, true, {kNaN, 7}},
    };
    for (const ConversionCase &c : cases) {
        const auto column = textColumn(c.texts);
        EXPECT_EQ(column->canChangeTypeWithoutLoss(QVColumn::Number, 0), c.withoutLoss)
            << c.texts.join('|').toStdString();
        column->changeType(QVColumn::Number, nullptr, nullptr);
        // The loop below reads numbers and indexes c.numbers by row, so a wrong type or count must
        // stop the test here.
        ASSERT_EQ(column->type(), quint32(QVColumn::Number));
        ASSERT_EQ(column->nombre(), quint32(c.numbers.size()));
        for (quint32 l = 0; l < column->nombre(); ++l) {
            const double value = column->objectValueAtLocation(l).toDouble();
            // NaN is not equal to itself, so an expected empty cell needs its own test.
            if (std::isnan(c.numbers[l]))
                EXPECT_TRUE(std::isnan(value)) << l;
            else
                EXPECT_DOUBLE_EQ(value, c.numbers[l]);
        }
        EXPECT_TRUE(column->isIndexConsistent());
    }
}

TEST(ColumnType, OtherConversions)
{
    const auto numbers = numberColumn({3, kNaN});
    // The empty number must become an empty text, not the word for NaN.
    numbers->changeType(QVColumn::Text, nullptr, nullptr);
    EXPECT_FALSE(numbers->objectValueAtLocation(0).toString().isEmpty());
    EXPECT_EQ(numbers->objectValueAtLocation(1).toString(), QString());

    auto dates = QVColumn::columnOfDataType(QVColumn::Date, 0);
    dates->addRow(QDateTime(QDate(2021, 3, 4), QTime(0, 0), Qt::UTC));
    dates->addRow(QVariant());
    EXPECT_FALSE(dates->canChangeTypeWithoutLoss(QVColumn::Number, 0));
    EXPECT_TRUE(dates->canChangeTypeWithoutLoss(QVColumn::Number, 0) ||
                dates->canChangeTypeWithoutLoss(QVColumn::Text, 0));
    dates->changeType(QVColumn::Number, nullptr, nullptr);
    // A date has no reading as a number here: the real date ends up empty like the cell that
    // already was, so the run of empty cells covers both rows.
    EXPECT_EQ(dates->findValueInIndex(QVariant()), (QVRange{0, 2}));

    // The undo of a conversion hands the saved values back.
    const auto texts = textColumn({"b", "a"});
    // The copy is made before the first conversion, since neither "b" nor "a" can be read as a
    // number and the texts could not be recovered from the converted cells.
    auto saved = texts->contenu()->mutableCopy();
    texts->changeType(QVColumn::Number, nullptr, nullptr);
    // The saved values are moved into the column in place of a conversion of its current cells,
    // and the index is that of the restored texts, "a" before "b".
    texts->changeType(QVColumn::Text, nullptr, nullptr, std::move(saved));
    EXPECT_EQ(texts->objectValueAtLocation(0).toString(), QStringLiteral("b"));
    EXPECT_EQ(entries(*texts), (IndexEntries{{1, 0}, {0, 0}}));
}

// Cells converted ahead (for a long change worked out on another thread)
// are those changeType makes in place, index and tie bits included, for
// every pair of types, with empty, blank, unreadable and equal values; the
// column read stays as it was, and a cancelled conversion gives nothing.
TEST(ColumnType, CellsConvertedAheadAreThoseConvertedInPlace)
{
    const auto dateColumn = [](const std::vector<QVariant> &values) {
        auto column = QVColumn::columnOfDataType(QVColumn::Date, 0);
        for (const QVariant &value : values)
            column->addRow(value);
        return column;
    };
    const auto ints = [](const QVIntegerArray &array) {
        std::vector<qint32> values;
        for (quint32 k = 0; k < array.numberOfItems(); ++k)
            values.push_back(array.intAtLocation(k));
        return values;
    };
    const QDateTime day(QDate(2021, 3, 4), QTime(0, 0), QTimeZone::utc());
    // Builds a fresh set of columns at each call, because changeType alters the column it is
    // called on. Repeated values such as "12", 3 and `day` put ties into the converted indexes.
    const auto sources = [&]() -> std::vector<QVColumnPtr> {
        return {textColumn({"12", " ", "x", "", "7", "12", "-3", "1e3", "3.5"}),
                textColumn({"14 07 2020", "", "nothing", "14 07 2020", "1/2/2003"}),
                textColumn({}),
                numberColumn({3, kNaN, -1.5, 3, kInf, 0}),
                dateColumn({day, QVariant(), day.addDays(-400), day})};
    };
    // `read` holds the columns converted ahead. `inPlace` is left unconverted and serves as the
    // picture of what `read` must still be after each conversion; the column that changes type is
    // `converted`, made inside the loop.
    const std::vector<QVColumnPtr> read = sources();
    const std::vector<QVColumnPtr> inPlace = sources();
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (quint32 type : {quint32(QVColumn::Text), quint32(QVColumn::Number), quint32(QVColumn::Date)}) {
            // A conversion to the column's own type gives no cells, so there is nothing to
            // compare; that case is tested after the loop.
            if (type == read[i]->type())
                continue;
            SCOPED_TRACE(std::to_string(i) + " to " + std::to_string(type));
            const QVColumnPtr converted = sources()[i];
            const QVColumn::Cells cells = read[i]->convertedCells(type, nullptr, nullptr);
            // The contents are read through this pointer below, so the test cannot go on without
            // them.
            ASSERT_TRUE(cells.contents);
            converted->changeType(type, nullptr, nullptr);
            ASSERT_EQ(cells.contents->numberOfItems(), converted->nombre());
            for (quint32 l = 0; l < converted->nombre(); ++l) {
                // The cells are compared as strings because two NaNs would differ as numbers.
                // Validity is compared too, since an invalid value and an empty text both read as
                // an empty string.
                const QVariant a = cells.contents->objectValueAtLocation(l);
                const QVariant b = converted->objectValueAtLocation(l);
                EXPECT_EQ(a.toString(), b.toString()) << l;
                EXPECT_EQ(a.isValid(), b.isValid()) << l;
            }
            EXPECT_EQ(ints(cells.index), ints(converted->index()));
            // Checked after each conversion, so a change to the column read is caught at the
            // target type that caused it.
            EXPECT_EQ(read[i]->type(), inPlace[i]->type());
            EXPECT_EQ(ints(read[i]->index()), ints(inPlace[i]->index()));
        }
    }
    // Nothing for the column's own type, nor once cancelled.
    EXPECT_FALSE(read[0]->convertedCells(QVColumn::Text, nullptr, nullptr).contents);
    // The progress is cancelled before the conversion starts, which is enough for it to return no
    // contents.
    QVProgress cancelled;
    cancelled.cancel();
    EXPECT_FALSE(read[0]->convertedCells(QVColumn::Number, nullptr, nullptr, &cancelled).contents);
}

TEST(ColumnType, TextToDateReadsDayMonthYear)
{
    const auto column = textColumn({"14 07 2020", "", "nothing"});
    // The unreadable "nothing" makes the change refused when 0 is passed; the same column is
    // accepted with 2.
    EXPECT_FALSE(column->canChangeTypeWithoutLoss(QVColumn::Date, 0));
    EXPECT_TRUE(column->canChangeTypeWithoutLoss(QVColumn::Date, 2));
    column->changeType(QVColumn::Date, nullptr, nullptr);
    // 14 cannot be a month, so the first number has to be read as the day.
    EXPECT_EQ(column->objectValueAtLocation(0).toDateTime().date(), QDate(2020, 7, 14));
    // The empty text and the unreadable one both become empty dates and stand together at the
    // front.
    EXPECT_EQ(column->findValueInIndex(QVariant()), (QVRange{0, 2}));
    EXPECT_TRUE(column->isIndexConsistent());
}

TEST(Column, ContainsData)
{
    // Zero counts as no data, as an empty cell does, and so does a text made of blanks; a single
    // other value is enough to change the answer.
    EXPECT_FALSE(numberColumn({0, kNaN})->containsData());
    EXPECT_TRUE(numberColumn({0, -1})->containsData());
    EXPECT_FALSE(textColumn({" ", ""})->containsData());
    EXPECT_TRUE(textColumn({" ", "x"})->containsData());
    // The three rows of a new date column are empty.
    EXPECT_FALSE(QVColumn::columnOfDataType(QVColumn::Date, 3)->containsData());
}

TEST(Column, NewColumnsOfEachTypeAndNoOther)
{
    // These are the three types that give a column. Its rows start out empty, so a search for the
    // empty value covers the whole index from place 0.
    for (quint32 type : {0u, 16u, 32u}) {
        const auto column = QVColumn::columnOfDataType(type, 4);
        ASSERT_TRUE(column);
        EXPECT_EQ(column->nombre(), 4u);
        EXPECT_TRUE(column->isIndexConsistent());
        EXPECT_EQ(column->columnPattern()->alignment(), QVColumnPattern::defaultAlignmentForType(type));
        EXPECT_EQ(column->findValueInIndex(QVariant()), (QVRange{0, 4}));
    }
    // Another type gives a null column, not a default one, so a caller has to test the result.
    EXPECT_FALSE(QVColumn::columnOfDataType(8, 1));
    EXPECT_TRUE(std::isnan(QVColumn::defaultValueForType(16).toDouble()));
    // An unknown type has no default value, and the answer is an invalid QVariant.
    EXPECT_FALSE(QVColumn::defaultValueForType(7).isValid());
}

TEST(Column, AppendingManyRowsBuildsTheIndexOnce)
{
    auto column = QVColumn::columnOfDataType(QVColumn::Text, 0);
    // Rows added between the begin and end calls need no usable index until the end call, so the
    // index is checked and searched after it.
    column->beginAppendingRows();
    for (const char *text : {"d", "B", "a", "b", "", "c"})
        column->addRow(QString::fromUtf8(text));
    column->endAppendingRows();
    EXPECT_TRUE(column->isIndexConsistent());
    // "B" and "b" were added apart, with "a" between them, and must meet in one run.
    EXPECT_EQ(column->findValueInIndex(QStringLiteral("b")).length, 2u);
}

TEST(Column, ArchiveRoundTripKeepsValuesIndexAndPattern)
{
    const auto column = textColumn({"b", "A", "a"});
    // The identifier is set on the column alone, yet it is expected below from the pattern read
    // back as well.
    column->setIdentifier(QStringLiteral("Rang 4"));
    column->setTitre(QStringLiteral("Nom"));
    column->columnPattern()->setWidth(55);
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(column));
    QVKeyedUnarchiver reader(data);
    const auto read = reader.decodeRootObjectOfClass<QVColumn>(QStringLiteral("QVColumn"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->titre(), QStringLiteral("Nom"));
    EXPECT_EQ(read->identifier(), QStringLiteral("Rang 4"));
    // The column holds a tie between "A" and "a", so the tie bits are compared along with the row
    // order.
    EXPECT_EQ(entries(*read), entries(*column));
    EXPECT_EQ(read->columnPattern()->width(), 55.0f);
    EXPECT_EQ(read->columnPattern()->identifier(), QStringLiteral("Rang 4"));
    EXPECT_TRUE(read->isIndexConsistent());
}

TEST(Column, AnIndexThatDoesNotNameEveryRowOnceIsBuiltAgain)
{
    const auto column = textColumn({"b", "a"});
    // The length is right for two rows, but the second entry names row 40 >> 1 = 20, so row 1 is
    // missing: a count of the entries alone would not notice.
    QVIntegerArray broken(2);
    broken.setIntAtLocation(0, 0);
    broken.setIntAtLocation(40, 1); // row 20 of 2
    column->setIndex(broken);
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(column));
    QVKeyedUnarchiver reader(data);
    const auto read = reader.decodeRootObjectOfClass<QVColumn>(QStringLiteral("QVColumn"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isIndexConsistent());
    // After the round trip the index is in order again, "a" in row 1 before "b" in row 0, and
    // nothing of the one that was set is left.
    EXPECT_EQ(entries(*read), (IndexEntries{{1, 0}, {0, 0}}));
}

} // namespace
