// The cells type read from the clipboard: how long the Edit menu's Paste
// takes to be enabled (canPaste) and a paste takes, for
// - a small hostile payload that lists one selection of 400 cells again and
//   again (5,000, 20,000 and 80,000 times: about 12, 45 and 180 kB), and
// - this program's own copy of a block of 2 columns (10,000 and 40,000
//   rows), archived as another run of the program reads it.
// Both must grow with the payload, not faster: the counters give the
// milliseconds and the nanoseconds per listed selection or per cell, which
// stay about the same from one size to the next.
//
// Run with: quirel_bench --benchmark_filter='CellsPayload'
#include "BenchRatio.h"

#include "document/QVClipboardContents.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVTableSelections.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVUndoManager.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

namespace {

// A list of `rows` rows of two text columns, one cell selected.
std::unique_ptr<QVListDocument> smallDocument(quint32 rows)
{
    auto list = std::make_shared<QVList>();
    for (int c = 0; c < 2; ++c) {
        auto texts = std::make_unique<QVStringArray>();
        for (quint32 r = 0; r < rows; ++r)
            texts->appendString(QStringLiteral("cell %1.%2").arg(r).arg(c));
        const QVColumnPtr column = list->addColumnOfDataType(QVColumn::Text);
        column->changeContenu(std::move(texts));
        list->insertColumnPatternAtIndex(column->columnPattern(), quint32(c));
    }
    list->setNumberOfRecordedRows(rows);
    auto doc = std::make_unique<QVListDocument>(list);
    doc->updateTableView(true);
    QVDocumentSelection one;
    one.cells = {QRect(0, 0, 1, 1)};
    doc->setSelection(one);
    return doc;
}

// One selection of a column of 400 cells, each with its text, listed
// `listings` times.
QByteArray listedSelection(int listings)
{
    auto selection = std::make_shared<QVTableSelection>(QRect(0, 0, 1, 400));
    for (int r = 0; r < 400; ++r)
        selection->setCellStringValueAtRowAtColumn(QStringLiteral("v%1").arg(r), r, 0);
    auto selections = std::make_shared<QVTableSelections>();
    selections->setSelections(std::vector<QVTableSelectionPtr>(size_t(listings), selection));
    return QVKeyedArchiver::archivedDataWithRootObject(selections);
}

// Times canPaste and a paste (then undoes it, untimed) of the bytes.
void timePayload(benchmark::State &state, const QByteArray &bytes, quint32 rows, double units)
{
    std::unique_ptr<QVListDocument> doc = smallDocument(rows);
    const QVClipboardContents contents{bytes, QString(), nullptr};
    double validated = 0, pasted = 0;
    bool enabled = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        enabled = doc->canPaste(contents) && enabled;
        validated += seconds(timer);
        timer.restart();
        doc->pasteCells(contents);
        pasted += seconds(timer);
        state.PauseTiming();
        if (doc->undoManager().canUndo())
            doc->undoManager().undo();
        doc->undoManager().removeAllActions();
        QVDocumentSelection one;
        one.cells = {QRect(0, 0, 1, 1)};
        doc->setSelection(one);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["payload_kB"] = double(bytes.size()) / 1024;
    state.counters["canPaste_ms"] = validated / n * 1e3;
    state.counters["paste_ms"] = pasted / n * 1e3;
    state.counters["canPaste_ns_per"] = validated / n / units * 1e9;
    state.counters["paste_ns_per"] = pasted / n / units * 1e9;
    if (!enabled)
        state.SkipWithError("Paste was not enabled");
}

void BM_HostileCellsPayload(benchmark::State &state)
{
    const int listings = int(state.range(0));
    timePayload(state, listedSelection(listings), 20, listings);
}

void BM_OwnCellsPayload(benchmark::State &state)
{
    const auto rows = quint32(state.range(0));
    std::unique_ptr<QVListDocument> source = smallDocument(rows);
    QVDocumentSelection block;
    block.cells = {QRect(0, 0, 2, int(rows))};
    source->setSelection(block);
    const std::optional<QVClipboardContents> copied = source->copyCells();
    if (!copied) {
        state.SkipWithError("nothing copied");
        return;
    }
    timePayload(state, copied->cellsData(), rows, 2.0 * rows);
}

} // namespace

BENCHMARK(BM_HostileCellsPayload)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_OwnCellsPayload)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(2);
