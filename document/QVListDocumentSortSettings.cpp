// The sort order and rank of the selected columns, as the task editor's
// sort panes read and change them: a change is a change of the current
// sort that keeps its changed flag as it was.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"

#include <algorithm>

namespace {

// Reads the sort order and rank of columns into maps keyed by visible column index, and writes
// them through a mutable copy of the current sort. Both setters first reduce the selection to
// sorted, distinct, in-range indexes: with 5 visible columns, {4, -1, 2, 4} becomes {2, 4}. They
// then look up each column's entry by identifier, edit the copy and hand it to commitUseSort, so
// an early return leaves the list's sort as it was.
QList<quint32> selectedVisibleColumns(const QVList &list, const QVDocumentSelection &selection)
{
    QList<quint32> columns;
    for (int column : selection.columns)
        if (column >= 0 && quint32(column) < list.numberOfVisibleColumns())
            columns.append(quint32(column));
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

} // namespace

QMap<quint32, qint32> QVListDocument::sortOrderOfSelectedColumns() const
{
    QMap<quint32, qint32> orders;
    for (quint32 column : concernedColumns())
        orders.insert(column, mList->sortOrderOfColumnAtIndex(column));
    return orders;
}

QMap<quint32, quint32> QVListDocument::sortRankOfSelectedColumns() const
{
    QMap<quint32, quint32> ranks;
    for (quint32 column : concernedColumns())
        ranks.insert(column, mList->sortRankOfColumnAtIndex(column));
    return ranks;
}

// Returns false without committing when no selected column ends up with a new rank. With ranks 2
// and 1 on the selected columns and rank 2 asked for, only the second is written.
bool QVListDocument::setSortRankOfSelectedColumns(quint32 rank)
{
    const QList<quint32> selected = selectedVisibleColumns(*mList, mSelection);
    if (selected.isEmpty())
        return false;
    QVSortPatternPtr sort = mList->currentSort()->mutableCopy();
    bool changed = false;
    for (quint32 column : selected) {
        if (mList->sortRankOfColumnAtIndex(column) == rank)
            continue;
        const QString identifier = mList->identifierOfColumnAtIndex(column);
        // A column without an entry in the sort is skipped and doesn't count as a change.
        if (!sort->columnWithIdentifier(identifier))
            continue;
        sort->setSortRankOfColumnWithIdentifier(rank, identifier);
        changed = true;
    }
    if (!changed)
        return false;
    commitUseSort(std::move(sort),
                  ComponentFlags{mList->isCurrentSortDirty(), currentTaskCheckFlagsDirty(QVTask::SortFlag)});
    return true;
}

// With clearOthers, the selected columns become the whole sort; without it, the other columns and
// all ranks are left alone.
bool QVListDocument::setSortOrderOfSelectedColumns(qint32 order, bool clearOthers)
{
    const QList<quint32> selected = selectedVisibleColumns(*mList, mSelection);
    if (selected.isEmpty())
        return false;
    QVSortPatternPtr sort = mList->currentSort()->mutableCopy();
    mList->expandSortPattern(*sort);
    bool changed = false;
    const quint32 count = mList->numberOfVisibleColumns();
    for (quint32 column = 0; column < count; ++column) {
        const QString identifier = mList->identifierOfColumnAtIndex(column);
        const QVSortColumnPatternPtr entry = sort->columnWithIdentifier(identifier);
        if (!entry)
            continue;
        if (selected.contains(column)) {
            if (clearOthers || entry->sortOrder() != order) {
                // Compared before the order is written, while the entry can still show the old
                // one.
                changed = changed || entry->sortOrder() != order;
                sort->setSortOrderOfColumnWithIdentifier(order, identifier);
            }
            // Every selected column gets the same rank: selecting 2 and 4 gives both rank 1.
            if (clearOthers)
                sort->setSortRankOfColumnWithIdentifier(1, identifier);
        } else if (clearOthers) {
            sort->setSortOrderOfColumnWithIdentifier(0, identifier);
            sort->setSortRankOfColumnWithIdentifier(0, identifier);
        }
    }
    // With clearOthers the sort is committed even if no selected order differed, since ranks and
    // other columns may have been reset.
    if (!clearOthers && !changed)
        return false;
    commitUseSort(std::move(sort),
                  ComponentFlags{mList->isCurrentSortDirty(), currentTaskCheckFlagsDirty(QVTask::SortFlag)});
    return true;
}
