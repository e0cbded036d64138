#pragma once
// The data source and delegate of the list-style editor's preview tables:
// the grid's list source over the preview list, a delegate that lets no
// cell be edited (the preview shows a style; its cells are no place of
// data entry), and the tables' selection changes passed on.

#include "table/QVListTableDataSource.h"
#include "table/QVTableViewDelegate.h"

#include <functional>

class QVListEditorDataSource : public QVListTableDataSource, public QVTableViewDelegate
{
public:
    QVListEditorDataSource(const QVList &list, QVListTableLayout &layout,
                           std::function<void(QVTableView &)> selectionDidChange)
        : QVListTableDataSource(list, layout), mSelectionDidChange(std::move(selectionDidChange))
    {
    }

    void tableViewSelectionDidChange(QVTableView &table) override
    {
        if (mSelectionDidChange)
            mSelectionDidChange(table);
    }
    bool tableViewShouldEditTableColumnRow(const QVTableView &, const QVTableColumn &, int) const override
    {
        return false;
    }

private:
    std::function<void(QVTableView &)> mSelectionDidChange;
};
