// The toolbar's quick search on a list of 1,000,000 rows (the grid's test
// list without breaks), beside the core's quick search of the same word in
// cells over the same rows: the window's path (filter, rebuilt rows with
// their totals, both tables reloaded) stays within 1.5 times the core's.
// Both sides must keep the same number of rows.
//
// Run with: quirel_grid_bench --benchmark_filter=QuickSearch
#include "tests/table/GridTestList.h"

#include "model/QVQuickSearchItem.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVQuickSearch.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QMainWindow>

namespace {

constexpr quint32 kQuickSearchRows = 1000000;
const QString kWord = QStringLiteral("Dijon");

// The rows the core's quick search keeps of the displayed rows.
quint32 coreQuickSearch(const QVList &list)
{
    QVQuickSearchItems words = QVQuickSearchItem::itemsWithFilterString(kWord);
    QVIntegerArray rows = list.currentRows();
    list.quickSearchInCellsInRows(words, rows);
    return rows.numberOfItems();
}

QVDocument &quickSearchWindow()
{
    static std::unique_ptr<QVDocument> window = [] {
        QVDocumentController::Opening opening;
        opening.document =
            GridTest::makeDocument({.rows = kQuickSearchRows, .breaks = false, .reliefs = false});
        auto made = std::make_unique<QVDocument>(std::move(opening));
        made->mainWindow().resize(1000, 600);
        made->showWindow();
        return made;
    }();
    return *window;
}

void BM_QuickSearchToolbar(benchmark::State &state)
{
    QVDocument &window = quickSearchWindow();
    QVQuickSearch &search = *window.commands().quickSearch();
    search.setSearchesCells(true);
    quint32 kept = 0;
    for (auto _ : state) {
        search.field().setText(kWord);
        search.start(false);
        kept = window.listDocument().list().numberOfDisplayedRows();
        state.PauseTiming();
        search.clear();
        state.ResumeTiming();
    }
    if (kept == 0 || kept != coreQuickSearch(window.listDocument().list()))
        state.SkipWithError("not the rows the core's quick search keeps");
    state.counters["rows_kept"] = double(kept);
}
BENCHMARK(BM_QuickSearchToolbar)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QuickSearchCoreBaseline(benchmark::State &state)
{
    QVDocument &window = quickSearchWindow();
    const QVList &list = window.listDocument().list();
    quint32 kept = 0;
    for (auto _ : state)
        kept = coreQuickSearch(list);
    state.counters["rows_kept"] = double(kept);
}
BENCHMARK(BM_QuickSearchCoreBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
