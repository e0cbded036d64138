#pragma once
// Side-by-side measures: both sides are timed in the same iterations and the
// counters report each side's seconds and their ratio.

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

inline double seconds(QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Times an undo, then a redo, of the manager's last step, adding each to its
// sum.
template <typename UndoManager> void timeUndoThenRedo(UndoManager &manager, double &undone, double &redone)
{
    QElapsedTimer timer;
    timer.start();
    manager.undo();
    undone += seconds(timer);
    timer.restart();
    manager.redo();
    redone += seconds(timer);
}

inline void report(benchmark::State &state, double first, double second)
{
    state.counters["first_s"] = first / double(state.iterations());
    state.counters["second_s"] = second / double(state.iterations());
    state.counters["ratio"] = first / second;
}
