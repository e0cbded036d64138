/*
 * Prints the document's list over a sheet, either through the print dialog or straight to the
 * printer. The operation cuts the pages, sets up the printer and hands both to printPages(), which
 * builds one page at a time on an off-screen canvas and paints it. The dialog answers after the
 * operation has returned, so the sheet, the pages and the printer are shared with the closures
 * that finish the job.
 */
#include "labels/QVPrintOperation.h"

#include "document/QVListDocument.h"
#include "graphics/QVGraphicView.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "sheets/QVSheetPage.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVPrintInfoAdditions.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocument.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace {

std::function<void(QPrinter &)> &printerDestination()
{
    static std::function<void(QPrinter &)> destination;
    return destination;
}

// The canvas of the pages being printed: it shows the page's copies as
// printed (no placeholders of invisible graphics) and is never on screen.
class PrintCanvas : public QVGraphicView
{
public:
    explicit PrintCanvas(QVDocument &document) { setDocument(&document); }
    bool editingView() const override { return false; }
    QList<std::shared_ptr<QVLabelGraphic>> graphics() const override { return mPage.graphics(); }
    QVSheetPage mPage;
};

// Answers how many pages were painted; 0 means there were no pages or the printer could not be
// opened for painting.
int printPages(QVDocument &document, const QVSheet &sheet, const QVSheetPages &pages, QPrinter &printer)
{
    const int count = int(pages.pageNumber());
    if (count == 0)
        return 0;
    int from = 1;
    int to = count;
    // The range is brought within the pages there are: of 5 pages, 4 to 9 prints 4 and 5, and 8 to
    // 9 prints page 5 alone. A last page of 0 means through the end.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, count);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, from, count);
    }
    QPainter painter(&printer);
    if (!painter.isActive())
        return 0;
    // Painting is in the sheet's points: the paper's points over the
    // scaling factor.
    const double dots = printer.resolution() / 72.0;
    PrintCanvas canvas(document);
    int printed = 0;
    for (int index = from; index <= to; ++index) {
        // The painter has already opened the first page, so a new one is asked for only from the
        // second on. If that fails, the job stops and the pages painted so far are counted.
        if (printed > 0 && !printer.newPage())
            break;
        pages.buildPage(canvas.mPage, &canvas, quint32(index));
        // Saved and restored around each page, or the scale would multiply from one page to the
        // next.
        painter.save();
        painter.scale(dots * pages.geometry().scalingFactor, dots * pages.geometry().scalingFactor);
        QVSheetPagePainter::drawPage(painter, sheet, pages.geometry(), canvas.mPage, &canvas);
        painter.restore();
        ++printed;
    }
    // The page was built for this canvas, so it is emptied while the canvas still exists.
    canvas.mPage.clear();
    painter.end();
    return printed;
}

} // namespace

void QVPrintOperation::setUpPrinter(QPrinter &printer, const QVPrintInfo &info)
{
    printer.setFullPage(true);
    printer.setPageLayout(QVPrintInfoAdditions::qvPageLayout(info));
}

// Stays in force for later operations until it is replaced. print_op_sheetgraphicview() applies
// it; printSheetPages() does not, as its caller brings the printer.
void QVPrintOperation::setPrinterDestination(std::function<void(QPrinter &printer)> destination)
{
    printerDestination() = std::move(destination);
}

int QVPrintOperation::printSheetPages(QVDocument &document, const QVSheet &sheet, QPrinter &printer)
{
    const QVSheetPages pages(document, sheet);
    return printPages(document, sheet, pages, printer);
}

void QVPrintOperation::print_op_sheetgraphicview(QVDocument &document, QWidget *window,
                                                 std::function<void(bool printed)> done)
{
    // Holds its own copy of the callback, which may be empty. Without a sheet, without pages or
    // with Alt held it runs before this method returns, otherwise once the dialog is closed.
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
    auto pages = std::make_shared<QVSheetPages>(document, *sheet);
    if (pages->pageNumber() == 0) {
        finish(false);
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    setUpPrinter(*printer, sheet->sheetPrintInfo());
    printer->setDocName(document.displayName());
    // Comes after the set-up, so the destination can override what was set there.
    if (printerDestination())
        printerDestination()(*printer);
    // The document may be closed while the dialog is open; the job then ends as not printed.
    QPointer<QVDocument> guard(&document);
    const auto print = [guard, sheet, pages, printer, finish]() {
        if (!guard) {
            finish(false);
            return;
        }
        finish(printPages(*guard, *sheet, *pages, *printer) > 0);
    };
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        print();
        return;
    }
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setObjectName(QStringLiteral("QVPrintDialog"));
    dialog->setMinMax(1, int(pages->pageNumber()));
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Either answer ends in finish(), so the caller also learns of a cancelled dialog. The closure
    // holds the shared printer because the dialog itself has only a bare pointer to it.
    document.sheetPresenter().beginSheet(dialog, [dialog, print, finish, printer](int result) {
        dialog->deleteLater();
        if (result == QDialog::Accepted)
            print();
        else
            finish(false);
    });
}
