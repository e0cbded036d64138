// How long cutting a whole column of the 1,000,000-row list (the grid's
// test list, sorted by town, then by name, with a subtotal after each town)
// and pasting it back hold the window's thread, and undo and redo of each,
// beside the plain path: the same commands made on the window's thread by
// the headless document, as the program made them before.
//
// BM_PasteCutColumn, for each of cut, undo_cut, redo_cut, paste,
// undo_paste and redo_paste (the window's Edit commands and its Undo and
// Redo actions; each timed from the command until it has been answered and
// no progress sheet is left):
// - <step>_plain_s: the longest time the plain path held the window's
//   thread (the longest gap between the ticks of a timer on it);
// - <step>_s: the same for the program's path, the progress sheet up or not;
// - <step>_ratio: plain / now, how many times shorter the longest hold is.
// Also hold_s, the program's longest hold outside the progress sheet over
// every step, sheet_hold_s, the longest with the sheet up at both ends of
// the gap (a sheet shown blank), and same_result: 1 when after every step
// the list shows what it shows after the plain path's (snapshotOf).
//
// Run with: quirel_grid_bench --benchmark_filter=PasteCut
#include "WindowHoldSupport.h"

#include "document/QVClipboardContents.h"
#include "document/QVDocumentSelection.h"
#include "document/QVListDocument.h"
#include "platform/QVUndoManager.h"
#include "window/QVDocument.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QStringList>

#include <array>
#include <optional>
#include <string>

namespace PasteCutHoldBench {

using WindowHoldBench::Holds;
using WindowHoldBench::LongListWindow;
using WindowHoldBench::Timing;

constexpr quint32 kQuantity = 7; // a number column with a count

enum Step
{
    Cut,
    UndoCut,
    RedoCut,
    Paste,
    UndoPaste,
    RedoPaste,
    kSteps
};
constexpr std::array<const char *, kSteps> kStepNames{"cut",   "undo_cut",   "redo_cut",
                                                      "paste", "undo_paste", "redo_paste"};

void selectQuantities(LongListWindow &w)
{
    QVDocumentSelection selection;
    selection.columns = {int(kQuantity)};
    w.core().selectAndAnnounce(selection);
    LongListWindow::settle();
}

// The steps of one path, each timed, with what the list shows after it.
struct PathRun
{
    std::array<Timing, kSteps> timings;
    std::array<QStringList, kSteps> shown;
};

// Undoes what the steps left (the paste, then the cut), untimed, and
// forgets them.
void giveBack(LongListWindow &w)
{
    QVUndoManager &undo = w.core().undoManager();
    while (undo.canUndo())
        undo.undo();
    undo.removeAllActions();
    LongListWindow::settle();
}

PathRun plainPath(LongListWindow &w, Holds &holds)
{
    PathRun run;
    QVListDocument &core = w.core();
    QVUndoManager &undo = core.undoManager();
    const auto always = [] { return true; };
    std::optional<QVClipboardContents> cut;
    const auto step = [&](Step at, const std::function<void()> &command) {
        run.timings[at] = WindowHoldBench::timed(w, holds, command, always);
        run.shown[at] = WindowHoldBench::snapshotOf(core);
    };
    selectQuantities(w);
    step(Cut, [&] { cut = core.cutCells(); });
    step(UndoCut, [&] { undo.undo(); });
    step(RedoCut, [&] { undo.redo(); });
    selectQuantities(w);
    step(Paste, [&] { core.pasteCells(*cut); });
    step(UndoPaste, [&] { undo.undo(); });
    step(RedoPaste, [&] { undo.redo(); });
    giveBack(w);
    return run;
}

PathRun windowPath(LongListWindow &w, Holds &holds)
{
    PathRun run;
    QVDocument &window = *w.window;
    const auto always = [] { return true; };
    std::optional<QVClipboardContents> cut;
    bool cutDone = false;
    bool pasted = false;
    const auto step = [&](Step at, const std::function<void()> &command,
                          const std::function<bool()> &answered) {
        run.timings[at] = WindowHoldBench::timed(w, holds, command, answered);
        run.shown[at] = WindowHoldBench::snapshotOf(w.core());
    };
    selectQuantities(w);
    step(
        Cut,
        [&] {
            window.cutCells([&](std::optional<QVClipboardContents> contents) {
                cut = std::move(contents);
                cutDone = true;
            });
        },
        [&] { return cutDone; });
    step(
        UndoCut, [&] { window.undoAction()->trigger(); }, always);
    step(
        RedoCut, [&] { window.redoAction()->trigger(); }, always);
    selectQuantities(w);
    if (cut)
        step(
            Paste, [&] { window.pasteCells(*cut, [&](bool done) { pasted = done; }); },
            [&] { return pasted; });
    step(
        UndoPaste, [&] { window.undoAction()->trigger(); }, always);
    step(
        RedoPaste, [&] { window.redoAction()->trigger(); }, always);
    giveBack(w);
    return run;
}

void BM_PasteCutColumn(benchmark::State &state)
{
    LongListWindow &w = LongListWindow::shared();
    w.core().undoManager().removeAllActions();
    Holds holds([&w] { return w.sheetShows(); });
    std::array<double, kSteps> plainLongest{};
    std::array<double, kSteps> longest{};
    double outsideSheet = 0;
    double underSheet = 0;
    bool same = true;
    const QStringList before = WindowHoldBench::snapshotOf(w.core());
    for (auto _ : state) {
        const PathRun plain = plainPath(w, holds);
        const PathRun now = windowPath(w, holds);
        double answered = 0;
        for (int k = 0; k < kSteps; ++k) {
            plainLongest[size_t(k)] = std::max(plainLongest[size_t(k)], plain.timings[size_t(k)].threadHold);
            longest[size_t(k)] = std::max(longest[size_t(k)], now.timings[size_t(k)].threadHold);
            outsideSheet = std::max(outsideSheet, now.timings[size_t(k)].hold);
            underSheet = std::max(underSheet, now.timings[size_t(k)].sheetHold);
            answered += now.timings[size_t(k)].answer;
            same = same && now.shown[size_t(k)] == plain.shown[size_t(k)];
        }
        same = same && WindowHoldBench::snapshotOf(w.core()) == before;
        state.SetIterationTime(answered);
    }
    for (int k = 0; k < kSteps; ++k) {
        const std::string name = kStepNames[size_t(k)];
        state.counters[name + "_plain_s"] = plainLongest[size_t(k)];
        state.counters[name + "_s"] = longest[size_t(k)];
        state.counters[name + "_ratio"] = plainLongest[size_t(k)] / longest[size_t(k)];
    }
    state.counters["hold_s"] = outsideSheet;
    state.counters["sheet_hold_s"] = underSheet;
    state.counters["same_result"] = same ? 1 : 0;
    if (!same)
        state.SkipWithError("the window's paste, cut, undo or redo does not show what the plain path shows");
}
BENCHMARK(BM_PasteCutColumn)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace PasteCutHoldBench
