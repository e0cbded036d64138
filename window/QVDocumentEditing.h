#pragma once
// The document as the editor of its grid: the keys of the pair of tables
// (moving the cell selection over the locked and main tables as one grid,
// whole rows and whole columns, any other selection moved as one: a single
// column or row of cells passing an edge comes in at the other, a block
// loses what passes the edge and is split between the tables where it
// spans both; opening the floating editors, appending a row with Return
// at the end of the list), the commands of an open editor
// (ending, cancelling, moving to another cell, Return going down the rows
// and on into a new row after the last, Shift+Return going up),
// the values editors hand over (committed on the headless document, which
// registers the undo), the check-box toggle of the mouse, and the texts
// completion offers, one sorted set of distinct texts per column kept up
// to date as cells are committed.
//
// Grid order: on every row the locked table's columns come before the
// main table's; after the last column of a row comes the first column of
// the next row. A table without columns is skipped.
//
// It is the editing gate of the document: every command first ends the
// edit in progress (endEditing), and does nothing when the editor refuses
// its value; a change that rebuilds the rows under an open editor cancels
// it, so that a pending value never lands in another record.

#include "document/QVDocumentChange.h"
#include "model/QVCompletionIndex.h"
#include "model/QVTableSelections.h"
#include "table/QVTableViewEditingDelegate.h"

#include <QPoint>
#include <QString>

#include <map>
#include <optional>

class QVDocument;
class QVTableView;

class QVDocumentEditing : public QVTableViewEditingDelegate
{
public:
    explicit QVDocumentEditing(QVDocument &document);

    // The rectangles of a pair of tables in document columns (the locked
    // table's first), selected columns as rectangles over every row: the
    // grid's and the list editor's pairs alike.
    static QVTableSelections selectionsOfPair(const QVTableView &locked, const QVTableView &main);

    // Ends every edit in progress, committing; false when a value is refused.
    // `character` says why (QVTableViewEditor: 0 or the Close command's 87).
    bool endEditing(char16_t character = 0);
    // Whether a floating editor is open on either table.
    bool isEditing() const;
    // Hands the open cell editor's value to the document without closing
    // it (the main table's editor, else the locked table's); a blank value
    // is not handed over. False when the column refuses the value.
    bool saveEditing();
    // Gives the focus back to the open editor: the main table's, else the
    // locked table's; false without one.
    bool makeEditorKeyWindow();
    // Drops the edit in progress.
    void cancelEditing();
    // The document announced a change: completion sets and open editors follow.
    void documentDidChange(const QVDocumentChange &change);

    // The one selected cell over both tables, with its table; none when the
    // selection is anything else.
    struct Cell
    {
        QVTableView *table;
        QPoint cell; // column within the table, row
    };
    std::optional<Cell> singleCell() const;
    // Whether every rectangle is made of whole rows.
    bool wholeRowsSelected() const;
    // Makes (column, row) of `table` the only selected cell of the pair.
    void selectCell(QVTableView &table, qint32 column, qint32 row, bool focus = true);

    // QVTableViewEditingDelegate
    bool tableViewKeyDown(QVTableView &table, QKeyEvent *event) override;
    bool tableViewEditorDoCommand(QVTableView &table, QVTableViewEditor &editor, Command command,
                                  Qt::KeyboardModifiers modifiers) override;
    bool tableViewEditActionSave(QVTableView &table, QVTableViewEditor &editor, char16_t character) override;
    void tableViewEditActionTerminate(QVTableView &table, QVTableViewEditor &editor,
                                      char16_t character) override;
    const QVCompletionIndex *tableViewCompletionIndex(QVTableView &table, qint32 column) override;
    bool tableViewIsReadOnly(const QVTableView &table) const override;
    void tableViewEditorRefusedLongText(QVTableView &table, QVTableViewEditor &editor, qsizetype length,
                                        qsizetype most) override;
    bool tableViewToggleCheckCell(QVTableView &table, qint32 column, qint32 row) override;

private:
    QVTableView &locked() const;
    QVTableView &main() const;
    QVTableView &other(const QVTableView &table) const;
    // Rows of the grid (the total row included) and displayed rows.
    qint32 gridRows() const;
    qint32 displayedRows() const;
    bool shouldEdit(QVTableView &table, qint32 column, qint32 row) const;
    bool isDataRow(qint32 row) const;
    void moveHorizontally(QVTableView &table, qint32 step);
    void moveVertically(QVTableView &table, qint32 step);
    void moveColumns(qint32 step);
    // The rectangles of both tables in document columns (the locked table's
    // first), selected columns as rectangles over every row.
    QVTableSelections tableSelections() const;
    // Puts rectangles in document columns into the tables: wrapped, clipped
    // to the grid and split at the fixed columns.
    void setTableSelections(const QVTableSelections &selections);
    // Every rectangle moved by rows and columns, as one.
    void moveSelections(qint32 down, qint32 right);
    void keyReturn(const Cell &cell);
    void startEdit(const Cell &cell, QKeyEvent *event, bool clear);
    // Opens the editor on the first editable cell from (column, row) of
    // `table`, going by `step` through the grid order.
    bool openTarget(QVTableView *table, qint32 column, qint32 row, qint32 step);
    // Return in an editor of `table` at `row`; `textEditor` tells the text
    // editor from the check-box and score editors.
    bool editorReturn(QVTableView &table, qint32 row, Qt::KeyboardModifiers modifiers, bool textEditor);
    bool commit(QVTableView &table, qint32 column, qint32 row, const QVariant &value);
    QString completionKey(QVTableView &table, qint32 column) const;
    QString cellText(QVTableView &table, qint32 column, qint32 row) const;

    QVDocument &mDocument;
    std::map<QString, QVCompletionIndex> mCompletion; // by column identifier
    bool mCommitting = false;
};
