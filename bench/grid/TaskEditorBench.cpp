// The task editor at scale: showing it, switching its tabs and its refresh
// after a change of sort on a list of 1,000,000 rows against the same on
// 1,000 rows; a sort set from the sort-and-search tab against
// commitUseSort alone with the same sort; the columns table's copies
// rebuilt and ordered by every key on 2,000 columns against 100.
//
// Counters: first_s and second_s per run and their ratio (BenchRatio.h).
//
// Run with: quirel_grid_bench --benchmark_filter=TaskEditor
#include "../../tests/table/GridTestList.h"
#include "../BenchRatio.h"

#include "document/QVListDocument.h"
#include "editors/QVEditor_Task.h"
#include "model/QVSortPattern.h"
#include "platform/QVUndoManager.h"
#include "window/QVDocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <map>

namespace {

struct TaskEditorWindow
{
    std::unique_ptr<QVDocument> window;

    TaskEditorWindow(quint32 rows, quint32 columns)
    {
        QVEditor_Task::installFactory();
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = rows});
        opening.document->updateTableView(true);
        window = std::make_unique<QVDocument>(std::move(opening));
        // The grid's list has 10 columns; the others are text columns.
        if (columns > 10) {
            QVListDocument::InsertColumnsOptions more;
            more.count = columns - 10;
            window->listDocument().commitInsertColumns(more);
        }
        window->listDocument().undoManager().removeAllActions();
        window->mainWindow().resize(1100, 700);
        window->showWindow();
        window->showTaskEditor(QStringLiteral("1"));
        settle();
    }
    QVEditor_Task &task() { return *qobject_cast<QVEditor_Task *>(window->qvEditor()); }
    QVListDocument &core() { return window->listDocument(); }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TaskEditorWindow &taskEditorWindow(quint32 rows, quint32 columns)
{
    static std::map<std::pair<quint32, quint32>, std::unique_ptr<TaskEditorWindow>> windows;
    static const bool cleanup = [] {
        qAddPostRoutine([] { windows.clear(); });
        return true;
    }();
    Q_UNUSED(cleanup);
    std::unique_ptr<TaskEditorWindow> &made = windows[{rows, columns}];
    if (!made)
        made = std::make_unique<TaskEditorWindow>(rows, columns);
    return *made;
}

// Times `work` on the large window, then on the small one, each iteration.
template <class Work>
void sideBySide(benchmark::State &state, TaskEditorWindow &large, TaskEditorWindow &small, Work work)
{
    double first = 0, second = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        work(large);
        first += seconds(timer);
        timer.restart();
        work(small);
        second += seconds(timer);
    }
    report(state, first, second);
}

void BM_TaskEditorShow(benchmark::State &state)
{
    TaskEditorWindow &large = taskEditorWindow(1000000, 20);
    TaskEditorWindow &small = taskEditorWindow(1000, 20);
    sideBySide(state, large, small, [](TaskEditorWindow &w) {
        w.window->releaseCurrentEditor();
        w.window->showTaskEditor(QStringLiteral("2"));
    });
}
BENCHMARK(BM_TaskEditorShow)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TaskEditorSwitchTabs(benchmark::State &state)
{
    TaskEditorWindow &large = taskEditorWindow(1000000, 20);
    TaskEditorWindow &small = taskEditorWindow(1000, 20);
    sideBySide(state, large, small, [](TaskEditorWindow &w) {
        w.task().selectTabViewItemWithIdentifier(QStringLiteral("2"));
        w.task().selectTabViewItemWithIdentifier(QStringLiteral("3"));
        w.task().selectTabViewItemWithIdentifier(QStringLiteral("1"));
    });
}
BENCHMARK(BM_TaskEditorSwitchTabs)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TaskEditorRefreshAfterSort(benchmark::State &state)
{
    TaskEditorWindow &large = taskEditorWindow(1000000, 20);
    TaskEditorWindow &small = taskEditorWindow(1000, 20);
    large.task().selectTabViewItemWithIdentifier(QStringLiteral("2"));
    small.task().selectTabViewItemWithIdentifier(QStringLiteral("2"));
    sideBySide(state, large, small, [](TaskEditorWindow &w) {
        w.task().currentSortDidChange();
        w.task().currentSearchDidChange();
    });
}
BENCHMARK(BM_TaskEditorRefreshAfterSort)->Unit(benchmark::kMillisecond)->Iterations(50);

// The same sort, from the tab's single-row operation and given to
// commitUseSort directly; each undone after.
void BM_TaskEditorSortFromPane(benchmark::State &state)
{
    TaskEditorWindow &w = taskEditorWindow(1000000, 20);
    QVEditor_Task &task = w.task();
    task.selectTabViewItemWithIdentifier(QStringLiteral("2"));
    const int row = 3;
    double first = 0, second = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        task.changeSortOrder(row, -1);
        first += seconds(timer);
        std::shared_ptr<QVSortPattern> sorted = w.core().list().currentSort()->mutableCopy();
        w.core().undoManager().undo();
        timer.restart();
        w.core().commitUseSort(sorted);
        second += seconds(timer);
        w.core().undoManager().undo();
    }
    report(state, first, second);
}
BENCHMARK(BM_TaskEditorSortFromPane)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TaskEditorColumnsTable(benchmark::State &state)
{
    TaskEditorWindow &large = taskEditorWindow(10, 2000);
    TaskEditorWindow &small = taskEditorWindow(10, 100);
    sideBySide(state, large, small, [](TaskEditorWindow &w) {
        QVEditor_Task &task = w.task();
        task.reloadCurrentSort();
        task.reloadCurrentSearch();
        for (qint32 key : {0, 1, 2, 3, 4, QVEditor_Task::kManualOrderKey})
            QVEditor_Task::orderSortEntries(w.core().list(), task.documentSearchPattern().get(), key, -1,
                                            *task.documentSortPattern());
    });
}
BENCHMARK(BM_TaskEditorColumnsTable)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
