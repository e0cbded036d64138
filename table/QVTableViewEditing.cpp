// The table as host of the floating cell editors, and its keyboard: the
// keys the table keeps (Home, End) and those it hands to its editing
// delegate (moves, Return, Enter, Delete and typed characters).
#include "table/QVDataCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditingDelegate.h"
#include "table/QVTableViewEditionView.h"
#include "table/QVTableViewEditionViewCheck.h"
#include "values/gui/QVTimers.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

QVTableViewEditor *QVTableView::editionView() const
{
    return mEditionView.data();
}

bool QVTableView::editColumnRow(qint32 column, qint32 row, QKeyEvent *event, bool select)
{
    Q_UNUSED(select); // the text editor always starts with its whole text selected
    const QVTableColumn *tableColumn = tableColumnAt(column);
    if (!tableColumn || row < 0 || row >= numberOfRows())
        return false;
    if (mEditionView && !terminateEditionView(QVTableViewEditor::EndNone))
        return false;
    scrollRowToVisible(row);
    scrollColumnToVisible(column);
    const QVDataCellPtr cell = tableColumn->dataCellForRow(*this, row);
    QVTableViewEditor *editor = nullptr;
    switch (cell ? cell->kind() : QVDataCell::TextCell) {
    case QVDataCell::CheckBoxCell:
        editor = new QVTableViewEditionViewCheck(*this, row, column);
        break;
    case QVDataCell::ScoreCell:
        editor = new QVTableViewEditionViewScore(*this, row, column);
        break;
    case QVDataCell::TextCell:
        editor = new QVTableViewEditionView(*this, row, column);
        break;
    }
    mEditionView = editor;
    // The panel follows the cell; the edit ends when the cell leaves the view.
    connect(this, &QVTableView::visibleRectDidChange, editor, &QVTableViewEditor::adjustPosition);
    editor->show();
    if (event)
        editor->keyDown(event);
    return true;
}

void QVTableView::hideEditionView()
{
    QVTableViewEditor *editor = mEditionView.data();
    if (!editor)
        return;
    mEditionView = nullptr;
    disconnect(this, nullptr, editor, nullptr);
    const bool hadFocus = editor->control() && editor->control()->hasFocus();
    editor->panel().orderOut();
    // Whoever ended the edit may still be reading the editor.
    editor->deleteLater();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

bool QVTableView::terminateEditionView(char16_t character)
{
    if (!mEditionView)
        return true;
    // Asked again while its editor is ending (the end moves the focus,
    // which asks here): no, for the editor may yet refuse its value, and
    // whoever asks keeps off it until it has.
    if (mTerminating)
        return false;
    mTerminating = true;
    const bool ended = mEditionView->terminate(character);
    mTerminating = false;
    return ended;
}

bool QVTableView::saveEditionView(char16_t character)
{
    return !mEditionView || mEditionView->save(character);
}

bool QVTableView::makeEditorKeyWindow()
{
    if (!mEditionView)
        return false;
    mEditionView->makeEditorKeyWindow();
    return true;
}

void QVTableView::makeEditorKeyWindowLater()
{
    // After the click or key that was refused has been handled, so that it
    // does not take the focus away again.
    QPointer<QVTableViewEditor> editor = mEditionView;
    QVTimerFactory::current().singleShot(100, this, [editor] {
        if (editor)
            editor->makeEditorKeyWindow();
    });
}

// ---- keyboard

namespace {

// Any printable character starts an edit, whatever its script.
bool isPrintable(const QString &text)
{
    return !text.isEmpty() && (text.at(0).isPrint() || text.at(0).isSurrogate()) && text.at(0) != QChar(0x7f);
}

} // namespace

void QVTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        scrollRowToVisible(0);
        return;
    case Qt::Key_End:
        scrollRowToVisible(numberOfRows() - 1);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Without a selection in this table, Tab is the window's.
        if (mTableSelections.isEmpty() && mSelectedColumns.isEmpty()) {
            QVScrollView::keyPressEvent(event);
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        break;
    default:
        // A combination with Ctrl or Meta is a menu's key equivalent.
        if ((event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || !isPrintable(event->text())) {
            QVScrollView::keyPressEvent(event);
            return;
        }
    }
    if (!mEditingDelegate || !mEditingDelegate->tableViewKeyDown(*this, event))
        QVScrollView::keyPressEvent(event);
}

void QVTableView::inputMethodEvent(QInputMethodEvent *event)
{
    // Text composed through an input method starts an edit like a typed
    // character: the table hands it over as a key carrying that text.
    const QString text = event->commitString();
    if (!text.isEmpty() && mEditingDelegate) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        mEditingDelegate->tableViewKeyDown(*this, &key);
        event->accept();
        return;
    }
    QVScrollView::inputMethodEvent(event);
}
