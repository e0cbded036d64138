// Searching a list of 1,000,000 rows: the search through the sorted indexes
// and the quick search, each beside a plain scan over the same column buffers
// that does the same matching (the baseline), and the insertion of break
// rows. Each baseline checks that it keeps exactly the rows the list keeps,
// and reports an error when it does not.
//
// Run with: quirel_bench --benchmark_filter=Search
#include "model/QVColumnFormatters.h"
#include "model/QVColumnOrder.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVLocalDays.h"
#include "model/QVRowPipeline.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextCollation.h"
#include "values/QVTextFolding.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace {

constexpr quint32 kSearchRows = 1000000;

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
        for (quint32 r = 0; r < kSearchRows; ++r) {
            texts->appendString(word() + QLatin1Char(' ') + word());
            numbers->appendDouble(random() % 50 == 0 ? std::nan("") : double(random() % 1000000) / 100.0);
            dates->appendTimeInterval(random() % 40 == 0 ? QVDateArray::kNullTimeInterval
                                                         : start + double(random() % 14600) * 86400.0);
        }
        text = addColumn(QVColumn::Text, std::move(texts), 0);
        number = addColumn(QVColumn::Number, std::move(numbers), 1);
        date = addColumn(QVColumn::Date, std::move(dates), 2);
        list.setNumberOfRecordedRows(kSearchRows);
        rows = QVIntegerArray(kSearchRows);
        for (quint32 r = 0; r < kSearchRows; ++r)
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

// Stops the benchmark with an error when the baseline kept other rows.
void checkSameRows(benchmark::State &state, const QVIntegerArray &kept, const QVIntegerArray &expected)
{
    const quint32 n = kept.numberOfItems();
    bool same = n == expected.numberOfItems();
    for (quint32 k = 0; same && k < n; ++k)
        same = kept.intAtLocation(k) == expected.intAtLocation(k);
    if (!same)
        state.SkipWithError(("the baseline kept " + std::to_string(n) + " rows, the list " +
                             std::to_string(expected.numberOfItems()))
                                .c_str());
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
    state.SetItemsProcessed(state.iterations() * kSearchRows);
}
BENCHMARK(BM_SearchInRows)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

QVIntegerArray searchedRows(const SearchList &g, int which)
{
    QVIntegerArray rows = g.rows;
    g.list.searchInRowsUsingSearchPattern(rows, searchFor(g, which).get());
    return rows;
}

// The same rows kept by a loop over the column buffers, cell by cell.
void BM_SearchBaselineScan(benchmark::State &state)
{
    SearchList &g = searchList();
    const auto *numbers = static_cast<const QVDoubleArray *>(g.number->contenu())->constData();
    const auto *texts = static_cast<const QVStringArray *>(g.text->contenu());
    const auto *dates = static_cast<const QVDateArray *>(g.date->contenu());
    const QString begins = QStringLiteral("ab"), contains = QStringLiteral("abc");
    QVIntegerArray rows;
    for (auto _ : state) {
        rows = g.rows;
        switch (state.range(0)) {
        case 0:
            scan(rows, [&](quint32 r) { return numbers[r] >= 1000 && numbers[r] <= 2000; });
            break;
        case 1:
            scan(rows, [&](quint32 r) { return numbers[r] == 5000; });
            break;
        case 2:
            scan(rows, [&](quint32 r) {
                return QVTextCollation::running().lettersBeginWith(texts->stringViewAtLocation(r), begins);
            });
            break;
        case 3:
            scan(rows, [&](quint32 r) {
                return QVColumnOrder::containsText(texts->stringViewAtLocation(r), contains);
            });
            break;
        default: {
            // The local month of each cell, the empty date left out.
            const double *cells = dates->constData();
            QVLocalDays days;
            scan(rows, [&](quint32 r) {
                return cells[r] != QVDateArray::kNullTimeInterval && days.dayOf(cells[r]).month == 5;
            });
            break;
        }
        }
    }
    checkSameRows(state, rows, searchedRows(g, int(state.range(0))));
    state.SetLabel(std::string(kSearchLabels[state.range(0)]) + ", kept " +
                   std::to_string(rows.numberOfItems()));
    state.SetItemsProcessed(state.iterations() * kSearchRows);
}
BENCHMARK(BM_SearchBaselineScan)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// 0 a text word, 1 an integer word, 2 a decimal word, 3 a date word; in
// cells mode over every shown column (text, number, date).
const char *kQuickWords[] = {"abc", "1234", "1234.5", "1995"};
const char *kQuickLineWords = "ab 12";

QVIntegerArray quickSearchedRows(const SearchList &g, const QString &filter, bool lines)
{
    QVQuickSearchItems words = QVQuickSearchItem::itemsWithFilterString(filter);
    QVIntegerArray rows = g.rows;
    if (lines)
        g.list.quickSearchInLinesInRows(words, rows);
    else
        g.list.quickSearchInCellsInRows(words, rows);
    return rows;
}

void BM_QuickSearchInCells(benchmark::State &state)
{
    SearchList &g = searchList();
    quint32 kept = 0;
    for (auto _ : state)
        kept = quickSearchedRows(g, QString::fromLatin1(kQuickWords[state.range(0)]), false).numberOfItems();
    state.SetLabel(std::string(kQuickWords[state.range(0)]) + ", kept " + std::to_string(kept));
    state.SetItemsProcessed(state.iterations() * kSearchRows);
}
BENCHMARK(BM_QuickSearchInCells)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_QuickSearchInLines(benchmark::State &state)
{
    SearchList &g = searchList();
    quint32 kept = 0;
    for (auto _ : state)
        kept = quickSearchedRows(g, QString::fromLatin1(kQuickLineWords), true).numberOfItems();
    state.SetLabel(std::string(kQuickLineWords) + ", kept " + std::to_string(kept));
    state.SetItemsProcessed(state.iterations() * kSearchRows);
}
BENCHMARK(BM_QuickSearchInLines)->Unit(benchmark::kMillisecond);

// The quick search done plainly, cell by cell, by the rules the list
// follows: a text cell finds a word that begins one of its words; a number
// cell finds a number word equal to it, an integer word its unit (12 finds
// 12.5), a decimal word the beginning of its shown text; a date cell finds
// a word that begins a word of its shown text (in lines mode, a word of
// digits a whole number of it). Numbers and dates are shown through their
// column's formatter whenever a word needs their text, and nothing is
// remembered from one cell to the next.
class PlainQuickSearch
{
public:
    PlainQuickSearch(const QVList &list, const QString &filter, bool lines) : mLines(lines)
    {
        const QVFormatterPtr reader = QVColumn::defaultFormatterForType(QVColumn::Number);
        for (const QVQuickSearchItem &item : QVQuickSearchItem::itemsWithFilterString(filter)) {
            Word word{item.stringValue,
                      item.type == QVQuickSearchItem::Word || item.type == QVQuickSearchItem::NumberWord,
                      QVStringAdditions::isNumeric(item.stringValue), std::nullopt};
            QVariant number;
            if (reader->getObjectValueForString(&number, item.stringValue, nullptr) && number.isValid() &&
                !std::isnan(number.toDouble()))
                word.number = number.toDouble();
            mWords.push_back(word);
        }
        for (const QVColumnPtr &column : list.columns()) {
            if (!list.isColumnVisible(*column))
                continue;
            QVFormatterPtr formatter;
            const QVColumnPatternPtr pattern = list.columnPatternWithIdentifier(column->identifier());
            if (column->type() != QVColumn::Text && pattern &&
                QVColumnFormatters::formatterFitsType(pattern->formatter().get(), column->type()))
                formatter = pattern->formatter();
            mColumns.push_back({column.get(), formatter});
        }
    }

    bool keeps(quint32 row) const
    {
        if (mLines) {
            // Every word in some cell of the row.
            return std::all_of(mWords.begin(), mWords.end(), [&](const Word &word) {
                return std::any_of(mColumns.begin(), mColumns.end(),
                                   [&](const Column &column) { return finds(column, row, word); });
            });
        }
        // Some cell of the row holds every word.
        return std::any_of(mColumns.begin(), mColumns.end(), [&](const Column &column) {
            return std::all_of(mWords.begin(), mWords.end(), [&](const Word &word) {
                return !word.searchable || finds(column, row, word);
            });
        });
    }

private:
    struct Word
    {
        QString text;
        bool searchable;
        bool numeric;
        std::optional<double> number;
    };
    struct Column
    {
        const QVColumn *column;
        QVFormatterPtr formatter;
    };

    bool finds(const Column &c, quint32 row, const Word &word) const
    {
        if (!word.searchable)
            return false;
        switch (c.column->type()) {
        case QVColumn::Text:
            return QVCFCharactersFindWordBeginningWith(
                static_cast<const QVStringArray *>(c.column->contenu())->stringViewAtLocation(row),
                word.text);
        case QVColumn::Number:
            return findsNumber(c, row, word);
        case QVColumn::Date: {
            if (!c.formatter)
                return false;
            const QString shown = c.column->stringValueAtLocationFormatter(row, c.formatter.get());
            return !shown.isEmpty() &&
                   (mLines && word.numeric ? QVStringAdditions::qvFindWordNumeric(shown, word.text)
                                           : QVStringAdditions::qvFindWordBeginningWith(shown, word.text));
        }
        default:
            return false;
        }
    }

    bool findsNumber(const Column &c, quint32 row, const Word &word) const
    {
        const auto *formatter = dynamic_cast<const QVNumberFormatter *>(c.formatter.get());
        if (!formatter || !word.number)
            return false;
        const double value = static_cast<const QVDoubleArray *>(c.column->contenu())->doubleAtLocation(row);
        if (value == *word.number)
            return true;
        const QString separator = formatter->decimalSeparator();
        const qsizetype parts = separator.isEmpty() ? 0 : word.text.count(separator) + 1;
        if (parts == 1)
            return !std::isnan(value) && (*word.number < 0 ? std::ceil(value) == std::ceil(*word.number)
                                                           : std::floor(value) == std::floor(*word.number));
        if (parts != 2)
            return false;
        QString shown = c.column->stringValueAtLocationFormatter(row, formatter);
        if (formatter->hasThousandSeparators() && !formatter->thousandSeparator().isEmpty()) {
            shown.remove(formatter->thousandSeparator());
            shown.remove(QLatin1Char(' '));
        }
        return QVStringAdditions::qvHasCaseInsensitivePrefix(shown, word.text);
    }

    bool mLines;
    std::vector<Word> mWords;
    std::vector<Column> mColumns;
};

// The baseline of the quick search: the rows kept by the plain matching
// above; arguments as BM_QuickSearchInCells, and 4 for BM_QuickSearchInLines.
void BM_QuickSearchBaselineScan(benchmark::State &state)
{
    SearchList &g = searchList();
    const bool lines = state.range(0) == 4;
    const QString filter = QString::fromLatin1(lines ? kQuickLineWords : kQuickWords[state.range(0)]);
    QVIntegerArray rows;
    for (auto _ : state) {
        const PlainQuickSearch search(g.list, filter, lines);
        rows = g.rows;
        scan(rows, [&](quint32 r) { return search.keeps(r); });
    }
    checkSameRows(state, rows, quickSearchedRows(g, filter, lines));
    state.SetLabel(filter.toStdString() + (lines ? " in lines" : "") + ", kept " +
                   std::to_string(rows.numberOfItems()));
    state.SetItemsProcessed(state.iterations() * kSearchRows);
}
BENCHMARK(BM_QuickSearchBaselineScan)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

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
    state.SetItemsProcessed(state.iterations() * kSearchRows);
    g.list.setCurrentRows(std::nullopt);
}
BENCHMARK(BM_SearchInsertBreaks)->Unit(benchmark::kMillisecond);

} // namespace
