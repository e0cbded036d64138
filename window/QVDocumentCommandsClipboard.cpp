// Copy, cut and paste between the tables and the clipboard: the headless
// document makes and reads the cells; this puts them on the clipboard, and
// the document window pastes them (a large paste behind the progress sheet,
// a refused one told). While a floating editor has the keyboard, the Edit
// menu's Cut, Copy, Paste, Clear and Select All work on its text instead,
// which is committed when the edit ends.
#include "window/QVCellsMimeData.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"

#include "document/QVListDocument.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditionView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>

namespace {

// The floating editor that has the window's keyboard, if any.
struct EditorWithKeyboard
{
    QVTableViewEditionView *cell = nullptr; // a cell's text
    QPlainTextEdit *title = nullptr;        // a column's title
    bool control = false;                   // a check box or stars
};

EditorWithKeyboard editorWithKeyboard(const QVDocument &document)
{
    EditorWithKeyboard found;
    const QWidget *focus = document.mainWindow().focusWidget();
    if (!focus)
        return found;
    for (QVTableView *table : {&document.tableView(), &document.tableViewLocked()}) {
        if (QVTableViewEditor *editor = table->editionView(); editor && editor->control() == focus) {
            found.cell = qobject_cast<QVTableViewEditionView *>(editor);
            found.control = !found.cell;
            return found;
        }
        if (QVColumnTitleEditor *editor = table->headerView()->headerEditionView();
            editor && editor->editionTextView() == focus) {
            found.title = editor->editionTextView();
            return found;
        }
    }
    return found;
}

void putOnClipboard(std::optional<QVClipboardContents> contents)
{
    if (contents)
        QGuiApplication::clipboard()->setMimeData(new QVCellsMimeData(std::move(*contents)));
}

QVClipboardContents clipboardContents()
{
    return QVCellsMimeData::contentsOf(QGuiApplication::clipboard()->mimeData());
}

} // namespace

void QVDocumentCommands::copy()
{
    mDocument.copyCells(putOnClipboard);
}

void QVDocumentCommands::cut()
{
    mDocument.cutCells(putOnClipboard);
}

void QVDocumentCommands::paste()
{
    mDocument.pasteCells(clipboardContents());
}

bool QVDocumentCommands::clipboardCanPaste() const
{
    return mDocument.listDocument().canPaste(clipboardContents());
}

void QVDocumentCommands::fillEditorTextState(QVMenuState &state) const
{
    const EditorWithKeyboard editor = editorWithKeyboard(mDocument);
    state.textEditorFocused = editor.cell || editor.title;
    state.controlEditorFocused = editor.control;
    if (editor.cell)
        state.textEditorHasSelection = editor.cell->textField().hasSelectedText();
    else if (editor.title)
        state.textEditorHasSelection = editor.title->textCursor().hasSelection();
}

bool QVDocumentCommands::performOnEditorText(QVMenuCommand command)
{
    using C = QVMenuCommand;
    if (command != C::Cut && command != C::Copy && command != C::Paste && command != C::Clear &&
        command != C::SelectAll)
        return false;
    const EditorWithKeyboard editor = editorWithKeyboard(mDocument);
    if (QVTableViewEditionView *cell = editor.cell) {
        QLineEdit &field = cell->textField();
        switch (command) {
        case C::Cut:
            cell->cutSelectedText();
            break;
        case C::Copy:
            field.copy();
            break;
        case C::Paste:
            field.paste();
            break;
        case C::Clear:
            cell->deleteSelectedText();
            break;
        default:
            field.selectAll();
            break;
        }
        return true;
    }
    if (QPlainTextEdit *title = editor.title) {
        switch (command) {
        case C::Cut:
            title->cut();
            break;
        case C::Copy:
            title->copy();
            break;
        case C::Paste:
            title->paste();
            break;
        case C::Clear: {
            QTextCursor cursor = title->textCursor();
            cursor.removeSelectedText();
            title->setTextCursor(cursor);
            break;
        }
        default:
            title->selectAll();
            break;
        }
        return true;
    }
    // A check box or stars have no text: validation leaves these items off.
    return editor.control;
}
