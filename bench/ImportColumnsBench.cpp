// Importing a wide file makes a column of every field, and the list keeps
// its columns in title order. Adding them sorts the columns once, on titles
// case-folded once per column.
//
// BM_ImportWideFile: a file of 10 rows and 2,000 or 10,000 columns, read and
// made a list (the mapping a user would accept: titles from the first line).
// BM_AddColumnsOneByOne / BM_AddColumnsTogether: the same columns added to a
// list one at a time (the columns sorted after each) and all at once; both
// must end with the same columns in the same order.
#include "io/QVFileParser.h"
#include "io/QVImportBuilder.h"
#include "io/QVImportMapping.h"
#include "model/QVList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

constexpr int kWideRows = 10;

// Titles in no order, some alike but for their case.
QStringList shuffledTitles(int columns)
{
    QStringList titles;
    for (int c = 0; c < columns; ++c)
        titles.append(c % 7 == 0 ? QStringLiteral("CHAMP %1").arg(c / 2) : QStringLiteral("Champ %1").arg(c));
    std::mt19937 random(1871);
    std::shuffle(titles.begin(), titles.end(), random);
    return titles;
}

QByteArray wideFile(int columns)
{
    QByteArray data = shuffledTitles(columns).join(u';').toUtf8() + '\n';
    for (int r = 0; r < kWideRows; ++r) {
        for (int c = 0; c < columns; ++c)
            data += QByteArray::number(r * columns + c) + (c + 1 < columns ? ";" : "\n");
    }
    return data;
}

void BM_ImportWideFile(benchmark::State &state)
{
    const int columns = int(state.range(0));
    const QByteArray data = wideFile(columns);
    for (auto _ : state) {
        QVFileParser parser(data, QStringLiteral("QVCSVFormat"));
        if (!parser.load()) {
            state.SkipWithError("unreadable file");
            return;
        }
        QVImportMapping mapping;
        mapping.setTargetMode(QVImportMapping::FirstLineTitles);
        mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
        const std::unique_ptr<QVList> list = QVImportBuilder::makeListFromFileParser(parser, mapping);
        if (!list || list->numberOfColumns() != quint32(columns) ||
            list->numberOfRecordedRows() != kWideRows ||
            list->columnAtIndex(quint32(columns - 1))->objectValueAtLocation(kWideRows - 1).toString() !=
                QString::number(kWideRows * columns - 1)) {
            state.SkipWithError("unexpected list");
            return;
        }
    }
    state.counters["columns"] = columns;
}
BENCHMARK(BM_ImportWideFile)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The identifiers in title order, as both ways must leave them.
const QStringList &expectedOrder(int columns)
{
    static std::map<int, QStringList> orders;
    QStringList &order = orders[columns];
    if (order.isEmpty()) {
        const QStringList titles = shuffledTitles(columns);
        std::vector<int> positions(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            positions[size_t(c)] = c;
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            return QString::localeAwareCompare(titles[a].toCaseFolded(), titles[b].toCaseFolded()) < 0;
        });
        for (const int c : positions)
            order.append(QVList::columnIdentifierWithNumber(quint32(c + 1)));
    }
    return order;
}

void BM_AddColumnsOneByOne(benchmark::State &state)
{
    const int columns = int(state.range(0));
    const QStringList titles = shuffledTitles(columns);
    for (auto _ : state) {
        QVList list;
        for (int c = 0; c < columns; ++c) {
            const QVColumnPtr column = QVColumn::columnOfDataType(QVColumn::Text, 0);
            column->setTitre(titles[c]);
            list.addColumn(column);
        }
        if (list.identifiersOfColumns() != expectedOrder(columns)) {
            state.SkipWithError("columns out of order");
            return;
        }
    }
}
BENCHMARK(BM_AddColumnsOneByOne)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_AddColumnsTogether(benchmark::State &state)
{
    const int columns = int(state.range(0));
    const QStringList titles = shuffledTitles(columns);
    const QList<quint32> types(columns, QVColumn::Text);
    for (auto _ : state) {
        QVList list;
        list.addColumnsOfDataTypes(types, titles);
        if (list.identifiersOfColumns() != expectedOrder(columns)) {
            state.SkipWithError("columns out of order");
            return;
        }
    }
}
BENCHMARK(BM_AddColumnsTogether)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
