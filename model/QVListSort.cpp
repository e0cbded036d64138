// Sorting the list: the main key's maintained index, refined within its tie
// runs by the ranks of the further keys. No values are compared here.
#include "model/QVList.h"

#include "model/QVIndexMethods.h"
#include "platform/QVProgress.h"

#include <algorithm>

namespace {

// The steps of the progress each pass fills.
constexpr qint64 kPassSteps = 1000;

} // namespace

// Rows that tie on every key keep the order the main key's index gives them. When cancelled, the
// index comes back refined only as far as the passes got.
QVIntegerArray QVList::sortListUsingPattern(const QVSortPattern *pattern, QVProgress *progress) const
{
    struct Key
    {
        const QVColumn *column;
        bool ascending;
    };
    std::vector<Key> keys;
    if (pattern) {
        for (const QVSortColumnPatternPtr &entry : pattern->columnsSortedForSorts()) {
            const qint32 order = entry->sortOrder();
            if (order != QVSortColumnPattern::Ascending && order != QVSortColumnPattern::Descending)
                continue;
            const QVColumnPtr column = columnWithIdentifier(entry->identifier());
            // A column of another length is skipped, since its index would not cover exactly the
            // rows of this list.
            if (column && column->nombre() == mNumberOfRecordedRows)
                keys.push_back({column.get(), order == QVSortColumnPattern::Ascending});
        }
    }
    // With no usable key the rows keep their recorded order: 0, 1, 2 and so on.
    if (keys.empty()) {
        QVIntegerArray rows(mNumberOfRecordedRows);
        auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
        for (quint32 r = 0; r < mNumberOfRecordedRows; ++r)
            entries[r] = qint32(r);
        return rows;
    }
    const bool mainAscending = keys.front().ascending;
    QVIntegerArray working = keys.front().column->getMainIndexInAscendingOrder(mainAscending);
    // Each further key refines the ties in a pass of its own, an equal
    // share of the progress.
    const qint64 passes = qint64(keys.size()) - 1;
    // One key needs no pass, yet the total is then 1000 and not zero. Three keys make two passes,
    // a total of 2000.
    if (progress)
        progress->setTotal(std::max<qint64>(1, passes) * kPassSteps);
    // An index without ties left to refine skips the passes, so the further keys are not
    // consulted.
    if (QVIndexMethods::needsRefiningSort(working)) {
        for (size_t k = 1; k < keys.size(); ++k) {
            QVProgressPart pass(progress, kPassSteps);
            const bool settled = keys[k].column->refineSortMainOrderIsAscendingOrderIsAscending(
                working, mainAscending, keys[k].ascending, progress ? &pass : nullptr);
            // Finished before the checks below, so a pass that ends the loop early still fills its
            // share.
            pass.finish();
            if (settled || QVProgress::isCancelled(progress))
                break;
        }
    }
    // Every way out of the refining leads through here, so callers get plain row numbers even
    // after a cancel.
    QVIndexMethods::removeIdentityBit(working);
    return working;
}

QVSortPatternPtr QVList::sortPatternUsingColumnInCompleCurrentPatten(quint32 visibleIndex,
                                                                     bool complete) const
{
    const QString identifier = identifierOfColumnAtIndex(visibleIndex);
    if (mCurrentSort->columnWithIdentifier(identifier)) {
        QVSortPatternPtr copy = mCurrentSort->mutableCopy();
        copy->toggleSortOrderOfColumnWithIdentifier(identifier);
        // With fewer than two columns the copy already is the single-column pattern.
        if (complete || copy->numberOfColumns() < 2)
            return copy;
        QVSortColumnPatternPtr entry = copy->columnWithIdentifier(identifier)->mutableCopy();
        // The entry may have been, say, the third key; alone in its pattern it has to be the
        // first.
        entry->setSortRank(1);
        QVSortPatternPtr single = QVSortPattern::sortPatternWithName(localizedSans());
        single->addColumn(entry);
        single->adjustColumnsSortedNumber();
        return single;
    }
    if (complete) {
        QVSortPatternPtr copy = mCurrentSort->mutableCopy();
        copy->addColumnWithIdentifier(identifier);
        copy->toggleSortOrderOfColumnWithIdentifier(identifier);
        return copy;
    }
    QVSortPatternPtr single = QVSortPattern::sortPatternWithName(localizedSans());
    single->addColumnWithIdentifier(identifier);
    single->setSortOrderOfColumnAtIndex(QVSortColumnPattern::Ascending, 0);
    return single;
}

QVSortPatternPtr QVList::consolidatedSortPattern(const QVSortPattern &pattern) const
{
    QVSortPatternPtr copy = pattern.mutableCopy();
    // Unknown columns lose their sort order but keep their entry. The counter is signed so that it
    // can pass below zero, and an empty pattern starts at -1 and skips the loop.
    for (qint64 i = qint64(copy->numberOfColumns()) - 1; i >= 0; --i)
        if (!columnWithIdentifier(copy->identifierOfColumnAtIndex(quint32(i))))
            copy->setSortOrderOfColumnAtIndex(0, quint32(i));
    return copy;
}

void QVList::expandSortPattern(QVSortPattern &pattern) const
{
    pattern.expandWithIdentifiers(identifiersOfColumns());
}

// Not const: the list's own columns are reordered first, and the entries then follow that new
// order.
QVSortPatternPtr QVList::emptySortPattern()
{
    sortColumnsByTitle();
    QVSortPatternPtr sort = QVSortPattern::sortPatternWithName(localizedSans());
    for (const QVColumnPtr &column : mColumns)
        sort->addColumnWithIdentifier(column->identifier());
    return sort;
}
