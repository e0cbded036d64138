// The current sort and search: undoable changes that rebuild the rows, with
// the changed flags the caller gives them; the quick search's recent
// searches, kept with the list; and the display order of the task
// editor's sort and search palettes.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"
#include "model/QVRowPipeline.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"

#include <QHash>
#include <QSet>

// The sort or the search to install (one of the two), the changed flags it
// puts (the component's and the task's) and the rows the change rebuilt.
// Applying it swaps the pattern and the flags with the list's.
struct QVListDocument::PatternChange
{
    std::optional<QVSortPatternPtr> sort;
    std::optional<QVSearchPatternPtr> search;
    ComponentFlags flags;
    RowsChange rows;
};

void QVListDocument::commitUseSort(std::shared_ptr<QVSortPattern> sort, std::optional<ComponentFlags> flags)
{
    auto change = std::make_shared<PatternChange>();
    const QVSortPatternPtr &present = mList->currentSort();
    const bool same = present && sort && present->isEqual(*sort);
    change->sort = std::move(sort);
    change->flags = flags.value_or(ComponentFlags{true, currentTaskCheckFlagsDirty(QVTask::SortFlag)});
    commitPatternChange(change, same);
}

void QVListDocument::commitUseSearch(std::shared_ptr<QVSearchPattern> search,
                                     std::optional<ComponentFlags> flags)
{
    auto change = std::make_shared<PatternChange>();
    const bool same = search && search == mList->currentSearch();
    change->search = std::move(search);
    change->flags = flags.value_or(ComponentFlags{true, currentTaskCheckFlagsDirty(QVTask::SearchFlag)});
    commitPatternChange(change, same);
}

void QVListDocument::commitPatternChange(const std::shared_ptr<PatternChange> &change, bool same)
{
    if (mRowsCommandRunner && !mHoldRefreshes) {
        const RowsCommandRunner runner = mRowsCommandRunner;
        runner([this, change, same] { makePatternChange(change, same); });
        return;
    }
    makePatternChange(change, same);
}

void QVListDocument::makePatternChange(const std::shared_ptr<PatternChange> &change, bool same)
{
    if (!same) {
        applyPatternChange(change);
        return;
    }
    // The same sort or search again sets the flags and rebuilds the rows,
    // and registers nothing.
    endOrCancelEditing();
    installPattern(*change);
    announce(QVDocumentChange::of(QVDocumentChange::SortSearch));
    const QVIntegerArray before = mList->currentRows();
    updateTableViewRows(true);
    selectCellsFollowingRows(before);
}

void QVListDocument::installPattern(PatternChange &change)
{
    ComponentFlags present{false, mList->isCurrentTaskDirty()};
    if (change.sort) {
        present.componentDirty = mList->isCurrentSortDirty();
        QVSortPatternPtr sort = mList->currentSort();
        mList->setCurrentSort(std::move(*change.sort));
        mList->setCurrentSortDirty(change.flags.componentDirty);
        change.sort = std::move(sort);
    } else {
        present.componentDirty = mList->isCurrentSearchDirty();
        QVSearchPatternPtr search = mList->currentSearch();
        mList->setCurrentSearch(std::move(*change.search));
        mList->setCurrentSearchDirty(change.flags.componentDirty);
        change.search = std::move(search);
    }
    mList->setCurrentTaskDirty(change.flags.taskDirty);
    change.flags = present;
}

void QVListDocument::applyPatternChange(const std::shared_ptr<PatternChange> &change)
{
    endOrCancelEditing();
    installPattern(*change);
    registerStep([this, change] { applyPatternChange(change); },
                 change->sort ? "changement de tri" : "changement de recherche");
    announce(QVDocumentChange::of(QVDocumentChange::SortSearch));
    const QVIntegerArray before = mList->currentRows();
    relayRows(std::shared_ptr<RowsChange>(change, &change->rows));
    // Rows held are sorted and searched later: the selection follows them
    // once they are installed.
    if (mHeld.rows)
        mHeld.selectionFollows = before;
    else
        selectCellsFollowingRows(before);
}

void QVListDocument::selectCellsFollowingRows(const QVIntegerArray &before)
{
    if (mSelection.cells.isEmpty())
        return;
    const QVIntegerArray &now = mList->currentRows();
    QHash<qint32, int> placeOfDataRow;
    for (quint32 p = 0; p < now.numberOfItems(); ++p)
        if (const qint32 entry = now.intAtLocation(p); entry >= 0)
            placeOfDataRow.insert(entry, int(p));
    QList<QRect> cells;
    for (const QRect &rect : mSelection.cells)
        for (int row = rect.top(); row <= rect.bottom(); ++row) {
            if (row < 0 || quint32(row) >= before.numberOfItems())
                continue;
            const qint32 entry = before.intAtLocation(quint32(row));
            const auto found = placeOfDataRow.constFind(entry);
            if (entry < 0 || found == placeOfDataRow.cend())
                continue;
            const QRect moved(rect.left(), *found, rect.width(), 1);
            // Rows that still follow one another stay one rectangle.
            if (!cells.isEmpty() && cells.last().left() == moved.left() &&
                cells.last().width() == moved.width() && cells.last().bottom() + 1 == moved.top())
                cells.last().setBottom(moved.top());
            else
                cells.append(moved);
        }
    if (cells == mSelection.cells)
        return;
    QVDocumentSelection selection = mSelection;
    selection.cells = cells;
    selectAndAnnounce(selection);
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

// ---- the quick search kept with the list

void QVListDocument::takeQuickSearchOfList()
{
    // The text the list was saved with is in force from the first rows on,
    // in the mode it was typed in; a list without one drops any other.
    const QString text = mList->quickSearchFilterString().trimmed();
    const bool cells =
        mList->intPreferencesForKeyInDefaultValue(QString::fromLatin1(kQuickSearchModePreference),
                                                  int(QVRowPipelineOptions::kQuickSearchLines)) ==
        int(QVRowPipelineOptions::kQuickSearchCells);
    mRowOptions.quickSearchText = text;
    mRowOptions.quickSearchWords = QVQuickSearchItem::itemsWithFilterString(text);
    mRowOptions.quickSearchFlags = text.isEmpty() ? 0
                                   : cells        ? QVRowPipelineOptions::kQuickSearchCells
                                                  : QVRowPipelineOptions::kQuickSearchLines;
}

void QVListDocument::recordQuickSearchInList(bool inForce)
{
    const bool filtering = inForce && quickSearchFlagsInForce() != 0;
    mList->setQuickSearchFilterString(filtering ? mRowOptions.quickSearchText : QString());
    // The mode is kept only when it is not the one a search starts in, so
    // that a list saved without it reads as before.
    const QString key = QString::fromLatin1(kQuickSearchModePreference);
    const bool cells = filtering && mRowOptions.quickSearchFlags == QVRowPipelineOptions::kQuickSearchCells;
    if (cells) {
        mList->setIntPreferencesForKey(int(QVRowPipelineOptions::kQuickSearchCells), key);
    } else if (mList->preferences() && mList->preferences()->contains(key)) {
        QVariantMap preferences = *mList->preferences();
        preferences.remove(key);
        mList->setPreferences(preferences);
    }
}

bool QVListDocument::savedRowsShowQuickSearch() const
{
    // Rows saved while a quick search was in force lack some of the rows it
    // hides (an edit may have left a row it no longer finds); rows that hold
    // every one of them were saved without it.
    if (quickSearchFlagsInForce() == 0)
        return true;
    QVRowPipelineOptions searchAlone;
    const QVIntegerArray every = displayedDataRows(*mList, searchAlone);
    const QVIntegerArray found = displayedDataRows(*mList, mRowOptions);
    if (found.numberOfItems() == every.numberOfItems())
        return true;
    const std::optional<QVIntegerArray> &kept = mList->currentRowsBeforeHideDatas();
    const QVIntegerArray &saved = kept ? *kept : mList->currentRows();
    QSet<qint32> shown;
    for (quint32 p = 0; p < saved.numberOfItems(); ++p)
        if (const qint32 row = saved.intAtLocation(p); row >= 0)
            shown.insert(row);
    QSet<qint32> foundRows;
    for (quint32 p = 0; p < found.numberOfItems(); ++p)
        foundRows.insert(found.intAtLocation(p));
    for (quint32 p = 0; p < every.numberOfItems(); ++p) {
        const qint32 row = every.intAtLocation(p);
        if (!foundRows.contains(row) && !shown.contains(row))
            return true;
    }
    return false;
}

// --- the palettes' display order

// The order the step puts: code, order and, when given, the columns; each
// application swaps it with the list's.
struct QVListDocument::PaletteStep
{
    bool sort = true;
    qint32 code = 0;
    qint32 order = 0;
    std::optional<QVariantList> columns;
};

void QVListDocument::setEditorSortSortColumn(qint32 code, qint32 order, std::optional<QVariantList> columns)
{
    setPaletteOrder(true, code, order, std::move(columns));
}

void QVListDocument::setEditorSearchSortColumn(qint32 code, qint32 order, std::optional<QVariantList> columns)
{
    setPaletteOrder(false, code, order, std::move(columns));
}

void QVListDocument::setEditorSortKey(qint32 code)
{
    if (mList->editorSortSortColumn() == code)
        return;
    mList->setEditorSortSortColumn(code);
    markEdited();
}

void QVListDocument::setPaletteOrder(bool sort, qint32 code, qint32 order,
                                     std::optional<QVariantList> columns)
{
    auto step = std::make_shared<PaletteStep>(PaletteStep{sort, code, order, std::move(columns)});
    applyPaletteStep(step);
}

void QVListDocument::applyPaletteStep(const std::shared_ptr<PaletteStep> &step)
{
    QVList &list = *mList;
    const bool sort = step->sort;
    PaletteStep present{sort, sort ? list.editorSortSortColumn() : list.editorSearchSortColumn(),
                        sort ? list.editorSortSortOrder() : list.editorSearchSortOrder(), std::nullopt};
    // The columns are kept whole, so that undoing gives back the very order
    // found, an empty one included.
    present.columns = sort ? list.editorSortSortColumns() : list.editorSearchSortColumns();
    const qint32 handMade = sort ? kSortPaletteHandMadeCode : kSearchPaletteHandMadeCode;
    if (sort) {
        list.setEditorSortSortColumn(step->code);
        list.setEditorSortSortOrder(step->order);
        // The hand-made order takes the columns given (none when none is);
        // another order keeps the list's former columns.
        if (step->code == handMade)
            list.setEditorSortSortColumns(step->columns.value_or(QVariantList()));
        else if (step->columns)
            list.setEditorSortSortColumns(*step->columns);
    } else {
        list.setEditorSearchSortColumn(step->code);
        list.setEditorSearchSortOrder(step->order);
        if (step->code == handMade)
            list.setEditorSearchSortColumns(step->columns.value_or(QVariantList()));
        else if (step->columns)
            list.setEditorSearchSortColumns(*step->columns);
    }
    *step = present;
    const bool replay = mUndoManager->isUndoing() || mUndoManager->isRedoing();
    registerStep([this, step] { applyPaletteStep(step); }, "Changer le tri dans la palette de recherche");
    if (replay)
        QVNotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(sort ? kEditorSortSortColumnDidChangeNotification
                                     : kEditorSearchSortColumnDidChangeNotification),
            mList.get());
}
