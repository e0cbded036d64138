#pragma once
// What the through-the-window benchmarks of long commands share: the list
// of 1,000,000 rows in its window, the measure of how long the window's
// thread is held (a timer ticking every millisecond on it), a command timed
// from its start until it has been answered, and the plain path's figures
// beside the program's.
#include "../../tests/table/GridTestList.h"

#include "app/QVDocumentController.h"
#include "document/QVListDocument.h"
#include "editors/QVEditor_Task.h"
#include "io/sheets/QVProgressSheet.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "platform/QVUndoManager.h"
#include "window/QVDocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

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
        mLongestUnderSheet = 0;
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
    // The longest gap with the sheet up at both of its ends, in seconds: a
    // sheet that shows and is not painted, whose Annuler cannot be reached.
    double underSheet() const { return double(mLongestUnderSheet) / 1e9; }
    // The longest gap of all, the sheet up or not: the longest time the
    // window's thread did not turn its event loop.
    double anyGap() const { return double(std::max(mLongest, mLongestUnderSheet)) / 1e9; }

private:
    void tick()
    {
        const qint64 now = mClock.nsecsElapsed();
        const bool sheet = mSheetShows();
        if (!(sheet && mSheetAtLast))
            mLongest = std::max(mLongest, now - mLast);
        else
            mLongestUnderSheet = std::max(mLongestUnderSheet, now - mLast);
        mLast = now;
        mSheetAtLast = sheet;
    }

    std::function<bool()> mSheetShows;
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mLongest = 0;
    qint64 mLongestUnderSheet = 0;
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
        list.currentSort()->addColumnWithIdentifierInSortOrderInSortRank(list.identifierOfColumnAtIndex(0),
                                                                         -1, 2);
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
    double sheetHold = 0;
    double threadHold = 0; // the longest gap, sheet or not
};

inline Timing timed(LongListWindow &w, Holds &holds, const std::function<void()> &command,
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
    timing.sheetHold = holds.underSheet();
    timing.threadHold = holds.anyGap();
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
        now.sheetHold = std::max(now.sheetHold, n.sheetHold);
        plain.threadHold = std::max(plain.threadHold, p.threadHold);
        now.threadHold = std::max(now.threadHold, n.threadHold);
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
        state.counters["sheet_hold_s"] = now.sheetHold;
        state.counters["plain_thread_hold_s"] = plain.threadHold;
        state.counters["thread_hold_s"] = now.threadHold;
        state.counters["thread_hold_ratio"] = plain.threadHold / now.threadHold;
    }
};

// What the list shows, in short: each column's type, total and a sample of
// its sorted index, the displayed rows, and as the grid writes them the
// cells of one row in 9,973, of the last row and of every break row. Two
// lists that show the same give the same.
inline QStringList snapshotOf(const QVListDocument &core)
{
    const QVList &list = core.list();
    QStringList out;
    for (const QVColumnPtr &column : list.columns()) {
        out << QString::number(column->type()) + u':' + column->total().toString();
        const QVIntegerArray &index = column->index();
        for (quint32 k = 0; k < index.numberOfItems(); k += 991)
            out << QString::number(index.intAtLocation(k));
    }
    const QVIntegerArray &rows = list.currentRows();
    quint64 sum = 0;
    for (quint32 p = 0; p < rows.numberOfItems(); ++p)
        sum = sum * 1000003u + quint64(qint64(rows.intAtLocation(p)));
    out << QString::number(rows.numberOfItems()) << QString::number(sum);
    const quint32 columns = core.numberOfGridColumns();
    const quint32 gridRows = core.numberOfGridRows();
    for (quint32 r = 0; r < gridRows; ++r)
        if (r % 9973 == 0 || r + 1 == gridRows || (r < rows.numberOfItems() && rows.intAtLocation(r) < 0))
            for (quint32 c = 0; c < columns; ++c)
                out << core.gridCellText(c, r);
    return out;
}

} // namespace WindowHoldBench
