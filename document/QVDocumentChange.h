#pragma once
// What a change of the headless document touched, announced to the views so
// that each repaints or rebuilds only what the change names. Nothing polls:
// every command ends by announcing its changes, and an undo or a redo
// announces the same kinds as the command.
#include <QString>
#include <QStringList>

struct QVDocumentChange
{
    enum Kind
    {
        // Values of cells changed in place: the columns named (by column
        // identifier), from `firstRow` to `lastRow` (displayed rows; -1 and
        // -1 for every row). Formula columns recomputed from the cells are
        // named too.
        Cells,
        // The totals of the columns named (all columns when none is named).
        Totals,
        // The values shown by break rows, in the columns named (all when
        // none is named).
        BreakValues,
        // The displayed rows were rebuilt or their number changed: row
        // counts, heights and every value shown may have moved.
        Rows,
        // The columns of the presentation changed: added, removed, moved,
        // shown, hidden, locked, retyped or reformatted (widths included).
        Columns,
        // Attributes of the current presentation other than its columns.
        Presentation,
        // The current style or its attributes.
        Style,
        // The current sort, search or quick search (the rows follow as Rows).
        SortSearch,
        // The selection of the document changed by a command, an undo or a
        // redo (not by the views, which report it themselves).
        Selection,
        // The whole list was replaced (a revert, a new list from an import).
        List,
        // The document's changed state (for the window's title and close).
        Dirty,
        // The list's tasks or the current task (its name, flags or changed
        // flag): the task menus and the task list follow it.
        Task,
        // The display type or mode (what the window shows, which panes).
        Display,
        // A replace undone (no `texts`: its result no longer holds) or
        // redone (`texts`: its find text, replace text and result).
        Replace,
        // A displayed row (`firstRow`) that a command made, brought into
        // view when the command is done or redone (not when it is undone).
        Reveal,
    };

    Kind kind = Cells;
    QStringList columns;
    qint32 firstRow = -1;
    qint32 lastRow = -1;
    QStringList texts;

    static QVDocumentChange cells(QStringList columns, qint32 firstRow = -1, qint32 lastRow = -1)
    {
        return {Cells, std::move(columns), firstRow, lastRow, {}};
    }
    static QVDocumentChange of(Kind kind, QStringList columns = {})
    {
        return {kind, std::move(columns), -1, -1, {}};
    }
    static QVDocumentChange replaced(QStringList texts)
    {
        QVDocumentChange change = of(Replace);
        change.texts = std::move(texts);
        return change;
    }
    bool allRows() const { return firstRow < 0; }
    bool operator==(const QVDocumentChange &) const = default;
};
