/*
 * Keeps a table's geometry and turns it into scroll ranges, hit tests, repaint marks and painting.
 * mColumnLefts holds the column edges that tile() rebuilds, while row positions are asked of the
 * data source each time, so a change of columns must go through tile() and a change of rows
 * through noteNumberOfRowsChanged(). Both then refresh the scroll bars, the header and the
 * display. The scroll bar values are the origin of the visible rectangle, which ties table
 * coordinates to viewport pixels. Marking calls convert a table rectangle to the viewport and
 * leave the painting to a later paintEvent, which hands the dirty part to QVTableDrawing.
 */
#include "table/QVTableView.h"

#include "table/QVTableColumn.h"
#include "table/QVTableCornerView.h"
#include "table/QVTableDataSource.h"
#include "table/QVTableDrawing.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableStyle.h"
#include "table/QVTableViewEditor.h"
#include "values/gui/QVTimers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

QVTableView::QVTableView(QWidget *parent) : QVScrollView(parent)
{
    // The header view and the first column edge must exist before any layout runs: layoutHeader()
    // uses the one, and updateScrollBars() reads the last entry of the other even when there are
    // no columns.
    mHeaderView = new QVTableHeaderView(this);
    mColumnLefts.push_back(0);
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before a paint event, so the drawing has to cover the dirty
    // rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    // A press takes the keys itself (QVTableViewMouse): an Alt-click on a
    // check box leaves them where they were, and so does a click in a
    // read-only list.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // By the time this signal is sent the scroll bars hold their new values, so the selection is
    // marked at its new place.
    connect(this, &QVScrollView::horizontallyScrolled, this, &QVTableView::displaySelections);
    layoutHeader();
}

QVTableView::~QVTableView()
{
    // Deleted here, while the table's members still exist. The guarded pointer is null if the
    // editor has already gone, and deleting null does nothing.
    delete mEditionView.data();
}

void QVTableView::setDataSource(QVTableDataSource *source)
{
    // The source is kept as a plain pointer and never deleted here, so it must outlive its use by
    // the table or be replaced first.
    mDataSource = source;
    reloadData();
}

const QVTableStyle &QVTableView::tableStyle() const
{
    // Static, so that the returned reference stays valid after the call; tables without a source
    // share it.
    static const QVTableStyle plain;
    return mDataSource ? mDataSource->tableStyleOfTableView(*this) : plain;
}

QVTableView *QVTableView::partner() const
{
    // The main table is the one whose main link points to itself. The links are guarded pointers,
    // so a partner that has been destroyed reads as null and callers must test for it.
    return mTableView == this ? mTableViewLocked.data() : mTableView.data();
}

QVTableView *QVTableView::lockPartner() const
{
    return mTableViewLock == this ? mTableView.data() : mTableViewLock.data();
}

void QVTableView::setBorderDraw(bool draw)
{
    mBorderDraw = draw;
    setNeedsDisplay();
}

bool QVTableView::setDrawingDisable(bool disable)
{
    // Handing back the old value lets nested callers restore it. Marks made while the flag is set
    // are dropped, not saved up, so whoever clears it must call setNeedsDisplay() to show the
    // changes made meanwhile.
    const bool previous = mDrawingDisable;
    mDrawingDisable = disable;
    return previous;
}

void QVTableView::setColumnsTitleEditable(bool editable)
{
    mColumnsTitleEditable = editable;
    mHeaderView->update();
    mHeaderView->cornerView()->setColumnsTitleEditable(editable);
}

void QVTableView::setMouseDraggingRect(const QRectF &rect)
{
    // The old band is marked before it is replaced, otherwise it would stay on screen. The margin
    // of 4 takes in what is drawn around its edge.
    setNeedsDisplayInRect(mMouseDraggingRect.adjusted(-4, -4, 4, 4));
    mMouseDraggingRect = rect;
    setNeedsDisplayInRect(rect.adjusted(-4, -4, 4, 4));
}

void QVTableView::setDraggingRowDestination(bool dragging, qint32 row)
{
    const auto markRow = [this](qint32 r) {
        if (r >= 0)
            setNeedsDisplayInRect(rectOfRow(r).adjusted(0, -2, 0, 2));
    };
    // Marks the row that loses the insertion mark, then below the row that gains it. The 2 extra
    // units above and below cover a mark lying on the row's edge.
    markRow(mDraggingRowDestination);
    mDragging = dragging;
    mDraggingRowDestination = dragging ? row : -1;
    markRow(mDraggingRowDestination);
}

// --- columns

QVTableColumn *QVTableView::tableColumnAt(qint32 column) const
{
    return column >= 0 && column < numberOfColumns() ? mColumns[size_t(column)].get() : nullptr;
}

void QVTableView::addTableColumn(std::unique_ptr<QVTableColumn> column)
{
    // The table takes ownership, and the column learns its table before tile() asks for its width.
    column->setTableView(this);
    mColumns.push_back(std::move(column));
    tile();
}

void QVTableView::removeAllTableColumns()
{
    mColumns.clear();
    // Selected columns are held as indexes, which would point at columns that no longer exist. No
    // selection signal is sent here.
    mSelectedColumns.clear();
    tile();
}

void QVTableView::tile()
{
    // The list has one entry more than there are columns. Widths 50 and 30 with a spacing of 1
    // give 0, 51 and 82, where 82 is the full width. It must be complete before updateScrollBars()
    // reads its last entry.
    mColumnLefts.assign(1, 0);
    for (const auto &column : mColumns)
        mColumnLefts.push_back(mColumnLefts.back() + column->width() + mIntercellSpacing.width());
    updateScrollBars();
    layoutHeader();
    setNeedsDisplay();
}

void QVTableView::numberOfColumnsDidChange()
{
    tile();
    mHeaderView->cornerView()->numberOfTableColumnsDidChange();
}

void QVTableView::setIntercellSpacing(const QSizeF &spacing)
{
    mIntercellSpacing = spacing;
    tile();
}

// --- rows

qint32 QVTableView::numberOfRows() const
{
    // A negative count from the source is taken as no rows.
    return mDataSource ? std::max(0, mDataSource->numberOfRowsInTableView(*this)) : 0;
}

void QVTableView::reloadData()
{
    noteNumberOfRowsChanged();
}

void QVTableView::noteNumberOfRowsChanged()
{
    updateScrollBars();
    layoutHeader();
    setNeedsDisplay();
}

qint32 QVTableView::rowsExtent() const
{
    if (!mDataSource || numberOfRows() == 0)
        return 0;
    // Rounded up so that a fraction of the last row can still be scrolled into view.
    return qint32(std::ceil(mDataSource->rowGeometryOfTableView(*this).totalHeight()));
}

void QVTableView::updateScrollBars()
{
    const QSize view = viewport()->size();
    const qint32 columnsWidth = qint32(std::ceil(mColumnLefts.back()));
    // The range is what does not fit: columns 820 wide in a viewport of 500 scroll from 0 to 320,
    // and columns that fit give 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, columnsWidth - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, rowsExtent() - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    const QVTableDataSource *source = mDataSource;
    // One vertical step is the pitch of the first row, or 18 while there are no rows, and at least
    // 1 after rounding.
    const qreal pitch =
        source && numberOfRows() > 0 ? source->rowGeometryOfTableView(*this).pitchOfRow(0) : 18;
    verticalScrollBar()->setSingleStep(std::max(1, int(std::lround(pitch))));
}

int QVTableView::preferredHeaderHeight() const
{
    return mHeaderView->preferredHeight();
}

int QVTableView::headerHeight() const
{
    return std::max(mMinimumHeaderHeight, preferredHeaderHeight());
}

void QVTableView::setMinimumHeaderHeight(int height)
{
    mMinimumHeaderHeight = height;
    layoutHeader();
}

void QVTableView::setBottomMargin(int margin)
{
    mBottomMargin = margin;
    // The margin changes the viewport's height, which updateScrollBars() measures, so the layout
    // comes first.
    layoutHeader();
    updateScrollBars();
}

void QVTableView::layoutHeader()
{
    const int height = headerHeight();
    // The top margin opens the strip in which the header sits. The viewport geometry is read after
    // the margins are set because they move it; the header then ends where the viewport begins.
    setViewportMargins(0, height, 0, mBottomMargin);
    const QRect view = viewport()->geometry();
    mHeaderView->setGeometry(view.x(), view.y() - height, view.width(), height);
    mHeaderView->update();
}

// --- geometry

QRectF QVTableView::visibleRect() const
{
    return QRectF(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                  viewport()->height());
}

QSizeF QVTableView::frameSize() const
{
    return QSizeF(std::max<qreal>(mColumnLefts.back(), viewport()->width()),
                  std::max<qreal>(rowsExtent(), viewport()->height()));
}

QRectF QVTableView::rectOfRow(qint32 row) const
{
    if (!mDataSource || row < 0 || row >= numberOfRows())
        return QRectF();
    const QVTableRowGeometry &rows = mDataSource->rowGeometryOfTableView(*this);
    const QRectF visible = visibleRect();
    // The rectangle follows the horizontal scroll, so intersecting it with a column cuts the cell
    // at the visible edges. With 100 to 300 visible, a column from 80 to 160 gives a cell from 100
    // to 160, and a column scrolled out of view gives an empty one.
    return QRectF(visible.x(), rows.topOfRow(quint32(row)), visible.width(), rows.pitchOfRow(quint32(row)));
}

QRectF QVTableView::rectOfColumn(qint32 column) const
{
    if (column < 0 || column >= numberOfColumns())
        return QRectF();
    // The right edge is the next entry of the list, which the extra last entry provides for the
    // last column too.
    const qreal left = mColumnLefts[size_t(column)];
    return QRectF(left, 0, mColumnLefts[size_t(column) + 1] - left, frameSize().height());
}

std::pair<qint32, qint32> QVTableView::rowsInRect(const QRectF &rect) const
{
    if (!mDataSource || numberOfRows() == 0 || rect.isEmpty())
        return {0, 0};
    return mDataSource->rowGeometryOfTableView(*this).rowsInRange(rect.top(), rect.bottom());
}

std::pair<qint32, qint32> QVTableView::columnIndexesInRect(const QRectF &rect) const
{
    if (mColumns.empty() || rect.isEmpty())
        return {0, 0};
    // Columns whose [left, right) meets [rect.left, rect.right).
    const auto first = std::upper_bound(mColumnLefts.begin() + 1, mColumnLefts.end(), rect.left());
    const auto end = std::lower_bound(mColumnLefts.begin(), mColumnLefts.end() - 1, rect.right());
    const qint32 from = qint32(first - (mColumnLefts.begin() + 1));
    const qint32 to = qint32(end - mColumnLefts.begin()); // exclusive
    if (from >= numberOfColumns() || to <= from)
        return {0, 0};
    return {from, to - from};
}

qint32 QVTableView::rowAtPoint(const QPointF &point) const
{
    if (!mDataSource)
        return -1;
    return mDataSource->rowGeometryOfTableView(*this).rowAtY(point.y());
}

qint32 QVTableView::columnAtPoint(const QPointF &point) const
{
    if (mColumns.empty() || point.x() < 0 || point.x() >= mColumnLefts.back())
        return -1;
    // Finds the first edge beyond the point and steps back one: with edges 0, 51 and 82, x = 51 is
    // in column 1. The check above keeps the result in range, and the spacing counts to the column
    // on its left.
    return qint32(std::upper_bound(mColumnLefts.begin(), mColumnLefts.end(), point.x()) -
                  mColumnLefts.begin()) -
           1;
}

QRectF QVTableView::frameOfCellAtColumnRow(qint32 column, qint32 row) const
{
    const QRectF cell = rectOfColumn(column).intersected(rectOfRow(row));
    if (cell.isEmpty())
        return QRectF();
    // An odd spacing leaves its larger part at the right and bottom. A spacing of 1 gives an
    // offset of 0, so the frame starts at the cell's corner and is 1 smaller; a spacing of 3
    // leaves 1 before and 2 after.
    const qreal dx = std::floor(mIntercellSpacing.width() / 2);
    const qreal dy = std::floor(mIntercellSpacing.height() / 2);
    return QRectF(cell.x() + dx, cell.y() + dy, cell.width() - mIntercellSpacing.width(),
                  cell.height() - mIntercellSpacing.height());
}

QRectF QVTableView::rowsArea() const
{
    const qint32 rows = numberOfRows();
    if (rows == 0)
        return QRectF();
    return rectOfRow(0).united(rectOfRow(rows - 1));
}

QRectF QVTableView::columnsArea() const
{
    if (mColumns.empty())
        return QRectF();
    return rectOfColumn(0).united(rectOfColumn(numberOfColumns() - 1));
}

QRectF QVTableView::contentRect() const
{
    return rowsArea().intersected(columnsArea());
}

bool QVTableView::isRowVisible(qint32 row) const
{
    // A row that is only partly in view counts as visible. A count of 0 makes the test false for
    // any row.
    const auto [first, count] = rowsInRect(visibleRect());
    return row >= first && row < first + count;
}

QVTableTrackingRects QVTableView::trackingRectsInRect(const QRectF &rect) const
{
    QVTableTrackingRects squares;
    const auto [firstRow, rows] = rowsInRect(rect);
    const auto [firstColumn, columns] = columnIndexesInRect(rect);
    for (qint32 r = firstRow; r < firstRow + rows; ++r) {
        const QRectF row = rectOfRow(r);
        for (qint32 c = firstColumn; c < firstColumn + columns; ++c) {
            const QRectF cell = rectOfColumn(c).intersected(row);
            squares.addTrackingRectInTrackingRectTag(
                QRectF(cell.x(), cell.bottom() - kHotSquare, kHotSquare, kHotSquare), r);
        }
    }
    return squares;
}

QRectF QVTableView::hotSquareAtPoint(const QPointF &point) const
{
    const qint32 row = rowAtPoint(point), column = columnAtPoint(point);
    if (row < 0 || column < 0)
        return QRectF();
    const QRectF cell = rectOfColumn(column).intersected(rectOfRow(row));
    const QRectF square(cell.x(), cell.bottom() - kHotSquare, kHotSquare, kHotSquare);
    // QRectF::contains counts the edges as inside, so a point exactly 10 from the cell's left is
    // still in the square here, whereas trackingRectAtPoint leaves that edge out.
    return square.contains(point) ? square : QRectF();
}

QRectF QVTableView::tableSelectionsRect(const QVTableSelections &selections) const
{
    return tableSelectionRect(QVTableSelection(selections.cells()));
}

QRectF QVTableView::tableSelectionRect(const QVTableSelection &selection) const
{
    const QRect cells = selection.cells();
    if (cells.width() <= 0 || cells.height() <= 0)
        return QRectF();
    // The last cell is start plus length minus one, so columns 1 and 2 come from x = 1 and width
    // 2; the check above rules out a length of zero. The row rectangles span the visible width,
    // which limits the area to it.
    const QRectF columns = rectOfColumn(cells.x()).united(rectOfColumn(cells.x() + cells.width() - 1));
    const QRectF rows = rectOfRow(cells.y()).united(rectOfRow(cells.y() + cells.height() - 1));
    const QRectF area = columns.intersected(rows);
    if (area.isEmpty())
        return QRectF();
    // Room for the frame and its shadow.
    return area.adjusted(-5, -5, 7, 7);
}

// --- scrolling

namespace {

// Scrolls the least that shows [start, end) in the visible span.
void scrollToShow(QScrollBar *bar, qreal start, qreal end, qreal visibleStart, qreal visibleLength)
{
    // With 100 to 300 visible, a row from 290 to 310 sets the bar to 110, and a row from 90 to 110
    // sets it to 90. A span already in view moves nothing. Rounding goes outward so that no
    // fraction of the edge stays hidden.
    if (start < visibleStart)
        bar->setValue(int(std::floor(start)));
    else if (end > visibleStart + visibleLength)
        bar->setValue(int(std::ceil(end - visibleLength)));
}

} // namespace

void QVTableView::scrollRowToVisible(qint32 row)
{
    const QRectF rect = rectOfRow(row);
    const QRectF visible = visibleRect();
    if (!rect.isEmpty())
        scrollToShow(verticalScrollBar(), rect.top(), rect.bottom(), visible.top(), visible.height());
}

void QVTableView::scrollColumnToVisible(qint32 column)
{
    const QRectF rect = rectOfColumn(column);
    const QRectF visible = visibleRect();
    if (!rect.isEmpty())
        scrollToShow(horizontalScrollBar(), rect.left(), rect.right(), visible.left(), visible.width());
}

bool QVTableView::copiesOnScroll() const
{
    // Settles two cases at once: with the border drawn the answer is no, whatever the source;
    // otherwise a table without a source may copy.
    if (mBorderDraw || !mDataSource)
        return !mBorderDraw;
    if (!mDataSource->backgroundImageOfTableView(*this).isNull())
        return false;
    return !tableStyle().unselectedTint;
}

void QVTableView::scrollContentsBy(int dx, int dy)
{
    if (copiesOnScroll())
        viewport()->scroll(dx, dy);
    else
        viewport()->update();
    // The titles move sideways with the columns but stay put in a vertical scroll.
    if (dx != 0) {
        mHeaderView->update();
        emit horizontallyScrolled();
    }
    emit visibleRectDidChange();
}

void QVTableView::resizeEvent(QResizeEvent *event)
{
    QVScrollView::resizeEvent(event);
    updateScrollBars();
    layoutHeader();
    // Sent last, so that listeners find the scroll ranges and the header already updated.
    emit visibleRectDidChange();
}

// --- marking

void QVTableView::setNeedsDisplay()
{
    if (mDrawingDisable)
        return;
    viewport()->update();
    mHeaderView->update();
}

void QVTableView::setNeedsDisplayInRect(const QRectF &rect)
{
    if (mDrawingDisable || rect.isEmpty())
        return;
    const QRectF visible = visibleRect();
    // Clips to the visible part and moves it to viewport coordinates: with the origin at (100,
    // 40), a rectangle at (120, 50) lands at (20, 10). Rounding outward keeps partly covered
    // pixels in the mark.
    const QRect area = rect.intersected(visible).translated(-visible.topLeft()).toAlignedRect();
    if (!area.isEmpty())
        viewport()->update(area);
}

void QVTableView::displaySelectionRectInDrawSelection(const QVTableSelection &selection, bool drawSelection)
{
    const QRectF rect = tableSelectionRect(selection);
    if (rect.isEmpty())
        return;
    const bool previous = mDrawingSelectionDisable;
    mDrawingSelectionDisable = !drawSelection;
    setNeedsDisplayInRect(rect);
    mDrawingSelectionDisable = previous;
}

void QVTableView::displaySelectionRect(const QVTableSelection &selection)
{
    setNeedsDisplayInRect(tableSelectionRect(selection));
}

void QVTableView::displaySelectionsRect()
{
    setNeedsDisplayInRect(tableSelectionsRect());
}

void QVTableView::displaySelectionsRect(const QRectF &rect)
{
    QRectF area = tableSelectionsRect();
    if (area.isEmpty())
        return;
    if (!rect.isEmpty())
        area = area.united(rect);
    setNeedsDisplayInRect(area);
}

void QVTableView::displaySelections()
{
    // Selected columns come first: their area is worked out from the column indexes, since they
    // are not stored among the cell rectangles.
    if (!mSelectedColumns.isEmpty())
        setNeedsDisplayInRect(tableSelectionsRect(tableSelectionsFromSelectedColumns()));
    else
        displaySelectionsRect();
}

// --- painting

void QVTableView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRectF visible = visibleRect();
    // The painter is shifted by minus the scroll origin so that the drawing can use table
    // coordinates; the dirty rectangle arrives in viewport coordinates and is shifted the opposite
    // way to match.
    painter.translate(-visible.topLeft());
    drawRect(painter, QRectF(event->rect()).translated(visible.topLeft()));
}

void QVTableView::drawRect(QPainter &painter, const QRectF &dirty) const
{
    if (mDrawingDisable)
        return;
    // Raised just for the length of the drawing call, where isDrawing() reports it; the member is
    // mutable because this method is const.
    mDrawing = true;
    QVTableDrawing::drawRect(painter, *this, tableStyle(), dirty);
    mDrawing = false;
}
