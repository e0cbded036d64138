#include "model/QVRowPipeline.h"

#include "model/QVList.h"
#include "platform/QVProgress.h"

QVIntegerArray displayedDataRows(const QVList &list, const QVRowPipelineOptions &options, QVProgress *progress)
{
    if (progress)
        progress->setTotal(3);
    QVIntegerArray rows = list.sortListUsingPattern(list.currentSort().get());
    if (progress)
        progress->advance();
    list.searchInRowsUsingSearchPattern(rows, list.currentSearch().get());
    if (progress)
        progress->advance();
    if (!options.quickSearchWords.empty()) {
        QVQuickSearchItems words = options.quickSearchWords;
        if (options.quickSearchFlags & QVRowPipelineOptions::kQuickSearchCells)
            list.quickSearchInCellsInRows(words, rows);
        else if (options.quickSearchFlags & QVRowPipelineOptions::kQuickSearchLines)
            list.quickSearchInLinesInRows(words, rows);
    }
    if (progress)
        progress->advance();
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
