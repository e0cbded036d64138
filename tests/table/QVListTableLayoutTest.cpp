// The layout of a real list in its pair of tables: which table each column
// goes to, widths, row heights of every row kind, baselines, and the cell
// each kind of row gets.
#include "GridTestList.h"

#include "model/QVColumnPattern.h"
#include "support/TestNames.h"
#include "table/QVCell.h"
#include "table/QVTableCheckCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableScoreCell.h"
#include "values/gui/QVFontManager.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>

namespace {

using namespace GridTest;

using A = QVStyleAttributes;

// Sized in pixels, not points, so the expected heights do not change with the screen's resolution.
// The tests ask for 12 pixels, in bold for the total and break rows.
QFont dejaVu(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The expected heights are built on the font manager's line height, not on QFontMetricsF's own
// height. The two need not be equal, so swapping one for the other could move the row heights and
// baselines expected below.
double lineHeight(const QFont &font)
{
    return QVFontManager::sharedManager().defaultLineHeightForFont(font);
}

// The line height less the descender, rather than QFontMetricsF::ascent(): whatever the manager's
// height holds beyond the glyphs counts as space above the baseline.
double ascent(const QFont &font)
{
    return lineHeight(font) - QFontMetricsF(font).descent();
}

// The list has ten columns, the first of them locked. A column's place in the main table is
// therefore one less than its place in the list: Town is at location 1 of the list, and other
// tests write 1 + Quantity when they speak to the list.
TEST(ListTableLayout, ColumnsGoToTheirTables)
{
    GridTest::Grid grid = GridTest::makeGrid();
    ASSERT_EQ(grid.locked().numberOfColumns(), 1);
    ASSERT_EQ(grid.main().numberOfColumns(), 9);
    EXPECT_EQ(grid.locked().tableColumnAt(0)->title(), u"Nom"_qs);
    EXPECT_EQ(grid.main().tableColumnAt(Town)->title(), u"Ville"_qs);
    EXPECT_EQ(grid.pair->location(grid.main(), Town), 1u);
    EXPECT_EQ(grid.layout->lockedWidth(), std::floor(1 * 1 + 120 + 1));
    EXPECT_EQ(grid.main().tableColumnAt(Paid)->dataCell()->kind(), QVDataCell::CheckBoxCell);
    EXPECT_EQ(grid.main().tableColumnAt(Score)->dataCell()->kind(), QVDataCell::ScoreCell);
    EXPECT_EQ(grid.main().tableColumnAt(Score)->minWidth(), 70);
    EXPECT_EQ(grid.main().tableColumnAt(Amount)->minWidth(), 40);
    EXPECT_TRUE(grid.main().hasRowTotal());

    // A first column that is not locked puts every column in the main table.
    grid.list().setLockStateOfColumnAtIndex(0, 0);
    // Column 1 is given a lock state of its own, yet it still goes to the main table: a lock
    // counts for nothing when the column before it is free.
    grid.list().setLockStateOfColumnAtIndex(1, 3);
    // The lock states are changed on the list, so the tables are rebuilt before their columns are
    // counted again.
    grid.rebuild();
    EXPECT_EQ(grid.locked().numberOfColumns(), 0);
    EXPECT_EQ(grid.main().numberOfColumns(), 10);
    EXPECT_EQ(grid.layout->lockedWidth(), 0);
}

// A line thickness as the style holds it, and the spacing between cells that must come out of it.
struct ThicknessCase
{
    qint64 thickness;
    double spacing;
};

class GridThickness : public ::testing::TestWithParam<ThicknessCase>
{
};

// Thicknesses from 1 to 10 are used as they are, others become 1. The same value is set for the
// vertical and the horizontal lines, which is why the expected spacing is the same in both
// directions.
TEST_P(GridThickness, OutOfRangeCountsAsOne)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 8});
    grid.list().setCurrentStyleAttribute(QString(A::kGridVerticalLineThickness), GetParam().thickness);
    grid.list().setCurrentStyleAttribute(QString(A::kGridHorizontalLineThickness), GetParam().thickness);
    grid.rebuild();
    EXPECT_EQ(grid.layout->intercellSpacing(), QSizeF(GetParam().spacing, GetParam().spacing));
    // The column's width grows by the thickness beyond 1.
    EXPECT_EQ(grid.main().tableColumnAt(Amount)->width(), 90 + GetParam().spacing - 1);
}

// Both ends of the range, 1 and 10, are tried along with the values just outside them, 0 and 11,
// so that a bound moved by one fails.
INSTANTIATE_TEST_SUITE_P(Table, GridThickness,
                         ::testing::Values(ThicknessCase{0, 1}, ThicknessCase{11, 1}, ThicknessCase{-2, 1},
                                           ThicknessCase{1, 1}, ThicknessCase{3, 3}, ThicknessCase{10, 10}),
                         TestNames::by<ThicknessCase>([](const ThicknessCase &c) -> std::string {
                             // A GoogleTest name cannot hold a minus sign, so the sign is spelled
                             // out: -2 reads "thickness minus 2".
                             return "thickness " + std::string(c.thickness < 0 ? "minus " : "") +
                                    std::to_string(c.thickness < 0 ? -c.thickness : c.thickness);
                         }));

TEST(ListTableLayout, RowHeightAndBaselineOfDataRows)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 8});
    // The tallest cell is the regular check box (18), then the ease of 5;
    // the check box's line (its height and the font's descender) gives the
    // baseline, then half the ease; both in whole pixels.
    const double text = lineHeight(dejaVu(12));
    // The ease is added after the tallest cell is chosen, and the sum is rounded up last. When the
    // text line is no higher than the check box this is 18 + 5 = 23.
    EXPECT_DOUBLE_EQ(grid.layout->rowHeight(), std::ceil(std::max(text, 18.0) + 5));
    const double checkLine = 18 - QFontMetricsF(dejaVu(12)).descent();
    // Half of the ease of 5 enters as 3, already rounded up, and the whole sum is then rounded to
    // the nearest pixel.
    EXPECT_FLOAT_EQ(grid.layout->baseLine(), float(std::round(std::max(ascent(dejaVu(12)), checkLine) + 3)));
    // The cells of both tables carry the layout's baseline, so the texts of one row line up across
    // the locked and the main table.
    EXPECT_FLOAT_EQ(grid.main().tableColumnAt(Amount)->dataCell()->baseLine(), grid.layout->baseLine());
    EXPECT_FLOAT_EQ(grid.locked().tableColumnAt(0)->dataCell()->baseLine(), grid.layout->baseLine());
}

TEST(ListTableLayout, HeightsOfEveryRowKind)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 30});
    QVListTableLayout &layout = *grid.layout;
    const QVTableRowGeometry &rows = layout.rowGeometry();
    const qint32 data = grid.findRow(false);
    const qint32 subtotal = grid.findRow(true, 1);
    // Checked before the casts below: a negative row turned into a quint32 would become a huge row
    // number.
    ASSERT_GE(subtotal, 0);
    const double bold = lineHeight(dejaVu(12, true));
    EXPECT_DOUBLE_EQ(rows.heightOfRow(quint32(data)), layout.rowHeight());
    // A break row takes its height from the bold font and an ease of 6. The check box plays no
    // part, since these rows show text only.
    EXPECT_DOUBLE_EQ(rows.heightOfRow(quint32(subtotal)), std::ceil(bold + 6));
    // The total line of 2 adds 1, then the total's ease of 8.
    EXPECT_DOUBLE_EQ(rows.heightOfRow(rows.numberOfRows() - 1), std::ceil(bold + 1 + 8));
    // The geometry counts the total row, which the list's number of displayed rows leaves out. It
    // is the last one, hence numberOfRows() - 1 above.
    EXPECT_EQ(rows.numberOfRows(), grid.list().numberOfDisplayedRows() + 1);

    // Hand-made breaks: a page break is 2 high; an empty line takes its
    // explicit height, or the row height when it has none.
    ASSERT_TRUE(grid.document->commitAddBreak(1, 8));
    // The second argument chooses the kind of break: 8 made row 1 a page break, and 4 makes row 3
    // an empty line, as their heights show.
    ASSERT_TRUE(grid.document->commitAddBreak(3, 4));
    // The heights are worked out again here. From this point the geometry is asked of the layout
    // each time, so nothing rests on the reference taken before the change.
    grid.rowsDidChange();
    EXPECT_DOUBLE_EQ(layout.rowGeometry().heightOfRow(1), 2);
    EXPECT_DOUBLE_EQ(layout.rowGeometry().heightOfRow(3), layout.rowHeight());
    grid.list().setCurrentStyleAttribute(QString(A::kLigneVideTextHeight), qint64(9));
    grid.rowsDidChange();
    EXPECT_DOUBLE_EQ(layout.rowGeometry().heightOfRow(3), 9);
    // A height of 0 counts as no explicit height, so the row height becomes the base again before
    // the line is added to it.
    grid.list().setCurrentStyleAttribute(QString(A::kLigneVideTextHeight), qint64(0));
    grid.list().setCurrentStyleAttribute(QString(A::kLigneVideLine), true);
    grid.list().setCurrentStyleAttribute(QString(A::kLigneVideLineThickness), qint64(4));
    grid.rowsDidChange();
    // Only the thickness beyond 1 adds to the height: a line of 4 adds 3, just as the total line
    // of 2 adds 1.
    EXPECT_DOUBLE_EQ(layout.rowGeometry().heightOfRow(3), layout.rowHeight() + 3);
}

// Levels count from 0 at the outermost break. With two levels an outer break row is 4 higher than
// an inner one, and its text 2 lower, so half of the extra height goes above the text.
TEST(ListTableLayout, OuterBreakRowsAreTaller)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 30});
    // Break by city (level 0), then by the check box (level 1).
    auto sort = QVSortPattern::sortPatternWithName(u"deux"_qs);
    sort->addColumnWithIdentifierInSortOrderInSortRank(grid.list().identifierOfColumnAtIndex(1), 1, 1);
    // The break masks are set by place in the sort pattern, not in the list: the city is the
    // pattern's column 0 and the check box its column 1.
    sort->setBreakMaskOfColumnAtIndex(1, 0);
    sort->addColumnWithIdentifierInSortOrderInSortRank(grid.list().identifierOfColumnAtIndex(5), 1, 2);
    sort->setBreakMaskOfColumnAtIndex(1, 1);
    sort->adjustColumnsSortedNumber();
    grid.list().setCurrentSort(sort);
    grid.rebuildRows();
    // This is the deepest level, not a count: 1 means that levels 0 and 1 both exist.
    ASSERT_EQ(grid.list().currentBreaks()->breakLevel(), 1u);
    const QVTableRowGeometry &rows = grid.layout->rowGeometry();
    // Each pair keeps the last row seen of its level. The rows start at -1 so that a level that
    // never turns up is caught by the assertions after the loop.
    double outer = 0, inner = 0;
    qint32 outerRow = -1, innerRow = -1;
    for (quint32 r = 0; r < grid.list().numberOfDisplayedRows(); ++r) {
        // An entry of 0 or more is a data row. A negative one is a break row, and its opposite is
        // the position of the break line: -3 stands for the line at position 3.
        const qint32 entry = grid.list().currentRows().intAtLocation(r);
        if (entry >= 0)
            continue;
        const auto line = grid.list().currentBreaks()->breakLineAtPosition(quint32(-entry));
        (line->breakLevel() == 0 ? outer : inner) = rows.heightOfRow(r);
        (line->breakLevel() == 0 ? outerRow : innerRow) = qint32(r);
    }
    ASSERT_GE(outerRow, 0);
    ASSERT_GE(innerRow, 0);
    EXPECT_DOUBLE_EQ(outer - inner, 4);

    // Their text comes down with them: 2 points per level.
    const QVTableColumn &amount = *grid.main().tableColumnAt(Amount);
    // The layout's figure is that of the innermost break. Level 1 adds nothing to it here, and
    // level 0 adds 2.
    const float base = grid.layout->sousTotalBaseLine();
    EXPECT_FLOAT_EQ(amount.dataCellForRow(grid.main(), outerRow)->baseLine(), base + 2);
    EXPECT_FLOAT_EQ(amount.dataCellForRow(grid.main(), innerRow)->baseLine(), base);
}

// These are the layout's own baselines. What a single row adds, such as 1 for a total line of 2 or
// 2 for an outer break, is found only on the cell given to that row.
TEST(ListTableLayout, BaselinesOfSpecialRows)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 8});
    const double bold = ascent(dejaVu(12, true));
    EXPECT_FLOAT_EQ(grid.layout->totalBaseLine(), float(std::round(bold + 4)));     // ease 8
    EXPECT_FLOAT_EQ(grid.layout->sousTotalBaseLine(), float(std::round(bold + 3))); // ease 6
    // Running sums use the style's text font and no ease.
    EXPECT_FLOAT_EQ(grid.layout->cumulBaseLine(), float(std::round(ascent(dejaVu(12)))));
    // An odd ease adds its half rounded up.
    grid.list().setCurrentStyleAttribute(QString(A::kCumulTextEase), qint64(5));
    grid.rebuild();
    // Half of 5 is 2.5 and counts as 3. It is added to the unrounded ascent, and the sum is
    // rounded afterwards.
    EXPECT_FLOAT_EQ(grid.layout->cumulBaseLine(), float(std::round(ascent(dejaVu(12)) + 3)));
}

TEST(ListTableLayout, OlderTextHeightsGiveTheSameRows)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 20});
    const qint32 subtotal = grid.findRow(true, 1);
    ASSERT_GE(subtotal, 0);
    const double bold = lineHeight(dejaVu(12, true));
    // The invalid QVariant takes the ease away, so that the row has to get its height from the
    // text height alone.
    grid.list().setCurrentStyleAttribute(QString(A::kSousTotalTextEase), QVariant());
    // A text height works as an ease equal to what it has beyond the font's line: 10 here, so the
    // row is 10 higher than its text and the baseline comes down by 5.
    grid.list().setCurrentStyleAttribute(QString(A::kSousTotalTextHeight), bold + 10);
    grid.rebuild();
    EXPECT_DOUBLE_EQ(grid.layout->rowGeometry().heightOfRow(quint32(subtotal)), std::ceil(bold + 10));
    EXPECT_FLOAT_EQ(grid.layout->sousTotalBaseLine(), float(std::round(ascent(dejaVu(12, true)) + 5)));
    // Lower than the font's own height, it changes nothing.
    grid.list().setCurrentStyleAttribute(QString(A::kSousTotalTextHeight), 4.0);
    grid.rebuild();
    // A height of 4 would make that excess negative. It counts as 0, and the row stays as high as
    // its bold text.
    EXPECT_DOUBLE_EQ(grid.layout->rowGeometry().heightOfRow(quint32(subtotal)), std::ceil(bold));
}

// --- which cell each row kind gets

TEST(TableColumn, CellOfEachRowKind)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 30});
    QVTableView &main = grid.main();
    const QVTableColumn &amount = *main.tableColumnAt(Amount);
    const QVTableColumn &paid = *main.tableColumnAt(Paid);
    const qint32 data = grid.findRow(false);
    const qint32 subtotal = grid.findRow(true, 1);
    const qint32 total = main.numberOfRows() - 1;

    // Pointers are compared: a data row gets the column's own cell, not a copy. The same holds for
    // row -1, which is no row at all.
    EXPECT_EQ(amount.dataCellForRow(main, data), amount.dataCell());
    EXPECT_EQ(amount.dataCellForRow(main, -1), amount.dataCell());

    const QVDataCellPtr subtotalCell = amount.dataCellForRow(main, subtotal);
    EXPECT_NE(subtotalCell, amount.dataCell());
    EXPECT_EQ(subtotalCell->kind(), QVDataCell::TextCell);
    // A sum cannot be typed over, so its cell refuses editing; the data source refuses it for the
    // same rows.
    EXPECT_FALSE(subtotalCell->isEditable());
    EXPECT_TRUE(subtotalCell->font().bold());
    EXPECT_FLOAT_EQ(subtotalCell->baseLine(), grid.layout->sousTotalBaseLine());
    // The formatter is the data cell's own, so a subtotal is written just as the amounts above it
    // are.
    EXPECT_EQ(subtotalCell->formatter(), amount.dataCell()->formatter());

    const QVDataCellPtr totalCell = amount.dataCellForRow(main, total);
    EXPECT_EQ(totalCell->kind(), QVDataCell::TextCell);
    // The total line of 2 lowers the text by 1.
    EXPECT_FLOAT_EQ(totalCell->baseLine(), grid.layout->totalBaseLine() + 1);
    grid.list().setCurrentStyleAttribute(QString(A::kTotalLineThickness), qint64(1));
    // Only the style has changed, so telling the source is enough and nothing is rebuilt. A line
    // of 1 adds nothing, which brings the text back to the layout's figure.
    grid.source->styleDidChange();
    EXPECT_FLOAT_EQ(amount.dataCellForRow(main, total)->baseLine(), grid.layout->totalBaseLine());

    // A check-box column shows its special rows as text, with its alignment.
    const QVDataCellPtr paidTotal = paid.dataCellForRow(main, total);
    EXPECT_EQ(paidTotal->kind(), QVDataCell::TextCell);
    EXPECT_EQ(paidTotal->alignment(), 2u);
    EXPECT_EQ(paid.dataCellForRow(main, data), paid.dataCell());

    // Empty lines and page breaks: a plain text cell of the data cell's look.
    ASSERT_TRUE(grid.document->commitAddBreak(1, 8));
    ASSERT_TRUE(grid.document->commitAddBreak(3, 4));
    // The row numbers found earlier date from before these breaks, so only rows 1 and 3 are used
    // from here on.
    grid.rowsDidChange();
    for (qint32 row : {1, 3}) {
        const QVDataCellPtr cell = amount.dataCellForRow(main, row);
        EXPECT_EQ(cell->kind(), QVDataCell::TextCell) << row;
        EXPECT_FALSE(cell->isEditable()) << row;
        EXPECT_FALSE(cell->font().bold()) << row;
        EXPECT_FLOAT_EQ(cell->baseLine(), amount.dataCell()->baseLine()) << row;
        EXPECT_EQ(paid.dataCellForRow(main, row)->kind(), QVDataCell::TextCell) << row;
    }
}

TEST(TableColumn, DurationsOfSpecialRowsShowDays)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 20});
    auto duration = std::make_shared<QVNumberFormatter>();
    // The control characters separate the parts of the format and must stay exactly as they are.
    duration->setFormat(u"Duration:QVDurationName\u0002Test\u0001QVDurationKeyShowFractionDay\u000224"_qs);
    // The list counts the locked column too, hence the 1 added to the column's place in the main
    // table.
    grid.list().setFormatterOfColumnAtIndex(duration, 1 + Quantity);
    // Summed: a count, a number of rows, would show as a plain number.
    grid.list().setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 1 + Quantity);
    grid.rebuild();
    const QVTableColumn &quantity = *grid.main().tableColumnAt(Quantity);
    // The data cells show long durations as days too, through a copy: the
    // column's own formatter is left as it is.
    const auto *own = dynamic_cast<const QVNumberFormatter *>(quantity.dataCell()->formatter().get());
    ASSERT_TRUE(own);
    // Two different objects show that the cell works on a copy. Setting the flag on the column's
    // formatter itself would change it for whoever else holds it, which the check on duration
    // rules out.
    EXPECT_NE(own, grid.list().formatterOfColumnAtIndex(1 + Quantity).get());
    EXPECT_TRUE(own->displayDurationFractionDay());
    EXPECT_FALSE(duration->displayDurationFractionDay());
    const QVDataCellPtr total = quantity.dataCellForRow(grid.main(), grid.main().numberOfRows() - 1);
    const auto *shown = dynamic_cast<const QVNumberFormatter *>(total->formatter().get());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->displayDurationFractionDay());
}

TEST(ListTableDataSource, ValuesOfEveryRowKind)
{
    GridTest::Grid grid = GridTest::makeGrid({.rows = 20});
    QVTableView &main = grid.main();
    const QVTableColumn &amount = *main.tableColumnAt(Amount);
    const qint32 total = main.numberOfRows() - 1;
    // Amount is column 3 of the list, behind the locked column, and the total row shows that
    // column's own total.
    EXPECT_EQ(grid.source->objectValueForTableColumnRow(main, amount, total),
              grid.list().columnAtIndex(3)->total());
    const qint32 subtotal = grid.findRow(true, 1);
    EXPECT_TRUE(grid.source->objectValueForTableColumnRow(main, amount, subtotal).isValid());
    const qint32 data = grid.findRow(false);
    // A displayed row is not a place in the column: currentRows() gives the location to read. This
    // holds for data rows only, as a break row's entry is negative.
    EXPECT_EQ(grid.source->objectValueForTableColumnRow(main, amount, data),
              grid.list().columnAtIndex(3)->objectValueAtLocation(
                  quint32(grid.list().currentRows().intAtLocation(quint32(data)))));
    const QVTableRowInfo info = grid.source->rowInfoOfTableView(main, subtotal);
    EXPECT_EQ(info.kind, QVTableRowInfo::BreakRow);
    EXPECT_EQ(info.breakMask, 1u);
    EXPECT_EQ(grid.source->rowInfoOfTableView(main, total).kind, QVTableRowInfo::TotalRow);
    EXPECT_TRUE(grid.source->shouldEditTableColumnRow(main, amount, data));
    EXPECT_FALSE(grid.source->shouldEditTableColumnRow(main, amount, subtotal));
    EXPECT_FALSE(grid.source->shouldEditTableColumnRow(main, amount, total));
    // Data rows count from the break row above them.
    EXPECT_EQ(grid.source->rowInfoOfTableView(main, 0).ordinal, 0);
    // The row just below the break has ordinal 0, so the second one, at subtotal + 2, has 1.
    EXPECT_EQ(grid.source->rowInfoOfTableView(main, subtotal + 2).ordinal, 1);
}

// The total row appears as soon as there is one data row, even without breaks: one row gives 1 + 1
// = 2, and none gives 0 rather than a lone total.
TEST(ListTableDataSource, NoRowsMeansNoTotalRow)
{
    GridTest::Grid empty = GridTest::makeGrid({.rows = 0});
    EXPECT_EQ(empty.main().numberOfRows(), 0);
    GridTest::Grid one = GridTest::makeGrid({.rows = 1, .breaks = false});
    EXPECT_EQ(one.main().numberOfRows(), 2);
}

} // namespace
