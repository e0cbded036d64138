/*
 * Runs the course of a cell's floating editor: it places the panel, gives the control the focus,
 * follows the cell and ends the edit. show() comes after a subclass has set its content; later
 * calls of adjustPosition() keep the panel over the cell or end the edit once too little of it is
 * in view. terminate() checks the value before telling the delegate, and a refusal brings the
 * focus back. The window's activation events dim the editor and revive it, with
 * mWindowHiddenOnResign telling which state holds.
 */
#include "table/QVTableViewEditor.h"

#include "controls/QV_Panel.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditingDelegate.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVTimers.h"

#include <QKeyEvent>
#include <QTimer>

using Command = QVTableViewEditingDelegate::Command;

QVTableViewEditor::QVTableViewEditor(QVTableView &table, qint32 row, qint32 column)
    : mTable(table), mRow(row), mColumn(column), mPanel(new QV_Panel(table.window())),
      mTableWindow(table.window())
{
    mPanel->setObjectName(QStringLiteral("QVTableViewEditionPanel"));
    mTableWindow->installEventFilter(this);
}

QVTableViewEditor::~QVTableViewEditor()
{
    // Both pointers are guarded: if the window has gone first, taking its child panel along, they
    // are null and nothing is freed twice.
    if (mTableWindow)
        mTableWindow->removeEventFilter(this);
    delete mPanel.data();
}

bool QVTableViewEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mTableWindow) {
        if (event->type() == QEvent::WindowDeactivate)
            tableWindowDidResignKey();
        else if (event->type() == QEvent::WindowActivate)
            tableWindowDidBecomeKey();
    }
    return QObject::eventFilter(watched, event);
}

void QVTableViewEditor::tableWindowDidResignKey()
{
    // A second deactivation in a row would save the selection again after the editor was dimmed,
    // so it is ignored.
    if (mWindowHiddenOnResign)
        return;
    saveSelectedRange();
    mWindowHiddenOnResign = true;
    setDimmed(true);
}

void QVTableViewEditor::tableWindowDidBecomeKey()
{
    if (!mWindowHiddenOnResign)
        return;
    mWindowHiddenOnResign = false;
    // After the activation: the window gives the focus back to its own
    // focus widget meanwhile.
    QVTimerFactory::current().singleShot(0, this, [this] { windowShow(); });
}

void QVTableViewEditor::windowShow()
{
    // The window may have lost the activation again before this delayed call runs; the editor then
    // stays dimmed until the next one.
    if (mWindowHiddenOnResign || !mPanel)
        return;
    setDimmed(false);
    makeEditorKeyWindow();
}

QVTableViewEditingDelegate *QVTableViewEditor::delegate() const
{
    return mTable.editingDelegate();
}

void QVTableViewEditor::setContentView(QWidget *view)
{
    mPanel->setContentView(view);
}

QRect QVTableViewEditor::cellRectInViewport() const
{
    const QRectF visible = mTable.visibleRect();
    return mTable.frameOfCellAtColumnRow(mColumn, mRow).translated(-visible.topLeft()).toAlignedRect();
}

// For a cell at (100, 40), 80 by 20 and not in the first column, thickness 1 both ways gives (99,
// 39), 81 by 21: left and top move out by one while right and bottom stay at 180 and 60. Thickness
// 4 gives (101, 41), 77 by 18, which draws all four sides in.
QRectF QVTableViewEditor::gridAdjustedRect(const QRectF &cell, int vertical, int horizontal, bool firstColumn)
{
    qreal x = cell.x(), y = cell.y(), width = cell.width(), height = cell.height();
    switch (vertical) {
    case 0:
        x -= 1;
        break;
    case 1:
        x -= 1;
        if (!firstColumn)
            width += 1;
        break;
    case 2:
        break;
    case 3:
        width -= 1;
        break;
    case 4:
        x += 1;
        width -= 3;
        break;
    case 5:
        x += 1;
        width -= 4;
        break;
    default: // 6 to 10
        if (!firstColumn) {
            x += 1;
            width -= 3;
        }
        break;
    }
    switch (horizontal) {
    case 0:
    case 1:
        y -= 1;
        height += 1;
        break;
    case 2:
        break;
    case 3:
        height -= 1;
        break;
    case 4:
        y += 1;
        height -= 2;
        break;
    case 5:
        y += 1;
        height -= 3;
        break;
    default: // 6 to 10
        break;
    }
    return QRectF(x, y, width, height);
}

QRect QVTableViewEditor::editorRectInViewport() const
{
    const QRectF visible = mTable.visibleRect();
    const QRectF cell = mTable.rectOfColumn(mColumn).intersected(mTable.rectOfRow(mRow));
    // The thicknesses as the style gives them: 0 for a line switched off,
    // 1 for a thickness out of 0 to 10.
    const QVTableStyle &style = mTable.tableStyle();
    return gridAdjustedRect(cell.translated(-visible.topLeft()), style.selectionVerticalGrid,
                            style.selectionHorizontalGrid, mColumn == 0)
        .toAlignedRect();
}

QRect QVTableViewEditor::panelRect(int extraWidth) const
{
    // An editor rectangle at (99, 39), 81 by 21, gives a panel at (98, 37), 85 by 25.
    return editorRectInViewport().adjusted(-1, -2, 3 + extraWidth, 2);
}

void QVTableViewEditor::show()
{
    mPanel->followRect(mTable.viewport(), [this] { return panelRect(); });
    mPanel->orderFront();
    adjustSize();
    makeEditorKeyWindow();
}

void QVTableViewEditor::makeEditorKeyWindow()
{
    mPanel->orderFront();
    mPanel->raise();
    if (QWidget *focus = control()) {
        focus->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
    // Restored last, so that the focus change cannot disturb the selection.
    restoreSelectedRange();
}

bool QVTableViewEditor::save(char16_t character)
{
    QVTableViewEditingDelegate *owner = delegate();
    return !owner || owner->tableViewEditActionSave(mTable, *this, character);
}

bool QVTableViewEditor::terminate(char16_t character)
{
    // Cancel skips the check, so a text the column refuses can still be abandoned.
    if (character != EndCancel && !isValid()) {
        QVBeep();
        makeEditorKeyWindow();
        return false;
    }
    if (QVTableViewEditingDelegate *owner = delegate())
        owner->tableViewEditActionTerminate(mTable, *this, character);
    else
        mTable.hideEditionView();
    return true;
}

void QVTableViewEditor::adjustPosition()
{
    if (mAdjusting || !mPanel)
        return;
    const QRect viewport = mTable.viewport()->rect();
    const QRect cell = cellRectInViewport().intersected(viewport);
    // A cell 100 wide with 14 points still in view ends the edit, with 15 it goes on; in height a
    // single point is enough.
    if (cell.width() >= kMinimumVisibleWidth && cell.height() > 0) {
        mPanel->updatePosition();
        return;
    }
    // The cell has gone out of view: the edit ends like any other, and a
    // value the column refuses keeps the editor open over the cell brought
    // back into view.
    // The scroll back waits for the scroll under way to finish: the tables
    // of the pair follow each other's scroll bars, and scrolling back from
    // inside that exchange would start it again.
    mAdjusting = true;
    // Ending the edit may destroy this editor, so members are touched afterwards only while the
    // guarded pointer holds.
    QPointer<QVTableViewEditor> alive(this);
    if (!terminate(EndNone) && alive) {
        QTimer::singleShot(0, this, [this] {
            mTable.scrollRowToVisible(mRow);
            mTable.scrollColumnToVisible(mColumn);
            mPanel->updatePosition();
            // Cleared only after the scrolling, during which a call of adjustPosition() would
            // otherwise try to end the edit again while the cell is still out of view.
            mAdjusting = false;
        });
        return;
    }
    if (alive)
        mAdjusting = false;
}

bool QVTableViewEditor::doCommand(int command, Qt::KeyboardModifiers modifiers)
{
    QVTableViewEditingDelegate *owner = delegate();
    // False leaves the key to the control, as for letters and digits, whose code is -1.
    if (command < 0 || !owner)
        return false;
    return owner->tableViewEditorDoCommand(mTable, *this, Command(command), modifiers);
}

int QVTableViewEditor::commandOfKey(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        return int(Command::Cancel);
    case Qt::Key_Up:
        return int(Command::MoveUp);
    case Qt::Key_Down:
        return int(Command::MoveDown);
    case Qt::Key_Left:
        return int(Command::MoveLeft);
    case Qt::Key_Right:
        return int(Command::MoveRight);
    case Qt::Key_Tab:
        // Shift+Tab can arrive as Tab with the modifier or as Backtab; both give the same command.
        return int(event.modifiers() & Qt::ShiftModifier ? Command::InsertBacktab : Command::InsertTab);
    case Qt::Key_Backtab:
        return int(Command::InsertBacktab);
    case Qt::Key_Return:
        return int(Command::InsertNewline);
    case Qt::Key_Enter:
        return int(Command::Enter);
    default:
        return -1;
    }
}
