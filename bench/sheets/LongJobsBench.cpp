// The long jobs of the document window over a 1,000,000-row list, with
// their progress, side by side with the same work without it, in one run:
//
// - BM_ExportTextThroughWindow: the window's export (QVDocument::exportList)
//   as tab-separated UTF-8 text with its column titles: the job on the
//   thread pool behind the progress sheet, counted until the window learns
//   that the file is written; BM_ExportTextCoreWriter: the delimited-text
//   writer alone, with the same options, on the same list.
// - BM_ExportPageThroughWindow / BM_ExportPageCoreWriter: the same for an
//   HTML page.
// - BM_ReplaceAllThroughWindow: a replace over every cell through the
//   window (QVDocument::replaceCells: the cells found on the thread pool
//   behind the progress sheet, then written as one step); BM_ReplaceAll:
//   the headless document's replaceCells, no progress. Both change the same
//   cells (replaced) and are timed until the grid has handled what the
//   change posted; each run is undone, untimed.
// - BM_PasteThroughWindow: 100,000 tab-separated lines pasted with nothing
//   selected, through the window (QVDocument::pasteCells: the cells worked
//   out on the thread pool behind the progress sheet, then written as one
//   step); BM_Paste: the headless document's pasteCells, no progress. Both
//   add the same rows (rows) and are timed until the grid has handled what
//   the change posted; each run is undone, untimed.
//
// - BM_ReplaceAllFromTheFindBar: Replace All from the find bar over every
//   cell, against the document's replace, both in each iteration.
// - BM_TypeChangeUndoRedoThroughWindow: a text column of amounts turned into
//   numbers from the window, then undone and redone with its Undo and Redo,
//   each timed until the window has answered, in the same iterations.
//
// The exports check that both sides wrote the same bytes (same_file).
#include "app/QVDocumentController.h"
#include "document/QVListDocument.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVExportOptions.h"
#include "io/QVFileParser.h"
#include "io/QVHTMLExport.h"
#include "io/QVImportBuilder.h"
#include "io/QVListRowTexts.h"
#include "io/QVTextImportOptions.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVFindBar.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace LongJobsBench {

constexpr int kRows = 1000000;

// A window over a list of 1,000,000 rows: a name, a town, an amount, a
// quantity and a day; in English, as the runs that timed these jobs had it.
struct Window
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> document;

    Window()
    {
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("English"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QByteArray text = "Nom;Ville;Montant;Quantite;Jour\n";
        text.reserve(48 * kRows);
        for (int r = 0; r < kRows; ++r)
            text += "Client " + QByteArray::number(r) + ";Ville " + QByteArray::number(r % 97) + ';' +
                    QByteArray::number(r % 100000) + '.' + QByteArray::number(r % 100) + ';' +
                    QByteArray::number(r % 1000) + ';' + QByteArray::number(1 + r % 28) + '/' +
                    QByteArray::number(1 + r % 12) + '/' + QByteArray::number(1990 + r % 30) + '\n';
        QVFileParser parser(text, QStringLiteral("QVCSVFormat"));
        parser.load();
        QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
        options.mapping.setTargetMode(QVImportMapping::FirstLineTitles);
        options.buildFieldsFor(parser);
        std::shared_ptr<QVList> list = QVImportBuilder::makeListFromFileParser(parser, options.mapping);
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>(std::move(list));
        opening.document->updateTableView(true);
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        document->showWindow();
        QCoreApplication::processEvents();
    }
    // Made on first use; its widgets go before the application does.
    static Window &shared()
    {
        static std::unique_ptr<Window> window;
        if (!window) {
            window = std::make_unique<Window>();
            qAddPostRoutine([] { window.reset(); });
        }
        return *window;
    }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
};

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

QVExportOptions optionsOf(int format)
{
    QVExportOptions options;
    options.format = format;
    options.encoding = QVDelimitedTextExport::UTF8;
    options.header = true;
    return options;
}

void throughWindow(benchmark::State &state, int format, const char *name)
{
    Window &window = Window::shared();
    QVExportOptions options = optionsOf(format);
    options.path = window.path(name);
    bool written = true;
    bool shownProgress = true;
    for (auto _ : state) {
        std::optional<bool> done;
        window.document->exportList(options, [&done](bool ok) { done = ok; });
        shownProgress = shownProgress && window.document->progressSheet();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        written = written && *done;
    }
    state.counters["written"] = written ? 1 : 0;
    state.counters["progress_sheet"] = shownProgress ? 1 : 0;
    state.counters["rows"] = double(window.document->listDocument().list().numberOfDisplayedRows());
}

void coreWriter(benchmark::State &state, int format, const char *name, const char *windowName)
{
    Window &window = Window::shared();
    const QVList &list = window.document->listDocument().list();
    const bool hasTotal = window.document->listDocument().hasRowTotal();
    const QVExportOptions options = optionsOf(format);
    const QString path = window.path(name);
    bool written = true;
    for (auto _ : state) {
        const QVListRowTexts rowTexts(list, options.isText() ? QVListRowTexts::Purpose::DelimitedText
                                                             : QVListRowTexts::Purpose::Page);
        written =
            written &&
            (options.isText()
                 ? QVDelimitedTextExport::writeList(list, path, options.textOptions(hasTotal), &rowTexts)
                 : QVHTMLExport::writeList(list, path, options.htmlOptions(hasTotal), &rowTexts));
    }
    state.counters["written"] = written ? 1 : 0;
    // The window's file, written by the run before, holds the same bytes.
    const QString windowPath = window.path(windowName);
    state.counters["same_file"] = QFileInfo::exists(windowPath) && hashOf(windowPath) == hashOf(path) ? 1 : 0;
}

void BM_ExportTextThroughWindow(benchmark::State &state)
{
    throughWindow(state, QVExportOptions::TabText, "window.txt");
}
BENCHMARK(BM_ExportTextThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ExportTextCoreWriter(benchmark::State &state)
{
    coreWriter(state, QVExportOptions::TabText, "core.txt", "window.txt");
}
BENCHMARK(BM_ExportTextCoreWriter)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ExportPageThroughWindow(benchmark::State &state)
{
    throughWindow(state, QVExportOptions::HTMLPage, "window.html");
}
BENCHMARK(BM_ExportPageThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ExportPageCoreWriter(benchmark::State &state)
{
    coreWriter(state, QVExportOptions::HTMLPage, "core.html", "window.html");
}
BENCHMARK(BM_ExportPageCoreWriter)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

const QVFindOptions kReplace{QStringLiteral("Ville 1"), QStringLiteral("Town 1"), QVFindOptions::BeginsWith,
                             false};

// Runs `replace` timed, then undoes it untimed; the cells it replaced.
template <typename Replace> void timedReplaces(benchmark::State &state, Replace replace)
{
    Window &window = Window::shared();
    QVListDocument &document = window.document->listDocument();
    qint32 replaced = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        replaced = replace(window);
        // The grid's answer to the change, posted on both sides, is timed.
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        document.undoManager().undo();
    }
    state.counters["replaced"] = replaced;
}

void BM_ReplaceAllThroughWindow(benchmark::State &state)
{
    timedReplaces(state, [](Window &window) {
        std::optional<qint32> count;
        window.document->replaceCells(kReplace, true, [&count](qint32 replaced) { count = replaced; });
        while (!count)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return *count;
    });
}
BENCHMARK(BM_ReplaceAllThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ReplaceAll(benchmark::State &state)
{
    timedReplaces(
        state, [](Window &window) { return window.document->listDocument().replaceCells(kReplace, true); });
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Replace All as a person makes it, side by side with the headless
// document's replace, in the same iterations: every "Client" of the name
// column (1,000,000 cells) becomes "Cliente", through the window's find
// bar (its Replace button over every cell: the cells found on the thread
// pool behind the progress sheet, written as one step, then the grid, the
// bar and the window's panes answering the change) and through the
// document's replaceCells. Each is timed until the events it posted are
// handled, then undone, untimed. The window's figure within 1.5 times the
// document's (window_x).
//
// With 1, the name column is selected, the replace goes into the selection,
// and the task editor shows that column's properties, as the pane does
// while a person works on the column: the window's answer then includes
// the pane's.
void BM_ReplaceAllFromTheFindBar(benchmark::State &state)
{
    Window &window = Window::shared();
    QVListDocument &document = window.document->listDocument();
    QVFindBar *bar = window.document->commands().findBar();
    if (!bar) {
        state.SkipWithError("the window has no find bar");
        return;
    }
    const bool column = state.range(0) == 1;
    bar->showBar();
    bar->setFindText(QStringLiteral("Client"));
    bar->setReplaceText(QStringLiteral("Cliente"));
    bar->setMode(QVFindOptions::Contains);
    QVDocumentSelection selection;
    if (column) {
        selection.columns = {0};
        window.document->showTaskEditor(QStringLiteral("1"));
    }
    document.selectAndAnnounce(selection);
    bar->updateReplaceTargetMatrix();
    bar->setReplaceTarget(column ? QVFindBar::kTargetSelection : QVFindBar::kTargetEveryCell);
    const QVFindOptions options = bar->options();
    QCoreApplication::processEvents();
    double throughWindow = 0, throughDocument = 0;
    qint32 replacedByDocument = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        replacedByDocument = document.replaceCells(options, !column);
        QCoreApplication::processEvents();
        throughDocument += double(clock.nsecsElapsed()) / 1e9;
        document.undoManager().undo();
        QCoreApplication::processEvents();

        bar->setFindResult(QString());
        clock.restart();
        bar->replace();
        while (bar->findResult().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        throughWindow += double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!document.undoManager().canUndo()) {
            state.SkipWithError("the find bar replaced nothing");
            break;
        }
        document.undoManager().undo();
        QCoreApplication::processEvents();
    }
    state.counters["replaced"] = replacedByDocument;
    state.counters["window_s"] = throughWindow / double(state.iterations());
    state.counters["document_s"] = throughDocument / double(state.iterations());
    state.counters["window_x"] = throughWindow / throughDocument;
}
BENCHMARK(BM_ReplaceAllFromTheFindBar)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// 100,000 lines of the list's five fields.
const QVClipboardContents &pastedLines()
{
    static const QVClipboardContents contents = [] {
        QVClipboardContents made;
        for (int r = 0; r < 100000; ++r)
            made.text += QStringLiteral("Nouveau %1\tVille %2\t%3.5\t%4\t%5/%6/2001\n")
                             .arg(r)
                             .arg(r % 97)
                             .arg(r % 1000)
                             .arg(r % 100)
                             .arg(1 + r % 28)
                             .arg(1 + r % 12);
        made.text.chop(1);
        return made;
    }();
    return contents;
}

template <typename Paste> void timedPastes(benchmark::State &state, Paste paste)
{
    Window &window = Window::shared();
    QVListDocument &document = window.document->listDocument();
    document.setSelection({});
    quint32 rows = 0;
    bool pasted = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        pasted = paste(window) && pasted;
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        rows = document.list().numberOfRecordedRows();
        document.undoManager().undo();
        document.setSelection({});
    }
    state.counters["pasted"] = pasted ? 1 : 0;
    state.counters["rows"] = rows;
}

void BM_PasteThroughWindow(benchmark::State &state)
{
    timedPastes(state, [](Window &window) {
        std::optional<bool> pasted;
        window.document->pasteCells(pastedLines(), [&pasted](bool done) { pasted = done; });
        while (!pasted)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return *pasted;
    });
}
BENCHMARK(BM_PasteThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_Paste(benchmark::State &state)
{
    timedPastes(state,
                [](Window &window) { return window.document->listDocument().pasteCells(pastedLines()); });
}
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The amount column written as texts (a million of them, nearly all
// distinct), turned into numbers as a person
// does it (the column selected, its type changed from the window: every row
// checked, then converted), then undone and redone from the window's Undo
// and Redo; each is timed until the events it posted (the grid's answer)
// are handled. Undo and redo within 2 times the change (undo_x, redo_x).
// Each iteration ends undone, untimed, so that the next converts the same
// texts; the column is a number column again at the end.
void BM_TypeChangeUndoRedoThroughWindow(benchmark::State &state)
{
    Window &window = Window::shared();
    QVListDocument &document = window.document->listDocument();
    constexpr quint32 kAmount = 2;
    const QVColumnPtr column = document.list().columnAtIndex(kAmount);
    if (!column || column->type() != QVColumn::Number) {
        state.SkipWithError("the list has no amount column of numbers");
        return;
    }
    const auto sample = [&column] {
        QString text = QString::number(column->type());
        for (quint32 r = 0; r < column->nombre(); r += 99991)
            text += QLatin1Char('|') + column->objectValueAtLocation(r).toString();
        return text;
    };
    QVDocumentSelection selection;
    selection.columns = {int(kAmount)};
    document.selectAndAnnounce(selection);
    document.commitColumnType(kAmount, QVColumn::Text);
    document.undoManager().removeAllActions();
    QCoreApplication::processEvents();
    const QString texts = sample();
    double changed = 0, undone = 0, redone = 0;
    bool same = true;
    for (auto _ : state) {
        const double before = changed + undone + redone;
        QElapsedTimer clock;
        clock.start();
        window.document->changeColumnTypeOfSelectedColumn(QVColumn::Number);
        QCoreApplication::processEvents();
        changed += double(clock.nsecsElapsed()) / 1e9;
        const QString numbers = sample();
        clock.restart();
        window.document->undoAction()->trigger();
        QCoreApplication::processEvents();
        undone += double(clock.nsecsElapsed()) / 1e9;
        same = same && sample() == texts;
        clock.restart();
        window.document->redoAction()->trigger();
        QCoreApplication::processEvents();
        redone += double(clock.nsecsElapsed()) / 1e9;
        same = same && sample() == numbers && column->type() == QVColumn::Number;
        state.SetIterationTime(changed + undone + redone - before);
        document.undoManager().undo();
        document.undoManager().removeAllActions();
        QCoreApplication::processEvents();
        same = same && sample() == texts;
    }
    document.commitColumnType(kAmount, QVColumn::Number);
    document.undoManager().removeAllActions();
    document.selectAndAnnounce({});
    QCoreApplication::processEvents();
    const double n = double(state.iterations());
    state.counters["change_s"] = changed / n;
    state.counters["undo_s"] = undone / n;
    state.counters["redo_s"] = redone / n;
    state.counters["undo_x"] = undone / changed;
    state.counters["redo_x"] = redone / changed;
    if (!same)
        state.SkipWithError("undoing or redoing did not give back the column");
}
BENCHMARK(BM_TypeChangeUndoRedoThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace LongJobsBench
