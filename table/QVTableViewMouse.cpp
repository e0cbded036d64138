// The mouse in a table of the pair: a press ends the floating editors,
// then selects a single cell, a rectangle dragged out with a rubber band,
// whole rows by the hot squares, or extends and trims the rectangles with
// the modifiers (Ctrl stands for Command); a double click opens the
// editor; Alt-click toggles a check box.
#include "model/QVTableSelection.h"
#include "table/QVDataCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableView.h"
#include "table/QVTableViewDelegate.h"
#include "table/QVTableViewEditingDelegate.h"
#include "table/QVTableViewEditor.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVKeyState.h"

#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The Option test: Alt held, and not Shift, Meta and Ctrl all together.
bool optionTest()
{
    const Qt::KeyboardModifiers mods = QVKeyState::current().keyboardModifiers();
    const Qt::KeyboardModifiers others = Qt::ShiftModifier | Qt::MetaModifier | Qt::ControlModifier;
    return (mods & Qt::AltModifier) && (mods & others) != others;
}

// Takes its corners in any order, so a drag up or left works too: (10, 40) and (4, 10) give x 4, y
// 10, width 6, height 30. Width and height are never negative, and finishBand reads a zero in
// either as a click.
QRectF bandBetween(const QPointF &a, const QPointF &b)
{
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

} // namespace

// Returns true only when the press may go on to the cells. A read-only table, an inactive window
// and an edit that refuses to end each swallow the press.
bool QVTableView::endEditorsBeforeClick()
{
    // A read-only list: the click changes nothing, not even the focus.
    if (mEditingDelegate && mEditingDelegate->tableViewIsReadOnly(*this))
        return false;
    QWidget *frame = window();
    QVTableView *other = partner();
    // The open edit may belong to either table of the pair; this one is looked at first.
    QVTableView *editing = mEditionView ? this : (other && other->mEditionView ? other : nullptr);
    if (!frame->isActiveWindow()) {
        // The first click into an inactive window only activates it, and
        // gives the focus back to the edit left open there.
        frame->raise();
        frame->activateWindow();
        if (editing)
            editing->makeEditorKeyWindowLater();
        return false;
    }
    if (!editing || editing->terminateEditionView(QVTableViewEditor::EndNone))
        return true;
    // Refused: the editor takes the focus back, nothing else changes.
    editing->makeEditorKeyWindowLater();
    return false;
}

// Selects the row in both tables, each with a rectangle as wide as its own column count: row 4 of
// a table of 3 columns becomes QRect(0, 4, 3, 1).
void QVTableView::selectWholeRow(qint32 row)
{
    QVTableView *other = partner();
    {
        const bool saved = setDrawingDisable(true);
        deselectAll();
        if (other)
            other->deselectAll();
        // With Ctrl held the rectangles already there stay and the row joins them. The column
        // selection has gone in both cases, since the two kinds never stand together.
        if (!(QVKeyState::current().keyboardModifiers() & Qt::ControlModifier)) {
            removeAllSelections();
            if (other)
                other->removeAllSelections();
        }
        setDrawingDisable(saved);
    }
    mTableSelections.addSelection(QRect(0, row, numberOfColumns(), 1));
    setNeedsDisplay();
    tellSelectionDidChange();
    // A partner without columns is passed over, as its rectangle would have no width.
    if (other && other->numberOfColumns() > 0) {
        other->mTableSelections.addSelection(QRect(0, row, other->numberOfColumns(), 1));
        other->setNeedsDisplay();
        other->tellSelectionDidChange();
    }
    setFocus(Qt::MouseFocusReason);
}

void QVTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        if (!mEditingDelegate || !mEditingDelegate->tableViewIsReadOnly(*this))
            setFocus(Qt::MouseFocusReason);
        QVScrollView::mousePressEvent(event);
        return;
    }
    if (!endEditorsBeforeClick())
        return;
    // From the visible part to the whole table: y 30 with the visible part starting at 200 becomes
    // 230. The row and column lookups and the band all use these coordinates.
    const QPointF point = event->position() + visibleRect().topLeft();
    mouseDownCells(event, point);
}

// The order of the tests decides what a press means. Ctrl wins over Shift inside a rectangle, and
// both come before the hot square. What no branch takes, a plain press on a cell included, starts
// a band, and finishBand then makes the selection on release.
void QVTableView::mouseDownCells(QMouseEvent *event, const QPointF &point)
{
    const qint32 row = rowAtPoint(point), column = columnAtPoint(point);
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool command = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (row >= 0 && column >= 0) {
        const QVTableColumn *tableColumn = tableColumnAt(column);
        const QVDataCellPtr cell = tableColumn->dataCellForRow(*this, row);
        const bool check = cell && cell->kind() == QVDataCell::CheckBoxCell;
        const bool hot = !hotSquareAtPoint(point).isEmpty();
        QVTableSelectionPtr s = mTableSelections.selectionAtRowAtColumn(row, column);
        if (s && command) {
            setFocus(Qt::MouseFocusReason);
            // Measured before the rectangle goes. The pieces lie inside it, so repainting this
            // area is enough.
            const QRectF before = tableSelectionRect(*s);
            const QRect r = s->cells();
            std::vector<QRect> pieces;
            if (hot) {
                // Takes the row out of the rectangle.
                if (r.height() > 1) {
                    if (row == r.y())
                        pieces.push_back(QRect(r.x(), r.y() + 1, r.width(), r.height() - 1));
                    else if (row == r.bottom())
                        pieces.push_back(QRect(r.x(), r.y(), r.width(), r.height() - 1));
                    else {
                        // QRect::bottom() is the last row itself. Taking row 4 out of rows 2 to 6
                        // leaves 2 rows from row 2 and 6 - 4 = 2 rows from row 5.
                        pieces.push_back(QRect(r.x(), r.y(), r.width(), row - r.y()));
                        pieces.push_back(QRect(r.x(), row + 1, r.width(), r.bottom() - row));
                    }
                }
            } else if (r.width() == 1 && r.height() == 1) {
                // The cell alone goes.
            } else if (column == r.x() || column == r.right()) {
                // Only the cell goes, leaving up to three pieces: the edge column above it, the
                // same column below it, and the other columns at full height. With columns 1 to 3
                // and rows 2 to 5, a click on column 1, row 3 leaves 1 + 2 + 8 of the 12 cells.
                if (row > r.y())
                    pieces.push_back(QRect(column, r.y(), 1, row - r.y()));
                if (row < r.bottom())
                    pieces.push_back(QRect(column, row + 1, 1, r.bottom() - row));
                if (r.width() > 1)
                    pieces.push_back(column == r.x() ? QRect(r.x() + 1, r.y(), r.width() - 1, r.height())
                                                     : QRect(r.x(), r.y(), r.width() - 1, r.height()));
            } else {
                return; // an inner column: nothing else happens
            }
            // The old rectangle goes before its pieces are added, since they would otherwise lie
            // inside one still selected.
            mTableSelections.removeSelection(s.get());
            for (const QRect &piece : pieces)
                mTableSelections.addSelection(piece);
            setNeedsDisplayInRect(before);
            tellSelectionDidChange();
            return;
        }
        if (s && shift) {
            setFocus(Qt::MouseFocusReason);
            const QRectF before = tableSelectionRect(*s);
            const QRect r = s->cells();
            // The top left corner stays and the clicked cell becomes the bottom right one, so this
            // only trims: columns 1 to 4, rows 2 to 6, clicked at column 2, row 3, become 2
            // columns by 2 rows.
            s->setCells(QRect(r.x(), r.y(), column - r.x() + 1, row - r.y() + 1));
            displaySelectionsRect(before);
            tellSelectionDidChange();
            return;
        }
        if (s && check && optionTest()) {
            // Toggled in place: the keys stay where they were.
            if (mEditingDelegate)
                mEditingDelegate->tableViewToggleCheckCell(*this, column, row);
            return;
        }
        // Outside the rectangles, Shift stretches the last one, even when the press is on a hot
        // square. The test for an empty list also guards back() below.
        if (!s && shift && !mTableSelections.isEmpty()) {
            setFocus(Qt::MouseFocusReason);
            const QRectF before = tableSelectionRect(*mTableSelections.selections().back());
            mTableSelections.extendLastSelection(QPoint(column, row));
            displaySelectionsRect(before);
            tellSelectionDidChange();
            return;
        }
        if (hot) {
            selectWholeRow(row);
            return;
        }
        if (check && optionTest()) {
            // A box outside the selection is toggled, then it alone is
            // selected. The document, which keeps the selection the tables
            // show, is told; the focus stays where it was.
            if (!mEditingDelegate || !mEditingDelegate->tableViewToggleCheckCell(*this, column, row))
                return;
            // Reached only once the delegate has accepted the toggle; otherwise the selection
            // stays as it was.
            QVTableView *other = partner();
            const bool saved = setDrawingDisable(true);
            deselectAll();
            removeAllSelections();
            if (other) {
                other->deselectAll();
                other->removeAllSelections();
            }
            setDrawingDisable(saved);
            mTableSelections.addSelection(QRect(column, row, 1, 1));
            setNeedsDisplay();
            if (other)
                other->setNeedsDisplay();
            tellSelectionDidChange();
            return;
        }
    } else if (row >= 0 && column < 0 && !hotSquareAtPoint(point).isEmpty()) {
        selectWholeRow(row);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A band starts at the nearer edges of the cell clicked.
    QPointF anchor = point;
    if (column >= 0) {
        const QRectF c = rectOfColumn(column);
        // In a column from 100 to 180, a press at 130 anchors at 100 and one at 150 at 180; equal
        // distances go to the left. A drag to the right from near the right edge thus leaves the
        // pressed column out.
        anchor.setX(std::trunc(point.x() - c.left()) <= c.right() - point.x() ? c.left() : c.right());
    }
    if (row >= 0) {
        const QRectF r = rectOfRow(row);
        anchor.setY(std::trunc(point.y() - r.top()) <= r.bottom() - point.y() ? r.top() : r.bottom());
    }
    mBanding = true;
    mBandAnchor = anchor;
    // The modifiers of the press count to the end, whatever keys are let go during the drag.
    mBandModifiers = event->modifiers();
    setMouseDraggingRect(bandBetween(anchor, point));
}

void QVTableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!mBanding) {
        QVScrollView::mouseMoveEvent(event);
        return;
    }
    // Taken in table coordinates like the anchor, so the band stays tied to its first cell while
    // the table scrolls.
    const QPointF point = event->position() + visibleRect().topLeft();
    // Autoscroll toward the pointer.
    scrollRowToVisible(rowAtPoint(point));
    const qint32 column = columnAtPoint(point);
    if (column >= 0)
        scrollColumnToVisible(column);
    setMouseDraggingRect(bandBetween(mBandAnchor, point));
}

void QVTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mBanding) {
        QVScrollView::mouseReleaseEvent(event);
        return;
    }
    // Cleared first, because finishBand calls out to the delegate.
    mBanding = false;
    finishBand(event->position() + visibleRect().topLeft());
}

// Turns the band into one rectangle of cells, which replaces the selection or, with Ctrl, joins
// it. A band that meets no cell clears both tables.
void QVTableView::finishBand(const QPointF &point)
{
    const QRectF band = bandBetween(mBandAnchor, point);
    setMouseDraggingRect(QRectF());
    QVTableView *other = partner();
    // Columns met by the band narrowed by 2 points on each side, rows met by it.
    const QRectF narrowed = band.adjusted(2, 0, -2, 0);
    // Each pair is a first index and a count. A band from 100 to 181 is tested as 102 to 179, so a
    // slip of 1 point into the column starting at 180 does not count. A band 4 points wide or less
    // meets no column.
    auto [k0, nc] = narrowed.width() > 0 ? columnIndexesInRect(QRectF(narrowed.x(), 0, narrowed.width(), 1))
                                         : std::pair<qint32, qint32>{0, 0};
    auto [r0, nr] = band.height() > 0 ? rowsInRect(QRectF(0, band.y(), 1, band.height()))
                                      : std::pair<qint32, qint32>{0, 0};
    const qint32 column = columnAtPoint(point), row = rowAtPoint(point);
    const bool click = band.width() <= 0 || band.height() <= 0;
    if (click && column >= 0 && row >= 0) {
        // A click: the cell itself.
        const QRectF cell = rectOfColumn(column);
        // The same margin as for a band: a click within 4 points of a column edge picks no cell
        // and so clears the selection.
        if (point.x() - cell.left() > 4 && cell.right() - point.x() > 4) {
            k0 = column;
            nc = 1;
            r0 = row;
            nr = 1;
        }
    }
    if (nc <= 0 || nr <= 0) {
        const bool saved = setDrawingDisable(true);
        deselectAll();
        removeAllSelections();
        if (other) {
            other->deselectAll();
            other->removeAllSelections();
        }
        setDrawingDisable(saved);
        setNeedsDisplay();
        if (other)
            other->setNeedsDisplay();
        tellSelectionDidChange();
        return;
    }
    if (!click) {
        // Half rules: the last column or row counts once the band passes its middle.
        const QRectF lastColumn = rectOfColumn(k0 + nc - 1);
        // With a last column from 180 to 260, a band ending at 210 drops it and one ending at 230
        // keeps it. A single column or row is never dropped, so a short drag inside a cell still
        // selects it.
        if (nc > 1 && lastColumn.x() + lastColumn.width() / 2 > band.right())
            --nc;
        const QRectF lastRow = rectOfRow(r0 + nr - 1);
        if (nr > 1 && lastRow.y() + lastRow.height() / 2 > band.bottom())
            --nr;
    }
    if (click && (mBandModifiers & Qt::ShiftModifier) && !mTableSelections.isEmpty() && column >= 0 &&
        row >= 0) {
        mTableSelections.extendLastSelection(QPoint(column, row));
    } else {
        if (!(mBandModifiers & Qt::ControlModifier)) {
            removeAllSelections();
            if (other)
                other->removeAllSelections();
        }
        mTableSelections.addSelection(QRect(k0, r0, nc, nr));
    }
    // The columns go once the new rectangle is in place, so a delegate told by deselectAll already
    // finds the cells.
    const bool saved = setDrawingDisable(true);
    deselectAll();
    if (other)
        other->deselectAll();
    setDrawingDisable(saved);
    setNeedsDisplay();
    if (other) {
        other->setNeedsDisplay();
        // A partner still holding rectangles, kept by Ctrl, has no cell change to report.
        if (other->mTableSelections.isEmpty())
            other->tellSelectionDidChange();
    }
    setFocus(Qt::MouseFocusReason);
    tellSelectionDidChange();
}

void QVTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (mEditingDelegate && mEditingDelegate->tableViewIsReadOnly(*this))
        return;
    const QPointF point = event->position() + visibleRect().topLeft();
    const qint32 row = rowAtPoint(point), column = columnAtPoint(point);
    const QVTableColumn *tableColumn = tableColumnAt(column);
    if (row < 0 || !tableColumn)
        return;
    const QVDataCellPtr cell = tableColumn->dataCellForRow(*this, row);
    // Qt sends the double click in place of the second press, so the box is toggled here again and
    // two quick Alt-clicks count as two.
    if (cell && cell->kind() == QVDataCell::CheckBoxCell && optionTest()) {
        if (mEditingDelegate)
            mEditingDelegate->tableViewToggleCheckCell(*this, column, row);
        return;
    }
    // Without a delegate, or when it refuses the edit, there is only the beep.
    if (mDelegate && mDelegate->tableViewShouldEditTableColumnRow(*this, *tableColumn, row))
        editColumnRow(column, row, nullptr, true);
    else
        QVBeep();
}
