// Reading every cell of a large column in place, the way sort, search, quick
// search and totals do, against a plain vector of doubles as the floor.
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times a full pass over a column of a million cells through the arrays' accessors, through a raw
// pointer and over a std::vector, and also the filling of a string array. The shared columns are
// function-local statics, built on first call and read-only afterwards. Each reading benchmark
// takes its reference before the timing loop, so building is not timed. The passes fold what they
// read into a sum handed to DoNotOptimize, without which the compiler could drop the loop.
constexpr quint32 kValueArraysRows = 1000000;

const QVStringArray &bigStringArray()
{
    static const QVStringArray array = [] {
        QVStringArray a;
        // The fixed seed gives the same lengths and letters on every run, so timings of separate
        // runs compare.
        std::mt19937 random(7);
        // Both bounds are inclusive: lengths run from 0 to 24, 12 on average, and about one cell
        // in 25 is empty.
        std::uniform_int_distribution<int> length(0, 24), letter(u'a', u'z');
        QString text;
        for (quint32 i = 0; i < kValueArraysRows; ++i) {
            text.resize(length(random));
            for (QChar &c : text)
                c = QChar(letter(random));
            a.appendString(text);
        }
        return a;
    }();
    return array;
}

const QVDoubleArray &bigDoubleArray()
{
    static const QVDoubleArray array = [] {
        QVDoubleArray a;
        // Halves are exact in a double, and bigVector holds the same values, up to 499999.5 in the
        // last cell, so the double benchmarks add up equal columns.
        for (quint32 i = 0; i < kValueArraysRows; ++i)
            a.appendDouble(i * 0.5);
        return a;
    }();
    return array;
}

const std::vector<double> &bigVector()
{
    static const std::vector<double> vector = [] {
        std::vector<double> v;
        for (quint32 i = 0; i < kValueArraysRows; ++i)
            v.push_back(i * 0.5);
        return v;
    }();
    return vector;
}

void BM_StringArrayCharactersAtLocation(benchmark::State &state)
{
    const QVStringArray &array = bigStringArray();
    for (auto _ : state) {
        quint64 sum = 0;
        for (quint32 i = 0; i < kValueArraysRows; ++i) {
            quint32 length = 0;
            const char16_t *characters = array.charactersAtLocationIoLength(i, &length);
            // The length is tested first because an empty cell has no first character to read.
            sum += length + (length ? characters[0] : 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValueArraysRows);
}
BENCHMARK(BM_StringArrayCharactersAtLocation)->Unit(benchmark::kMillisecond);

// What the raw accessor saves: a string object per cell.
void BM_StringArrayObjectCopies(benchmark::State &state)
{
    const QVStringArray &array = bigStringArray();
    for (auto _ : state) {
        quint64 sum = 0;
        for (quint32 i = 0; i < kValueArraysRows; ++i) {
            const QString text = array.cfStringValueAtLocation(i);
            // Builds the same sum as the raw accessor's pass, length plus first code unit or 0 for
            // an empty cell, so the two differ only in how they reach the text.
            sum += quint64(text.size()) + (text.isEmpty() ? 0 : text.at(0).unicode());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValueArraysRows);
}
BENCHMARK(BM_StringArrayObjectCopies)->Unit(benchmark::kMillisecond);

void BM_DoubleArrayDoubleAtLocation(benchmark::State &state)
{
    const QVDoubleArray &array = bigDoubleArray();
    for (auto _ : state) {
        double sum = 0;
        for (quint32 i = 0; i < kValueArraysRows; ++i)
            sum += array.doubleAtLocation(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValueArraysRows);
}
BENCHMARK(BM_DoubleArrayDoubleAtLocation)->Unit(benchmark::kMillisecond);

void BM_DoubleArrayPointerToLocation(benchmark::State &state)
{
    const QVDoubleArray &array = bigDoubleArray();
    for (auto _ : state) {
        // The pointer is taken once per pass and then indexed, which relies on the cells lying one
        // after another as plain doubles from location 0.
        const double *cells = static_cast<const double *>(array.pointerToLocation(0));
        double sum = 0;
        for (quint32 i = 0; i < kValueArraysRows; ++i)
            sum += cells[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValueArraysRows);
}
BENCHMARK(BM_DoubleArrayPointerToLocation)->Unit(benchmark::kMillisecond);

void BM_PlainVectorOfDoubles(benchmark::State &state)
{
    const std::vector<double> &vector = bigVector();
    for (auto _ : state) {
        double sum = 0;
        for (quint32 i = 0; i < kValueArraysRows; ++i)
            sum += vector[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValueArraysRows);
}
BENCHMARK(BM_PlainVectorOfDoubles)->Unit(benchmark::kMillisecond);

void BM_StringArrayAppendAMillion(benchmark::State &state)
{
    const QString text = QStringLiteral("twelve chars");
    for (auto _ : state) {
        // A new array for each iteration, so growth from empty is timed, and so is freeing it at
        // the end of the body.
        QVStringArray array;
        for (quint32 i = 0; i < kValueArraysRows; ++i)
            array.appendString(text);
        benchmark::DoNotOptimize(array.numberOfItems());
    }
    state.SetItemsProcessed(state.iterations() * kValueArraysRows);
}
BENCHMARK(BM_StringArrayAppendAMillion)->Unit(benchmark::kMillisecond);

} // namespace
