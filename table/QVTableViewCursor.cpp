// The cursor over the table: a crosshair over the hot squares, the row
// handles at the bottom left of every cell, so that the user sees where a
// click selects the whole row. A timer looks where the pointer is rather
// than the table following every move, so the cursor is also right when
// the rows scroll under a pointer that stays still.
#include "table/QVTableView.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVTimers.h"

void QVTableView::cursorTimerStart()
{
    cursorTimerStop();
    mCursorTimer = QVTimerFactory::current().createTimer(true, [this] { cursorTimerAction(); });
    mCursorTimer->start(kCursorTimerInterval);
}

void QVTableView::cursorTimerStop()
{
    mCursorTimer.reset();
}

void QVTableView::cursorTimerAction()
{
    QWidget *frame = window();
    if (!frame->isActiveWindow() || numberOfColumns() == 0)
        return;
    const QPoint pointer = QVKeyState::current().cursorPosition();
    const QWidget *under = frame->childAt(frame->mapFromGlobal(pointer));
    bool crosshair = false;
    if (under == viewport()) {
        const QPointF point = QPointF(viewport()->mapFromGlobal(pointer)) + visibleRect().topLeft();
        crosshair = !hotSquareAtPoint(point).isEmpty();
    }
    if (crosshair) {
        if (!mCursorCrosshair)
            viewport()->setCursor(Qt::CrossCursor);
        mCursorCrosshair = true;
    } else if (mCursorCrosshair) {
        // The table's own cursor, the arrow, comes back; a cursor is the
        // widget's own, so the views around keep theirs (the split view's
        // divider keeps its resize cursor).
        viewport()->unsetCursor();
        mCursorCrosshair = false;
    }
}
