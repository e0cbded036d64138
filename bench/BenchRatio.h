#pragma once
// Side-by-side measures: both sides are timed in the same iterations and the
// counters report each side's seconds and their ratio.

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

inline double seconds(QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

inline void report(benchmark::State &state, double first, double second)
{
    state.counters["first_s"] = first / double(state.iterations());
    state.counters["second_s"] = second / double(state.iterations());
    state.counters["ratio"] = first / second;
}
