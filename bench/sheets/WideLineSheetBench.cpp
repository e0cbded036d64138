// Files of very wide lines, side by side in one run (first, second):
//
// - BM_SheetOverWidestLine: the text mapping sheet made and shown over a
//   file of two lines of the most fields it maps (QVTextMappingSheet::
//   kMostFields), until it is up and has painted, set against the sheet
//   over two lines of 20 fields: the wide file's sheet must be up within a
//   second, its preview bounded to the first columns.
// - BM_RefusalOfOneLongLine: a 10 MB file of one line of some 870,000
//   fields read, indexed and refused (QVTextMappingSheet::refusalOf), set
//   against the same file read and indexed alone: the refusal costs
//   nothing beside the reading.
// - BM_SheetOverOneLongField: the sheet made and shown over a 10 MB file of
//   a title line and one line holding a single field, until it is up and has
//   painted, set against the same file read and indexed alone: the sheet
//   shows the field cut, and its cost and its peak memory (peak_mb, the
//   process's resident high-water mark above what it held before) stay those
//   of the reading.
//
// Run with: quirel_sheets_bench --benchmark_filter=Wide\|LongLine\|LongField
#include "../BenchMemory.h"
#include "../BenchRatio.h"

#include "io/QVFileParser.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

QByteArray lineOf(int fields, const char *prefix)
{
    QByteArrayList values;
    values.reserve(fields);
    for (int f = 0; f < fields; ++f)
        values.append(prefix + QByteArray::number(f));
    return values.join(';') + '\n';
}

std::unique_ptr<QVFileParser> loaded(const QByteArray &bytes)
{
    auto parser = std::make_unique<QVFileParser>(bytes, QStringLiteral("QVCSVFormat"));
    parser->load();
    return parser;
}

// Seconds until a sheet over the bytes is up and painted; the preview's
// columns.
double sheetUp(const QByteArray &bytes, int *previewColumns)
{
    QElapsedTimer timer;
    timer.start();
    QVTextMappingSheet sheet(loaded(bytes), QStringLiteral("Large.csv"), nullptr);
    sheet.show();
    sheet.repaint();
    QCoreApplication::processEvents();
    const double elapsed = seconds(timer);
    *previewColumns = sheet.previewModel().columnCount();
    return elapsed;
}

void BM_SheetOverWidestLine(benchmark::State &state)
{
    const int most = int(QVTextMappingSheet::kMostFields);
    const QByteArray wide = lineOf(most, "t") + lineOf(most, "v");
    const QByteArray narrow = lineOf(20, "t") + lineOf(20, "v");
    double first = 0, second = 0;
    int wideColumns = 0, narrowColumns = 0;
    for (auto _ : state) {
        first += sheetUp(wide, &wideColumns);
        second += sheetUp(narrow, &narrowColumns);
    }
    if (wideColumns != QVTextMappingSheet::kPreviewColumns || narrowColumns != 20)
        state.SkipWithError("the previews do not show the columns expected");
    report(state, first, second);
}
BENCHMARK(BM_SheetOverWidestLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RefusalOfOneLongLine(benchmark::State &state)
{
    // About 870,000 fields of 11 bytes and their separators: 10 MB.
    const QByteArray line = lineOf(870000, "champ");
    double first = 0, second = 0;
    bool refused = false;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        refused = QVTextMappingSheet::refusalOf(*loaded(line), QStringLiteral("Ligne.csv")).has_value();
        first += seconds(timer);
        timer.restart();
        const quint32 fields = loaded(line)->fieldsCount();
        second += seconds(timer);
        benchmark::DoNotOptimize(fields);
    }
    if (!refused)
        state.SkipWithError("the line was not refused");
    report(state, first, second);
}
BENCHMARK(BM_RefusalOfOneLongLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SheetOverOneLongField(benchmark::State &state)
{
    // Words and spaces, as a note pasted whole into one cell would be.
    QByteArray field;
    field.reserve(10 * 1000 * 1000);
    while (field.size() < 10 * 1000 * 1000)
        field += "une note sans fin ";
    const QByteArray bytes = "Notes\n" + field + '\n';
    double first = 0, second = 0, peak = 0;
    int fields = 0;
    for (auto _ : state) {
        peak = std::max(peak, processPeakGrowthMegabytes([&] { first += sheetUp(bytes, &fields); }));
        QElapsedTimer timer;
        timer.start();
        const quint32 count = loaded(bytes)->fieldsCount();
        second += seconds(timer);
        benchmark::DoNotOptimize(count);
    }
    if (fields != 1)
        state.SkipWithError("the preview does not show the one field");
    state.counters["peak_mb"] = peak;
    report(state, first, second);
}
BENCHMARK(BM_SheetOverOneLongField)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
