// Quick search and completion fold every cell of a column against the typed
// text on each keystroke. These benchmarks run a needle against a million
// short cells laid out one after the other in one UTF-16 buffer, as a text
// column keeps them, and compare the folded routines with a plain
// memcmp-style comparison of the raw units.
#include "values/QVTextFolding.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct Cells
{
    std::vector<char16_t> buffer;
    std::vector<qsizetype> starts; // cell i is [starts[i], starts[i + 1])

    qsizetype count() const { return qsizetype(starts.size()) - 1; }
    const char16_t *cell(qsizetype i) const { return buffer.data() + starts[i]; }
    qsizetype length(qsizetype i) const { return starts[i + 1] - starts[i]; }
};

// One to three words of 2 to 9 letters, some accented or capital, some
// digits: names, towns and references as lists hold them.
const Cells &millionCells()
{
    static const Cells cells = [] {
        static const char16_t alphabet[] =
            u"abcdefghijklmnopqrstuvwxyzéèàçôüABCDEFGHIJKLMNOPQRSTUVWXYZÉ0123456789";
        constexpr int alphabetSize = int(std::size(alphabet)) - 1;
        std::mt19937 random(20011);
        std::uniform_int_distribution<int> letter(0, alphabetSize - 1), wordLength(2, 9), words(1, 3);
        Cells result;
        result.buffer.reserve(12'000'000);
        result.starts.reserve(1'000'001);
        for (int i = 0; i < 1'000'000; ++i) {
            result.starts.push_back(qsizetype(result.buffer.size()));
            const int n = words(random);
            for (int w = 0; w < n; ++w) {
                if (w > 0)
                    result.buffer.push_back(u' ');
                for (int k = wordLength(random); k > 0; --k)
                    result.buffer.push_back(alphabet[letter(random)]);
            }
        }
        result.starts.push_back(qsizetype(result.buffer.size()));
        return result;
    }();
    return cells;
}

constexpr char16_t kNeedle[] = u"Eclair";
constexpr qsizetype kNeedleLength = 6;

// Baseline: lexicographic order of the raw units, no folding.
int plainCompare(const char16_t *a, qsizetype aLength, const char16_t *b, qsizetype bLength)
{
    const qsizetype common = std::min(aLength, bLength);
    const int c = std::char_traits<char16_t>::compare(a, b, size_t(common));
    if (c != 0)
        return c;
    return aLength == bLength ? 0 : (aLength > bLength ? 1 : -1);
}

void BM_PlainCompareBaseline(benchmark::State &state)
{
    const Cells &cells = millionCells();
    for (auto _ : state) {
        qsizetype before = 0;
        for (qsizetype i = 0; i < cells.count(); ++i)
            before += plainCompare(cells.cell(i), cells.length(i), kNeedle, kNeedleLength) < 0;
        benchmark::DoNotOptimize(before);
    }
    state.SetItemsProcessed(state.iterations() * cells.count());
}
BENCHMARK(BM_PlainCompareBaseline)->Unit(benchmark::kMillisecond);

void BM_PlainPrefixMemcmpBaseline(benchmark::State &state)
{
    const Cells &cells = millionCells();
    for (auto _ : state) {
        qsizetype matches = 0;
        for (qsizetype i = 0; i < cells.count(); ++i)
            matches += cells.length(i) >= kNeedleLength &&
                       std::memcmp(cells.cell(i), kNeedle, size_t(kNeedleLength) * sizeof(char16_t)) == 0;
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * cells.count());
}
BENCHMARK(BM_PlainPrefixMemcmpBaseline)->Unit(benchmark::kMillisecond);

void BM_FoldedCompare(benchmark::State &state)
{
    const Cells &cells = millionCells();
    for (auto _ : state) {
        qsizetype before = 0;
        for (qsizetype i = 0; i < cells.count(); ++i)
            before += QVStringAdditions::uppr_compare_string(cells.cell(i), cells.length(i), kNeedle,
                                                             kNeedleLength) < 0;
        benchmark::DoNotOptimize(before);
    }
    state.SetItemsProcessed(state.iterations() * cells.count());
}
BENCHMARK(BM_FoldedCompare)->Unit(benchmark::kMillisecond);

// The quick search of text cells: the needle at the beginning of any word.
void BM_FoldedWordBeginning(benchmark::State &state)
{
    const Cells &cells = millionCells();
    for (auto _ : state) {
        qsizetype matches = 0;
        for (qsizetype i = 0; i < cells.count(); ++i)
            matches += QVCFCharactersFindWordBeginningWith(cells.cell(i), cells.length(i), u"ec", 2);
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * cells.count());
}
BENCHMARK(BM_FoldedWordBeginning)->Unit(benchmark::kMillisecond);

// Baseline of the word-beginning scan: raw units, words split at spaces only.
void BM_PlainWordBeginningBaseline(benchmark::State &state)
{
    const Cells &cells = millionCells();
    for (auto _ : state) {
        qsizetype matches = 0;
        for (qsizetype i = 0; i < cells.count(); ++i) {
            const char16_t *cell = cells.cell(i);
            const qsizetype length = cells.length(i);
            bool found = false;
            for (qsizetype k = 0; k + 2 <= length && !found; ++k)
                found = (k == 0 || cell[k - 1] == u' ') &&
                        std::memcmp(cell + k, u"ec", 2 * sizeof(char16_t)) == 0;
            matches += found;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * cells.count());
}
BENCHMARK(BM_PlainWordBeginningBaseline)->Unit(benchmark::kMillisecond);

// For reference: Qt's own case-blind comparison (no accent folding).
void BM_QtCaseInsensitiveCompare(benchmark::State &state)
{
    const Cells &cells = millionCells();
    const QStringView needle(kNeedle, kNeedleLength);
    for (auto _ : state) {
        qsizetype before = 0;
        for (qsizetype i = 0; i < cells.count(); ++i)
            before += QStringView(cells.cell(i), cells.length(i)).compare(needle, Qt::CaseInsensitive) < 0;
        benchmark::DoNotOptimize(before);
    }
    state.SetItemsProcessed(state.iterations() * cells.count());
}
BENCHMARK(BM_QtCaseInsensitiveCompare)->Unit(benchmark::kMillisecond);

} // namespace
