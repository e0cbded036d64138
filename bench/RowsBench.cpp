// Rows at scale: on a list of 1,000,000 rows (two text, two number and one
// date column, a formula column of twice a number, a sum total), inserting
// 100,000 rows below the middle row and deleting 100,000 selected rows
// (every tenth), each as one undo step of the document, then undone and
// redone; side by side with the same change made by the list alone (its
// bulk row operations, which the document uses) and its inverse. Each run
// checks that both sides left the same number of stored and displayed rows.
//
// Counters: do, undo and redo in milliseconds per run (the document); do
// and inverse (the list alone).
//
// Run with: quirel_bench --benchmark_filter=Rows
#include "document/QVListDocument.h"
#include "formula/QVRelation.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <random>

namespace {

// Times a bulk insertion and a bulk deletion of rows, once through a document with its undo and
// redo, and once on a bare list with the inverse operation. The two sides have separate lists,
// filled by the same seeded generator and kept for the whole process, so each run must put its
// list back as it found it. Time is taken by hand around the operations, and the row counts are
// checked between the timed parts. The reported time is the change plus its reversal; the parts
// appear as counters.
constexpr quint32 kRowsBenchRows = 1000000;
constexpr quint32 kChanged = 100000;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::shared_ptr<QVList> generatedList()
{
    // The generator is seeded here and drawn from in a fixed order, so each call makes a list with
    // the same values. Adding, removing or reordering draws changes the data of the columns after
    // them.
    auto list = std::make_shared<QVList>();
    std::mt19937 random(424242);
    const auto add = [&](quint32 type, std::unique_ptr<QVContaining> cells) {
        QVList::ColumnRecord record;
        record.columnType = type;
        // The record's column is there to be filled only after this call, so the cells are handed
        // over afterwards.
        list->addColumnFromDictionary(record);
        record.column->changeContenu(std::move(cells));
        return record.column;
    };
    for (int c = 0; c < 2; ++c) {
        auto cells = std::make_unique<QVStringArray>();
        // Written in base 36, the first column has up to 50,000 distinct texts, the longest of
        // four characters (49999 is 12kv), and the second only 30, of one character each.
        for (quint32 r = 0; r < kRowsBenchRows; ++r)
            cells->appendString(QString::number(random() % (c == 0 ? 50000u : 30u), 36));
        add(QVColumn::Text, std::move(cells));
    }
    for (int c = 0; c < 2; ++c) {
        auto cells = std::make_unique<QVDoubleArray>();
        for (quint32 r = 0; r < kRowsBenchRows; ++r)
            cells->appendDouble(double(random() % (c == 0 ? 1000u : 100000u)));
        add(QVColumn::Number, std::move(cells));
    }
    auto dates = std::make_unique<QVDateArray>();
    for (quint32 r = 0; r < kRowsBenchRows; ++r)
        dates->appendTimeInterval(double(random() % 20000) * 86400.0);
    add(QVColumn::Date, std::move(dates));
    // Sized at once to the full row count, like the other columns. It is column 5, which gets its
    // formula only in the document; in the bare list it stays a plain number column.
    add(QVColumn::Number, std::make_unique<QVDoubleArray>(kRowsBenchRows)); // the formula's
    list->setNumberOfRecordedRows(kRowsBenchRows);
    return list;
}

// The document side: the generated list with a sum total on column 2, the first number column, and
// a formula in column 5 that doubles column 2. The formula names its source by identifier, in
// brackets. Clearing the undo history last means that the undo in a benchmark takes back the
// measured command and not this setup.
struct Documented
{
    QVListDocument doc;
    Documented() : doc(generatedList())
    {
        QVList &list = doc.editableList();
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 2);
        doc.updateTableView(true);
        auto relation = std::make_shared<QVRelation>();
        relation->setFormule(QLatin1Char('[') + list.identifierOfColumnAtIndex(2) + QStringLiteral("]*2"));
        doc.commitUseColumnRelation(5, relation);
        doc.undoManager().removeAllActions();
    }
};

Documented &documented()
{
    static Documented d;
    return d;
}

// The bare list, whose displayed rows are set explicitly to stored order, row r showing record r.
// The deletion benchmark saves these rows and puts them back.
QVList &coreList()
{
    static std::shared_ptr<QVList> list = [] {
        std::shared_ptr<QVList> made = generatedList();
        QVIntegerArray rows(kRowsBenchRows);
        for (quint32 r = 0; r < kRowsBenchRows; ++r)
            rows.setIntAtLocation(qint32(r), r);
        made->setCurrentRows(std::move(rows));
        return made;
    }();
    return *list;
}

// Every tenth displayed row, as whole-row selections.
QVDocumentSelection everyTenthRow(int columns)
{
    QVDocumentSelection selection;
    selection.cells.reserve(kChanged);
    for (quint32 i = 0; i < kChanged; ++i)
        selection.cells.append(QRect(0, int(i * 10 + 3), columns, 1));
    return selection;
}

void check(benchmark::State &state, const QVList &list, quint32 stored, quint32 shown)
{
    if (list.numberOfRecordedRows() != stored || list.numberOfDisplayedRows() != shown)
        state.SkipWithError("the rows are not what the change makes");
}

void report(benchmark::State &state, double done, double undone, double redone)
{
    const double runs = double(state.iterations());
    state.counters["do_ms"] = done / runs;
    // A part that was not measured is passed as 0 and gets no counter, as the redo of the bare
    // list.
    if (undone > 0)
        state.counters["undo_ms"] = undone / runs;
    if (redone > 0)
        state.counters["redo_ms"] = redone / runs;
}

void BM_RowsInsertCore(benchmark::State &state)
{
    QVList &list = coreList();
    double done = 0, inverse = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        list.addRows(kRowsBenchRows / 2, kChanged);
        const double t = millisecondsSince(start);
        done += t;
        check(state, list, kRowsBenchRows + kChanged, kRowsBenchRows + kChanged);
        // The rows to take out are records 1,000,000 to 1,099,999, those past the original ones,
        // although the insertion was asked for at position 500,000. The vector is filled between
        // the two timed parts, so it costs neither.
        std::vector<quint32> added(kChanged);
        for (quint32 i = 0; i < kChanged; ++i)
            added[i] = kRowsBenchRows + i;
        start = Clock::now();
        list.deleteRecordedRows(added);
        const double u = millisecondsSince(start);
        inverse += u;
        check(state, list, kRowsBenchRows, kRowsBenchRows);
        // The library wants seconds, hence the division by 1000.
        state.SetIterationTime((t + u) / 1000.0);
    }
    report(state, done, inverse, 0);
}
BENCHMARK(BM_RowsInsertCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The document's command, then its undo and its redo, each timed; the list
// is as before at the end of each run.
void measureDocument(benchmark::State &state, const std::function<void(QVListDocument &)> &command,
                     quint32 rowsAfter)
{
    QVListDocument &doc = documented().doc;
    QVList &list = doc.editableList();
    double done = 0, undone = 0, redone = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        command(doc);
        // Closing the group makes the command a finished undo step before undo() is called, and
        // its cost counts as part of the command.
        doc.undoManager().closeImplicitGroup();
        const double t = millisecondsSince(start);
        check(state, list, rowsAfter, rowsAfter);
        start = Clock::now();
        doc.undoManager().undo();
        const double u = millisecondsSince(start);
        check(state, list, kRowsBenchRows, kRowsBenchRows);
        start = Clock::now();
        doc.undoManager().redo();
        const double r = millisecondsSince(start);
        check(state, list, rowsAfter, rowsAfter);
        // The redo has made the change again, so a second, untimed undo is needed to bring back
        // the original rows for the next run.
        doc.undoManager().undo();
        done += t;
        undone += u;
        redone += r;
        // The redo is left out, so that this time compares with the bare list's, which is also the
        // change plus its inverse. It shows only in its counter.
        state.SetIterationTime((t + u) / 1000.0);
    }
    report(state, done, undone, redone);
}

void BM_RowsInsertDocument(benchmark::State &state)
{
    measureDocument(
        state,
        [](QVListDocument &doc) {
            // Row 499,999 is selected over all six columns; rows added below it start at 500,000,
            // the position the bare list is given.
            doc.setSelection(QVDocumentSelection{{QRect(0, int(kRowsBenchRows / 2 - 1), 6, 1)}, {}});
            doc.insertRows({kChanged, 2});
        },
        kRowsBenchRows + kChanged);
}
BENCHMARK(BM_RowsInsertDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RowsDeleteCore(benchmark::State &state)
{
    QVList &list = coreList();
    std::vector<quint32> rows(kChanged);
    for (quint32 i = 0; i < kChanged; ++i)
        rows[i] = i * 10 + 3;
    double done = 0, inverse = 0;
    for (auto _ : state) {
        // Saved before the clock starts, since the deletion changes which rows are displayed.
        const QVIntegerArray shown = list.currentRows();
        auto start = Clock::now();
        const QVList::StoredRowsValues values = list.deleteRecordedRows(rows);
        const double t = millisecondsSince(start);
        check(state, list, kRowsBenchRows - kChanged, kRowsBenchRows - kChanged);
        start = Clock::now();
        // The records go back first, because the saved display order refers to record numbers up
        // to 999,999, which exist again only after this call.
        list.insertRecordedRows(rows, values);
        list.setCurrentRows(shown);
        const double u = millisecondsSince(start);
        check(state, list, kRowsBenchRows, kRowsBenchRows);
        done += t;
        inverse += u;
        state.SetIterationTime((t + u) / 1000.0);
    }
    report(state, done, inverse, 0);
}
BENCHMARK(BM_RowsDeleteCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RowsDeleteDocument(benchmark::State &state)
{
    const QVDocumentSelection selection =
        everyTenthRow(int(documented().doc.list().numberOfVisibleColumns()));
    measureDocument(
        state,
        [&selection](QVListDocument &doc) {
            doc.setSelection(selection);
            doc.deleteSelectedRows();
        },
        kRowsBenchRows - kChanged);
}
BENCHMARK(BM_RowsDeleteDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
