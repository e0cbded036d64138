#include "labels/QVLabelPrintOperation.h"

#include "designs/QVPrintJob.h"
#include "designs/QVPrintOperation.h"
#include "labels/QVLabelViewerGraphicView.h"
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

// The label pages as the viewer lays them out, one at a time: nothing is
// kept from page to page. A viewer gone meanwhile stops the run.
QVPrintJob::PagePainter labelPagePainter(QVLabelViewerGraphicView &view, const QPrinter &printer)
{
    return [viewer = QPointer<QVLabelViewerGraphicView>(&view), &printer](QPainter &painter, qint64 page) {
        if (!viewer)
            return false;
        // Points to the printer's pixels.
        const QRectF paper = printer.paperRect(QPrinter::Point);
        const QRect pixels = printer.paperRect(QPrinter::DevicePixel).toRect();
        painter.scale(pixels.width() / paper.width(), pixels.height() / paper.height());
        viewer->renderer().paintPage(painter, page);
        return true;
    };
}

} // namespace

void QVLabelPrintOperation::configureLabelPrinter(QPrinter &printer, const QVLabelViewerGraphicView &view)
{
    QSizeF paper = view.pageSize();
    if (paper.isEmpty())
        if (const QVLabel *label = view.design())
            paper = label->labelPrintInfo().paperSize();
    if (paper.isEmpty())
        paper = {595.2756, 841.8898};
    printer.setFullPage(true);
    const QPageSize size(paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(
        QPageLayout(size, paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(), QPageLayout::Point));
    if (view.document())
        printer.setDocName(view.document()->displayName());
}

std::shared_ptr<QVPrintJob> QVLabelPrintOperation::labelPrintJob(QVLabelViewerGraphicView &view,
                                                                 std::shared_ptr<QPrinter> printer,
                                                                 qint64 from, qint64 to)
{
    const qint64 count = view.pageNumber();
    if (count == 0)
        return nullptr;
    from = std::clamp<qint64>(from < 1 ? 1 : from, 1, count);
    to = to < 1 ? count : std::clamp<qint64>(to, from, count);
    QVPrintJob::PagePainter paint = labelPagePainter(view, *printer);
    return std::make_shared<QVPrintJob>(std::move(printer), from, to, std::move(paint));
}

bool QVLabelPrintOperation::printLabelPages(const QVLabelViewerGraphicView &view, QPrinter &printer,
                                            qint64 from, qint64 to)
{
    // The caller's printer, not owned here.
    const std::shared_ptr<QVPrintJob> job =
        labelPrintJob(const_cast<QVLabelViewerGraphicView &>(view),
                      std::shared_ptr<QPrinter>(&printer, [](QPrinter *) {}), from, to);
    bool printed = false;
    if (job)
        QVPrintOperation::runPrintJob(job, nullptr, [&printed](bool done) { printed = done; });
    return printed;
}

void QVLabelPrintOperation::print_op_labelgraphicview(QVLabelViewerGraphicView *view, QVList *,
                                                      QWidget *window, std::function<void(bool)> done)
{
    if (!view || view->pageNumber() == 0) {
        if (done)
            done(false);
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    configureLabelPrinter(*printer, *view);
    printer->setFromTo(1, int(std::min<qint64>(view->pageNumber(), INT_MAX)));
    QVPrintOperation::applyPrinterDestination(*printer);
    QPointer<QVLabelViewerGraphicView> target(view);
    const auto run = [printer, target, done](bool accepted) {
        if (!accepted || !target) {
            if (done)
                done(false);
            return;
        }
        const bool range = printer->printRange() == QPrinter::PageRange;
        const std::shared_ptr<QVPrintJob> job =
            labelPrintJob(*target, printer, range ? printer->fromPage() : 1, range ? printer->toPage() : 0);
        if (!job) {
            if (done)
                done(false);
            return;
        }
        QVPrintOperation::runPrintJob(job, target->document(), done);
    };
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        if (QVPrintOperation::refuseWithoutPrinter(*printer, view->document())) {
            if (done)
                done(false);
            return;
        }
        run(true);
        return;
    }
    QVPrintOperation::proposeOutputFile(*printer, view->document());
    QVPrintOperation::applyPrinterDestination(*printer);
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setMinMax(1, int(std::min<qint64>(view->pageNumber(), INT_MAX)));
    QObject::connect(dialog, &QDialog::finished, dialog, [run, printer](int result) {
        if (result == QDialog::Accepted)
            QVPrintOperation::rememberOutputFile(*printer);
        run(result == QDialog::Accepted);
    });
    dialog->open();
}
