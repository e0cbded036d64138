/*
 * Prints the document's list over a record sheet, one sheet page per printed page. Both ways in,
 * the one with a dialog and the one without, cut the pages once and hand that cut to
 * sheetPrintJob, which settles the page range and makes the painter that the job calls with a page
 * index. The painter rebuilds one canvas for each page, so a single page's graphics exist at a
 * time. The printer's range must be final before the job is made, because it is read there and not
 * again.
 */
#include "sheets/QVSheetPrintOperation.h"

#include "designs/QVPrintJob.h"
#include "designs/QVPrintOperation.h"

#include "document/QVListDocument.h"
#include "graphics/QVGraphicView.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "sheets/QVSheetPage.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVPrintInfoAdditions.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentHost.h"

#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace {

// The canvas of the pages being printed: it shows the page's copies as
// printed (no placeholders of invisible graphics) and is never on screen.
class PrintCanvas : public QVGraphicView
{
public:
    explicit PrintCanvas(QVDocumentHost &document) { setDocument(&document, &document); }
    bool editingView() const override { return false; }
    QList<std::shared_ptr<QVLabelGraphic>> graphics() const override { return mPage.graphics(); }
    QVSheetPage mPage;
};

// The sheet's pages, built one at a time on one canvas and painted in the
// sheet's points (the paper's points over the scaling factor). A document
// gone meanwhile stops the run.
QVPrintJob::PagePainter sheetPagePainter(QVDocumentHost &document, QVSheetPtr sheet,
                                         std::shared_ptr<const QVSheetPages> pages, const QPrinter &printer)
{
    auto canvas = std::make_shared<PrintCanvas>(document);
    // The document is held weakly, but the printer by plain reference: the printer must outlive
    // this painter. Sheet, cut and canvas are shared, so they last as long as the painter does.
    return [guard = QPointer<QVDocumentHost>(&document), sheet, pages, canvas, &printer](QPainter &painter,
                                                                                         qint64 index) {
        if (!guard)
            return false;
        pages->buildPage(canvas->mPage, canvas.get(), quint32(index));
        // Dots per point, a point being 1/72 inch. At 600 dpi and a scaling factor of 0.5, one
        // unit of the sheet covers 600 / 72 × 0.5, about 4.17 dots.
        const double dots = printer.resolution() / 72.0;
        painter.scale(dots * pages->geometry().scalingFactor, dots * pages->geometry().scalingFactor);
        QVSheetPagePainter::drawPage(painter, *sheet, pages->geometry(), canvas->mPage, canvas.get());
        return true;
    };
}

} // namespace

std::shared_ptr<QVPrintJob> QVSheetPrintOperation::sheetPrintJob(QVDocumentHost &document, QVSheetPtr sheet,
                                                                 std::shared_ptr<const QVSheetPages> pages,
                                                                 std::shared_ptr<QPrinter> printer)
{
    const int count = int(pages->pageNumber());
    if (count == 0)
        return nullptr;
    int from = 1;
    int to = count;
    // A range without a first page counts as no range, one without a last page runs to the end.
    // With 5 pages, 3 to 9 prints 3 to 5, 4 to 2 prints page 4 alone, and 7 to 9 prints page 5, so
    // the job has at least one page.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::clamp(printer->fromPage(), 1, count);
        to = std::clamp(printer->toPage() > 0 ? printer->toPage() : count, from, count);
    }
    // Made before `printer` is moved into the job, since the painter needs the object it points
    // to.
    QVPrintJob::PagePainter paint = sheetPagePainter(document, std::move(sheet), std::move(pages), *printer);
    return std::make_shared<QVPrintJob>(std::move(printer), from, to, std::move(paint));
}

// The job and its painter borrow the sheet and the printer through pointers that delete nothing,
// so neither may be used once this call has returned.
int QVSheetPrintOperation::printSheetPages(QVDocumentHost &document, const QVSheet &sheet, QPrinter &printer)
{
    // The caller's sheet and printer, not owned here.
    const QVSheetPtr held(const_cast<QVSheet *>(&sheet), [](QVSheet *) {});
    const auto pages = std::make_shared<const QVSheetPages>(document, sheet);
    const std::shared_ptr<QVPrintJob> job =
        sheetPrintJob(document, held, pages, std::shared_ptr<QPrinter>(&printer, [](QPrinter *) {}));
    if (!job)
        return 0;
    bool printed = false;
    // The callback writes to a local variable, so it is valid only while this function runs.
    QVPrintOperation::runPrintJob(job, nullptr, [&printed](bool done) { printed = done; });
    // A run that does not report success answers 0, whatever count of pages the job holds.
    return printed ? int(job->pagesPrinted()) : 0;
}

void QVSheetPrintOperation::print_op_sheetgraphicview(QVDocumentHost &document, QWidget *window,
                                                      std::function<void(bool printed)> done)
{
    // `done` may be empty, and calling an empty std::function throws.
    const auto finish = [done](bool printed) {
        if (done)
            done(printed);
    };
    const QVSheetPtr sheet = document.listDocument().list().currentSheet();
    if (!sheet) {
        finish(false);
        return;
    }
    // One cut for the whole job: the dialog's range and every page printed
    // come from it.
    auto pages = std::make_shared<const QVSheetPages>(document, *sheet);
    // Settled before any printer or dialog exists, so an empty list asks the user nothing.
    if (pages->pageNumber() == 0) {
        finish(false);
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QVPrintOperation::setUpPrinter(*printer, sheet->sheetPrintInfo());
    printer->setDocName(document.displayName());
    QVPrintOperation::applyPrinterDestination(*printer);
    QPointer<QVDocumentHost> guard(&document);
    // This may run long after the function has returned, once the dialog closes. It therefore
    // shares the sheet, cut and printer, and checks that the document still exists; if not, the
    // caller learns that nothing was printed.
    const auto print = [guard, sheet, pages, printer, finish]() {
        const std::shared_ptr<QVPrintJob> job =
            guard ? sheetPrintJob(*guard, sheet, pages, printer) : nullptr;
        if (!job) {
            finish(false);
            return;
        }
        QVPrintOperation::runPrintJob(job, guard, finish);
    };
    // With Alt held, the dialog is skipped and the whole list goes to the printer as set up above.
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        if (QVPrintOperation::refuseWithoutPrinter(*printer, &document)) {
            finish(false);
            return;
        }
        print();
        return;
    }
    QVPrintOperation::proposeOutputFile(*printer, &document);
    QVPrintOperation::applyPrinterDestination(*printer);
    // The dialog edits this same printer, which is how the chosen range reaches sheetPrintJob. It
    // does not own the printer; the copy captured below keeps it alive while the dialog is open.
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setObjectName(QStringLiteral("QVPrintDialog"));
    dialog->setMinMax(1, int(pages->pageNumber()));
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    document.sheetPresenter().beginSheet(dialog, [dialog, print, finish, printer](int result) {
        // Deferred, because the dialog may still be at work when it reports its result.
        dialog->deleteLater();
        if (result == QDialog::Accepted) {
            QVPrintOperation::rememberOutputFile(*printer);
            print();
        } else {
            finish(false);
        }
    });
}
