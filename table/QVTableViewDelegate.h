#pragma once
// What a table view tells, and asks, the one that owns it (the document,
// later). Every message has a default answer, so an owner overrides only
// what it handles.

#include <QtGlobal>

class QVTableColumn;
class QVTableView;

class QVTableViewDelegate
{
public:
    virtual ~QVTableViewDelegate() = default;

    // The cell selection or the column selection of `table` changed (called
    // once per table whose selection a command changed, after the change;
    // the table's own signal selectionDidChange follows). The document
    // mirrors the selection onto the partner and updates its menus.
    virtual void tableViewSelectionDidChange(QVTableView &table) { (void)table; }
    // Whether the cell may be edited: never on the total row, nor in a
    // formula column, nor on a break row.
    virtual bool tableViewShouldEditTableColumnRow(const QVTableView &table, const QVTableColumn &column,
                                                   int row) const
    {
        (void)table;
        (void)column;
        (void)row;
        return false;
    }
    // Whether the column may be selected.
    virtual bool tableViewShouldSelectTableColumn(QVTableView &table, const QVTableColumn &column)
    {
        (void)table;
        (void)column;
        return true;
    }
};
