// How long the long commands of the window keep it from answering, over a
// list of 1,000,000 rows sorted by town, then by name, with a subtotal
// after each town (the grid's test list), each timed from the command until the grid has
// answered, beside the longest time the window's event loop was held
// without the progress sheet showing (a timer ticking every millisecond on
// the window's thread measures the gaps between its ticks; a gap with the
// sheet up at both of its ends is the sheet's, not a hold):
//
// - BM_TypeChangeFromPropertiesPane: a text column of amounts turned into
//   numbers by a click on the Number button of the task editor's column
//   properties pane (every row checked, then converted); undone untimed.
// - BM_TypeChangeFromColumnMenu: the same from the Column menu's command,
//   in the same iterations' conditions.
// - BM_QuickSearchTyped: a town typed in the toolbar's quick search, then
//   Return; cleared untimed.
//
// Each iteration also times the plain path, the same change made on the
// window's thread as the program made it before (every row checked, then
// converted in place; the filter set and the rows rebuilt in place).
// Counters: plain_answer_s and answer_s (command to answer), their
// answer_ratio (now / plain); plain_hold_s and hold_s (longest hold), their
// hold_ratio (plain / now); rows, the rows shown after the quick search.
//
// Run with: quirel_grid_bench --benchmark_filter='TypeChangeFrom|QuickSearchTyped'
#include "../../tests/table/GridTestList.h"

#include "document/QVListDocument.h"
#include "editors/QVEditor_Task.h"
#include "editors/QVEditor_Task_Column_Facette.h"
#include "editors/QVEditor_Task_Column_Facette_Properties.h"
#include "io/sheets/QVProgressSheet.h"
#include "model/QVColumn.h"
#include "model/QVQuickSearchItem.h"
#include "model/QVRowPipeline.h"
#include "model/QVSortPattern.h"
#include "platform/QVUndoManager.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVQuickSearch.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace WindowHoldBench {

constexpr quint32 kRows = 1000000;
constexpr quint32 kAmount = 3; // after the name (locked), the town and the reference

// The gaps between the ticks of a timer on the window's thread: the
// longest is the longest time the window could not answer.
class Holds
{
public:
    explicit Holds(std::function<bool()> sheetShows) : mSheetShows(std::move(sheetShows))
    {
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        mLongest = 0;
        mClock.start();
        mLast = 0;
        mSheetAtLast = mSheetShows();
        mTimer.start();
    }
    // The longest hold, in seconds, once the command has been answered.
    double stop()
    {
        tick();
        mTimer.stop();
        return double(mLongest) / 1e9;
    }

private:
    void tick()
    {
        const qint64 now = mClock.nsecsElapsed();
        const bool sheet = mSheetShows();
        if (!(sheet && mSheetAtLast))
            mLongest = std::max(mLongest, now - mLast);
        mLast = now;
        mSheetAtLast = sheet;
    }

    std::function<bool()> mSheetShows;
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mLongest = 0;
    bool mSheetAtLast = false;
};

struct LongListWindow
{
    std::unique_ptr<QVDocument> window;

    LongListWindow()
    {
        QVEditor_Task::installFactory();
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = kRows});
        // Sorted by town, then by name within each town: a sort that reads
        // a million texts.
        QVList &list = opening.document->editableList();
        list.currentSort()->addColumnWithIdentifierInSortOrderInSortRank(list.identifierOfColumnAtIndex(0), -1, 2);
        list.currentSort()->adjustColumnsSortedNumber();
        opening.document->updateTableView(true);
        window = std::make_unique<QVDocument>(std::move(opening));
        window->mainWindow().resize(1100, 700);
        window->showWindow();
        window->showTaskEditor(QStringLiteral("1"));
        settle();
        // The amounts written as texts: the column to turn into numbers.
        core().commitColumnType(kAmount, QVColumn::Text);
        settle();
        core().undoManager().removeAllActions();
    }
    static LongListWindow &shared()
    {
        static std::unique_ptr<LongListWindow> made;
        if (!made) {
            made = std::make_unique<LongListWindow>();
            qAddPostRoutine([] { made.reset(); });
        }
        return *made;
    }
    QVListDocument &core() { return window->listDocument(); }
    bool sheetShows() const
    {
        const QVProgressSheet *sheet = window->progressSheet();
        return sheet && sheet->isVisible();
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Waits, answering events, until `answered` holds and no sheet is left.
    void waitFor(const std::function<bool()> &answered)
    {
        while (!answered() || window->progressSheet())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        settle();
    }
    void selectAmounts()
    {
        QVDocumentSelection selection;
        selection.columns = {int(kAmount)};
        core().selectAndAnnounce(selection);
        settle();
    }
};

// One command timed from its start until `answered` holds, beside the
// longest hold of the window's event loop meanwhile.
struct Timing
{
    double answer = 0;
    double hold = 0;
};

Timing timed(LongListWindow &w, Holds &holds, const std::function<void()> &command,
             const std::function<bool()> &answered)
{
    QElapsedTimer clock;
    holds.start();
    clock.start();
    command();
    w.waitFor(answered);
    Timing timing;
    timing.answer = double(clock.nsecsElapsed()) / 1e9;
    timing.hold = holds.stop();
    return timing;
}

// Both sides of each iteration, summed (answers) or kept at their longest
// (holds): the plain path, on the window's thread as the program did it,
// and the program's path now.
struct SideBySide
{
    Timing plain;
    Timing now;

    void add(const Timing &p, const Timing &n)
    {
        plain.answer += p.answer;
        now.answer += n.answer;
        plain.hold = std::max(plain.hold, p.hold);
        now.hold = std::max(now.hold, n.hold);
    }
    void report(benchmark::State &state) const
    {
        const double n = double(state.iterations());
        state.counters["plain_answer_s"] = plain.answer / n;
        state.counters["answer_s"] = now.answer / n;
        state.counters["answer_ratio"] = now.answer / plain.answer;
        state.counters["plain_hold_s"] = plain.hold;
        state.counters["hold_s"] = now.hold;
        state.counters["hold_ratio"] = plain.hold / now.hold;
    }
};

// The type change from text to numbers as the window made it on its own
// thread: every row checked (durations included, as the pane did), then
// converted in place.
void plainTypeChange(LongListWindow &w)
{
    const QVColumnPtr column = w.core().list().columnAtIndex(kAmount);
    QList<std::shared_ptr<const QVNumberFormatter>> durations;
    if (column->canChangeTypeWithoutLoss(QVColumn::Number, 0, &durations))
        w.core().commitColumnType(kAmount, QVColumn::Number);
}

// Times each iteration's type change from text to numbers made by
// `command`, beside the plain one, each undone untimed.
void timedTypeChanges(benchmark::State &state, const std::function<void(LongListWindow &)> &command)
{
    LongListWindow &w = LongListWindow::shared();
    const QVColumnPtr column = w.core().list().columnAtIndex(kAmount);
    if (!column || column->type() != QVColumn::Text) {
        state.SkipWithError("the amounts are not written as texts");
        return;
    }
    Holds holds([&w] { return w.sheetShows(); });
    SideBySide sides;
    bool converted = true;
    const auto isNumber = [&column] { return column->type() == QVColumn::Number; };
    const auto undo = [&] {
        converted = converted && isNumber();
        w.core().undoManager().undo();
        w.core().undoManager().removeAllActions();
        w.settle();
    };
    for (auto _ : state) {
        w.selectAmounts();
        const Timing plain = timed(w, holds, [&] { plainTypeChange(w); }, isNumber);
        undo();
        w.selectAmounts();
        const Timing now = timed(w, holds, [&] { command(w); }, isNumber);
        undo();
        sides.add(plain, now);
        state.SetIterationTime(now.answer);
    }
    sides.report(state);
    if (!converted || column->type() != QVColumn::Text)
        state.SkipWithError("the column was not converted and given back");
}

void BM_TypeChangeFromPropertiesPane(benchmark::State &state)
{
    timedTypeChanges(state, [](LongListWindow &w) {
        auto &task = *qobject_cast<QVEditor_Task *>(w.window->qvEditor());
        task.selectTabViewItemWithIdentifier(QStringLiteral("1"));
        task.columnFacetteTableView().selectRow(int(QVEditor_Task_Column_Facette::kProperties) - 1);
        w.settle();
        auto *pane = dynamic_cast<QVEditor_Task_Column_Facette_Properties *>(task.columnFacetteEditor());
        if (pane)
            pane->typeButton(QVColumn::Number).click();
    });
}
BENCHMARK(BM_TypeChangeFromPropertiesPane)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_TypeChangeFromColumnMenu(benchmark::State &state)
{
    timedTypeChanges(state,
                     [](LongListWindow &w) { w.window->changeColumnTypeOfSelectedColumn(QVColumn::Number); });
}
BENCHMARK(BM_TypeChangeFromColumnMenu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_QuickSearchTyped(benchmark::State &state)
{
    LongListWindow &w = LongListWindow::shared();
    QVQuickSearch &search = *w.window->commands().quickSearch();
    search.setSearchesCells(true);
    const quint32 all = w.core().list().numberOfDisplayedRows();
    Holds holds([&w] { return w.sheetShows(); });
    SideBySide sides;
    quint32 shown = 0;
    bool same = true;
    const auto fewer = [&] { return w.core().list().numberOfDisplayedRows() < all; };
    const auto clear = [&] {
        search.clear();
        w.waitFor([&] { return w.core().list().numberOfDisplayedRows() == all; });
    };
    for (auto _ : state) {
        // The plain path: the filter set and the rows rebuilt on the
        // window's thread.
        const Timing plain = timed(
            w, holds,
            [&] {
                QVRowPipelineOptions &options = w.core().rowOptions();
                options.quickSearchWords = QVQuickSearchItem::itemsWithFilterString(QStringLiteral("Dijon"));
                options.quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
                options.quickSearchText = QStringLiteral("Dijon");
                w.core().updateTableViewRows(true);
            },
            fewer);
        const quint32 plainRows = w.core().list().numberOfDisplayedRows();
        clear();
        // Typed, as the field's keys do, then Return.
        const Timing now = timed(
            w, holds,
            [&] {
                for (const QChar c : QStringLiteral("Dijon")) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                    QCoreApplication::sendEvent(&search.field(), &press);
                }
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                QCoreApplication::sendEvent(&search.field(), &enter);
            },
            fewer);
        shown = w.core().list().numberOfDisplayedRows();
        same = same && shown == plainRows;
        clear();
        sides.add(plain, now);
        state.SetIterationTime(now.answer);
    }
    sides.report(state);
    state.counters["rows"] = double(shown);
    if (!same)
        state.SkipWithError("the quick search did not show the rows of the plain path");
}
BENCHMARK(BM_QuickSearchTyped)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace WindowHoldBench
