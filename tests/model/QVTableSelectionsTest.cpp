/*
 * Tests sets of selected cell rectangles: merging, lookup, extension, sorting, parsing from tabbed
 * text and archiving. setOf and rectsOf convert between a set and a plain vector of rectangles, so
 * most checks cover the order of the selections as well as their shape. Merging is checked with
 * cases worked by hand and against mergedLiterally on larger inputs. In a QRect x is the column
 * and y the row, while the methods that take a cell expect the row first.
 */
#include "TableSelectionsReference.h"

#include "model/QVTableSelections.h"

#include "platform/QVKeyedArchiver.h"
#include "support/TestNames.h"
#include "support/ZoneScope.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Rects = std::vector<QRect>;
using TableSelectionsReference::mergedLiterally;

// Keeps the order of the set, so a comparison fails when the right rectangles come in the wrong
// order.
Rects rectsOf(const QVTableSelections &set)
{
    Rects rects;
    for (const QVTableSelectionPtr &selection : set.selections())
        rects.push_back(selection->cells());
    return rects;
}

// The rectangles go in as one batch through setSelections; the tests then call addSelection or
// groupSelections themselves to start the merging they check.
QVTableSelections setOf(const Rects &rects)
{
    QVTableSelections set;
    std::vector<QVTableSelectionPtr> selections;
    for (const QRect &rect : rects)
        selections.push_back(std::make_shared<QVTableSelection>(rect));
    set.setSelections(selections);
    return set;
}

struct MergeCase
{
    const char *name;
    Rects before;
    QRect added;
    Rects after;
};

class Merging : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(Merging, AddingARectangle)
{
    const MergeCase &c = GetParam();
    QVTableSelections set = setOf(c.before);
    set.addSelection(c.added);
    EXPECT_EQ(rectsOf(set), c.after) << c.name;
}

// Two rectangles join when one holds the other, or when they cover the same rows or the same
// columns and touch or overlap. In the case starting to the left, columns 4 to 5 and 2 to 3 of row
// 1 become QRect(2, 1, 4, 1). Joining repeats: QRect(2, 1, 1, 1) first widens row 1 to three
// columns, and that row then matches the one above and gives QRect(0, 0, 3, 2).
INSTANTIATE_TEST_SUITE_P(
    Table, Merging,
    ::testing::Values(
        MergeCase{"touching on the right joins", {QRect(0, 5, 2, 1)}, QRect(2, 5, 1, 1), {QRect(0, 5, 3, 1)}},
        MergeCase{"inside changes nothing", {QRect(0, 5, 2, 1)}, QRect(1, 5, 1, 1), {QRect(0, 5, 2, 1)}},
        MergeCase{
            "below in the same columns joins", {QRect(0, 5, 2, 1)}, QRect(0, 6, 2, 1), {QRect(0, 5, 2, 2)}},
        MergeCase{"overlap without shared rows or columns stays apart",
                  {QRect(2, 2, 2, 2)},
                  QRect(3, 3, 2, 2),
                  {QRect(2, 2, 2, 2), QRect(3, 3, 2, 2)}},
        MergeCase{"a later rectangle holding the first replaces it",
                  {QRect(3, 3, 1, 1), QRect(9, 9, 1, 1)},
                  QRect(0, 0, 5, 5),
                  {QRect(9, 9, 1, 1), QRect(0, 0, 5, 5)}},
        MergeCase{"starting to the left, the later one spans both and keeps its place",
                  {QRect(4, 1, 2, 1), QRect(0, 8, 1, 1)},
                  QRect(2, 1, 2, 1),
                  {QRect(0, 8, 1, 1), QRect(2, 1, 4, 1)}},
        MergeCase{"a gap of one column keeps two rectangles",
                  {QRect(0, 0, 1, 1)},
                  QRect(2, 0, 1, 1),
                  {QRect(0, 0, 1, 1), QRect(2, 0, 1, 1)}},
        MergeCase{"a joined row then joins the rectangle above",
                  {QRect(0, 0, 3, 1), QRect(0, 1, 2, 1)},
                  QRect(2, 1, 1, 1),
                  {QRect(0, 0, 3, 2)}},
        MergeCase{
            "an empty rectangle is not added", {QRect(0, 0, 2, 2)}, QRect(1, 1, 0, 3), {QRect(0, 0, 2, 2)}}),
    TestNames::by<MergeCase>([](const MergeCase &c) -> std::string { return std::string(c.name); }));

TEST(TableSelections, MergingFollowsTheRuleOnRandomSets)
{
    // The seed is fixed and the standard defines the generator's output, so a failing round can be
    // repeated from its number.
    std::mt19937 random(20240229);
    for (int round = 0; round < 3000; ++round) {
        Rects rects;
        const int count = 2 + int(random() % 24);
        // Between 2 and 25 rectangles start within a square of 2 to 7 cells a side. This crowding
        // makes touching, overlapping and nested ones frequent.
        const int span = 2 + int(random() % 6);
        for (int i = 0; i < count; ++i) {
            // The remainder with 1u is 0, so a third of the rounds has only width 1 and another
            // third only height 1. The rest mixes sizes from 1 to 3 both ways.
            const int w = 1 + int(random() % (round % 3 == 0 ? 1u : 3u));
            const int h = 1 + int(random() % (round % 3 == 1 ? 1u : 3u));
            rects.emplace_back(int(random() % quint32(span)), int(random() % quint32(span)), w, h);
        }
        QVTableSelections set = setOf(rects);
        set.groupSelections();
        ASSERT_EQ(rectsOf(set), mergedLiterally(rects)) << "round " << round;
    }
}

TEST(TableSelections, APastedBlockWithHolesMergesAsTheRuleSays)
{
    // Single cells of a block of 40 rows by 30 columns, with holes that shift from row to row:
    // columns 0, 11 and 22 in row 0, then 5, 16 and 27 in row 1. Neighbouring rows thus break at
    // different columns, and the order of merging matters.
    Rects rects;
    for (int row = 0; row < 40; ++row)
        for (int column = 0; column < 30; ++column)
            if ((row * 7 + column * 3) % 11 != 0)
                rects.emplace_back(column, row, 1, 1);
    QVTableSelections set = setOf(rects);
    set.groupSelections();
    EXPECT_EQ(rectsOf(set), mergedLiterally(rects));
}

TEST(TableSelections, ContainmentAndExtension)
{
    QVTableSelections set;
    set.addSelection(QRect(2, 5, 3, 1));
    // Row 5, column 4 is the last cell of a rectangle that covers columns 2 to 4; column 5 and row
    // 6 are just outside.
    const QVTableSelectionPtr found = set.selectionAtRowAtColumn(5, 4);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->cells(), QRect(2, 5, 3, 1));
    EXPECT_FALSE(set.selectionAtRowAtColumn(5, 5));
    EXPECT_FALSE(set.selectionAtRowAtColumn(6, 4));

    QVTableSelection one(QRect(2, 5, 1, 1));
    // The point is column 0, row 8. The rectangle grows to hold it, from column 2 to columns 0 to
    // 2 and from row 5 to rows 5 to 8. A point already inside changes nothing, so extending does
    // not shrink it.
    one.extendSelection(QPoint(0, 8));
    EXPECT_EQ(one.cells(), QRect(0, 5, 3, 4));
    one.extendSelection(QPoint(1, 6));
    EXPECT_EQ(one.cells(), QRect(0, 5, 3, 4));

    // Asks whether a stretch of columns in row 5 is free. From column 0 a size of 2 covers columns
    // 0 and 1, which are free; a size of 3 reaches the selected column 2. A size of 0 counts as
    // free.
    EXPECT_TRUE(set.emptySelectionAtRowInColumnOriginInColumnSize(5, 0, 0));
    EXPECT_TRUE(set.emptySelectionAtRowInColumnOriginInColumnSize(5, 0, 2));
    EXPECT_FALSE(set.emptySelectionAtRowInColumnOriginInColumnSize(5, 0, 3));
    EXPECT_FALSE(set.singleCellSelection());
    set.addSelection(QRect(0, 9, 1, 1));
    // The smallest rectangle around the whole set, columns 0 to 4 and rows 5 to 9, including cells
    // that are not selected.
    EXPECT_EQ(set.cells(), QRect(0, 5, 5, 5));
    EXPECT_EQ(set.size(), QSize(5, 5));
    set.extendLastSelection(QPoint(4, 9));
    EXPECT_EQ(rectsOf(set), (Rects{QRect(2, 5, 3, 1), QRect(0, 9, 5, 1)}));
    EXPECT_EQ(QVTableSelections().cells(), QRect());
}

// Sorting goes by row and then by column, so the rectangle in row 0 comes first although its
// column is the highest. Moving shifts the origins and leaves sizes and order alone.
TEST(TableSelections, SortingAndMoving)
{
    QVTableSelections set = setOf({QRect(4, 3, 1, 1), QRect(1, 3, 1, 1), QRect(7, 0, 1, 2)});
    set.sortSelections();
    EXPECT_EQ(rectsOf(set), (Rects{QRect(7, 0, 1, 2), QRect(1, 3, 1, 1), QRect(4, 3, 1, 1)}));
    set.selectionsMoveDown(2);
    set.shiftRightSelections(3);
    EXPECT_EQ(rectsOf(set), (Rects{QRect(10, 2, 1, 2), QRect(4, 5, 1, 1), QRect(7, 5, 1, 1)}));
}

// rects and texts run in parallel: the text at an index belongs to the rectangle at the same
// index.
struct SelectionTextCase
{
    const char *name;
    const char *text;
    Rects rects;
    std::vector<const char *> texts;
};

class TextParsing : public ::testing::TestWithParam<SelectionTextCase>
{
};

TEST_P(TextParsing, OneRectanglePerField)
{
    const SelectionTextCase &c = GetParam();
    const QVTableSelections set(QString::fromUtf8(c.text));
    // Asserted because the loop below uses the same indexes for the selections, and a set that is
    // too short would be read past its end.
    ASSERT_EQ(rectsOf(set), c.rects) << c.name;
    for (size_t i = 0; i < c.texts.size(); ++i) {
        const QRect &cell = set.selections()[i]->cells();
        EXPECT_EQ(set.selections()[i]->cellStringValueAtRowAtColumn(cell.y(), cell.x()),
                  QString::fromUtf8(c.texts[i]))
            << c.name;
    }
}

// Each field that is not empty gives a rectangle of one cell, and neighbours are not merged. The
// line end after the last line adds no row. Three line feeds leave one empty row, so "b" lands in
// row 2, not 3; in a text of two columns that empty row has the wrong number of fields, and the
// whole text is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, TextParsing,
    ::testing::Values(
        SelectionTextCase{"two lines ended by CR LF",
                          "a\tb\r\nc\td\r\n",
                          {QRect(0, 0, 1, 1), QRect(1, 0, 1, 1), QRect(0, 1, 1, 1), QRect(1, 1, 1, 1)},
                          {"a", "b", "c", "d"}},
        SelectionTextCase{"lines of different lengths give nothing", "a\tb\nc", {}, {}},
        SelectionTextCase{
            "an empty field leaves a hole", "a\t\tb", {QRect(0, 0, 1, 1), QRect(2, 0, 1, 1)}, {"a", "b"}},
        SelectionTextCase{"line breaks before the first line are ignored",
                          "\n\n\nx\ty",
                          {QRect(0, 0, 1, 1), QRect(1, 0, 1, 1)},
                          {"x", "y"}},
        SelectionTextCase{"three line feeds leave an empty line in one column",
                          "a\n\n\nb",
                          {QRect(0, 0, 1, 1), QRect(0, 2, 1, 1)},
                          {"a", "b"}},
        SelectionTextCase{"three line feeds refuse a text of several columns", "a\tb\n\n\nc\td", {}, {}},
        SelectionTextCase{
            "fields are trimmed", "  a \t b\t", {QRect(0, 0, 1, 1), QRect(1, 0, 1, 1)}, {"a", "b"}},
        SelectionTextCase{"an empty text gives nothing", "", {}, {}}),
    TestNames::by<SelectionTextCase>([](const SelectionTextCase &c) -> std::string {
        return std::string(c.name);
    }));

TEST(TableSelections, NumbersAndDatesOfParsedFields)
{
    // Dates are read as local time, so the zone is fixed to keep the result independent of the
    // machine.
    ZoneScope zone("Europe/Paris");
    const QVTableSelections set(QStringLiteral("12.5\tword\t3 4 2021"));
    ASSERT_EQ(set.count(), 3);
    EXPECT_EQ(set.selections()[0]->cellNumberValueAtRowAtColumn(0, 0), 12.5);
    EXPECT_FALSE(set.selections()[1]->cellNumberValueAtRowAtColumn(0, 1));
    EXPECT_FALSE(set.selections()[1]->cellDateValueAtRowAtColumn(0, 1).isValid());
    const QDateTime date = set.selections()[2]->cellDateValueAtRowAtColumn(0, 2);
    ASSERT_TRUE(date.isValid());
    // "3 4 2021" is read as day, month, year: 3 April, not 4 March.
    EXPECT_EQ(date.date(), QDate(2021, 4, 3));
}

// Parsing leaves "a" and "b" as two neighbouring cells, but a copy of the set merges them into one
// rectangle two columns wide. The values are dropped, so a copy cannot stand in for the original
// where texts are needed.
TEST(TableSelections, CopiesCarryNoValuesAndAreMerged)
{
    QVTableSelections set(QStringLiteral("a\tb"));
    ASSERT_EQ(set.count(), 2);
    const auto copy = set.mutableCopy();
    EXPECT_EQ(rectsOf(*copy), (Rects{QRect(0, 0, 2, 1)}));
    EXPECT_FALSE(copy->selections()[0]->cellsValues());
    EXPECT_FALSE(set.selections()[0]->mutableCopy()->cellsValues());
}

TEST(TableSelections, ArchiveKeepsOrderAndValues)
{
    ZoneScope zone("America/New_York");
    auto set = std::make_shared<QVTableSelections>();
    auto first = std::make_shared<QVTableSelection>(QRect(3, 7, 2, 1));
    first->setCellStringValueAtRowAtColumn(QStringLiteral("Dupont"), 7, 3);
    // Number and date go into the same cell, row 7, column 4, and both must come back: a cell
    // holds its text, number and date side by side.
    first->setCellNumberValueAtRowAtColumn(42.0, 7, 4);
    first->setCellDateValueAtRowAtColumn(QDateTime(QDate(2020, 2, 29), QTime(0, 0)), 7, 4);
    auto second = std::make_shared<QVTableSelection>(QRect(0, 0, 1, 1));
    set->setSelections({first, second});

    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(set));
    const auto read = qvObjectFromVariant<QVTableSelections>(
        QVKeyedUnarchiver::unarchiveObjectWithData(data, {QStringLiteral("QVTableSelections")}));
    ASSERT_TRUE(read);
    // The rectangle in row 7 stays ahead of the one in row 0, so reading an archive does not sort
    // the set.
    EXPECT_EQ(rectsOf(*read), (Rects{QRect(3, 7, 2, 1), QRect(0, 0, 1, 1)}));
    const QVTableSelection &decoded = *read->selections()[0];
    EXPECT_EQ(decoded.cellStringValueAtRowAtColumn(7, 3), QStringLiteral("Dupont"));
    EXPECT_EQ(decoded.cellNumberValueAtRowAtColumn(7, 4), 42.0);
    EXPECT_EQ(decoded.cellDateValueAtRowAtColumn(7, 4), QDateTime(QDate(2020, 2, 29), QTime(0, 0)));
    EXPECT_FALSE(read->selections()[1]->cellsValues());
    // Row and column are swapped on purpose: row 3, column 7 holds nothing and must give an empty
    // text, not "Dupont".
    EXPECT_EQ(decoded.cellStringValueAtRowAtColumn(3, 7), QString());
}

// The text form is origin, then size, with the column before the row. Whole numbers written as
// reals are accepted, so 2.0 reads as 2. A number too large for an int, a negative width or text
// of another shape gives the null rectangle.
TEST(TableSelections, RectangleTextForm)
{
    EXPECT_EQ(QVTableSelection::stringFromCells(QRect(2, 5, 3, 1)), QStringLiteral("{{2, 5}, {3, 1}}"));
    EXPECT_EQ(QVTableSelection::cellsFromString(QStringLiteral("{{2.0, 5}, {3, 1.0}}")), QRect(2, 5, 3, 1));
    EXPECT_EQ(QVTableSelection::cellsFromString(QStringLiteral("{{1e99, 5}, {3, 1}}")), QRect());
    EXPECT_EQ(QVTableSelection::cellsFromString(QStringLiteral("{{1, 5}, {-3, 1}}")), QRect());
    EXPECT_EQ(QVTableSelection::cellsFromString(QStringLiteral("nonsense")), QRect());
}

// The row decides first: row 2 comes before row 3 although column 4 lies to the right of column 1.
// Columns count only within the same row. Size is ignored, so a result of 0 means the same origin,
// not the same rectangle.
TEST(TableSelections, ComparePosition)
{
    const QVTableSelection a(QRect(4, 2, 1, 1)), b(QRect(1, 3, 1, 1)), c(QRect(5, 2, 9, 9));
    EXPECT_EQ(a.comparePosition(b), -1);
    EXPECT_EQ(b.comparePosition(a), 1);
    EXPECT_EQ(a.comparePosition(c), -1);
    EXPECT_EQ(a.comparePosition(QVTableSelection(QRect(4, 2, 3, 3))), 0);
}

} // namespace
