// The table pair's geometry and selection commands, on a real list.
#include "GridTestList.h"

#include "table/QVTableColumn.h"
#include "table/QVTableViewDelegate.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

using Rects = std::vector<QRect>;

// The cell rectangles of a table's selections in the order of its set, so that a test can compare
// the whole list, and with it the merging and the order, in one step.
Rects rectsOf(const QVTableView &table)
{
    Rects rects;
    for (const QVTableSelectionPtr &selection : table.tableSelections().selections())
        rects.push_back(selection->cells());
    return rects;
}

// Counts what the tables tell their owner.
class Recorder : public QVTableViewDelegate
{
public:
    // Keeps the tables in the order of the calls, so a test sees who told and also how often.
    void tableViewSelectionDidChange(QVTableView &table) override { told.push_back(&table); }
    std::vector<QVTableView *> told;
};

// A shown pair with a recorder as its delegate. The fixed size matters to the tests that scroll or
// ask for visible rows.
struct Shown
{
    GridTest::Grid grid;
    Recorder recorder;
    explicit Shown(quint32 rows = 60) : grid(GridTest::makeGrid({.rows = rows}))
    {
        grid.pair->setDelegate(&recorder);
        grid.pair->resize(900, 400);
        grid.pair->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.pair.get()));
    }
    QVTableView &main() { return grid.main(); }
    QVTableView &locked() { return grid.locked(); }
};

// The partner link goes both ways, but the lock partner goes only from the main table to the
// locked one.
TEST(TableView, PairLinks)
{
    Shown shown;
    EXPECT_EQ(shown.main().partner(), &shown.locked());
    EXPECT_EQ(shown.locked().partner(), &shown.main());
    EXPECT_EQ(shown.main().lockPartner(), &shown.locked());
    EXPECT_EQ(shown.locked().lockPartner(), nullptr);
    EXPECT_TRUE(shown.locked().isLockedTable());
    // Locations run across the pair, locked columns first: with one locked column, column 2 of the
    // main table is location 3.
    EXPECT_EQ(shown.grid.pair->location(shown.main(), 2), 3u);
    EXPECT_EQ(shown.grid.pair->location(shown.locked(), 0), 0u);
    // Equal heights keep the rows of the two tables facing each other.
    EXPECT_EQ(shown.locked().visibleRect().height(), shown.main().visibleRect().height());
}

TEST(TableView, Geometry)
{
    Shown shown;
    QVTableView &main = shown.main();
    const QVTableRowGeometry &rows = shown.grid.layout->rowGeometry();
    EXPECT_EQ(main.numberOfRows(), qint32(rows.numberOfRows()));
    // The rectangle of a row or column includes the spacing after it, while the frame of a cell,
    // checked below, leaves it out.
    const QRectF row = main.rectOfRow(5);
    EXPECT_DOUBLE_EQ(row.y(), rows.topOfRow(5));
    EXPECT_DOUBLE_EQ(row.height(), rows.pitchOfRow(5));
    EXPECT_EQ(main.rowAtPoint(QPointF(3, row.y() + 1)), 5);
    EXPECT_EQ(main.rowAtPoint(QPointF(3, -1)), -1);

    const QRectF column = main.rectOfColumn(2);
    EXPECT_DOUBLE_EQ(column.width(), main.tableColumnAt(2)->width() + main.intercellSpacing().width());
    EXPECT_EQ(main.columnAtPoint(column.topLeft()), 2);
    // Half a unit inside the right edge, because the edge itself already belongs to the next
    // column.
    EXPECT_EQ(main.columnAtPoint(QPointF(column.right() - 0.5, 0)), 2);
    EXPECT_EQ(main.columnAtPoint(QPointF(-1, 0)), -1);
    // The answer is the first column and a count. The exact rectangle touches only column 2; one
    // unit more on each side brings in columns 1 and 3.
    EXPECT_EQ(main.columnIndexesInRect(column), std::make_pair(2, 1));
    EXPECT_EQ(main.columnIndexesInRect(column.adjusted(-1, 0, 1, 0)), std::make_pair(1, 3));

    const QRectF cell = main.frameOfCellAtColumnRow(2, 5);
    EXPECT_DOUBLE_EQ(cell.x(), column.x());
    EXPECT_DOUBLE_EQ(cell.width(), main.tableColumnAt(2)->width());
    EXPECT_DOUBLE_EQ(cell.height(), rows.heightOfRow(5));

    // A selection's area: the cell grown by 5 left and up, 7 right and down.
    EXPECT_TRUE(main.tableSelectionRect(QVTableSelection(QRect(1, 2, 0, 3))).isEmpty());
    // The cell in column 1 of row 2, with its spacing.
    const QRectF one = main.rectOfColumn(1).intersected(main.rectOfRow(2));
    EXPECT_EQ(main.tableSelectionRect(QVTableSelection(QRect(1, 2, 1, 1))), one.adjusted(-5, -5, 7, 7));

    // The hot square is the 10 by 10 corner at the lower left of a cell. A point 2 in from both
    // edges hits it, and one 12 to the right misses.
    const QRectF hot = main.hotSquareAtPoint(QPointF(one.x() + 2, one.bottom() - 2));
    EXPECT_EQ(hot, QRectF(one.x(), one.bottom() - 10, 10, 10));
    EXPECT_TRUE(main.hotSquareAtPoint(QPointF(one.x() + 12, one.bottom() - 2)).isEmpty());
    // The same square must be found among the tracking rectangles gathered for the visible part.
    const QVTableTrackingRects squares = main.trackingRectsInRect(main.visibleRect());
    const QVTableTrackingRect *square = squares.trackingRectAtPoint(QPointF(one.x() + 2, one.bottom() - 2));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->trackingRect, hot);
    EXPECT_EQ(square->trackingRectTag, 2);
    // The square's right edge, at 10, no longer belongs to it.
    EXPECT_FALSE(squares.trackingRectAtPoint(QPointF(one.x() + 10, one.bottom() - 2)));
}

TEST(TableView, RowsSpanTheVisibleWidthWhenScrolledSideways)
{
    Shown shown;
    QVTableView &main = shown.main();
    main.horizontalScrollBar()->setValue(main.horizontalScrollBar()->maximum());
    // Makes sure that the table did scroll; at x 0 the checks below would also pass for a row that
    // starts at the content's left edge.
    ASSERT_GT(main.visibleRect().x(), 0);
    const QRectF row = main.rectOfRow(3);
    EXPECT_EQ(row.x(), main.visibleRect().x());
    EXPECT_EQ(row.width(), main.visibleRect().width());
}

TEST(TableView, RowVisibility)
{
    // Far more rows than the window can show, so that row 200 has hidden rows on both sides.
    Shown shown(400);
    QVTableView &main = shown.main();
    const QVTableRowGeometry &rows = shown.grid.layout->rowGeometry();
    main.scrollRowToVisible(200);
    EXPECT_TRUE(main.isRowVisible(200));
    // The first row that the visible rectangle touches and how many it touches. Those at both ends
    // count as visible even when cut, and their outer neighbours do not.
    const auto [first, count] = main.rowsInRect(main.visibleRect());
    EXPECT_TRUE(main.isRowVisible(first));
    EXPECT_TRUE(main.isRowVisible(first + count - 1));
    EXPECT_FALSE(main.isRowVisible(first - 1));
    EXPECT_FALSE(main.isRowVisible(first + count));
    // The first row may start above the visible top, so its top need not equal it.
    EXPECT_LE(rows.topOfRow(quint32(first)), main.visibleRect().top());
    // The locked table follows the main table.
    EXPECT_EQ(shown.locked().visibleRect().top(), main.visibleRect().top());
}

// The setter returns the state before the call, which lets a caller put it back afterwards.
TEST(TableView, DrawingSwitchAnswersTheFormerOne)
{
    Shown shown;
    EXPECT_FALSE(shown.main().setDrawingDisable(true));
    EXPECT_TRUE(shown.main().setDrawingDisable(false));
    EXPECT_FALSE(shown.main().drawingDisable());
}

// --- selection commands

TEST(TableSelectionCommands, RowsBecomeWholeRowRectangles)
{
    Shown shown;
    QVTableView &main = shown.main();
    const int n = main.numberOfColumns();
    // Gives the locked table something that the command on the main table has to clear.
    shown.locked().tableSelections().addSelection(QRect(0, 0, 1, 1));
    // The order given does not matter: 2 and 3 join into one rectangle of two rows, and 7 stands
    // alone.
    main.selectRowIndexes({7, 2, 3}, false);
    EXPECT_EQ(rectsOf(main), (Rects{QRect(0, 2, n, 2), QRect(0, 7, n, 1)}));
    EXPECT_TRUE(shown.locked().tableSelections().isEmpty());
    // Selected rows are kept as cell rectangles, so the row itself does not count as selected.
    EXPECT_FALSE(main.isRowSelected(2));
    // Only the main table tells, and only once, although the locked table lost its selection too.
    EXPECT_EQ(shown.recorder.told, std::vector<QVTableView *>{&main});

    // With true, the earlier rows stay. Row 9 does not touch row 7 and gets its own rectangle.
    main.selectRowIndexes({9}, true);
    EXPECT_EQ(rectsOf(main), (Rects{QRect(0, 2, n, 2), QRect(0, 7, n, 1), QRect(0, 9, n, 1)}));
    // Row 8 closes the gap, so rows 7 to 9 become one rectangle.
    main.selectRowIndexes({8}, true);
    EXPECT_EQ(rectsOf(main), (Rects{QRect(0, 2, n, 2), QRect(0, 7, n, 3)}));
}

// Each kind of selection drives out the other in both tables, whichever table the command is given
// to.
TEST(TableSelectionCommands, ColumnsAndCellsNeverStandTogether)
{
    Shown shown;
    QVTableView &main = shown.main();
    QVTableView &locked = shown.locked();
    main.tableSelections().addSelection(QRect(1, 1, 2, 2));
    locked.tableSelections().addSelection(QRect(0, 4, 1, 1));
    main.selectColumnIndexes({3}, false);
    EXPECT_TRUE(main.tableSelections().isEmpty());
    EXPECT_TRUE(locked.tableSelections().isEmpty());
    EXPECT_EQ(main.selectedColumnIndexes(), QList<qint32>{3});

    locked.qvSelectColumn(0);
    // Rows chosen in the locked table clear its own column and also column 3 of the main table.
    locked.selectRowIndexes({5}, false);
    EXPECT_TRUE(main.selectedColumnIndexes().isEmpty());
    EXPECT_TRUE(locked.selectedColumnIndexes().isEmpty());
    EXPECT_EQ(rectsOf(locked), (Rects{QRect(0, 5, 1, 1)}));

    // Gives setTableSelections a selected column to clear.
    main.selectColumnIndexes({1}, false);
    QVTableSelections cells;
    cells.addSelection(QRect(0, 0, 1, 1));
    main.setTableSelections(cells);
    EXPECT_TRUE(main.selectedColumnIndexes().isEmpty());
    EXPECT_EQ(rectsOf(main), (Rects{QRect(0, 0, 1, 1)}));
    // A copy: changing the table's set leaves the given one alone.
    main.tableSelections().extendLastSelection(QPoint(2, 2));
    EXPECT_EQ(cells.selections().front()->cells(), QRect(0, 0, 1, 1));
}

TEST(TableSelectionCommands, SelectAllCells)
{
    Shown shown;
    QVTableView &main = shown.main();
    QVTableView &locked = shown.locked();
    const int rows = main.numberOfRows();
    main.selectAll();
    EXPECT_EQ(rectsOf(main), (Rects{QRect(0, 0, main.numberOfColumns(), rows)}));
    EXPECT_EQ(rectsOf(locked), (Rects{QRect(0, 0, 1, rows)}));
    // Both tables change here, so both tell, the main table first.
    EXPECT_EQ(shown.recorder.told, (std::vector<QVTableView *>{&main, &locked}));
    EXPECT_FALSE(main.emptySelection());
}

// Once a column is selected, selecting all means all columns of the table asked. The locked table
// gets no columns and loses its cells.
TEST(TableSelectionCommands, SelectAllWithColumnsSelectsColumnsOfThisTableOnly)
{
    Shown shown;
    QVTableView &main = shown.main();
    QVTableView &locked = shown.locked();
    main.selectColumnIndexes({2}, false);
    locked.tableSelections().addSelection(QRect(0, 1, 1, 1));
    main.selectAll();
    EXPECT_EQ(main.numberOfSelectedColumns(), main.numberOfColumns());
    EXPECT_TRUE(locked.selectedColumnIndexes().isEmpty());
    EXPECT_TRUE(main.tableSelections().isEmpty());
    EXPECT_TRUE(locked.tableSelections().isEmpty());
}

TEST(TableSelectionCommands, SelectAllTellsOnceWithoutLockedColumns)
{
    // This pair is never shown; the selection commands work without a window.
    GridTest::Grid grid = GridTest::makeGrid({.rows = 20, .lockedName = false});
    Recorder recorder;
    grid.pair->setDelegate(&recorder);
    // The test rests on this: a locked table without columns has no cells to select, so it must
    // neither tell nor get a selection.
    ASSERT_EQ(grid.locked().numberOfColumns(), 0);
    grid.main().selectAll();
    EXPECT_EQ(recorder.told, std::vector<QVTableView *>{&grid.main()});
    EXPECT_TRUE(grid.locked().tableSelections().isEmpty());
}

TEST(TableSelectionCommands, SelectingTheSoleSelectedColumnAgainChangesNothing)
{
    Shown shown;
    QVTableView &main = shown.main();
    main.qvSelectColumn(4);
    EXPECT_EQ(main.selectedColumnIndexes(), QList<qint32>{4});
    // Forgets the first call, and the spy starts only now, so whatever is counted comes from the
    // repeated one.
    shown.recorder.told.clear();
    QSignalSpy spy(&main, &QVTableView::selectionDidChange);
    main.qvSelectColumn(4);
    EXPECT_TRUE(shown.recorder.told.empty());
    EXPECT_EQ(spy.count(), 0);
    // Another column replaces the old one instead of joining it.
    main.qvSelectColumn(5);
    EXPECT_EQ(main.selectedColumnIndexes(), QList<qint32>{5});
}

TEST(TableSelectionCommands, DeselectingAndEmptiness)
{
    Shown shown;
    QVTableView &main = shown.main();
    EXPECT_TRUE(main.emptySelection());
    main.removeAllSelections(); // nothing to remove: nothing happens
    main.selectColumnIndexes({1, 2, 4}, false);
    // Only the main table has columns selected, yet the locked one does not answer empty: the
    // question covers the pair.
    EXPECT_FALSE(shown.locked().emptySelection());
    main.deselectColumn(2);
    EXPECT_EQ(main.selectedColumnIndexes(), (QList<qint32>{1, 4}));
    main.qvDeselectAllColumns();
    EXPECT_TRUE(main.emptySelection());
    main.selectColumnIndexes({0}, false);
    main.deselectAll();
    EXPECT_TRUE(main.emptySelection());
}

TEST(TableSelectionCommands, SelectionsFromSelectedColumns)
{
    Shown shown(10);
    QVTableView &main = shown.main();
    // Columns 1 and 2 are neighbours and become one rectangle two wide over all rows; column 4
    // gets its own.
    main.selectColumnIndexes({1, 2, 4}, false);
    const int rows = main.numberOfRows();
    const QVTableSelections columns = main.tableSelectionsFromSelectedColumns();
    // An assertion, because the next lines index the list.
    ASSERT_EQ(columns.count(), 2);
    EXPECT_EQ(columns.selections()[0]->cells(), QRect(1, 0, 2, rows));
    EXPECT_EQ(columns.selections()[1]->cells(), QRect(4, 0, 1, rows));
    EXPECT_TRUE(main.qvDrawBackgroundColumnSelection());
    // The locked table answers true as well, although the selected columns are all in the main
    // table.
    EXPECT_TRUE(shown.locked().qvDrawBackgroundColumnSelection());
}

} // namespace
