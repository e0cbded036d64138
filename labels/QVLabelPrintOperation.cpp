/*
 * Turns a label page renderer into a print job and runs it, either into a printer the caller set
 * up or through the Print command. Both routes meet in labelJob, which settles the page range and
 * ties a page painter to a copy of the renderer. The command prepares its own printer, then goes
 * on in the run closure, called from the dialog's finished handler or directly when Alt is held.
 * Its done callback gets false when there is no page, the dialog is turned down or the document
 * has gone.
 */
#include "labels/QVLabelPrintOperation.h"

#include "designs/QVPrintJob.h"
#include "designs/QVPrintOperation.h"
#include "labels/QVLabelPageRenderer.h"
#include "model/QVLabel.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocumentHost.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <climits>

namespace {

// The label pages of the print's own renderer, one at a time: nothing is
// kept from page to page.
QVPrintJob::PagePainter labelPagePainter(std::shared_ptr<const QVLabelPageRenderer> renderer,
                                         const QPrinter &printer)
{
    // The closure owns the renderer but holds the printer by reference, so the printer must
    // outlive it; the job built in labelJob is given both.
    return [renderer = std::move(renderer), &printer](QPainter &painter, qint64 page) {
        // Points to the printer's pixels.
        const QRectF paper = printer.paperRect(QPrinter::Point);
        const QRect pixels = printer.paperRect(QPrinter::DevicePixel).toRect();
        // At 600 dots per inch, 72 points cover 600 pixels, a factor of about 8.33. The scale
        // multiplies the painter's current transform, so the painter has to come back unscaled
        // before the next page.
        painter.scale(pixels.width() / paper.width(), pixels.height() / paper.height());
        renderer->paintPage(painter, page);
        return true;
    };
}

// The run of pages `from` to `to` (0: the last) of the renderer; null when
// it has no page.
std::shared_ptr<QVPrintJob> labelJob(std::shared_ptr<const QVLabelPageRenderer> renderer,
                                     std::shared_ptr<QPrinter> printer, qint64 from, qint64 to)
{
    const qint64 count = renderer->pageCount();
    if (count == 0)
        return nullptr;
    // The start is settled first, because the end is then held between it and the count. With 5
    // pages, 2 to 0 gives 2 to 5, and 9 to 3 gives 5 to 5, so the run has at least one page.
    from = std::clamp<qint64>(from < 1 ? 1 : from, 1, count);
    to = to < 1 ? count : std::clamp<qint64>(to, from, count);
    // Made before the printer pointer is moved into the job: in a single call the move could come
    // first and leave nothing to dereference. The reference stays good, as moving the pointer does
    // not move the printer.
    QVPrintJob::PagePainter paint = labelPagePainter(std::move(renderer), *printer);
    return std::make_shared<QVPrintJob>(std::move(printer), from, to, std::move(paint));
}

} // namespace

void QVLabelPrintOperation::configureLabelPrinter(QPrinter &printer, const QVLabelPageRenderer &renderer,
                                                  const QVDocumentHost *document)
{
    QSizeF paper = renderer.pageSize();
    if (paper.isEmpty())
        if (const QVLabel *label = renderer.design())
            paper = label->labelPrintInfo().paperSize();
    if (paper.isEmpty())
        paper = {595.2756, 841.8898};
    printer.setFullPage(true);
    // An exact match keeps the label sheet's own dimensions; a fuzzy one could snap to a standard
    // size a few points away.
    const QPageSize size(paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(
        QPageLayout(size, paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(), QPageLayout::Point));
    if (document)
        printer.setDocName(document->displayName());
}

std::shared_ptr<QVPrintJob> QVLabelPrintOperation::labelPrintJob(const QVLabelPageRenderer &renderer,
                                                                 std::shared_ptr<QPrinter> printer,
                                                                 qint64 from, qint64 to)
{
    // Tested before the copy below, which an empty renderer does not need.
    if (renderer.pageCount() == 0)
        return nullptr;
    return labelJob(std::make_shared<const QVLabelPageRenderer>(renderer), std::move(printer), from, to);
}

bool QVLabelPrintOperation::printLabelPages(const QVLabelPageRenderer &renderer, QPrinter &printer,
                                            qint64 from, qint64 to)
{
    // The caller's printer, not owned here.
    const std::shared_ptr<QVPrintJob> job =
        labelPrintJob(renderer, std::shared_ptr<QPrinter>(&printer, [](QPrinter *) {}), from, to);
    // The callback writes into this local, so it must run before runPrintJob returns. Without a
    // job the value stays false.
    bool printed = false;
    if (job)
        QVPrintOperation::runPrintJob(job, nullptr, [&printed](bool done) { printed = done; });
    return printed;
}

void QVLabelPrintOperation::print_op_labelgraphicview(const QVLabelPageRenderer &renderer,
                                                      QVDocumentHost *document, QWidget *window,
                                                      std::function<void(bool)> done)
{
    const qint64 count = renderer.pageCount();
    if (count == 0) {
        if (done)
            done(false);
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    configureLabelPrinter(*printer, renderer, document);
    // Page counts are 64-bit but the printer takes int, hence the cap.
    printer->setFromTo(1, int(std::min<qint64>(count, INT_MAX)));
    QVPrintOperation::applyPrinterDestination(*printer);
    // The pages as they are now, whatever the viewer shows meanwhile.
    auto pages = std::make_shared<const QVLabelPageRenderer>(renderer);
    // The host may be destroyed while the dialog is open. The pointer then reads null, just as
    // when no document was given, so hasDocument tells the two cases apart.
    QPointer<QVDocumentHost> host(document);
    const auto run = [printer, pages, host, hasDocument = document != nullptr, done](bool accepted) {
        if (!accepted || (hasDocument && !host)) {
            if (done)
                done(false);
            return;
        }
        // The printer's page numbers count only when a range was chosen. Otherwise 1 and 0 ask for
        // all pages, free of the int cap above.
        const bool range = printer->printRange() == QPrinter::PageRange;
        const std::shared_ptr<QVPrintJob> job =
            labelJob(pages, printer, range ? printer->fromPage() : 1, range ? printer->toPage() : 0);
        if (!job) {
            if (done)
                done(false);
            return;
        }
        QVPrintOperation::runPrintJob(job, host, done);
    };
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        if (QVPrintOperation::refuseWithoutPrinter(*printer, document)) {
            if (done)
                done(false);
            return;
        }
        run(true);
        return;
    }
    QVPrintOperation::proposeOutputFile(*printer, document);
    QVPrintOperation::applyPrinterDestination(*printer);
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setMinMax(1, int(std::min<qint64>(count, INT_MAX)));
    // The handler's copies keep the printer alive for the dialog, which has just a raw pointer to
    // it. The output file is remembered on acceptance alone, while a cancelled dialog still
    // reaches done through run.
    QObject::connect(dialog, &QDialog::finished, dialog, [run, printer](int result) {
        if (result == QDialog::Accepted)
            QVPrintOperation::rememberOutputFile(*printer);
        run(result == QDialog::Accepted);
    });
    // Returns at once; printing starts later from the handler, which is why run captures by value
    // and no local by reference.
    dialog->open();
}
