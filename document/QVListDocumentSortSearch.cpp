// The current sort and search: undoable changes that rebuild the rows; and
// the quick search's recent searches, kept with the list.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"

// The sort or the search to install (one of the two), and the rows the
// change rebuilt. Applying it swaps the pattern with the list's.
struct QVListDocument::PatternChange
{
    std::optional<QVSortPatternPtr> sort;
    std::optional<QVSearchPatternPtr> search;
    RowsChange rows;
};

void QVListDocument::commitUseSort(std::shared_ptr<QVSortPattern> sort)
{
    auto change = std::make_shared<PatternChange>();
    const QVSortPatternPtr &present = mList->currentSort();
    const bool same = present && sort && present->isEqual(*sort);
    change->sort = std::move(sort);
    commitPatternChange(change, same);
}

void QVListDocument::commitUseSearch(std::shared_ptr<QVSearchPattern> search)
{
    auto change = std::make_shared<PatternChange>();
    const bool same = search && search == mList->currentSearch();
    change->search = std::move(search);
    commitPatternChange(change, same);
}

void QVListDocument::commitPatternChange(const std::shared_ptr<PatternChange> &change, bool same)
{
    if (!same) {
        applyPatternChange(change);
        return;
    }
    // The same sort or search again rebuilds the rows and registers nothing.
    installPattern(*change);
    updateTableViewRows(true);
}

void QVListDocument::installPattern(PatternChange &change)
{
    if (change.sort) {
        QVSortPatternPtr present = mList->currentSort();
        mList->setCurrentSort(std::move(*change.sort));
        mList->setCurrentSortDirty(true);
        change.sort = std::move(present);
    } else {
        QVSearchPatternPtr present = mList->currentSearch();
        mList->setCurrentSearch(std::move(*change.search));
        mList->setCurrentSearchDirty(true);
        change.search = std::move(present);
    }
    mList->setCurrentTaskDirty(true);
}

void QVListDocument::applyPatternChange(const std::shared_ptr<PatternChange> &change)
{
    installPattern(*change);
    registerStep([this, change] { applyPatternChange(change); },
                 change->sort ? "changement de tri" : "changement de recherche");
    announce(QVDocumentChange::of(QVDocumentChange::SortSearch));
    relayRows(std::shared_ptr<RowsChange>(change, &change->rows));
}

// ---- the quick search's recent searches

const QStringList &QVListDocument::quickSearchRecentSearches() const
{
    return mList->quickSearchRecentSearches();
}

void QVListDocument::setQuickSearchRecentSearches(const QStringList &searches)
{
    mList->setQuickSearchRecentSearches(searches);
}
