// The list at scale: a generated list of 1,000,000 rows and 8 columns (3 text,
// 3 number, 2 date). Index builds per column type, sorts by one, two and
// three keys, the plain std::sort of the same extracted key pairs as a
// baseline, and the process's peak memory against the raw bytes of the cells.
//
// Run with: quirel_bench --benchmark_filter=List
#include "model/QVColumnOrder.h"
#include "model/QVList.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace {

constexpr quint32 kRows = 1000000;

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
            for (quint32 r = 0; r < kRows; ++r) {
                const QString text = c == 2 ? word(3, 2, 3) : word(6, 11, c == 0 ? 26 : 8);
                cells->appendString(text);
                rawCellBytes += 2.0 * text.size();
            }
            texts.push_back(addColumn(QVColumn::Text, std::move(cells)));
        }
        for (int c = 0; c < 3; ++c) {
            auto cells = std::make_unique<QVDoubleArray>();
            for (quint32 r = 0; r < kRows; ++r) {
                double value = c == 0   ? double(random() % 100)
                               : c == 1 ? double(random()) / 7.0
                                        : double(random() % 10000);
                if (random() % 50 == 0)
                    value = std::nan("");
                cells->appendDouble(value);
            }
            rawCellBytes += 8.0 * kRows;
            numbers.push_back(addColumn(QVColumn::Number, std::move(cells)));
        }
        for (int c = 0; c < 2; ++c) {
            auto cells = std::make_unique<QVDateArray>();
            const double start = 631152000.0 - 978307200.0; // 1990, from the reference date
            for (quint32 r = 0; r < kRows; ++r) {
                const double days = c == 0 ? double(random() % 14600) : double(random() % 12) * 30.0;
                cells->appendTimeInterval(random() % 40 == 0 ? QVDateArray::kNullTimeInterval
                                                             : start + days * 86400.0);
            }
            rawCellBytes += 8.0 * kRows;
            dates.push_back(addColumn(QVColumn::Date, std::move(cells)));
        }
        list.setNumberOfRecordedRows(kRows);
    }

    QVColumnPtr addColumn(quint32 type, std::unique_ptr<QVContaining> cells)
    {
        QVColumnPtr column = list.addColumnOfDataType(type);
        column->changeContenu(std::move(cells)); // one index build, O(n log n)
        return column;
    }

    QVSortPatternPtr sortOn(std::initializer_list<std::pair<QVColumnPtr, qint32>> keys) const
    {
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("bench"));
        quint32 rank = 1;
        for (const auto &[column, order] : keys)
            sort->addColumnWithIdentifierInSortOrderInSortRank(column->identifier(), order, rank++);
        sort->adjustColumnsSortedNumber();
        return sort;
    }
};

GeneratedList &generated()
{
    static GeneratedList list;
    return list;
}

double statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    return 0;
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
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ListIndexBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ListSort(benchmark::State &state)
{
    GeneratedList &g = generated();
    QVSortPatternPtr sort;
    switch (state.range(0)) {
    case 1:
        sort = g.sortOn({{g.texts[1], -1}});
        break;
    case 2:
        sort = g.sortOn({{g.numbers[0], -1}, {g.texts[0], 1}});
        break;
    case 3:
        sort = g.sortOn({{g.numbers[0], -1}, {g.numbers[2], 1}, {g.dates[0], -1}});
        break;
    default: // two keys of numbers
        sort = g.sortOn({{g.numbers[0], -1}, {g.dates[1], -1}});
        break;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(g.list.sortListUsingPattern(sort.get()));
    state.SetLabel(state.range(0) == 20 ? "2 keys: number, date"
                                        : std::to_string(state.range(0)) + " key(s)");
}
BENCHMARK(BM_ListSort)->Arg(1)->Arg(2)->Arg(20)->Arg(3)->Unit(benchmark::kMillisecond);

// Peak memory of the run so far (generating the list, every index build and
// sort above; the baselines below come after, so their own buffers are not
// counted) against the raw bytes of the cells: 2 per UTF-16 unit of a text,
// 8 per number or date.
void BM_ListPeakMemory(benchmark::State &state)
{
    GeneratedList &g = generated();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.list.numberOfRecordedRows());
    const double peak = statusKilobytes("VmHWM:") * 1024.0;
    const double resident = statusKilobytes("VmRSS:") * 1024.0;
    state.counters["raw_MB"] = g.rawCellBytes / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["rss_MB"] = resident / 1e6;
    state.counters["peak_over_raw"] = peak / g.rawCellBytes;
}
BENCHMARK(BM_ListPeakMemory)->Iterations(1);

// The baseline of a two-key sort: the same two keys extracted per row and
// sorted with std::sort by (first ascending, second descending). Extraction
// is part of the work, as it would be for a sort that compares values.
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
    std::vector<Item> items(kRows);
    for (auto _ : state) {
        for (quint32 r = 0; r < kRows; ++r)
            items[r] = {QVColumnOrder::numberKey(numbers->doubleAtLocation(r)),
                        texts->stringViewAtLocation(r), r};
        std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            if (a.first != b.first)
                return a.first < b.first;
            return QVColumnOrder::compareText(a.second, b.second) > 0;
        });
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_ListStdSortKeyPairsNumberText)->Unit(benchmark::kMillisecond);

void BM_ListStdSortKeyPairsNumberDate(benchmark::State &state)
{
    GeneratedList &g = generated();
    const auto *numbers = dynamic_cast<const QVDoubleArray *>(g.numbers[0]->contenu());
    const auto *dates = dynamic_cast<const QVDateArray *>(g.dates[1]->contenu());
    std::vector<std::tuple<std::uint64_t, std::uint64_t, quint32>> items(kRows);
    for (auto _ : state) {
        for (quint32 r = 0; r < kRows; ++r)
            items[r] = {QVColumnOrder::numberKey(numbers->doubleAtLocation(r)),
                        ~QVColumnOrder::dateKey(dates->timeIntervalAtLocation(r)), r};
        std::sort(items.begin(), items.end());
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_ListStdSortKeyPairsNumberDate)->Unit(benchmark::kMillisecond);

} // namespace
