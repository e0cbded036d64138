/*
 * Carries cell editing and keyboard movement for a grid made of two tables, the locked one holding
 * the first columns and the main one those after them. Keys pressed on a table either move the
 * selection or open an editor; the commands of an open editor mostly end up in openTarget, which
 * walks both tables as one grid to the next cell that may be edited. Values leave an editor
 * through the save and terminate callbacks, and both reach the data source by way of commit.
 * Change notices arrive in documentDidChange, where mCommitting tells a write made by commit from
 * any other. An open editor has to end before another is opened, and a refusal to end stops the
 * move.
 */
#include "window/QVDocumentEditing.h"

#include "document/QVDocumentSelection.h"
#include "document/QVListDocument.h"
#include "document/QVListPreviewSelections.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVTableSelection.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "table/QVDataCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditionView.h"
#include "table/QVTableViewEditor.h"
#include "values/QVTextFormatter.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentDataSource.h"

#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

// Only a reference is kept, so the document must outlive this object.
QVDocumentEditing::QVDocumentEditing(QVDocument &document) : mDocument(document) {}

QVTableView &QVDocumentEditing::locked() const
{
    return mDocument.tableViewLocked();
}

QVTableView &QVDocumentEditing::main() const
{
    return mDocument.tableView();
}

// Anything that is not the main table is answered with the main table, so the argument is expected
// to be one of the pair.
QVTableView &QVDocumentEditing::other(const QVTableView &table) const
{
    return &table == &main() ? locked() : main();
}

// Counts the rows of the main table. Unlike displayedRows, which counts the records the list
// shows, it can take in a total row below them.
qint32 QVDocumentEditing::gridRows() const
{
    return main().numberOfRows();
}

qint32 QVDocumentEditing::displayedRows() const
{
    return qint32(mDocument.listDocument().list().numberOfDisplayedRows());
}

bool QVDocumentEditing::isDataRow(qint32 row) const
{
    // The bounds are tested before the array is read, which also makes the cast to unsigned sound.
    // A negative entry marks a row that holds no record.
    const QVIntegerArray &rows = mDocument.listDocument().list().currentRows();
    return row >= 0 && row < displayedRows() && rows.intAtLocation(quint32(row)) >= 0;
}

bool QVDocumentEditing::shouldEdit(QVTableView &table, qint32 column, qint32 row) const
{
    // The data source is asked last because it takes the column by reference: the pointer and the
    // row range have to be checked first.
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    return !mDocument.isReadOnly() && tableColumn && row >= 0 && row < table.numberOfRows() &&
           mDocument.dataSource().tableViewShouldEditTableColumnRow(table, *tableColumn, row);
}

// ---- ending edits

bool QVDocumentEditing::endEditing(char16_t character)
{
    // The first table that refuses stops the loop. Callers must then leave everything as it is,
    // since the refused text is still in its editor; startEdit, editorReturn and openTarget all
    // give up on false.
    for (QVTableView *table : {&locked(), &main()})
        if (!table->terminateEditionView(character))
            return false;
    return true;
}

bool QVDocumentEditing::isEditing() const
{
    return locked().editionView() || main().editionView();
}

bool QVDocumentEditing::saveEditing()
{
    // The locked table is also the one asked when neither has an editor, so the result is then
    // whatever it answers.
    QVTableView &table = main().editionView() ? main() : locked();
    return table.saveEditionView(QVTableViewEditor::EndNone);
}

bool QVDocumentEditing::makeEditorKeyWindow()
{
    return main().makeEditorKeyWindow() || locked().makeEditorKeyWindow();
}

bool QVDocumentEditing::tableViewIsReadOnly(const QVTableView &table) const
{
    (void)table;
    return mDocument.isReadOnly();
}

void QVDocumentEditing::cancelEditing()
{
    // The answers are ignored, as nothing is to be saved: EndCancel makes
    // tableViewEditActionTerminate skip commit.
    for (QVTableView *table : {&locked(), &main()})
        table->terminateEditionView(QVTableViewEditor::EndCancel);
}

void QVDocumentEditing::documentDidChange(const QVDocumentChange &change)
{
    switch (change.kind) {
    case QVDocumentChange::Cells:
        // The sets of the changed columns are dropped and built again when next asked for. During
        // commit they are left in place, because commit holds an iterator to the set and updates
        // it itself; erasing it here would leave that iterator dangling.
        if (!mCommitting)
            for (const QString &column : change.columns)
                mCompletion.erase(column);
        break;
    case QVDocumentChange::Rows:
    case QVDocumentChange::SortSearch:
    case QVDocumentChange::Columns:
    case QVDocumentChange::List:
        // The rows under an open editor moved: its value could land in
        // another record, so it is dropped.
        if (!mCommitting)
            cancelEditing();
        // Sorting or searching changes which rows are shown and in what order, but completion sets
        // are built from the stored cells of a column, so they stay right.
        if (change.kind != QVDocumentChange::SortSearch)
            mCompletion.clear();
        break;
    default:
        break;
    }
}

// ---- selection over the pair

std::optional<QVDocumentEditing::Cell> QVDocumentEditing::singleCell() const
{
    // Every rectangle of both tables is counted, whatever its size. One cell in each table gives a
    // count of 2 and no result; a single rectangle two cells wide gives a count of 1 but leaves
    // found empty, so again no result.
    std::optional<Cell> found;
    int count = 0;
    for (QVTableView *table : {&locked(), &main()}) {
        if (table->numberOfColumns() == 0)
            continue;
        for (const QVTableSelectionPtr &selection : table->tableSelections().selections()) {
            ++count;
            const QRect cells = selection->cells();
            if (cells.width() == 1 && cells.height() == 1)
                found = Cell{table, cells.topLeft()};
        }
    }
    if (count != 1)
        return std::nullopt;
    return found;
}

bool QVDocumentEditing::wholeRowsSelected() const
{
    // Both tables together, in document columns: a row is whole when its
    // locked and main cells are all selected.
    QVDocumentSelection both;
    // Main columns are shifted by the locked count to get document columns: with 2 locked columns,
    // column 0 of the main table becomes column 2.
    const qint32 lockedColumns = locked().numberOfColumns();
    for (QVTableView *table : {&locked(), &main()})
        for (const QVTableSelectionPtr &selection : table->tableSelections().selections())
            both.cells.append(selection->cells().translated(table == &main() ? lockedColumns : 0, 0));
    return !both.wholeRowRects(lockedColumns + main().numberOfColumns()).isEmpty();
}

void QVDocumentEditing::selectCell(QVTableView &table, qint32 column, qint32 row, bool focus)
{
    // The partner is emptied first, so that the pair ends up with exactly one selected cell, which
    // is what singleCell looks for. The selection notice goes out only after both tables have
    // reached their final state. The column is counted within the given table, not over the pair.
    QVTableView &partner = other(table);
    partner.removeAllSelections();
    table.removeAllSelections();
    QVTableSelections cell;
    cell.addSelection(QRect(column, row, 1, 1));
    table.setTableSelections(cell);
    table.displaySelectionsRect();
    partner.setNeedsDisplay();
    table.noteSelectionDidChange();
    table.scrollColumnToVisible(column);
    table.scrollRowToVisible(row);
    if (focus)
        table.setFocus(Qt::OtherFocusReason);
}

// ---- keys of the tables

bool QVDocumentEditing::tableViewKeyDown(QVTableView &table, QKeyEvent *event)
{
    if (&table != &main() && &table != &locked())
        return false;
    // Taken once for the keys that act on one cell. Without a single cell those keys do nothing,
    // yet they are still reported as handled.
    const std::optional<Cell> cell = singleCell();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        moveHorizontally(table, -1);
        return true;
    case Qt::Key_Tab:
        // Shift+Tab may come either as Key_Backtab or as Key_Tab with the modifier; both step
        // left.
        moveHorizontally(table, event->modifiers() & Qt::ShiftModifier ? -1 : 1);
        return true;
    case Qt::Key_Right:
        moveHorizontally(table, 1);
        return true;
    case Qt::Key_Up:
        moveVertically(table, -1);
        return true;
    case Qt::Key_Down:
        moveVertically(table, 1);
        return true;
    case Qt::Key_Return:
        if (cell)
            keyReturn(*cell);
        return true;
    // The keypad Enter opens the editor on the cell as it is, while Return moves to the next row.
    case Qt::Key_Enter:
        if (cell)
            startEdit(*cell, nullptr, false);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (cell)
            startEdit(*cell, nullptr, true);
        return true;
    default:
        // Any other key starts an edit, and its event is passed on to the table with the request
        // to open the editor.
        if (cell)
            startEdit(*cell, event, false);
        return true;
    }
}

void QVDocumentEditing::startEdit(const Cell &cell, QKeyEvent *event, bool clear)
{
    QVTableView &table = *cell.table;
    const qint32 column = cell.cell.x(), row = cell.cell.y();
    if (!shouldEdit(table, column, row)) {
        QVBeep();
        return;
    }
    // The editor already open has to close first; if it refuses its text, the new one is not
    // opened.
    if (!endEditing() || !table.editColumnRow(column, row, event, true))
        return;
    // Reached only when editColumnRow has reported success, since the edition view is used here
    // without a null check.
    if (clear)
        table.editionView()->clear();
}

void QVDocumentEditing::moveColumns(qint32 step)
{
    // Whole columns move over both tables as one row of columns: a column
    // moved past either end is dropped, but a single column comes round to
    // the first (so that Left on the first column stays there).
    const qint32 lockedCount = locked().numberOfColumns();
    // Selected columns are gathered in document numbering, locked ones first, so that a step can
    // carry a column from one table into the other.
    QList<qint32> columns;
    for (qint32 c : locked().selectedColumnIndexes())
        columns << c;
    for (qint32 c : main().selectedColumnIndexes())
        columns << c + lockedCount;
    if (columns.isEmpty())
        return;
    const QVListPreviewSelections::ColumnTargets targets =
        QVListPreviewSelections::columnTargets(columns, step, lockedCount, main().numberOfColumns());
    // Both tables are cleared only after the targets have been worked out from the old selection.
    // A table left without a target then shows no selected column.
    locked().deselectAll();
    main().deselectAll();
    if (!targets.locked.isEmpty()) {
        locked().selectColumnIndexes(targets.locked, false);
        locked().scrollColumnToVisible(targets.locked.first());
    }
    if (!targets.main.isEmpty()) {
        main().selectColumnIndexes(targets.main, false);
        main().scrollColumnToVisible(targets.main.first());
    }
    (targets.main.isEmpty() ? locked() : main()).setFocus(Qt::OtherFocusReason);
}

QVTableSelections QVDocumentEditing::selectionsOfPair(const QVTableView &locked, const QVTableView &main)
{
    // Each table's rectangles, whole columns as rectangles over every row,
    // joined in document columns.
    const auto setOf = [](const QVTableView &table) {
        QVListPreviewSelections::TableSet set;
        set.hasColumns = table.numberOfColumns() > 0;
        if (!set.hasColumns)
            return set;
        // Selected columns take precedence: when a table has any, its cell rectangles are not
        // read.
        if (!table.selectedColumnIndexes().isEmpty())
            set.selections = table.tableSelectionsFromSelectedColumns();
        else
            for (const QVTableSelectionPtr &selection : table.tableSelections().selections())
                set.selections.addSelection(selection->cells());
        return set;
    };
    return QVListPreviewSelections::join(setOf(locked), qint32(locked.numberOfColumns()), setOf(main));
}

QVTableSelections QVDocumentEditing::tableSelections() const
{
    return selectionsOfPair(locked(), main());
}

void QVDocumentEditing::setTableSelections(const QVTableSelections &selections)
{
    // One rectangle or row of rectangles moved past an edge of the grid
    // comes in at the other; what else passes an edge is cut off; what
    // spans the fixed columns and the others is split between the tables.
    const QVListPreviewSelections::Split split = QVListPreviewSelections::distribute(
        selections, locked().numberOfColumns(), main().numberOfColumns(), gridRows());
    for (QVTableView *table : {&locked(), &main()}) {
        if (table->numberOfColumns() == 0)
            continue;
        // Selected columns and cell rectangles are cleared separately, as a table may hold either.
        // Both tables are emptied before either receives its share, so no rectangle of the old
        // selection stays beside the new one.
        table->deselectAll();
        table->removeAllSelections();
    }
    for (QVTableView *table : {&locked(), &main()})
        if (table->numberOfColumns() > 0)
            table->setTableSelections(table == &main() ? split.main : split.locked);
    for (QVTableView *table : {&locked(), &main()})
        table->displaySelectionsRect();
    // The document reads both tables at once.
    main().noteSelectionDidChange();
    // Each table shows its rectangles, their top-left corner last so that it wins.
    for (QVTableView *table : {&main(), &locked()}) {
        const QVTableSelections &shown = table->tableSelections();
        if (table->numberOfColumns() == 0 || shown.isEmpty())
            continue;
        const QRect bounds = shown.cells();
        // Several rectangles get their far corner shown before the near one; a single one is only
        // brought into view by its top-left cell.
        if (shown.count() > 1) {
            table->scrollRowToVisible(bounds.bottom());
            table->scrollColumnToVisible(bounds.right());
        }
        table->scrollRowToVisible(bounds.top());
        table->scrollColumnToVisible(bounds.left());
    }
}

void QVDocumentEditing::moveSelections(qint32 down, qint32 right)
{
    const QVTableSelections selections = tableSelections();
    // With nothing selected, going on would clear both tables and send a selection notice for no
    // change.
    if (selections.isEmpty())
        return;
    setTableSelections(QVListPreviewSelections::moved(selections, down, right));
}

void QVDocumentEditing::moveHorizontally(QVTableView &table, qint32 step)
{
    // Selected columns in either table come before cells: the step then moves whole columns, and
    // no cell is looked at.
    if (!locked().selectedColumnIndexes().isEmpty() || !main().selectedColumnIndexes().isEmpty()) {
        moveColumns(step);
        return;
    }
    if (const std::optional<Cell> cell = singleCell()) {
        QVTableView &t = *cell->table;
        const qint32 c = cell->cell.x() + step, r = cell->cell.y();
        if (c >= 0 && c < t.numberOfColumns()) {
            // Focus is taken only when the selected cell lies in the other table than the one that
            // received the key.
            selectCell(t, c, r, &t != &table);
            return;
        }
        // The step leaves the table, so it crosses to the other one or changes row. With 2 locked
        // and 3 main columns, Left from main column 0 of row 4 goes to locked column 1 of row 4;
        // Left from locked column 0 of row 4 goes to main column 2 of row 3. From the very first
        // cell there is only a beep.
        const bool inLocked = &t == &locked();
        if (step < 0) {
            if (!inLocked && locked().numberOfColumns() > 0)
                selectCell(locked(), locked().numberOfColumns() - 1, r);
            else if (r - 1 >= 0) {
                QVTableView &target = main().numberOfColumns() > 0 ? main() : locked();
                selectCell(target, target.numberOfColumns() - 1, r - 1);
            } else
                QVBeep();
        } else {
            // The mirror of the above: leaving the locked table to the right stays on the row,
            // leaving the main one goes to the first column of the next row, if there is one.
            if (inLocked && main().numberOfColumns() > 0)
                selectCell(main(), 0, r);
            else if (r + 1 < gridRows())
                selectCell(locked().numberOfColumns() > 0 ? locked() : main(), 0, r + 1);
            else
                QVBeep();
        }
        return;
    }
    // Any other selection moves as one over both tables.
    moveSelections(0, step);
}

void QVDocumentEditing::moveVertically(QVTableView &table, qint32 step)
{
    Q_UNUSED(table);
    const qint32 rows = gridRows();
    if (rows == 0)
        return;
    // A single cell is handled before the whole-row test, so a one-column grid, where a cell could
    // also pass for a whole row, still moves cell by cell.
    if (const std::optional<Cell> cell = singleCell()) {
        QVTableView &t = *cell->table;
        qint32 r = cell->cell.y() + step;
        if (r < 0 || r >= rows) {
            // The single cell wraps to the other end, with a beep.
            QVBeep();
            r = r < 0 ? rows - 1 : 0;
        }
        selectCell(t, cell->cell.x(), r, false);
        return;
    }
    if (!wholeRowsSelected()) {
        // Any other selection moves as one over both tables.
        moveSelections(step, 0);
        return;
    }
    // Whole rows: each rectangle moves, one passing an end coming round to
    // the other, without a beep.
    for (QVTableView *t : {&main(), &locked()}) {
        if (t->tableSelections().isEmpty())
            continue;
        // Called before and after the rectangles move, so that both the old place and the new one
        // are covered.
        t->displaySelectionsRect();
        for (const QVTableSelectionPtr &selection : t->tableSelections().selections()) {
            // With 10 rows, a block on rows 8 and 9 moved down would have its bottom at 10, so it
            // goes to rows 0 and 1. Moved up from rows 0 and 1, its top would be -1, so it goes to
            // 10 - 2 = 8. The height is kept either way.
            QRect cells = selection->cells().translated(0, step);
            if (cells.top() < 0)
                cells.moveTop(rows - cells.height());
            else if (cells.bottom() >= rows)
                cells.moveTop(0);
            selection->setCells(cells);
        }
        t->displaySelectionsRect();
        t->noteSelectionDidChange();
        const QRect bounds = t->tableSelections().cells();
        // The edge that leads in the direction of the move is the one kept in view.
        t->scrollRowToVisible(step < 0 ? bounds.top() : bounds.bottom());
    }
}

void QVDocumentEditing::keyReturn(const Cell &cell)
{
    const qint32 r = cell.cell.y();
    // Compared with the displayed records, not the grid rows. With 5 records, Return on row 3 goes
    // to row 4; on row 4 the test 5 < 5 fails and a record is added at position 5.
    if (r + 1 < displayedRows()) {
        QVTableView &target =
            (cell.table == &main() && locked().numberOfColumns() > 0) ? locked() : *cell.table;
        // The table that had the keyboard is remembered and gets it back, even when the selection
        // has gone to the locked one. The cast gives null if the focus was on some other kind of
        // widget, and then nothing is restored.
        QVTableView *focused = qobject_cast<QVTableView *>(target.window()->focusWidget());
        selectCell(target, 0, r + 1, false);
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
        return;
    }
    // On the last displayed row or on the total row: a new row at the end.
    mDocument.listDocument().commitAddRows(quint32(displayedRows()), 1,
                                           QVListDocument::RowSelection::FirstEditableCell);
}

// ---- commands of an open editor

bool QVDocumentEditing::tableViewEditorDoCommand(QVTableView &table, QVTableViewEditor &editor,
                                                 Command command, Qt::KeyboardModifiers modifiers)
{
    // Read before any command runs, as most of them close the editor these come from.
    const qint32 row = editor.editedRow(), column = editor.editedColumn();
    switch (command) {
    case Command::Cancel:
        table.terminateEditionView(QVTableViewEditor::EndCancel);
        table.displaySelections();
        return true;
    case Command::MoveDown:
    case Command::MoveUp: {
        const qint32 step = command == Command::MoveDown ? 1 : -1;
        const qint32 rows = table.numberOfRows();
        qint32 r = row;
        // Looks for the next editable row in the same column, coming round with a beep at either
        // end. At most one full turn is made: after as many steps as there are rows, r is back on
        // the edited row.
        for (qint32 n = 0; n < rows; ++n) {
            r += step;
            if (r < 0 || r >= rows) {
                QVBeep();
                r = r < 0 ? rows - 1 : 0;
            }
            if (shouldEdit(table, column, r))
                break;
        }
        // A step of 0 keeps openTarget from sliding to another column: if this cell may not be
        // edited, the edit ends there.
        return openTarget(&table, column, r, 0);
    }
    case Command::MoveLeft:
    case Command::InsertBacktab:
        // The column may be -1 here, or one past the last for a move to the right; openTarget
        // turns that into a cell of the other table or of the next row.
        return openTarget(&table, column - 1, row, -1);
    case Command::MoveRight:
    case Command::InsertTab:
        return openTarget(&table, column + 1, row, 1);
    case Command::InsertNewline:
        // The kind of editor is determined now and passed as a plain flag, because editorReturn
        // closes the editor before it needs to know.
        return editorReturn(table, row, modifiers,
                            qobject_cast<QVTableViewEditionView *>(&editor) != nullptr);
    case Command::Enter:
        if (endEditing())
            table.displaySelections();
        return true;
    // Taken as handled without doing anything, so the edit stays where it is.
    case Command::MoveToBeginningOfDocument:
    case Command::MoveToEndOfDocument:
        return true;
    }
    return false;
}

bool QVDocumentEditing::editorReturn(QVTableView &table, qint32 row, Qt::KeyboardModifiers modifiers,
                                     bool textEditor)
{
    if (!endEditing())
        return true; // the editor stays open with the refused text
    const qint32 rows = table.numberOfRows();
    if (modifiers & Qt::ShiftModifier) {
        // Shift goes up, from row 0 round to the last row, passing over rows without a record such
        // as a total row. The edit then opens on the first editable cell from column 0 of the same
        // table.
        qint32 r = row;
        for (qint32 n = 0; n < rows; ++n) {
            r = r - 1 < 0 ? rows - 1 : r - 1;
            if (isDataRow(r))
                break;
        }
        return openTarget(&table, 0, r, 1);
    }
    // The smaller count keeps the search inside the table and away from rows below the last
    // record.
    const qint32 limit = std::min(rows, displayedRows());
    for (qint32 r = row + 1; r < limit; ++r)
        if (isDataRow(r))
            return openTarget(&table, 0, r, 1);
    // Nothing editable below: a new row just under the edited one. The
    // value typed is a step of its own ("changement de valeur"), the new
    // row another ("Inserer une ligne"): Undo takes the row back first and
    // leaves the value.
    table.setFocus(Qt::OtherFocusReason);
    locked().removeAllSelections();
    main().removeAllSelections();
    mDocument.listDocument().undoManager().closeImplicitGroup();
    mDocument.listDocument().commitAddRows(quint32(row + 1), 1,
                                           QVListDocument::RowSelection::FirstEditableCell);
    // From a check box or a score, typing goes on in the new row at once,
    // from the first cell of the table that was edited.
    if (!textEditor)
        return openTarget(&table, 0, row + 1, 1);
    // From a text, its first editable cell is selected and no editor is
    // open; typing there opens one.
    // The table of the selected cell takes the keys: the locked one when
    // its first column may be edited.
    if (const std::optional<Cell> cell = singleCell())
        cell->table->setFocus(Qt::OtherFocusReason);
    return true;
}

bool QVDocumentEditing::openTarget(QVTableView *t, qint32 c, qint32 r, qint32 s)
{
    // Takes a position that may lie outside the table, and a sideways step s of -1, 0 or 1. Each
    // round of the loop either crosses an edge, steps over a cell that may not be edited, or opens
    // the editor and returns. A row outside the list is first brought round to the other end.
    const qint32 rows = t->numberOfRows();
    if (r >= rows)
        r = 0;
    if (r < 0)
        r = rows - 1;
    // Past either end of the list the edit ends, with a beep.
    const auto passedEnd = [this] {
        // The beep is left out when the editor refuses to close. True is returned in both cases,
        // since the command has been dealt with.
        if (endEditing())
            QVBeep();
        return true;
    };
    // Bounds the walk, so that it ends even if no cell may be edited: 2 locked and 3 main columns
    // over 10 rows allow 52 rounds.
    const qint32 cells = (locked().numberOfColumns() + main().numberOfColumns()) * std::max(rows, 1) + 2;
    for (qint32 guard = 0; guard < cells; ++guard) {
        if (c >= t->numberOfColumns()) {
            if (t == &main()) {
                // The right edge of the main table is the end of a row. With 3 main columns, a
                // step right from column 2 of row 4 arrives here with c at 3 and goes on at the
                // first column of row 5, in the locked table if it has columns.
                r += s;
                if (r >= rows || s == 0)
                    return passedEnd();
                t = locked().numberOfColumns() > 0 ? &locked() : &main();
                c = 0;
            } else if (main().numberOfColumns() > 0) {
                t = &main();
                c = 0;
            } else {
                r += s;
                if (r >= rows || s == 0)
                    return passedEnd();
                c = 0;
            }
            // The new position is tested again from the top, as it may itself be outside a table
            // or not editable.
            continue;
        }
        if (c < 0) {
            if (t == &locked()) {
                // The left edge of the locked table is the start of a row, so the walk goes on at
                // the last column of the row above, in the main table if it has columns.
                r += s;
                if (r < 0 || s == 0)
                    return passedEnd();
                if (main().numberOfColumns() > 0)
                    t = &main();
                c = t->numberOfColumns() - 1;
            } else if (locked().numberOfColumns() > 0) {
                t = &locked();
                c = t->numberOfColumns() - 1;
            } else {
                r += s;
                if (r < 0 || s == 0)
                    return passedEnd();
                c = t->numberOfColumns() - 1;
            }
            continue;
        }
        if (!shouldEdit(*t, c, r)) {
            // Without a sideways step there is no next cell to try.
            if (s == 0)
                return passedEnd();
            c += s;
            continue;
        }
        // The open editor is ended only once a target has been found. If it refuses, the selection
        // has not moved and the edit goes on in place.
        if (!endEditing())
            return true;
        // The cell is selected first, which also clears the other table, and the editor is then
        // opened over it.
        selectCell(*t, c, r);
        t->editColumnRow(c, r, nullptr, true);
        locked().setNeedsDisplay();
        main().setNeedsDisplay();
        return true;
    }
    return passedEnd();
}

// ---- values handed over

bool QVDocumentEditing::commit(QVTableView &table, qint32 column, qint32 row, const QVariant &value)
{
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    if (!tableColumn)
        return false;
    const QString key = completionKey(table, column);
    const auto index = mCompletion.find(key);
    // The old text has to be read before the write, for it is what gets replaced in the completion
    // set. It is read only when a set has already been built for this column.
    const QString before = index != mCompletion.end() ? cellText(table, column, row) : QString();
    // Raised just around the write, so that a change notice sent meanwhile neither cancels the
    // editor nor erases the set that index points to.
    mCommitting = true;
    const bool committed =
        mDocument.dataSource().tableViewSetObjectValueForTableColumnRow(table, *tableColumn, row, value);
    mCommitting = false;
    // The column's completion set follows the cell, without reading the column.
    if (committed && index != mCompletion.end())
        index->second.replace(before, cellText(table, column, row));
    return committed;
}

bool QVDocumentEditing::tableViewEditActionSave(QVTableView &table, QVTableViewEditor &editor,
                                                char16_t character)
{
    // Hands the value over and leaves the editor open, unlike the terminate callback. The answer
    // is true whether or not the data source took the value.
    if (character != QVTableViewEditor::EndCancel)
        commit(table, editor.editedColumn(), editor.editedRow(), editor.value());
    return true;
}

void QVDocumentEditing::tableViewEditActionTerminate(QVTableView &table, QVTableViewEditor &editor,
                                                     char16_t character)
{
    // The value is read while the editor is whole; the table lets it go
    // only once this call has returned.
    const QVariant value = editor.value();
    const qint32 row = editor.editedRow(), column = editor.editedColumn();
    table.hideEditionView();
    if (character != QVTableViewEditor::EndCancel)
        commit(table, column, row, value);
    // Done after a cancel as well as after a commit, since the editor has been hidden in both
    // cases.
    table.displaySelections();
}

void QVDocumentEditing::tableViewEditorRefusedLongText(QVTableView &table, QVTableViewEditor &editor,
                                                       qsizetype length, qsizetype most)
{
    (void)table;
    (void)editor;
    // Said in an alert; the edit goes on where it was once it is read.
    QPointer<QVDocument> document(&mDocument);
    mDocument.sheetPresenter().beginAlert(
        QVAlert::errorAlert(qvFormatCounts(QVLocalizedString(QStringLiteral("QVCell_Texte_Trop_Long")),
                                           {qint64(most), qint64(length)})),
        [document](int) {
            if (document)
                document->editing().makeEditorKeyWindow();
        });
}

bool QVDocumentEditing::tableViewToggleCheckCell(QVTableView &table, qint32 column, qint32 row)
{
    if (!shouldEdit(table, column, row)) {
        QVBeep();
        return false;
    }
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    // The box is read as a whole number: an empty cell (no number, or NaN)
    // counts as 0, so that the first click on it ticks it.
    bool number = false;
    const double value =
        mDocument.dataSource().objectValueForTableColumnRow(table, *tableColumn, row).toDouble(&number);
    // Only the whole part counts: 0.4 reads as 0 and becomes 1, while 1, 2 or -1 read as ticked
    // and become 0.
    const bool unticked = !number || std::isnan(value) || std::trunc(value) == 0;
    commit(table, column, row, unticked ? 1.0 : 0.0);
    return true;
}

// ---- completion

QString QVDocumentEditing::completionKey(QVTableView &table, qint32 column) const
{
    // The empty key stands for a column with no data behind it. No set is ever stored under it, so
    // commit finds nothing to update there.
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    if (!tableColumn || !tableColumn->identifier() || !tableColumn->identifier()->data())
        return QString();
    return tableColumn->identifier()->data()->identifier();
}

QString QVDocumentEditing::cellText(QVTableView &table, qint32 column, qint32 row) const
{
    // The column must exist, as it is used without a check; commit tests it beforehand.
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    const QVariant value = mDocument.dataSource().objectValueForTableColumnRow(table, *tableColumn, row);
    const QVDataCellPtr &cell = tableColumn->dataCell();
    if (!value.isValid() || value.isNull())
        return QString();
    // Has to give the same text as tableViewCompletionIndex does for the same value; otherwise
    // commit would ask the set to replace a text it does not hold. Text formatters are passed over
    // in both places and the plain string is used.
    if (cell && cell->formatter() && !dynamic_cast<const QVTextFormatter *>(cell->formatter().get()))
        return cell->formatter()->stringForObjectValue(value);
    return value.toString();
}

const QVCompletionIndex *QVDocumentEditing::tableViewCompletionIndex(QVTableView &table, qint32 column)
{
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    const QString key = completionKey(table, column);
    // No set is offered when the column has entry assistance turned off. A key that is not empty
    // also proves that the identifier and its data exist, so they are used below without further
    // checks.
    if (!tableColumn || tableColumn->dataEntryAssist() == 0 || key.isEmpty())
        return nullptr;
    auto found = mCompletion.find(key);
    if (found != mCompletion.end())
        return &found->second;
    // Built once from every stored cell of the column, as the column shows
    // them: numbers and dates by their format.
    const QVColumn &data = *tableColumn->identifier()->data();
    const QVDataCellPtr &cell = tableColumn->dataCell();
    // Chosen once for the whole column. The pointer is borrowed from the data cell and is not used
    // after the loop.
    const QVFormatter *formatter =
        cell && cell->formatter() && !dynamic_cast<const QVTextFormatter *>(cell->formatter().get())
            ? cell->formatter().get()
            : nullptr;
    QVCompletionIndex index;
    // Runs over the stored cells rather than the displayed rows, so values hidden by a search are
    // offered too. Empty cells add nothing.
    for (quint32 i = 0; i < data.nombre(); ++i) {
        const QVariant value = data.objectValueAtLocation(i);
        if (value.isValid() && !value.isNull())
            index.add(formatter ? formatter->stringForObjectValue(value) : value.toString());
    }
    // The pointer leads into mCompletion and holds only until documentDidChange drops the set, so
    // callers should ask again rather than keep it.
    return &mCompletion.emplace(key, std::move(index)).first->second;
}
