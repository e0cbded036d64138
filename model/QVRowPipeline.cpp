#include "model/QVRowPipeline.h"

#include "model/QVList.h"

QVRowPipelineResult rebuildDisplayedRows(QVList &list, QVRowPipelineOptions options)
{
    QVRowPipelineResult result;
    QVIntegerArray rows = list.sortListUsingPattern(list.currentSort().get());
    list.searchInRowsUsingSearchPattern(rows, list.currentSearch().get());
    if (!options.quickSearchWords.empty()) {
        if (options.quickSearchFlags & QVRowPipelineOptions::kQuickSearchCells)
            list.quickSearchInCellsInRows(options.quickSearchWords, rows);
        else if (options.quickSearchFlags & QVRowPipelineOptions::kQuickSearchLines)
            list.quickSearchInLinesInRows(options.quickSearchWords, rows);
    }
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
