// The list at scale: a generated list of 1,000,000 rows and 8 columns (3 text,
// 3 number, 2 date). Index builds per column type; sorts by one, two and
// three keys, both on the indexes the list keeps up to date (BM_ListSort)
// and with the key columns' indexes built first (BM_ListSortWithIndexBuild,
// the work a sort from nothing does); the plain std::sort of the same
// extracted key pairs as a baseline, which checks that it puts rows of the
// same keys at every place the list's sort does; and the process's peak
// memory against the raw bytes of the cells.
//
// BM_ListIndexBuildCollated sets the index build of a text column in the
// running language's collation against the build of the same column in the
// folded order alone (as text indexes were sorted before they followed the
// language), side by side in the same iterations: its counters give each
// side's seconds and their ratio, collated over folded.
//
// Run with: quirel_bench --benchmark_filter=List
#include "BenchMemory.h"
#include "BenchRatio.h"
#include "model/QVColumnOrder.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>


#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace {

constexpr quint32 kListRows = 1000000;

struct GeneratedList
{
    QVList list;
    std::vector<QVColumnPtr> texts;   // words; 26^2 prefixes; few distinct
    std::vector<QVColumnPtr> numbers; // 100 distinct values; continuous; 10,000 distinct
    std::vector<QVColumnPtr> dates;   // days over 40 years; 12 month starts
    double rawCellBytes = 0;

    GeneratedList()
    {
        std::mt19937 random(1234567);
        auto word = [&random](int minimum, int spread, int alphabet) {
            const int length = minimum + int(random() % quint32(spread));
            QString text(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                text[i] = QChar(u'a' + char16_t(random() % quint32(alphabet)));
            if (random() % 4 == 0)
                text[0] = text[0].toUpper();
            return text;
        };
        for (int c = 0; c < 3; ++c) {
            auto cells = std::make_unique<QVStringArray>();
            for (quint32 r = 0; r < kListRows; ++r) {
                const QString text = c == 2 ? word(3, 2, 3) : word(6, 11, c == 0 ? 26 : 8);
                cells->appendString(text);
                rawCellBytes += 2.0 * text.size();
            }
            texts.push_back(addColumn(QVColumn::Text, std::move(cells)));
        }
        for (int c = 0; c < 3; ++c) {
            auto cells = std::make_unique<QVDoubleArray>();
            for (quint32 r = 0; r < kListRows; ++r) {
                double value = c == 0   ? double(random() % 100)
                               : c == 1 ? double(random()) / 7.0
                                        : double(random() % 10000);
                if (random() % 50 == 0)
                    value = std::nan("");
                cells->appendDouble(value);
            }
            rawCellBytes += 8.0 * kListRows;
            numbers.push_back(addColumn(QVColumn::Number, std::move(cells)));
        }
        for (int c = 0; c < 2; ++c) {
            auto cells = std::make_unique<QVDateArray>();
            const double start = 631152000.0 - 978307200.0; // 1990, from the reference date
            for (quint32 r = 0; r < kListRows; ++r) {
                const double days = c == 0 ? double(random() % 14600) : double(random() % 12) * 30.0;
                cells->appendTimeInterval(random() % 40 == 0 ? QVDateArray::kNullTimeInterval
                                                             : start + days * 86400.0);
            }
            rawCellBytes += 8.0 * kListRows;
            dates.push_back(addColumn(QVColumn::Date, std::move(cells)));
        }
        list.setNumberOfRecordedRows(kListRows);
    }

    QVColumnPtr addColumn(quint32 type, std::unique_ptr<QVContaining> cells)
    {
        QVColumnPtr column = list.addColumnOfDataType(type);
        column->changeContenu(std::move(cells)); // one index build, O(n log n)
        return column;
    }
};

GeneratedList &generated()
{
    static GeneratedList list;
    return list;
}

void BM_ListIndexBuild(benchmark::State &state)
{
    GeneratedList &g = generated();
    const QVColumnPtr column = state.range(0) == 0   ? g.texts[0]
                               : state.range(0) == 1 ? g.numbers[1]
                                                     : g.dates[0];
    for (auto _ : state)
        column->sortContenu();
    state.SetLabel(state.range(0) == 0 ? "text" : state.range(0) == 1 ? "number" : "date");
    state.SetItemsProcessed(state.iterations() * kListRows);
}
BENCHMARK(BM_ListIndexBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A column of 1,000,000 names in the manner of a Spanish list: six to ten
// letters, a capital first, one letter in eight accented (so most names hold
// an accent); and the same names with every accent left out, alike in all
// else. Built once; its index is then built again, and searched for a
// range of letters and for a beginning.
struct NamesColumn
{
    QVList list;
    QVColumnPtr column;

    explicit NamesColumn(bool accented)
    {
        std::mt19937 random(2468);
        const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        const QString accents = QStringLiteral("áéíóúñüç");
        const QString bases = QStringLiteral("aeiounuc");
        auto cells = std::make_unique<QVStringArray>();
        for (quint32 r = 0; r < kListRows; ++r) {
            const int length = 6 + int(random() % 5);
            QString text(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i) {
                const bool accent = random() % 8 == 0;
                const int k = int(random() % quint32(accent ? accents.size() : plain.size()));
                text[i] = accent ? (accented ? accents[k] : bases[k]) : plain[k];
            }
            text[0] = text[0].toUpper();
            cells->appendString(text);
        }
        column = list.addColumnOfDataType(QVColumn::Text);
        column->changeContenu(std::move(cells));
        list.setNumberOfRecordedRows(kListRows);
    }
};

NamesColumn &names(bool accented)
{
    static NamesColumn withAccents(true);
    static NamesColumn withoutAccents(false);
    return accented ? withAccents : withoutAccents;
}

void BM_ListIndexBuildNames(benchmark::State &state)
{
    NamesColumn &g = names(state.range(0) == 1);
    for (auto _ : state)
        g.column->sortContenu();
    state.SetLabel(state.range(0) == 1 ? "accented names" : "the same names unaccented");
    state.SetItemsProcessed(state.iterations() * kListRows);
}
BENCHMARK(BM_ListIndexBuildNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 0 the generated words, 1 the accented names, 2 the same names unaccented;
// sorted in Spanish.
void BM_ListIndexBuildCollated(benchmark::State &state)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("Spanish"));
    const QVColumnPtr column = state.range(0) == 0 ? generated().texts[0] : names(state.range(0) == 1).column;
    double collated = 0;
    double folded = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        column->sortContenuInFoldedOrder();
        folded += seconds(timer);
        timer.restart();
        column->sortContenu();
        collated += seconds(timer);
    }
    report(state, collated, folded);
    state.SetLabel(state.range(0) == 0   ? "words, collated / folded"
                   : state.range(0) == 1 ? "accented names, collated / folded"
                                         : "unaccented names, collated / folded");
    state.SetItemsProcessed(state.iterations() * kListRows);
    QVBundle::mainBundle().setLanguageFolder(QString());
}
BENCHMARK(BM_ListIndexBuildCollated)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// 0 between "b" and "f", 1 begins with "mu"; /2 and /3 the same on the
// accented names.
void BM_ListSearchNames(benchmark::State &state)
{
    NamesColumn &g = names(state.range(0) >= 2);
    auto search = QVSearchPattern::searchPatternWithName(QStringLiteral("bench"));
    search->addColumnWithIdentifier(g.column->identifier());
    const bool between = state.range(0) % 2 == 0;
    search->setSearchMaskOfColumnAtIndex(between ? 7 : 9, 0);
    search->setMinValueOfColumnAtIndex(between ? QStringLiteral("b") : QStringLiteral("mu"), 0);
    search->setMaxValueOfColumnAtIndex(QStringLiteral("f"), 0);
    QVIntegerArray all;
    for (quint32 r = 0; r < kListRows; ++r)
        all.appendInt(qint32(r));
    quint32 kept = 0;
    for (auto _ : state) {
        QVIntegerArray rows = all;
        g.list.searchInRowsUsingSearchPattern(rows, search.get());
        kept = rows.numberOfItems();
    }
    state.SetLabel(std::string(between ? "between b and f" : "begins with mu") +
                   (state.range(0) >= 2 ? ", accented" : ", unaccented") + ", kept " + std::to_string(kept));
    state.SetItemsProcessed(state.iterations() * kListRows);
}
BENCHMARK(BM_ListSearchNames)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The sorts measured: 1 one text key, 2 a number and a text, 20 a number
// and a date, 3 two numbers and a date. -1 is ascending, 1 descending.
struct SortCase
{
    QVSortPatternPtr sort;
    std::vector<QVColumnPtr> keys;
};

SortCase sortCase(const GeneratedList &g, int64_t which)
{
    std::vector<std::pair<QVColumnPtr, qint32>> keys;
    switch (which) {
    case 1:
        keys = {{g.texts[1], -1}};
        break;
    case 2:
        keys = {{g.numbers[0], -1}, {g.texts[0], 1}};
        break;
    case 3:
        keys = {{g.numbers[0], -1}, {g.numbers[2], 1}, {g.dates[0], -1}};
        break;
    default:
        keys = {{g.numbers[0], -1}, {g.dates[1], -1}};
        break;
    }
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("bench"));
    SortCase result{sort, {}};
    quint32 rank = 1;
    for (const auto &[column, order] : keys) {
        sort->addColumnWithIdentifierInSortOrderInSortRank(column->identifier(), order, rank++);
        result.keys.push_back(column);
    }
    sort->adjustColumnsSortedNumber();
    return result;
}

std::string sortLabel(int64_t which)
{
    return which == 20 ? "2 keys: number, date" : std::to_string(which) + " key(s)";
}

// On the indexes as the list keeps them.
void BM_ListSort(benchmark::State &state)
{
    GeneratedList &g = generated();
    const SortCase sort = sortCase(g, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(g.list.sortListUsingPattern(sort.sort.get()));
    state.SetLabel(sortLabel(state.range(0)));
}
BENCHMARK(BM_ListSort)->Arg(1)->Arg(2)->Arg(20)->Arg(3)->Unit(benchmark::kMillisecond);

// The same sort with every key column's index built first.
void BM_ListSortWithIndexBuild(benchmark::State &state)
{
    GeneratedList &g = generated();
    const SortCase sort = sortCase(g, state.range(0));
    for (auto _ : state) {
        for (const QVColumnPtr &column : sort.keys)
            column->sortContenu();
        benchmark::DoNotOptimize(g.list.sortListUsingPattern(sort.sort.get()));
    }
    state.SetLabel(sortLabel(state.range(0)) + ", indexes built");
}
BENCHMARK(BM_ListSortWithIndexBuild)->Arg(1)->Arg(2)->Arg(20)->Arg(3)->Unit(benchmark::kMillisecond);

// Peak memory of the run so far (generating the list, every index build and
// sort above; the baselines below come after, so their own buffers are not
// counted) against the raw bytes of the cells: 2 per UTF-16 unit of a text,
// 8 per number or date.
void BM_ListPeakMemory(benchmark::State &state)
{
    GeneratedList &g = generated();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.list.numberOfRecordedRows());
    const double peak = processStatusKilobytes("VmHWM:") * 1024.0;
    const double resident = processStatusKilobytes("VmRSS:") * 1024.0;
    state.counters["raw_MB"] = g.rawCellBytes / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["rss_MB"] = resident / 1e6;
    state.counters["peak_over_raw"] = peak / g.rawCellBytes;
}
BENCHMARK(BM_ListPeakMemory)->Iterations(1);

// Stops the benchmark with an error unless the baseline's order has, at
// every place, a row whose keys equal those of the row the list's sort
// puts there (rows of equal keys may come in another order).
template <typename SameKeys>
void checkSameOrder(benchmark::State &state, const GeneratedList &g, int64_t which,
                    const std::vector<quint32> &rows, SameKeys sameKeys)
{
    const QVIntegerArray sorted = g.list.sortListUsingPattern(sortCase(g, which).sort.get());
    bool same = sorted.numberOfItems() == rows.size();
    for (size_t k = 0; same && k < rows.size(); ++k)
        same = sameKeys(quint32(sorted.intAtLocation(quint32(k))), rows[k]);
    if (!same)
        state.SkipWithError("the baseline's order differs from the list's sort");
}

// The baseline of a two-key sort: the same two keys extracted per row and
// sorted with std::sort as BM_ListSort's case 2 (first ascending, second
// descending). Extraction is part of the work, as it would be for a sort
// that compares values; compare it with BM_ListSortWithIndexBuild.
void BM_ListStdSortKeyPairsNumberText(benchmark::State &state)
{
    GeneratedList &g = generated();
    const auto *numbers = dynamic_cast<const QVDoubleArray *>(g.numbers[0]->contenu());
    const auto *texts = dynamic_cast<const QVStringArray *>(g.texts[0]->contenu());
    struct Item
    {
        std::uint64_t first;
        QStringView second;
        quint32 row;
    };
    std::vector<Item> items(kListRows);
    for (auto _ : state) {
        for (quint32 r = 0; r < kListRows; ++r)
            items[r] = {QVColumnOrder::numberKey(numbers->doubleAtLocation(r)),
                        texts->stringViewAtLocation(r), r};
        std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            if (a.first != b.first)
                return a.first < b.first;
            return QVColumnOrder::compareText(a.second, b.second) > 0;
        });
        benchmark::DoNotOptimize(items.data());
    }
    std::vector<quint32> rows(kListRows);
    std::transform(items.begin(), items.end(), rows.begin(), [](const Item &item) { return item.row; });
    checkSameOrder(state, g, 2, rows, [&](quint32 a, quint32 b) {
        return QVColumnOrder::numberKey(numbers->doubleAtLocation(a)) ==
                   QVColumnOrder::numberKey(numbers->doubleAtLocation(b)) &&
               QVColumnOrder::compareText(texts->stringViewAtLocation(a), texts->stringViewAtLocation(b)) ==
                   0;
    });
    state.SetLabel("as BM_ListSort/2");
}
BENCHMARK(BM_ListStdSortKeyPairsNumberText)->Unit(benchmark::kMillisecond);

// As BM_ListSort's case 20: both keys ascending.
void BM_ListStdSortKeyPairsNumberDate(benchmark::State &state)
{
    GeneratedList &g = generated();
    const auto *numbers = dynamic_cast<const QVDoubleArray *>(g.numbers[0]->contenu());
    const auto *dates = dynamic_cast<const QVDateArray *>(g.dates[1]->contenu());
    std::vector<std::tuple<std::uint64_t, std::uint64_t, quint32>> items(kListRows);
    for (auto _ : state) {
        for (quint32 r = 0; r < kListRows; ++r)
            items[r] = {QVColumnOrder::numberKey(numbers->doubleAtLocation(r)),
                        QVColumnOrder::dateKey(dates->timeIntervalAtLocation(r)), r};
        std::sort(items.begin(), items.end());
        benchmark::DoNotOptimize(items.data());
    }
    std::vector<quint32> rows(kListRows);
    std::transform(items.begin(), items.end(), rows.begin(),
                   [](const auto &item) { return std::get<2>(item); });
    checkSameOrder(state, g, 20, rows, [&](quint32 a, quint32 b) {
        return QVColumnOrder::numberKey(numbers->doubleAtLocation(a)) ==
                   QVColumnOrder::numberKey(numbers->doubleAtLocation(b)) &&
               QVColumnOrder::dateKey(dates->timeIntervalAtLocation(a)) ==
                   QVColumnOrder::dateKey(dates->timeIntervalAtLocation(b));
    });
    state.SetLabel("as BM_ListSort/20");
}
BENCHMARK(BM_ListStdSortKeyPairsNumberDate)->Unit(benchmark::kMillisecond);

} // namespace
