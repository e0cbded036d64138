#pragma once
// What a table asks of the one that edits its list (the document): the keys
// the table hands over when no editor is open, the commands of an open
// floating editor (ending it, moving to another cell), the values an editor
// hands over, and the column texts that completion offers. The table itself
// only hosts the editors: it opens them over a cell, keeps them while they
// are open and lets them go.

#include <Qt>
#include <QtGlobal>

class QKeyEvent;
class QVCompletionIndex;
class QVTableView;
class QVTableViewEditor;

class QVTableViewEditingDelegate
{
public:
    // The commands an editor's keys stand for.
    enum class Command
    {
        Cancel,        // Escape
        MoveUp,        // Up arrow
        MoveDown,      // Down arrow
        MoveLeft,      // Left arrow at the start of the text
        MoveRight,     // Right arrow at the end of the text
        InsertTab,     // Tab
        InsertBacktab, // Shift-Tab
        InsertNewline, // Return (Shift-Return goes up)
        Enter,         // Enter of the keypad
        MoveToBeginningOfDocument,
        MoveToEndOfDocument
    };

    virtual ~QVTableViewEditingDelegate() = default;

    // A key that the table does not keep for itself (arrows, Tab, Backtab,
    // Return, Enter, Delete, printable characters); true when taken.
    virtual bool tableViewKeyDown(QVTableView &table, QKeyEvent *event) = 0;
    // A command of an open editor of `table`; true when handled (the editor
    // then does nothing more with the key).
    virtual bool tableViewEditorDoCommand(QVTableView &table, QVTableViewEditor &editor, Command command,
                                          Qt::KeyboardModifiers modifiers) = 0;
    // The editor hands its value over and stays open (a save of the
    // document); false when it could not.
    virtual bool tableViewEditActionSave(QVTableView &table, QVTableViewEditor &editor,
                                         char16_t character) = 0;
    // The edit ends with `character` (see QVTableViewEditor): the delegate
    // reads the value, lets the table hide the editor and commits what is to
    // be committed. The editor stays readable until this returns.
    virtual void tableViewEditActionTerminate(QVTableView &table, QVTableViewEditor &editor,
                                              char16_t character) = 0;
    // The texts completion offers for a column of `table`; null for none.
    virtual const QVCompletionIndex *tableViewCompletionIndex(QVTableView &table, qint32 column)
    {
        (void)table;
        (void)column;
        return nullptr;
    }
    // A read-only list (a template's preview): its tables ignore the mouse.
    virtual bool tableViewIsReadOnly(const QVTableView &table) const
    {
        (void)table;
        return false;
    }
    // An editor refused text that would make its own longer than a cell
    // holds (`length` characters, past `most`): the delegate tells the
    // person why, the editor has beeped and kept its text.
    virtual void tableViewEditorRefusedLongText(QVTableView &table, QVTableViewEditor &editor,
                                                qsizetype length, qsizetype most)
    {
        (void)table;
        (void)editor;
        (void)length;
        (void)most;
    }
    // Toggles the cell's check box when it may be edited, else beeps;
    // whether it was toggled.
    virtual bool tableViewToggleCheckCell(QVTableView &table, qint32 column, qint32 row) = 0;
};
