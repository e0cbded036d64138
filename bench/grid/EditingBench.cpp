// Editing in the document window at scale: lists of 1,000 and 1,000,000
// rows in a real window, side by side in one run. Each of these costs the
// same at both sizes (target: within 2x):
// - one arrow-key move of the selected cell (the selection mirrored into
//   the document, the cell scrolled into view);
// - one character typed into the floating editor of a column with
//   data-entry assistance (completion in place and the list refreshed);
// - one completion lookup in a column of 100,000 distinct texts (100 at
//   1,000 rows): the sorted set is built once, then a keystroke is a lookup;
// - the toolbar validated as each change of the selection does it, with
//   every row selected across the locked and the main table (whole rows
//   found from the two tables' parts together).
// Every case counts what it did, so that both sides are seen to do the same.
#include "tests/table/GridTestList.h"

#include "document/QVDocumentSelection.h"
#include "model/QVCompletionIndex.h"
#include "table/QVTableViewEditionView.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentEditing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>

#include <map>

namespace {

struct EditingWindow
{
    std::unique_ptr<QVDocument> document;
    int middle = 0;

    explicit EditingWindow(quint32 rows)
    {
        // About 100,000 distinct towns at a million rows (the rows spread
        // over 130,000 names by a hash), 100 at a thousand.
        const GridTest::Options options{.rows = rows, .cities = rows > 1000 ? rows * 13 / 100 : 100};
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument(options);
        document = std::make_unique<QVDocument>(std::move(opening));
        document->mainWindow().resize(1000, 700);
        document->showWindow();
        QVListDocument &core = document->listDocument();
        QVDocumentSelection town;
        town.columns = {1};
        core.setSelection(town);
        core.commitDataEntryAssist(true);
        QCoreApplication::processEvents();
        middle = int(core.list().numberOfDisplayedRows() / 2);
        while (core.list().currentRows().intAtLocation(quint32(middle)) < 0)
            ++middle;
    }
    QVTableView &main() { return document->tableView(); }
    QVDocumentEditing &editing() { return document->editing(); }
};

EditingWindow &windowOf(quint32 rows)
{
    static std::map<quint32, std::unique_ptr<EditingWindow>> windows;
    auto &window = windows[rows];
    if (!window)
        window = std::make_unique<EditingWindow>(rows);
    return *window;
}

void BM_EditArrowMove(benchmark::State &state)
{
    EditingWindow &w = windowOf(quint32(state.range(0)));
    QVTableView &table = w.main();
    w.editing().selectCell(table, 1, w.middle);
    qint64 moves = 0;
    bool down = true;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(&table, &key);
        down = !down;
        ++moves;
    }
    const auto cell = w.editing().singleCell();
    state.counters["moves"] = double(moves);
    // Down and up in turn: the cell ends on its row or the one below.
    state.counters["walked"] = cell && std::abs(cell->cell.y() - w.middle) <= 1 ? 1 : 0;
}
BENCHMARK(BM_EditArrowMove)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_EditToolbarOverEveryRow(benchmark::State &state)
{
    EditingWindow &w = windowOf(quint32(state.range(0)));
    QVListDocument &core = w.document->listDocument();
    const int locked = w.document->tableViewLocked().numberOfColumns();
    const int all = locked + w.main().numberOfColumns();
    const int rows = int(core.numberOfGridRows());
    // As the two tables report Select All: each its own part of every row.
    QVDocumentSelection every;
    every.cells = {QRect(0, 0, locked, rows), QRect(locked, 0, all - locked, rows)};
    core.setSelection(every);
    qint64 validations = 0;
    for (auto _ : state) {
        w.document->commands().validateToolbar();
        ++validations;
    }
    state.counters["validations"] = double(validations);
    state.counters["whole"] = core.canDeleteRows() ? 1 : 0;
    core.setSelection({});
}
BENCHMARK(BM_EditToolbarOverEveryRow)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_EditTypedCharacter(benchmark::State &state)
{
    EditingWindow &w = windowOf(quint32(state.range(0)));
    QVTableView &locked = w.main(); // the town: the main table's first column
    w.editing().selectCell(locked, GridTest::Town, w.middle);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, QStringLiteral("V"));
    QCoreApplication::sendEvent(&locked, &first);
    auto *editor = qobject_cast<QVTableViewEditionView *>(locked.editionView());
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    // The index is built by the first key; what is timed is a keystroke.
    QLineEdit &field = editor->textField();
    qint64 completed = 0;
    for (auto _ : state) {
        field.setText(QStringLiteral("V"));
        field.setCursorPosition(1);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
        QCoreApplication::sendEvent(&field, &key);
        completed += field.text().size();
    }
    state.counters["completedLength"] = double(completed) / double(state.iterations());
    locked.terminateEditionView(127);
}
BENCHMARK(BM_EditTypedCharacter)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_EditCompletionLookup(benchmark::State &state)
{
    EditingWindow &w = windowOf(quint32(state.range(0)));
    const QVCompletionIndex *index = w.editing().tableViewCompletionIndex(w.main(), GridTest::Town);
    if (!index) {
        state.SkipWithError("no completion");
        return;
    }
    // Prefixes that each begin at least a list's worth of texts at both sizes.
    const QStringList prefixes{u"Ville 1"_qs, u"Ville 3"_qs, u"Ville 5"_qs, u"ville 7"_qs, u"Ville 9"_qs};
    qint64 found = 0, i = 0;
    for (auto _ : state) {
        const QString &prefix = prefixes[i++ % prefixes.size()];
        const QStringList texts = index->textsWithPrefix(prefix, QVTableViewEditionView::kCompletionRows);
        found += texts.size() + (index->completionOfPrefix(prefix).isEmpty() ? 0 : 1);
        benchmark::DoNotOptimize(texts);
    }
    state.counters["distinct"] = double(index->count());
    state.counters["foundPerLookup"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_EditCompletionLookup)->Arg(1000)->Arg(1000000);

} // namespace
