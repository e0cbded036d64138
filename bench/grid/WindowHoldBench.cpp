// How long the long commands of the window keep it from answering, over a
// list of 1,000,000 rows sorted by town, then by name, with a subtotal
// after each town (the grid's test list), each timed from the command until the grid has
// answered, beside the longest time the window's event loop was held
// without the progress sheet showing (a timer ticking every millisecond on
// the window's thread measures the gaps between its ticks; a gap with the
// sheet up at both of its ends is the sheet's, not a hold):
//
// - BM_TypeChangeFromPropertiesPane: a text column of amounts turned into
//   numbers by a click on the Number button of the task editor's column
//   properties pane (every row checked, then converted); undone untimed.
// - BM_TypeChangeFromColumnMenu: the same from the Column menu's command,
//   in the same iterations' conditions.
// - BM_QuickSearchTyped: a town typed in the toolbar's quick search, then
//   Return; cleared untimed.
// - BM_TypeChangeUndoRedo: the Column menu's type change undone, then
//   redone, from the Edit menu's actions (undo_s, redo_s, each beside the
//   plain change, as the ratios undo_ratio and redo_ratio).
// - BM_SaveFromFileMenu: File > Save of the list; the plain path writes the
//   same list on the window's thread into another file; the file saved
//   must hold the bytes the plain writer gives the list saved (same_bytes).
// - BM_ImportThenFirstSave: a 1,000,000-row text file opened through its
//   mapping sheet, answered by script; timed from the list shown until the
//   document is saved beside the file (the first save of the imported list),
//   beside the plain save of the same list on the window's thread into
//   another file; same_bytes as above.
//
// Each iteration also times the plain path, the same change made on the
// window's thread as the program made it before (every row checked, then
// converted in place; the filter set and the rows rebuilt in place).
// Counters: plain_answer_s and answer_s (command to answer), their
// answer_ratio (now / plain); plain_hold_s and hold_s (longest hold), their
// hold_ratio (plain / now); rows, the rows shown after the quick search.
//
// A hold is a gap outside the progress sheet; sheet_hold_s is the longest
// gap with the sheet up at both of its ends (a sheet shown blank);
// plain_thread_hold_s and thread_hold_s the longest gap of all, the sheet up
// or not (the longest time the window's thread was held), their
// thread_hold_ratio (plain / now). The type changes and their undo and redo
// also report same_result: 1 when the list shows after each what it shows
// after the plain path (snapshotOf).
//
// Run with: quirel_grid_bench --benchmark_filter='TypeChange|QuickSearchTyped|Save'
#include "WindowHoldSupport.h"

#include "app/QVDocumentController.h"
#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"
#include "editors/QVEditor_Task.h"
#include "editors/QVEditor_Task_Column_Facette.h"
#include "editors/QVEditor_Task_Column_Facette_Properties.h"
#include "io/sheets/QVProgressSheet.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "model/QVColumn.h"
#include "model/QVQuickSearchItem.h"
#include "model/QVRowPipeline.h"
#include "model/QVSortPattern.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVQuickSearch.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

namespace WindowHoldBench {

// The type change from text to numbers as the window made it on its own
// thread: every row checked (durations included, as the pane did), then
// converted in place.
void plainTypeChange(LongListWindow &w)
{
    const QVColumnPtr column = w.core().list().columnAtIndex(kAmount);
    QList<std::shared_ptr<const QVNumberFormatter>> durations;
    if (column->canChangeTypeWithoutLoss(QVColumn::Number, 0, &durations))
        w.core().commitColumnType(kAmount, QVColumn::Number);
}

// Times each iteration's type change from text to numbers made by
// `command`, beside the plain one, each undone untimed.
void timedTypeChanges(benchmark::State &state, const std::function<void(LongListWindow &)> &command)
{
    LongListWindow &w = LongListWindow::shared();
    const QVColumnPtr column = w.core().list().columnAtIndex(kAmount);
    if (!column || column->type() != QVColumn::Text) {
        state.SkipWithError("the amounts are not written as texts");
        return;
    }
    Holds holds([&w] { return w.sheetShows(); });
    SideBySide sides;
    bool converted = true;
    const auto isNumber = [&column] { return column->type() == QVColumn::Number; };
    const auto undo = [&] {
        converted = converted && isNumber();
        w.core().undoManager().undo();
        w.core().undoManager().removeAllActions();
        w.settle();
    };
    bool same = true;
    for (auto _ : state) {
        w.selectAmounts();
        const Timing plain = timed(
            w, holds, [&] { plainTypeChange(w); }, isNumber);
        const QStringList plainShown = snapshotOf(w.core());
        undo();
        w.selectAmounts();
        const Timing now = timed(
            w, holds, [&] { command(w); }, isNumber);
        same = same && snapshotOf(w.core()) == plainShown;
        undo();
        sides.add(plain, now);
        state.SetIterationTime(now.answer);
    }
    sides.report(state);
    state.counters["same_result"] = same ? 1 : 0;
    if (!converted || column->type() != QVColumn::Text)
        state.SkipWithError("the column was not converted and given back");
    else if (!same)
        state.SkipWithError("the list does not show what the plain change shows");
}

void BM_TypeChangeFromPropertiesPane(benchmark::State &state)
{
    timedTypeChanges(state, [](LongListWindow &w) {
        auto &task = *qobject_cast<QVEditor_Task *>(w.window->qvEditor());
        task.selectTabViewItemWithIdentifier(QStringLiteral("1"));
        task.columnFacetteTableView().selectRow(int(QVEditor_Task_Column_Facette::kProperties) - 1);
        w.settle();
        auto *pane = dynamic_cast<QVEditor_Task_Column_Facette_Properties *>(task.columnFacetteEditor());
        if (pane)
            pane->typeButton(QVColumn::Number).click();
    });
}
BENCHMARK(BM_TypeChangeFromPropertiesPane)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_TypeChangeFromColumnMenu(benchmark::State &state)
{
    timedTypeChanges(state,
                     [](LongListWindow &w) { w.window->changeColumnTypeOfSelectedColumn(QVColumn::Number); });
}
BENCHMARK(BM_TypeChangeFromColumnMenu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_QuickSearchTyped(benchmark::State &state)
{
    LongListWindow &w = LongListWindow::shared();
    QVQuickSearch &search = *w.window->commands().quickSearch();
    search.setSearchesCells(true);
    const quint32 all = w.core().list().numberOfDisplayedRows();
    Holds holds([&w] { return w.sheetShows(); });
    SideBySide sides;
    quint32 shown = 0;
    bool same = true;
    const auto fewer = [&] { return w.core().list().numberOfDisplayedRows() < all; };
    const auto clear = [&] {
        search.clear();
        w.waitFor([&] { return w.core().list().numberOfDisplayedRows() == all; });
    };
    for (auto _ : state) {
        // The plain path: the filter set and the rows rebuilt on the
        // window's thread.
        const Timing plain = timed(
            w, holds,
            [&] {
                QVRowPipelineOptions &options = w.core().rowOptions();
                options.quickSearchWords = QVQuickSearchItem::itemsWithFilterString(QStringLiteral("Dijon"));
                options.quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
                options.quickSearchText = QStringLiteral("Dijon");
                w.core().updateTableViewRows(true);
            },
            fewer);
        const quint32 plainRows = w.core().list().numberOfDisplayedRows();
        clear();
        // Typed, as the field's keys do, then Return.
        const Timing now = timed(
            w, holds,
            [&] {
                for (const QChar c : QStringLiteral("Dijon")) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                    QCoreApplication::sendEvent(&search.field(), &press);
                }
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                QCoreApplication::sendEvent(&search.field(), &enter);
            },
            fewer);
        shown = w.core().list().numberOfDisplayedRows();
        same = same && shown == plainRows;
        clear();
        sides.add(plain, now);
        state.SetIterationTime(now.answer);
    }
    sides.report(state);
    state.counters["rows"] = double(shown);
    if (!same)
        state.SkipWithError("the quick search did not show the rows of the plain path");
}
BENCHMARK(BM_QuickSearchTyped)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_TypeChangeUndoRedo(benchmark::State &state)
{
    LongListWindow &w = LongListWindow::shared();
    const QVColumnPtr column = w.core().list().columnAtIndex(kAmount);
    if (!column || column->type() != QVColumn::Text) {
        state.SkipWithError("the amounts are not written as texts");
        return;
    }
    Holds holds([&w] { return w.sheetShows(); });
    SideBySide undos;
    SideBySide redos;
    bool followed = true;
    const auto isNumber = [&column] { return column->type() == QVColumn::Number; };
    const auto isText = [&column] { return column->type() == QVColumn::Text; };
    bool same = true;
    for (auto _ : state) {
        const QStringList before = snapshotOf(w.core());
        w.selectAmounts();
        const Timing plain = timed(
            w, holds, [&] { plainTypeChange(w); }, isNumber);
        const QStringList plainShown = snapshotOf(w.core());
        w.core().undoManager().undo();
        w.core().undoManager().removeAllActions();
        w.settle();
        w.selectAmounts();
        w.window->changeColumnTypeOfSelectedColumn(QVColumn::Number);
        w.waitFor(isNumber);
        const Timing undo = timed(
            w, holds, [&] { w.window->undoAction()->trigger(); }, isText);
        same = same && snapshotOf(w.core()) == before;
        const Timing redo = timed(
            w, holds, [&] { w.window->redoAction()->trigger(); }, isNumber);
        same = same && snapshotOf(w.core()) == plainShown;
        followed = followed && isNumber();
        w.core().undoManager().undo();
        w.core().undoManager().removeAllActions();
        w.settle();
        undos.add(plain, undo);
        redos.add(plain, redo);
        state.SetIterationTime(undo.answer + redo.answer);
    }
    const double n = double(state.iterations());
    state.counters["plain_answer_s"] = undos.plain.answer / n;
    state.counters["undo_s"] = undos.now.answer / n;
    state.counters["redo_s"] = redos.now.answer / n;
    state.counters["undo_ratio"] = undos.now.answer / undos.plain.answer;
    state.counters["redo_ratio"] = redos.now.answer / redos.plain.answer;
    state.counters["plain_hold_s"] = undos.plain.hold;
    state.counters["hold_s"] = std::max(undos.now.hold, redos.now.hold);
    state.counters["hold_ratio"] = undos.plain.hold / std::max(undos.now.hold, redos.now.hold);
    state.counters["sheet_hold_s"] = std::max(undos.now.sheetHold, redos.now.sheetHold);
    state.counters["plain_thread_hold_s"] = undos.plain.threadHold;
    state.counters["thread_hold_s"] = std::max(undos.now.threadHold, redos.now.threadHold);
    state.counters["thread_hold_ratio"] =
        undos.plain.threadHold / std::max(undos.now.threadHold, redos.now.threadHold);
    state.counters["same_result"] = same ? 1 : 0;
    if (!followed || !isText())
        state.SkipWithError("undo and redo did not give the column back and forth");
    else if (!same)
        state.SkipWithError("undo and redo do not show what the plain path shows");
}
BENCHMARK(BM_TypeChangeUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_SaveFromFileMenu(benchmark::State &state)
{
    LongListWindow &w = LongListWindow::shared();
    QTemporaryDir folder;
    const QString plainPath = folder.filePath(QStringLiteral("plain.quirel"));
    const QString path = folder.filePath(QStringLiteral("saved.quirel"));
    Holds holds([&w] { return w.sheetShows(); });
    SideBySide sides;
    bool same = true;
    for (auto _ : state) {
        bool plainSaved = false;
        const Timing plain =
            timed(w, holds, [&] { plainSaved = w.core().saveToFile(plainPath).isNull(); }, [] { return true; });
        w.core().setFilePath(path);
        w.core().markEdited();
        std::optional<bool> saved;
        const Timing now = timed(
            w, holds, [&] { w.window->qvSaveDocument([&saved](bool done) { saved = done; }); },
            [&saved] { return saved.has_value(); });
        // The window's save records the dividers first: the same list,
        // written again by the plain writer, gives the same bytes.
        const bool again = QVDocumentFiles::writeList(w.core().list(), plainPath).isNull();
        same = same && plainSaved && again && *saved && !w.window->isDocumentEdited() &&
               bytesOf(path) == bytesOf(plainPath);
        sides.add(plain, now);
        state.SetIterationTime(now.answer);
    }
    sides.report(state);
    state.counters["same_bytes"] = same ? 1 : 0;
    if (!same)
        state.SkipWithError("the saved file is not the plain path's");
}
BENCHMARK(BM_SaveFromFileMenu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// A 1,000,000-row delimited text file of eight columns.
QString writeImportFile(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("Kunden.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray chunk = "Name;Ort;Code;Betrag;Menge;Tag;Note;Bemerkung\n";
    for (quint32 r = 0; r < kRows; ++r) {
        chunk += "Kunde " + QByteArray::number(r) + ";Ort " + QByteArray::number(r % 97) + ";C" +
                 QByteArray::number(r % 10007) + ';' + QByteArray::number(r % 100000) + '.' +
                 QByteArray::number(r % 100) + ';' + QByteArray::number(r % 1000) + ';' +
                 QByteArray::number(1 + r % 28) + '/' + QByteArray::number(1 + r % 12) + '/' +
                 QByteArray::number(1990 + r % 30) + ';' + QByteArray::number(r % 5) + ";freier Text\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

void BM_ImportThenFirstSave(benchmark::State &state)
{
    QVEditor_Task::installFactory();
    QTemporaryDir folder;
    const QString source = writeImportFile(folder);
    const QString plainPath = folder.filePath(QStringLiteral("plain.quirel"));
    SideBySide sides;
    bool same = true;
    for (auto _ : state) {
        QFile::remove(folder.filePath(QStringLiteral("Kunden.quirel")));
        QVScriptedSheetPresenter presenter;
        QVDocumentController controller;
        QVDocument *window = nullptr;
        std::unique_ptr<Holds> holds;
        QElapsedTimer clock;
        bool ended = false;
        Timing now;
        controller.setDocumentFactory([&](QVDocumentController::Opening opening) {
            auto document = std::make_unique<QVDocument>(std::move(opening), &controller);
            document->setSheetPresenter(&presenter);
            window = document.get();
            holds = std::make_unique<Holds>([&window] {
                const QVProgressSheet *sheet = window ? window->progressSheet() : nullptr;
                return sheet && sheet->isVisible();
            });
            // Timed from the list shown: the save beside the file follows.
            QObject::connect(document.get(), &QVDocument::importedListShown, [&] {
                holds->start();
                clock.start();
            });
            QObject::connect(document.get(), &QVDocument::importDidEnd, [&] {
                now.answer = double(clock.nsecsElapsed()) / 1e9;
                now.hold = holds->stop();
                now.sheetHold = holds->underSheet();
                ended = true;
            });
            return document;
        });
        presenter.answerSheet(QLatin1String(QVTextMappingSheet::kObjectName), int(QDialog::Accepted));
        controller.openDocument(source);
        presenter.deliverAnswers();
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        const QString saved = window->filePath();
        // The plain path: the same list written on the window's thread.
        Timing plain;
        holds->start();
        QElapsedTimer plainClock;
        plainClock.start();
        const bool plainSaved = QVDocumentFiles::writeList(window->listDocument().list(), plainPath).isNull();
        plain.answer = double(plainClock.nsecsElapsed()) / 1e9;
        QCoreApplication::processEvents();
        plain.hold = holds->stop();
        same = same && plainSaved && !saved.isEmpty() && !window->isDocumentEdited() &&
               window->listDocument().list().numberOfRecordedRows() == kRows && bytesOf(saved) == bytesOf(plainPath);
        sides.add(plain, now);
        state.SetIterationTime(now.answer);
        while (!controller.documents().empty())
            controller.removeDocument(controller.documents().front().get());
        QCoreApplication::processEvents();
    }
    sides.report(state);
    state.counters["same_bytes"] = same ? 1 : 0;
    if (!same)
        state.SkipWithError("the imported list was not saved, or not as the plain path writes it");
}
BENCHMARK(BM_ImportThenFirstSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace WindowHoldBench
