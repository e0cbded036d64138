// The column and row commands through the document window against the
// same commands on the headless document alone, on the grid's test list of
// 1,000,000 rows: inserting 100,000 rows through the insert-rows sheet
// (answered by script), deleting 100,000 selected rows (every tenth) with
// Delete, and changing a column's type from the Column menu; each done,
// undone with the window's Undo and redone with its Redo. The window side
// pays for its repaint bookkeeping (rows rebuilt in the layout, the tables
// reloaded); the core side is the headless document with no view. Both
// sides check that they left the same number of rows.
//
// Counters: do, undo and redo in milliseconds per run.
//
// Run with: quirel_grid_bench --benchmark_filter=Window
#include "../../tests/table/GridTestList.h"

#include "model/QVColumn.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/sheets/QVGetInsertRowFlags.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QSpinBox>

#include <chrono>
#include <functional>

namespace {

constexpr quint32 kColumnsRowsWindowRows = 1000000;
constexpr quint32 kChanged = 100000;
constexpr quint32 kAmount = GridTest::Amount + 1;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<QVListDocument> bigDocument()
{
    std::unique_ptr<QVListDocument> document =
        GridTest::makeDocument({.rows = kColumnsRowsWindowRows, .breaks = false});
    document->updateTableView(true);
    document->undoManager().removeAllActions();
    return document;
}

struct WindowSide
{
    std::unique_ptr<QVDocument> window;
    QVScriptedSheetPresenter presenter;
    WindowSide()
    {
        QVDocumentController::Opening opening;
        opening.document = bigDocument();
        window = std::make_unique<QVDocument>(std::move(opening));
        window->setSheetPresenter(&presenter);
        window->mainWindow().resize(1100, 700);
        window->showWindow();
        QCoreApplication::processEvents();
    }
    QVListDocument &core() { return window->listDocument(); }
    // Runs what the event loop would: the sheets' answers, the repaints.
    void settle()
    {
        presenter.deliverAnswers();
        QCoreApplication::processEvents();
        core().undoManager().closeImplicitGroup();
    }
};

WindowSide &windowSide()
{
    static WindowSide side;
    return side;
}

QVListDocument &coreSide()
{
    static std::unique_ptr<QVListDocument> document = bigDocument();
    return *document;
}

QVDocumentSelection middleRow()
{
    return QVDocumentSelection{{QRect(0, int(kColumnsRowsWindowRows / 2 - 1), 10, 1)}, {}};
}

QVDocumentSelection everyTenthRow()
{
    QVDocumentSelection selection;
    selection.cells.reserve(kChanged);
    for (quint32 i = 0; i < kChanged; ++i)
        selection.cells.append(QRect(0, int(i * 10 + 3), 10, 1));
    return selection;
}

void check(benchmark::State &state, const QVList &list, quint32 stored)
{
    if (list.numberOfRecordedRows() != stored || list.numberOfDisplayedRows() != stored)
        state.SkipWithError("the rows are not what the change makes");
}

struct Times
{
    double done = 0, undone = 0, redone = 0;
    void report(benchmark::State &state) const
    {
        const double runs = double(state.iterations());
        state.counters["do_ms"] = done / runs;
        state.counters["undo_ms"] = undone / runs;
        state.counters["redo_ms"] = redone / runs;
    }
};

// One run: the command, its undo and its redo timed, then undone again so
// that the next run starts from the same list. `check` is the state after
// the command.
void run(benchmark::State &state, QVListDocument &core, const std::function<void()> &command,
         const std::function<void()> &undo, const std::function<void()> &redo,
         const std::function<void()> &checkAfter, quint32 rowsBefore)
{
    Times times;
    for (auto _ : state) {
        auto start = Clock::now();
        command();
        const double t = millisecondsSince(start);
        checkAfter();
        start = Clock::now();
        undo();
        const double u = millisecondsSince(start);
        check(state, core.list(), rowsBefore);
        start = Clock::now();
        redo();
        const double r = millisecondsSince(start);
        checkAfter();
        undo();
        times.done += t;
        times.undone += u;
        times.redone += r;
        state.SetIterationTime((t + u + r) / 1000.0);
    }
    times.report(state);
}

void windowUndo()
{
    windowSide().window->undoAction()->trigger();
    windowSide().settle();
}

void windowRedo()
{
    windowSide().window->redoAction()->trigger();
    windowSide().settle();
}

void coreUndo()
{
    coreSide().undoManager().undo();
}

void coreRedo()
{
    coreSide().undoManager().redo();
}

void BM_WindowInsertRowsSheet(benchmark::State &state)
{
    WindowSide &side = windowSide();
    run(
        state, side.core(),
        [&] {
            side.core().selectAndAnnounce(middleRow());
            side.presenter.answerSheet(QStringLiteral("QVGetInsertRowFlags"), [](QDialog &dialog) {
                auto &sheet = static_cast<QVGetInsertRowFlags &>(dialog);
                sheet.rowNumberField()->setValue(int(kChanged));
                sheet.setOptions({kChanged, 2}, true, true);
                return int(QDialog::Accepted);
            });
            side.window->insertRows();
            side.settle();
        },
        windowUndo, windowRedo, [&] { check(state, side.core().list(), kColumnsRowsWindowRows + kChanged); },
        kColumnsRowsWindowRows);
}
BENCHMARK(BM_WindowInsertRowsSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowInsertRowsCore(benchmark::State &state)
{
    QVListDocument &core = coreSide();
    run(
        state, core,
        [&] {
            core.setSelection(middleRow());
            core.insertRows({kChanged, 2});
            core.undoManager().closeImplicitGroup();
        },
        coreUndo, coreRedo, [&] { check(state, core.list(), kColumnsRowsWindowRows + kChanged); },
        kColumnsRowsWindowRows);
}
BENCHMARK(BM_WindowInsertRowsCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowDeleteRows(benchmark::State &state)
{
    WindowSide &side = windowSide();
    run(
        state, side.core(),
        [&] {
            side.core().selectAndAnnounce(everyTenthRow());
            side.window->performDelete();
            side.settle();
        },
        windowUndo, windowRedo, [&] { check(state, side.core().list(), kColumnsRowsWindowRows - kChanged); },
        kColumnsRowsWindowRows);
}
BENCHMARK(BM_WindowDeleteRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowDeleteRowsCore(benchmark::State &state)
{
    QVListDocument &core = coreSide();
    run(
        state, core,
        [&] {
            core.setSelection(everyTenthRow());
            core.deleteSelectedRows();
            core.undoManager().closeImplicitGroup();
        },
        coreUndo, coreRedo, [&] { check(state, core.list(), kColumnsRowsWindowRows - kChanged); },
        kColumnsRowsWindowRows);
}
BENCHMARK(BM_WindowDeleteRowsCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void checkType(benchmark::State &state, QVListDocument &core)
{
    if (core.list().columnAtIndex(kAmount)->type() != QVColumn::Text)
        state.SkipWithError("the column did not become text");
}

void BM_WindowColumnType(benchmark::State &state)
{
    WindowSide &side = windowSide();
    run(
        state, side.core(),
        [&] {
            QVDocumentSelection column;
            column.columns = {int(kAmount)};
            side.core().selectAndAnnounce(column);
            side.window->changeColumnTypeOfSelectedColumn(QVColumn::Text);
            side.settle();
        },
        windowUndo, windowRedo, [&] { checkType(state, side.core()); }, kColumnsRowsWindowRows);
}
BENCHMARK(BM_WindowColumnType)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowColumnTypeCore(benchmark::State &state)
{
    QVListDocument &core = coreSide();
    run(
        state, core,
        [&] {
            core.commitColumnType(kAmount, QVColumn::Text);
            core.undoManager().closeImplicitGroup();
        },
        coreUndo, coreRedo, [&] { checkType(state, core); }, kColumnsRowsWindowRows);
}
BENCHMARK(BM_WindowColumnTypeCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
