// Printing behind the progress sheet against printing in one go, side by
// side in one run (ratios reported), into PDF files of the same pages:
//
// - 1,000 record-sheet pages of the grid's list (the titles and a row a
//   page), through the Print command of a shown document window, behind
//   its progress sheet (the event loop turning between slices of pages,
//   the sheet counting them), against the same pages painted in one loop
//   into a printer; within 1.1x.
// - 1,000 label pages (30 labels of 4 tokens and 6 shapes a page), through
//   the label viewer's Print command behind the sheet, against the pages
//   painted in one loop; within 1.1x.
//
// The counters give each side's pages per second.
#include "tests/graphics/GraphicsTestSupport.h"

#include "../labels/BenchLabelDesign.h"
#include "BenchRatio.h"

#include "designs/QVPrintOperation.h"
#include "document/QVDisplayType.h"
#include "labels/QVDocumentLabel.h"
#include "labels/QVLabelPrintOperation.h"
#include "labels/QVLabelViewerGraphicView.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "sheets/QVSheetPrintOperation.h"
#include "values/gui/QVKeyState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace {

// A document window shown, printing into `path` with Alt held (no dialog).
struct Printing
{
    GraphicsTest::CanvasOnDocument on;
    QTemporaryDir folder;

    explicit Printing(quint32 rows) : on(rows)
    {
        on.document->mainWindow().resize(900, 600);
        on.document->showWindow();
        QCoreApplication::processEvents();
    }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    // The Print command, behind the progress sheet; answers when it has ended.
    bool printBehindSheet(const QString &path)
    {
        QVPrintOperation::setPrinterDestination([path](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
        QVFixedKeyState alt;
        alt.modifiers = Qt::AltModifier;
        QVKeyState::setCurrent(&alt);
        std::optional<bool> printed;
        on.document->printDocument([&printed](bool done) { printed = done; });
        QVKeyState::setCurrent(nullptr);
        while (!printed)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QVPrintOperation::setPrinterDestination({});
        return *printed;
    }
};

// Both sides' pages per second, and the time behind the sheet over the
// time in one loop.
void reportPages(benchmark::State &state, double pages, double behind, double loop)
{
    report(state, behind, loop);
    state.counters["pages"] = pages;
    state.counters["pages_per_s_behind"] = pages * double(state.iterations()) / behind;
    state.counters["pages_per_s_loop"] = pages * double(state.iterations()) / loop;
}

// Each iteration: the Print command behind the sheet, then the same pages
// in one loop into a printer made ready by `setUp`; `printLoop` answers the
// pages it printed, 0 when it failed.
void measure(benchmark::State &state, Printing &p, const std::function<void(QPrinter &)> &setUp,
             const std::function<int(QPrinter &)> &printLoop)
{
    double behind = 0, loop = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool printed = p.printBehindSheet(p.path("behind.pdf"));
        behind += seconds(timer);
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(p.path("loop.pdf"));
        timer.restart();
        pages = printLoop(printer);
        loop += seconds(timer);
        if (!printed || pages == 0)
            state.SkipWithError("a print failed");
    }
    reportPages(state, pages, behind, loop);
}

void BM_SheetPrintBehindTheProgressSheet(benchmark::State &state)
{
    // A page a row, with the subtotal rows: about 1,000 pages.
    Printing p(880);
    const std::shared_ptr<QVSheet> sheet = GraphicsTest::pageARowSheet();
    p.on.list().setCurrentSheet(sheet);
    measure(
        state, p,
        [&](QPrinter &printer) { QVPrintOperation::setUpPrinter(printer, sheet->sheetPrintInfo()); },
        [&](QPrinter &printer) {
            return QVSheetPrintOperation::printSheetPages(*p.on.document, *sheet, printer);
        });
}
BENCHMARK(BM_SheetPrintBehindTheProgressSheet)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LabelPrintBehindTheProgressSheet(benchmark::State &state)
{
    QVDocumentLabel::installPages();
    // 30 labels a page: 1,000 pages.
    Printing p(30000);
    p.on.list().setCurrentLabel(BenchLabels::design(p.on.list()));
    p.on.document->qvSetDisplayTypeUI32(QVDisplayType::LabelViewer);
    QCoreApplication::processEvents();
    QVLabelViewerGraphicView &viewer = QVDocumentLabel::of(*p.on.document)->labelViewerGraphicView();
    measure(
        state, p,
        [&](QPrinter &printer) {
            QVLabelPrintOperation::configureLabelPrinter(printer, viewer.renderer(), viewer.document());
        },
        [&](QPrinter &printer) {
            return QVLabelPrintOperation::printLabelPages(viewer.renderer(), printer)
                       ? int(viewer.pageNumber())
                       : 0;
        });
}
BENCHMARK(BM_LabelPrintBehindTheProgressSheet)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
