#pragma once
// The list's grid: a scroll area that shows the rows of its data source in
// its own columns, keeps its own rectangles of selected cells (and its own
// column selection) instead of a row selection, and draws everything
// itself: backgrounds, special rows, grid, cells, contour, selections and
// watermark (QVTableDrawing). It asks its data source only for the rows it
// paints, so its cost does not grow with the list.
//
// Tables come in pairs side by side (QVTablePair): the locked table with the
// list's locked columns on the left, the main table with the others. Both
// know the pair through three links: `tableView()` the main table,
// `tableViewLocked()` the locked table (in both tables), and
// `tableViewLock()` the locked table, set on the main table. The pair maps
// a table's column to the list's column (QVTablePair::location).
//
// Coordinates are the table's own, y growing downward: (0, 0) is the top
// left of its first row and first column; the visible rectangle is the
// part the viewport shows.
//
// Painting changes nothing: whatever must follow a scroll or a resize (an
// editor that follows its cell) listens to visibleRectDidChange; selection
// changes are told through the delegate and selectionDidChange.

#include "controls/QVScrollView.h"
#include "model/QVTableSelections.h"
#include "table/QVTableTrackingRects.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QVTableColumn;
class QVTableDataSource;
class QVTableHeaderView;
class QVTableStyle;
class QVTableViewDelegate;
class QVTableViewEditingDelegate;
class QVTableViewEditor;
class QVTimer;

class QVTableView : public QVScrollView
{
    Q_OBJECT
public:
    // The side of the hot square at the bottom left of every cell.
    static constexpr qreal kHotSquare = 10;

    explicit QVTableView(QWidget *parent = nullptr);
    ~QVTableView() override;

    // --- data source, delegate and state
    QVTableDataSource *dataSource() const { return mDataSource; }
    void setDataSource(QVTableDataSource *source);
    QVTableViewDelegate *delegate() const { return mDelegate; }
    void setDelegate(QVTableViewDelegate *delegate) { mDelegate = delegate; }
    // The style the data source draws with; a plain default without source.
    const QVTableStyle &tableStyle() const;

    QVTableView *tableView() const { return mTableView; }
    void setTableView(QVTableView *table) { mTableView = table; }
    QVTableView *tableViewLocked() const { return mTableViewLocked; }
    void setTableViewLocked(QVTableView *table) { mTableViewLocked = table; }
    QVTableView *tableViewLock() const { return mTableViewLock; }
    void setTableViewLock(QVTableView *table) { mTableViewLock = table; }
    // The other table of the pair: the locked table for the main table, the
    // main table for any other; null without links.
    QVTableView *partner() const;
    // The partner as column selection finds it, through the lock link: the
    // main table for a table that is its own lock, else the lock; null
    // without that link.
    QVTableView *lockPartner() const;
    bool isLockedTable() const { return mTableViewLocked == this; }

    bool hasRowTotal() const { return mHasRowTotal; }
    void setHasRowTotal(bool total) { mHasRowTotal = total; }
    quint32 rowDelta() const { return mRowDelta; }
    void setRowDelta(quint32 delta) { mRowDelta = delta; }
    bool borderDraw() const { return mBorderDraw; }
    void setBorderDraw(bool draw);
    bool drawingDisable() const { return mDrawingDisable; }
    // Stores the flag and answers the one it replaces. While it is set the
    // table paints nothing and marks nothing for painting.
    bool setDrawingDisable(bool disable);
    bool drawingSelectionDisable() const { return mDrawingSelectionDisable; }
    void setDrawingSelectionDisable(bool disable) { mDrawingSelectionDisable = disable; }
    // Whether the framework part of a drawing (backgrounds, grid, cells) runs.
    bool isDrawing() const { return mDrawing; }
    // Questions the drawing and the headers ask: draw the contour, its
    // shadow, the sort marks. Tables of other kinds answer otherwise.
    virtual bool qvDrawsContour() const { return true; }
    virtual bool qvDrawsShadow() const { return true; }
    virtual bool qvDrawsSortOrder() const { return true; }
    bool columnsTitleEditable() const { return mColumnsTitleEditable; }
    void setColumnsTitleEditable(bool editable);

    // The rubber band of a drag-select (empty when none) and the insertion
    // mark of a row drag (row -1 when none), for the mouse and drop code.
    const QRectF &mouseDraggingRect() const { return mMouseDraggingRect; }
    void setMouseDraggingRect(const QRectF &rect);
    bool isDragging() const { return mDragging; }
    qint32 draggingRowDestination() const { return mDraggingRowDestination; }
    void setDraggingRowDestination(bool dragging, qint32 row);

    // --- columns
    qint32 numberOfColumns() const { return qint32(mColumns.size()); }
    const std::vector<std::unique_ptr<QVTableColumn>> &tableColumns() const { return mColumns; }
    QVTableColumn *tableColumnAt(qint32 column) const;
    void addTableColumn(std::unique_ptr<QVTableColumn> column);
    void removeAllTableColumns();
    // The widths changed, or columns came or went: the geometry follows.
    void tile();
    void numberOfColumnsDidChange();
    // The space between columns (the vertical grid line) and between rows
    // (the horizontal one).
    QSizeF intercellSpacing() const { return mIntercellSpacing; }
    void setIntercellSpacing(const QSizeF &spacing);

    // The height of the title strip above the rows: its fonts', or more
    // when the pair asks for one height for both tables.
    int headerHeight() const;
    void setMinimumHeaderHeight(int height);
    // Room kept below the rows, where a partner has its horizontal scroll
    // bar, so that the rows of both end at the same height.
    void setBottomMargin(int margin);
    int preferredHeaderHeight() const;
    QVTableHeaderView *headerView() const { return mHeaderView; }

    // --- rows
    qint32 numberOfRows() const;
    // The rows changed: the scroll ranges follow and everything repaints.
    void reloadData();
    void noteNumberOfRowsChanged();

    // --- geometry, in the table's coordinates
    QRectF visibleRect() const;
    // The table's frame: as large as its rows and columns, and at least as
    // large as the viewport.
    QSizeF frameSize() const;
    // The row's rectangle from the data source's geometry, spanning the
    // visible width; empty for a row out of range.
    QRectF rectOfRow(qint32 row) const;
    // The column's rectangle, with its share of spacing, as tall as the frame.
    QRectF rectOfColumn(qint32 column) const;
    // The rows and the columns whose rectangles meet `rect`: the first and
    // how many.
    std::pair<qint32, qint32> rowsInRect(const QRectF &rect) const;
    std::pair<qint32, qint32> columnIndexesInRect(const QRectF &rect) const;
    qint32 rowAtPoint(const QPointF &point) const;
    qint32 columnAtPoint(const QPointF &point) const;
    // The cell's rectangle inside the grid lines.
    QRectF frameOfCellAtColumnRow(qint32 column, qint32 row) const;
    // The union of the first and last row rectangles, of the first and last
    // column rectangles, and their intersection.
    QRectF rowsArea() const;
    QRectF columnsArea() const;
    QRectF contentRect() const;
    bool isRowVisible(qint32 row) const;
    // The hot squares of the cells that meet `rect`, each tagged with its
    // row (for the cursor and drop code, rebuilt when the view scrolls).
    QVTableTrackingRects trackingRectsInRect(const QRectF &rect) const;
    // The hot square of the cell at the point (the row handle at the
    // bottom left of every cell), empty when the point is in none.
    QRectF hotSquareAtPoint(const QPointF &point) const;
    // The area a selection's frame and shadow cover: the cells grown by 5
    // to the left and top and 7 to the right and bottom; empty for an empty
    // selection.
    QRectF tableSelectionRect(const QVTableSelection &selection) const;
    QRectF tableSelectionsRect(const QVTableSelections &selections) const;
    QRectF tableSelectionsRect() const { return tableSelectionsRect(mTableSelections); }

    // --- scrolling
    void scrollRowToVisible(qint32 row);
    void scrollColumnToVisible(qint32 column);
    // Whether a scroll may move the pixels already painted: not when
    // something is drawn fixed to the visible rectangle (a background image,
    // the watermark, the tint of unselected cells).
    bool copiesOnScroll() const;

    // --- marking for repaint (nothing is painted at once)
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const QRectF &rect);
    void displaySelectionRectInDrawSelection(const QVTableSelection &selection, bool drawSelection);
    void displaySelectionRect(const QVTableSelection &selection);
    void displaySelectionsRect();
    // With the area of the selection; nothing while the table has none.
    void displaySelectionsRect(const QRectF &rect);
    void displaySelections();

    // --- selections
    QVTableSelections &tableSelections() { return mTableSelections; }
    const QVTableSelections &tableSelections() const { return mTableSelections; }
    const QList<qint32> &selectedColumnIndexes() const { return mSelectedColumns; }
    qint32 numberOfSelectedColumns() const { return qint32(mSelectedColumns.size()); }
    // Rows are never selected as rows: selecting rows makes rectangles of
    // whole rows, which clears the column selection of both tables.
    void selectRowIndexes(const QList<qint32> &rows, bool extend);
    // Selecting columns clears the cell selections of both tables.
    void selectColumnIndexes(const QList<qint32> &columns, bool extend);
    void deselectColumn(qint32 column);
    void deselectAll();
    void selectAll();
    bool isRowSelected(qint32 row) const;
    bool isColumnSelected(qint32 column) const;
    void qvDeselectAllRows() {}
    void qvDeselectAllColumns();
    // Makes the column the only selection of the pair.
    void qvSelectColumn(qint32 column);
    void qvSelectAllColumns();
    // Replaces the cell selections (copies of the given rectangles, merged);
    // a set that selects something clears the column selection of both
    // tables. Nothing is repainted.
    void setTableSelections(const QVTableSelections &selections);
    void removeAllSelections();
    // No column and no cell is selected in either table.
    bool emptySelection() const;
    QVTableSelections tableSelectionsFromSelectedColumns() const;
    QVTableSelections tableSelectionsFromSelectedRows() const { return QVTableSelections(); }
    // Whether this table or the other one has selected columns (the header
    // cells' question).
    bool qvDrawBackgroundColumnSelection() const;

    // --- painting
    // Draws the dirty rectangle (table coordinates) with `painter`, whose
    // origin is the table's: the passes of QVTableDrawing in their order.
    void drawRect(QPainter &painter, const QRectF &dirty) const;

    // --- editing (QVTableViewEditing.cpp, QVTableViewKeys.cpp, QVTableViewMouse.cpp)
    // The one that handles the keys and the ends of edits (not owned).
    QVTableViewEditingDelegate *editingDelegate() const { return mEditingDelegate; }
    void setEditingDelegate(QVTableViewEditingDelegate *delegate) { mEditingDelegate = delegate; }
    // Opens the floating editor of the cell's kind over it (ending this
    // table's open editor first), hands it the key that started the edit;
    // false when the cell is out of range or the open editor refused to end.
    bool editColumnRow(qint32 column, qint32 row, QKeyEvent *event, bool select);
    // The open editor, null when none.
    QVTableViewEditor *editionView() const;
    // Hides the open editor and lets it go once the current call returns.
    void hideEditionView();
    // Ends or saves the open editor with an end character (see
    // QVTableViewEditor); true without one. Ending is guarded against
    // re-entry.
    bool terminateEditionView(char16_t character);
    bool saveEditionView(char16_t character);
    // Tells the delegate and the listeners that the selection changed.
    void noteSelectionDidChange() { tellSelectionDidChange(); }
    // Brings the open editor back to the focus (false without one); the
    // delayed form waits 0.1 s, after the click that refused to end it.
    bool makeEditorKeyWindow();
    void makeEditorKeyWindowLater();

    // --- the cursor (QVTableViewCursor.cpp): while the timer runs, every
    // 0.2 s the pointer over a hot square shows the crosshair, elsewhere
    // the table's own arrow again. The owner runs it while the table shows.
    static constexpr int kCursorTimerInterval = 200;
    void cursorTimerStart();
    void cursorTimerStop();
    void cursorTimerAction();
    bool cursorCrosshair() const { return mCursorCrosshair; }

signals:
    void selectionDidChange();
    // The visible rectangle moved or changed size.
    void visibleRectDidChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Tab and Backtab move the cell selection, not the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    friend class QVTableHeaderView;
    void updateScrollBars();
    void layoutHeader();
    void tellSelectionDidChange();
    void setSelectedColumns(QList<qint32> columns);
    qint32 rowsExtent() const;

    QVTableDataSource *mDataSource = nullptr;
    QVTableViewDelegate *mDelegate = nullptr;
    QPointer<QVTableView> mTableView;
    QPointer<QVTableView> mTableViewLocked;
    QPointer<QVTableView> mTableViewLock;
    QVTableHeaderView *mHeaderView = nullptr;
    int mMinimumHeaderHeight = 0;
    int mBottomMargin = 0;

    std::vector<std::unique_ptr<QVTableColumn>> mColumns;
    std::vector<qreal> mColumnLefts; // the left of every column, and the right of the last
    QSizeF mIntercellSpacing{1, 1};

    bool mHasRowTotal = false;
    quint32 mRowDelta = 0;
    bool mBorderDraw = false;
    bool mDrawingDisable = false;
    bool mDrawingSelectionDisable = false;
    mutable bool mDrawing = false;
    bool mColumnsTitleEditable = false;
    QRectF mMouseDraggingRect;
    bool mDragging = false;
    qint32 mDraggingRowDestination = -1;

    QVTableSelections mTableSelections;
    QList<qint32> mSelectedColumns; // ascending

    // editing
    bool endEditorsBeforeClick();
    void mouseDownCells(QMouseEvent *event, const QPointF &point);
    void finishBand(const QPointF &point);
    void selectWholeRow(qint32 row);
    QVTableViewEditingDelegate *mEditingDelegate = nullptr;
    QPointer<QVTableViewEditor> mEditionView;
    bool mTerminating = false;
    bool mBanding = false;
    QPointF mBandAnchor;
    Qt::KeyboardModifiers mBandModifiers;
    std::unique_ptr<QVTimer> mCursorTimer;
    bool mCursorCrosshair = false;
};
