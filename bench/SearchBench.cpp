// Searching a list of 1,000,000 rows: the search through the sorted indexes
// and the quick search, each beside a plain scan over the same column buffers
// that keeps the same rows (the baseline), and the insertion of break rows.
//
// Run with: quirel_bench --benchmark_filter=Search
#include "model/QVColumnOrder.h"
#include "model/QVList.h"
#include "model/QVRowPipeline.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr quint32 kRows = 1000000;

struct SearchList
{
    QVList list;
    QVColumnPtr text;   // two words of 4 to 9 letters
    QVColumnPtr number; // 0 to 9999.99, some empty
    QVColumnPtr date;   // days over 40 years, some empty
    QVIntegerArray rows;

    SearchList()
    {
        std::mt19937 random(7654321);
        auto word = [&random] {
            const int length = 4 + int(random() % 6);
            QString text(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                text[i] = QChar(u'a' + char16_t(random() % 26));
            return text;
        };
        auto texts = std::make_unique<QVStringArray>();
        auto numbers = std::make_unique<QVDoubleArray>();
        auto dates = std::make_unique<QVDateArray>();
        const double start = 631152000.0 - 978307200.0;
        for (quint32 r = 0; r < kRows; ++r) {
            texts->appendString(word() + QLatin1Char(' ') + word());
            numbers->appendDouble(random() % 50 == 0 ? std::nan("") : double(random() % 1000000) / 100.0);
            dates->appendTimeInterval(random() % 40 == 0 ? QVDateArray::kNullTimeInterval
                                                         : start + double(random() % 14600) * 86400.0);
        }
        text = addColumn(QVColumn::Text, std::move(texts), 0);
        number = addColumn(QVColumn::Number, std::move(numbers), 1);
        date = addColumn(QVColumn::Date, std::move(dates), 2);
        list.setNumberOfRecordedRows(kRows);
        rows = QVIntegerArray(kRows);
        for (quint32 r = 0; r < kRows; ++r)
            rows.setIntAtLocation(qint32(r), r);
    }

    QVColumnPtr addColumn(quint32 type, std::unique_ptr<QVContaining> cells, quint32 at)
    {
        QVColumnPtr column = list.addColumnOfDataType(type);
        column->changeContenu(std::move(cells));
        list.insertColumnPatternAtIndex(column->columnPattern(), at);
        return column;
    }
};

SearchList &searchList()
{
    static SearchList list;
    return list;
}

template <typename Keep> void scan(QVIntegerArray &rows, Keep keep)
{
    auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
    quint32 out = 0;
    for (quint32 k = 0, n = rows.numberOfItems(); k < n; ++k)
        if (keep(quint32(entries[k])))
            entries[out++] = entries[k];
    rows.setLength(out);
}

// 0 number between, 1 number equal, 2 text begins with, 3 text contains,
// 4 a partial date (a month of any year).
QVSearchPatternPtr searchFor(const SearchList &g, int which)
{
    auto search = QVSearchPattern::searchPatternWithName(QStringLiteral("bench"));
    const QVColumnPtr column = which < 2 ? g.number : which < 4 ? g.text : g.date;
    search->addColumnWithIdentifier(column->identifier());
    const qint32 ops[] = {7, 1, 9, 11, 1};
    const char *min[] = {"1000", "5000", "ab", "abc", "0/5/0000"};
    search->setSearchMaskOfColumnAtIndex(ops[which], 0);
    search->setMinValueOfColumnAtIndex(QString::fromLatin1(min[which]), 0);
    search->setMaxValueOfColumnAtIndex(QStringLiteral("2000"), 0);
    return search;
}

const char *kSearchLabels[] = {"number between", "number equal", "text begins with", "text contains",
                               "date month of any year"};

void BM_SearchInRows(benchmark::State &state)
{
    SearchList &g = searchList();
    const auto search = searchFor(g, int(state.range(0)));
    quint32 kept = 0;
    for (auto _ : state) {
        QVIntegerArray rows = g.rows;
        g.list.searchInRowsUsingSearchPattern(rows, search.get());
        kept = rows.numberOfItems();
    }
    state.SetLabel(std::string(kSearchLabels[state.range(0)]) + ", kept " + std::to_string(kept));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SearchInRows)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The same rows kept by a loop over the column buffers, cell by cell.
void BM_SearchBaselineScan(benchmark::State &state)
{
    SearchList &g = searchList();
    const auto *numbers = static_cast<const QVDoubleArray *>(g.number->contenu())->constData();
    const auto *texts = static_cast<const QVStringArray *>(g.text->contenu());
    const auto *dates = static_cast<const QVDateArray *>(g.date->contenu());
    const QString begins = QStringLiteral("ab"), contains = QStringLiteral("abc");
    quint32 kept = 0;
    for (auto _ : state) {
        QVIntegerArray rows = g.rows;
        switch (state.range(0)) {
        case 0:
            scan(rows, [&](quint32 r) { return numbers[r] >= 1000 && numbers[r] <= 2000; });
            break;
        case 1:
            scan(rows, [&](quint32 r) { return numbers[r] == 5000; });
            break;
        case 2:
            scan(rows, [&](quint32 r) {
                return QVColumnOrder::beginsWith(texts->stringViewAtLocation(r), begins);
            });
            break;
        case 3:
            scan(rows, [&](quint32 r) {
                return QVColumnOrder::containsText(texts->stringViewAtLocation(r), contains);
            });
            break;
        default: {
            // The month of each cell by calendar arithmetic on the buffer (in UTC).
            const double *cells = dates->constData();
            scan(rows, [&](quint32 r) {
                qint64 z = qint64(std::floor((cells[r] + 978307200.0) / 86400.0)) + 719468;
                const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
                const qint64 doe = z - era * 146097;
                const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
                const qint64 mp = (5 * (doe - (365 * yoe + yoe / 4 - yoe / 100)) + 2) / 153;
                return (mp < 10 ? mp + 3 : mp - 9) == 5;
            });
            break;
        }
        }
        kept = rows.numberOfItems();
    }
    state.SetLabel(std::string(kSearchLabels[state.range(0)]) + ", kept " + std::to_string(kept));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SearchBaselineScan)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// 0 a text word, 1 an integer word, 2 a decimal word, 3 a date word; in
// cells mode over every shown column (text, number, date).
const char *kQuickWords[] = {"abc", "1234", "1234.5", "1995"};

void BM_QuickSearchInCells(benchmark::State &state)
{
    SearchList &g = searchList();
    quint32 kept = 0;
    for (auto _ : state) {
        QVQuickSearchItems words =
            QVQuickSearchItem::itemsWithFilterString(QString::fromLatin1(kQuickWords[state.range(0)]));
        QVIntegerArray rows = g.rows;
        g.list.quickSearchInCellsInRows(words, rows);
        kept = rows.numberOfItems();
    }
    state.SetLabel(std::string(kQuickWords[state.range(0)]) + ", kept " + std::to_string(kept));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QuickSearchInCells)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_QuickSearchInLines(benchmark::State &state)
{
    SearchList &g = searchList();
    quint32 kept = 0;
    for (auto _ : state) {
        QVQuickSearchItems words = QVQuickSearchItem::itemsWithFilterString(QStringLiteral("ab 12"));
        QVIntegerArray rows = g.rows;
        g.list.quickSearchInLinesInRows(words, rows);
        kept = rows.numberOfItems();
    }
    state.SetLabel("ab 12, kept " + std::to_string(kept));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QuickSearchInLines)->Unit(benchmark::kMillisecond);

// The plain scan a word costs over the same three buffers: the word-beginning
// test on each text cell, the integer test on each number cell and a
// comparison of each date cell (dates are not formatted here).
void BM_QuickSearchBaselineScan(benchmark::State &state)
{
    SearchList &g = searchList();
    const auto *numbers = static_cast<const QVDoubleArray *>(g.number->contenu())->constData();
    const auto *texts = static_cast<const QVStringArray *>(g.text->contenu());
    const double *dates = static_cast<const QVDateArray *>(g.date->contenu())->constData();
    const QString word = QStringLiteral("abc");
    quint32 kept = 0;
    for (auto _ : state) {
        QVIntegerArray rows = g.rows;
        scan(rows, [&](quint32 r) {
            return QVCFCharactersFindWordBeginningWith(texts->stringViewAtLocation(r), word) ||
                   std::floor(numbers[r]) == 1234.0 || dates[r] == 1.0;
        });
        kept = rows.numberOfItems();
    }
    state.SetLabel("abc, kept " + std::to_string(kept));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QuickSearchBaselineScan)->Unit(benchmark::kMillisecond);

// Break rows of a date column by months over the whole list, sorted.
void BM_SearchInsertBreaks(benchmark::State &state)
{
    SearchList &g = searchList();
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("bench"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(g.date->identifier(), -1, 1);
    sort->setBreakMaskOfColumnAtIndex(1 | 4, 0);
    sort->setBreakTypeOfColumnAtIndex(0x20002, 0);
    sort->adjustColumnsSortedNumber();
    g.list.setCurrentSort(sort);
    const QVIntegerArray sorted = g.list.sortListUsingPattern(sort.get());
    for (auto _ : state) {
        g.list.setCurrentRows(sorted);
        benchmark::DoNotOptimize(g.list.insertBreaks());
    }
    state.SetLabel(std::to_string(g.list.currentBreaks()->breaksNumber()) + " break rows");
    state.SetItemsProcessed(state.iterations() * kRows);
    g.list.setCurrentRows(std::nullopt);
}
BENCHMARK(BM_SearchInsertBreaks)->Unit(benchmark::kMillisecond);

} // namespace
