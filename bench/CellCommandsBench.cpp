// Clear, Cut and Replace All of one whole column, and their undo and redo,
// through the headless document, on lists of 20,000, 100,000 and 1,000,000
// rows, for a text, a number and a date column. Each is timed beside
// rebuilding that column's index from its values (sortContenu), in the same
// iterations: the counters give each command's seconds and its ratio to the
// rebuild, and the cost of a row in nanoseconds.
//
// The replacements reorder the column: in the text column every "a" becomes
// "zz" (about half the cells); in the number and date columns, where only
// whole cells are replaced, every empty cell (half of them) takes a value
// below the others.
//
// Each iteration does, undoes and redoes the command, then undoes it again
// (untimed), so that the next one starts from the same cells; both the
// command and the rebuild must leave the column's index as a fresh rebuild
// makes it.
//
// Run with: quirel_bench --benchmark_filter='CellCommands|PasteColumn'
#include "BenchMemory.h"
#include "BenchRatio.h"
#include "BenchZone.h"

#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVFormatter.h"
#include "values/QVStringArray.h"

#include <benchmark/benchmark.h>

#include <QLocale>

#include <cmath>
#include <random>

namespace {

[[maybe_unused]] const bool kCellCommandsSetUp = [] {
    nameZoneAsTheProgramDoes();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return true;
}();

enum Command
{
    Clear,
    Cut,
    Replace
};

const char *commandName(int command)
{
    return command == Clear ? "Clear" : (command == Cut ? "Cut" : "Replace");
}

// One column of `rows` cells of the type, shown: random words, amounts or
// days; for a replace, half the cells are empty.
struct CommandList
{
    std::shared_ptr<QVList> list = std::make_shared<QVList>();
    std::unique_ptr<QVListDocument> doc;
    QVColumnPtr column;

    CommandList(quint32 type, quint32 rows, bool halfEmpty)
    {
        std::mt19937 random(20240611 + type);
        std::unique_ptr<QVContaining> cells;
        if (type == QVColumn::Text) {
            auto texts = std::make_unique<QVStringArray>();
            for (quint32 r = 0; r < rows; ++r) {
                const int length = 5 + int(random() % 6);
                QString text(length, Qt::Uninitialized);
                for (int i = 0; i < length; ++i)
                    text[i] = QChar(u'a' + char16_t(random() % 16));
                texts->appendString(text);
            }
            cells = std::move(texts);
        } else if (type == QVColumn::Number) {
            auto numbers = std::make_unique<QVDoubleArray>();
            for (quint32 r = 0; r < rows; ++r)
                numbers->appendDouble(halfEmpty && random() % 2 ? std::nan("")
                                                                : double(random() % 10000000) / 100.0);
            cells = std::move(numbers);
        } else {
            auto dates = std::make_unique<QVDateArray>();
            const double start = 631152000.0 - 978307200.0;
            for (quint32 r = 0; r < rows; ++r)
                dates->appendTimeInterval(halfEmpty && random() % 2
                                              ? QVDateArray::kNullTimeInterval
                                              : start + double(random() % 14600) * 86400.0);
            cells = std::move(dates);
        }
        column = list->addColumnOfDataType(type);
        column->changeContenu(std::move(cells));
        list->insertColumnPatternAtIndex(column->columnPattern(), 0);
        list->setNumberOfRecordedRows(rows);
        doc = std::make_unique<QVListDocument>(list);
        doc->updateTableView(true);
        QVDocumentSelection selection;
        selection.columns = {0};
        doc->setSelection(selection);
    }

    QVFindOptions replaceOptions() const
    {
        if (column->type() == QVColumn::Text)
            return {QStringLiteral("a"), QStringLiteral("zz"), QVFindOptions::Contains, false};
        // Below every other value: -1, or a day of 1950.
        const QVariant low = column->type() == QVColumn::Number
                                 ? QVariant(-1.0)
                                 : QVariant(QDateTime(QDate(1950, 3, 1), QTime(12, 0)));
        return {QString(), list->columnPatternAtIndex(0)->formatter()->stringForObjectValue(low),
                QVFindOptions::Equals, false};
    }
};

// The cells and index the column ends with, to compare.
struct Snapshot
{
    std::vector<QString> cells;
    QVIntegerArray index;

    explicit Snapshot(const QVColumn &column)
    {
        cells.reserve(column.nombre());
        for (quint32 r = 0; r < column.nombre(); ++r)
            cells.push_back(column.objectValueAtLocation(r).toString());
        index.setIntegers(column.index().integers());
    }
    bool operator==(const Snapshot &other) const
    {
        return cells == other.cells && index.integers() == other.index.integers();
    }
};

// Whether the column's index is the one a rebuild makes of its values.
bool indexIsFresh(QVColumn &column)
{
    const QVIntegerArray kept = column.index();
    column.sortContenu();
    return kept.integers() == column.index().integers();
}

void BM_CellCommands(benchmark::State &state)
{
    const int command = int(state.range(0));
    const auto type = quint32(state.range(1));
    const auto rows = quint32(state.range(2));
    CommandList g(type, rows, command == Replace);
    QVListDocument &doc = *g.doc;
    const QVFindOptions options = g.replaceOptions();
    const Snapshot before(*g.column);
    std::optional<Snapshot> after;
    double done = 0, undone = 0, redone = 0, rebuilt = 0;
    qint64 changed = 0;
    bool fresh = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        switch (command) {
        case Clear:
            doc.clearSelection();
            break;
        case Cut:
            doc.cutCells();
            break;
        default:
            changed = doc.replaceCells(options, false);
            break;
        }
        done += seconds(timer);
        timeUndoThenRedo(doc.undoManager(), undone, redone);

        state.PauseTiming();
        if (!after) {
            after.emplace(*g.column);
            fresh = indexIsFresh(*g.column);
        }
        doc.undoManager().undo();
        doc.undoManager().removeAllActions();
        state.ResumeTiming();

        timer.restart();
        g.column->sortContenu();
        rebuilt += seconds(timer);
    }
    const double n = double(state.iterations());
    state.counters["do_s"] = done / n;
    state.counters["undo_s"] = undone / n;
    state.counters["redo_s"] = redone / n;
    state.counters["rebuild_s"] = rebuilt / n;
    state.counters["do_x"] = done / rebuilt;
    state.counters["undo_x"] = undone / rebuilt;
    state.counters["redo_x"] = redone / rebuilt;
    state.counters["do_ns_row"] = done / n / rows * 1e9;
    state.counters["undo_ns_row"] = undone / n / rows * 1e9;
    state.counters["redo_ns_row"] = redone / n / rows * 1e9;
    state.SetLabel(std::string(commandName(command)) +
                   (type == QVColumn::Text ? " text" : (type == QVColumn::Number ? " number" : " date")) +
                   (command == Replace ? " (" + std::to_string(changed) + " cells)" : std::string()));
    if (!(Snapshot(*g.column) == before))
        state.SkipWithError("undoing did not give back the cells and the index");
    else if (!after || after->cells == before.cells)
        state.SkipWithError("the command changed nothing");
    else if (!fresh)
        state.SkipWithError("the command left an index a rebuild does not make");
}

void cellCommandArguments(benchmark::internal::Benchmark *bench)
{
    for (const int command : {Clear, Cut, Replace})
        for (const int type : {int(QVColumn::Text), int(QVColumn::Number), int(QVColumn::Date)})
            for (const int rows : {20000, 100000, 1000000})
                bench->Args({command, type, rows});
}

// Cut of a whole column, then Paste of it back over the same column, against
// Clear of that column, in the same iterations: the paste (worked out, then
// written, as the window makes it behind the progress sheet) within 3 times
// the clear.
//
// The memory the paste leaves held is set against what the column's own
// cells and index take (what a copy of them holds, measured in the same
// run): at most that. Both are read from the allocator's own figures (the
// bytes of its blocks in use, in every arena, plus the rooms mapped apart),
// not from the resident size, which also counts room freed and kept by the
// allocator, so that what one iteration's checks free does not weigh on
// the next one's reading. The resident size is given too, read after the
// allocator gave back its free room (rss_x).
void BM_PasteColumn(benchmark::State &state)
{
    const auto type = quint32(state.range(0));
    const auto rows = quint32(state.range(1));
    CommandList g(type, rows, false);
    QVListDocument &doc = *g.doc;
    const Snapshot before(*g.column);
    double cleared = 0, pasted = 0, undone = 0, redone = 0, growth = 0, own = 0, rss = 0, ownRss = 0, raw = 0;
    bool same = true, fresh = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        doc.clearSelection();
        cleared += seconds(timer);

        state.PauseTiming();
        doc.undoManager().undo();
        doc.undoManager().removeAllActions();
        // The column's own size: what a copy of its cells and index holds.
        {
            const double start = heldKilobytes();
            const double startRss = trimmedResidentKilobytes();
            const std::unique_ptr<QVContaining> copy = g.column->contenu()->mutableCopy();
            const QVIntegerArray index = g.column->index();
            own += heldKilobytes() - start;
            ownRss += trimmedResidentKilobytes() - startRss;
        }
        const std::optional<QVClipboardContents> contents = doc.cutCells();
        const double start = heldKilobytes();
        const double startRss = trimmedResidentKilobytes();
        state.ResumeTiming();

        timer.restart();
        doc.pasteCells(*contents);
        pasted += seconds(timer);

        state.PauseTiming();
        growth += heldKilobytes() - start;
        raw += processStatusKilobytes("VmRSS:") - startRss;
        rss += trimmedResidentKilobytes() - startRss;
        same = same && Snapshot(*g.column) == before;
        fresh = fresh && indexIsFresh(*g.column);
        state.ResumeTiming();

        timeUndoThenRedo(doc.undoManager(), undone, redone);

        state.PauseTiming();
        doc.undoManager().undo();
        doc.undoManager().undo();
        doc.undoManager().removeAllActions();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["clear_s"] = cleared / n;
    state.counters["paste_s"] = pasted / n;
    state.counters["paste_x"] = pasted / cleared;
    state.counters["undo_x"] = undone / cleared;
    state.counters["redo_x"] = redone / cleared;
    state.counters["growth_MB"] = growth / n / 1024;
    state.counters["cells_MB"] = own / n / 1024;
    state.counters["growth_x"] = own > 0 ? growth / own : 0;
    state.counters["rss_MB"] = rss / n / 1024;
    state.counters["rss_x"] = ownRss > 0 ? rss / ownRss : 0;
    state.counters["raw_x"] = ownRss > 0 ? raw / ownRss : 0;
    state.SetLabel(type == QVColumn::Text ? "text" : (type == QVColumn::Number ? "number" : "date"));
    if (!same)
        state.SkipWithError("pasting the cut column did not give back its cells and index");
    else if (!fresh)
        state.SkipWithError("the paste left an index a rebuild does not make");
    else if (!(Snapshot(*g.column) == before))
        state.SkipWithError("undoing did not give back the cells and the index");
}

void pasteColumnArguments(benchmark::internal::Benchmark *bench)
{
    for (const int type : {int(QVColumn::Text), int(QVColumn::Number), int(QVColumn::Date)})
        for (const int rows : {100000, 1000000})
            bench->Args({type, rows});
}

} // namespace

BENCHMARK(BM_PasteColumn)->Apply(pasteColumnArguments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CellCommands)->Apply(cellCommandArguments)->Unit(benchmark::kMillisecond)->Iterations(3);
