// Changing a column's type on a list of 1,000,000 rows: through the
// document (one undoable step that keeps the former values, formatter and
// alignment, then recomputes and rebuilds the displayed rows) against the
// core's conversion alone. Each iteration converts numbers to texts and
// back, on both sides; both must end with the same cells.
//
// The check that tells whether a text column turns into numbers without
// loss reads every row: it is measured against the conversion itself, on a
// text column of 1,000,000 numbers (both read every text with the same
// format; the check also tries the duration formats).
//
// Run with: quirel_bench --benchmark_filter=ColumnType
#include "BenchRatio.h"

#include "document/QVListDocument.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr quint32 kColumnCommandsRows = 1000000;

// A list of one number column of 1,000,000 values, shown.
std::shared_ptr<QVList> numberList()
{
    auto list = std::make_shared<QVList>();
    list->setNumberOfRecordedRows(kColumnCommandsRows);
    QVList::ColumnRecord record;
    record.columnType = QVColumn::Number;
    list->addColumnFromDictionary(record);
    std::mt19937 random(42);
    auto cells = std::make_unique<QVDoubleArray>();
    for (quint32 r = 0; r < kColumnCommandsRows; ++r)
        cells->appendDouble(double(random() % 100000) / 4.0);
    record.column->changeContenu(std::move(cells));
    return list;
}

// What both sides must agree on: the type and a sample of the cells.
QString fingerprint(const QVList &list)
{
    const QVColumnPtr column = list.columnAtIndex(0);
    QString text = QString::number(column->type());
    for (quint32 r = 0; r < kColumnCommandsRows; r += 99991)
        text += QLatin1Char('|') + column->objectValueAtLocation(r).toString();
    return text;
}

QString &coreFingerprint()
{
    static QString text;
    return text;
}

void convert(QVList &list, quint32 type)
{
    const QVFormatterPtr former = list.formatterOfColumnAtIndex(0);
    list.setTypeOfColumnAtIndex(type, 0, former.get(), nullptr, nullptr, QVColumnPattern::AlignNatural);
}

void BM_ColumnTypeCore(benchmark::State &state)
{
    const std::shared_ptr<QVList> list = numberList();
    for (auto _ : state) {
        convert(*list, QVColumn::Text);
        convert(*list, QVColumn::Number);
    }
    coreFingerprint() = fingerprint(*list);
    state.SetItemsProcessed(state.iterations() * 2 * kColumnCommandsRows);
}

void BM_ColumnTypeDocument(benchmark::State &state)
{
    QVListDocument doc(numberList());
    doc.updateTableView(true);
    for (auto _ : state) {
        doc.commitColumnType(0, QVColumn::Text);
        doc.commitColumnType(0, QVColumn::Number);
        state.PauseTiming();
        doc.undoManager().removeAllActions(); // the kept values of each step
        state.ResumeTiming();
    }
    if (fingerprint(doc.list()) != coreFingerprint())
        state.SkipWithError("the document and the core ended with different cells");
    state.SetItemsProcessed(state.iterations() * 2 * kColumnCommandsRows);
}

// And what undoing and redoing it costs (both ways, one step each).
void BM_ColumnTypeDocumentUndoRedo(benchmark::State &state)
{
    QVListDocument doc(numberList());
    doc.updateTableView(true);
    const QString original = fingerprint(doc.list());
    doc.commitColumnType(0, QVColumn::Text);
    for (auto _ : state) {
        doc.undoManager().undo();
        doc.undoManager().redo();
    }
    doc.undoManager().undo();
    if (fingerprint(doc.list()) != original)
        state.SkipWithError("undoing did not give back the numbers");
    state.SetItemsProcessed(state.iterations() * 2 * kColumnCommandsRows);
}

// A list of one text column of 1,000,000 numbers written as texts.
std::shared_ptr<QVList> textList()
{
    const std::shared_ptr<QVList> list = numberList();
    convert(*list, QVColumn::Text);
    return list;
}

// A text column of 1,000,000 numbers turned into numbers through the
// document, and that change undone and redone, timed in the same
// iterations: undo and redo exchange the column whole, so their ratios to
// the change itself stay well under 2. Each iteration ends undone
// (untimed), so that the next converts the same texts.
void BM_ColumnTypeTextToNumbersUndoRedo(benchmark::State &state)
{
    QVListDocument doc(textList());
    doc.updateTableView(true);
    const QString texts = fingerprint(doc.list());
    QString numbers;
    double changed = 0, undone = 0, redone = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        doc.commitColumnType(0, QVColumn::Number);
        changed += seconds(timer);
        state.PauseTiming();
        numbers = fingerprint(doc.list());
        state.ResumeTiming();
        timeUndoThenRedo(doc.undoManager(), undone, redone);
        state.PauseTiming();
        if (fingerprint(doc.list()) != numbers)
            state.SkipWithError("redoing did not give back the numbers");
        doc.undoManager().undo();
        doc.undoManager().removeAllActions();
        if (fingerprint(doc.list()) != texts)
            state.SkipWithError("undoing did not give back the texts");
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["change_s"] = changed / n;
    state.counters["undo_s"] = undone / n;
    state.counters["redo_s"] = redone / n;
    state.counters["undo_x"] = undone / changed;
    state.counters["redo_x"] = redone / changed;
}

void BM_ColumnTypeCheckEveryRow(benchmark::State &state)
{
    const std::shared_ptr<QVList> list = textList();
    const QVColumnPtr column = list->columnAtIndex(0);
    bool lossless = false;
    for (auto _ : state) {
        QList<std::shared_ptr<const QVNumberFormatter>> durations;
        lossless = column->canChangeTypeWithoutLoss(QVColumn::Number, 0, &durations);
        benchmark::DoNotOptimize(durations);
    }
    if (!lossless)
        state.SkipWithError("numbers written as texts should convert without loss");
    state.SetItemsProcessed(state.iterations() * kColumnCommandsRows);
}

void BM_ColumnTypeConvertEveryRow(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::shared_ptr<QVList> list = textList();
        state.ResumeTiming();
        convert(*list, QVColumn::Number);
    }
    state.SetItemsProcessed(state.iterations() * kColumnCommandsRows);
}

} // namespace

BENCHMARK(BM_ColumnTypeCheckEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ColumnTypeConvertEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ColumnTypeCore)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColumnTypeDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColumnTypeDocumentUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColumnTypeTextToNumbersUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(3);
