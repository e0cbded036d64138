#include "model/QVRowPipeline.h"

#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "platform/QVProgress.h"

#include <algorithm>

namespace {

// Whether the passes have work: the sort a further key to refine its
// main key's ties by, the search an entry with a criterion, the quick search
// words to look for. Each pass with work fills an equal share of the
// progress; the others none.
bool sortRefines(const QVSortPattern *sort)
{
    if (!sort)
        return false;
    int keys = 0;
    for (const QVSortColumnPatternPtr &entry : sort->columnsSortedForSorts())
        if (entry->sortOrder() == QVSortColumnPattern::Ascending ||
            entry->sortOrder() == QVSortColumnPattern::Descending)
            ++keys;
    return keys > 1;
}

bool searchFilters(const QVSearchPattern *search)
{
    if (!search)
        return false;
    for (const QVSearchColumnPatternPtr &entry : search->columns())
        if (entry->searchOperator() != 0)
            return true;
    return false;
}

bool quickSearchFilters(const QVRowPipelineOptions &options)
{
    return !options.quickSearchWords.empty() &&
           (options.quickSearchFlags &
            (QVRowPipelineOptions::kQuickSearchCells | QVRowPipelineOptions::kQuickSearchLines)) != 0;
}

// The steps of the progress a pass with work fills.
constexpr qint64 kPassSteps = 1000;

// The columns whose index the sort and the search read and that still wait
// for it to be made (an imported list's): the sort's keys, the search's
// entries with a criterion; each once.
std::vector<const QVColumn *> columnsAwaitingIndex(const QVList &list)
{
    std::vector<const QVColumn *> columns;
    const auto note = [&](const QString &identifier) {
        const QVColumnPtr column = list.columnWithIdentifier(identifier);
        if (column && column->isIndexDeferred() &&
            std::find(columns.begin(), columns.end(), column.get()) == columns.end())
            columns.push_back(column.get());
    };
    if (const QVSortPattern *sort = list.currentSort().get()) {
        for (const QVSortColumnPatternPtr &entry : sort->columnsSortedForSorts())
            if (entry->sortOrder() == QVSortColumnPattern::Ascending ||
                entry->sortOrder() == QVSortColumnPattern::Descending)
                note(entry->identifier());
    }
    if (const QVSearchPattern *search = list.currentSearch().get()) {
        for (const QVSearchColumnPatternPtr &entry : search->columns())
            if (entry->searchOperator() != 0)
                note(entry->identifier());
    }
    return columns;
}

} // namespace

QVIntegerArray displayedDataRows(const QVList &list, const QVRowPipelineOptions &options, QVProgress *progress)
{
    const bool sorting = sortRefines(list.currentSort().get());
    const bool searching = searchFilters(list.currentSearch().get());
    const bool quick = quickSearchFilters(options);
    // Indexes waiting to be made are made first, in a pass of their own (a
    // step a column), rather than by the first pass to read them, which
    // could then neither tell its progress nor stop while they are sorted.
    const std::vector<const QVColumn *> awaiting = columnsAwaitingIndex(list);
    const bool indexing = !awaiting.empty();
    if (progress)
        progress->setTotal(std::max<qint64>(
            1, kPassSteps * (int(indexing) + int(sorting) + int(searching) + int(quick))));
    if (indexing) {
        QVProgressPart pass(progress, kPassSteps);
        pass.setTotal(qint64(awaiting.size()));
        for (const QVColumn *column : awaiting) {
            if (QVProgress::isCancelled(progress))
                return {};
            column->index();
            pass.advance(1);
        }
        pass.finish();
    }
    QVIntegerArray rows;
    {
        QVProgressPart pass(progress, sorting ? kPassSteps : 0);
        rows = list.sortListUsingPattern(list.currentSort().get(), progress ? &pass : nullptr);
        pass.finish();
    }
    if (QVProgress::isCancelled(progress))
        return {};
    {
        QVProgressPart pass(progress, searching ? kPassSteps : 0);
        list.searchInRowsUsingSearchPattern(rows, list.currentSearch().get(), progress ? &pass : nullptr);
        pass.finish();
    }
    if (QVProgress::isCancelled(progress))
        return {};
    if (quick) {
        QVProgressPart pass(progress, kPassSteps);
        QVQuickSearchItems words = options.quickSearchWords;
        if (options.quickSearchFlags & QVRowPipelineOptions::kQuickSearchCells)
            list.quickSearchInCellsInRows(words, rows, progress ? &pass : nullptr);
        else
            list.quickSearchInLinesInRows(words, rows, progress ? &pass : nullptr);
        pass.finish();
    }
    if (QVProgress::isCancelled(progress))
        return {};
    if (progress && progress->completed() < progress->total())
        progress->advance(progress->total() - progress->completed());
    return rows;
}

QVRowPipelineResult rebuildDisplayedRows(QVList &list, QVRowPipelineOptions options)
{
    QVRowPipelineResult result;
    QVIntegerArray rows =
        options.plannedRows ? std::move(*options.plannedRows) : displayedDataRows(list, options);
    result.dataRows = rows.numberOfItems();
    list.setCurrentRows(rows);
    list.setCurrentRowsBeforeHideDatas(std::nullopt);
    list.setCurrentRowsBeforeHideBreaks(std::nullopt);

    // Formulas and totals read the data rows before break rows come in.
    if (options.afterRowsInstalled)
        options.afterRowsInstalled(list);

    if (!list.breaksHidden()) {
        if (options.plannedBreaks)
            result.hasComputedBreaks =
                *options.plannedBreaks && list.installBreaks(std::move(**options.plannedBreaks));
        else
            result.hasComputedBreaks = list.insertBreaks();
        list.setHasComputedBreaks(result.hasComputedBreaks);
        list.setHasManualBreaks(false);
        if (options.afterBreaksInserted)
            options.afterBreaksInserted(list);
    }
    if (list.datasHidden()) {
        // The whole rows are kept, to be shown again as they are.
        QVIntegerArray shown = list.currentRows();
        list.setCurrentRowsBeforeHideDatas(shown);
        shown.keepNegativeValues();
        list.setCurrentRows(shown);
    }
    return result;
}
