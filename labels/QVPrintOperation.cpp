#include "labels/QVPrintOperation.h"

#include "labels/QVLabelViewerGraphicView.h"
#include "model/QVLabel.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocument.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

void QVPrintOperation::configureLabelPrinter(QPrinter &printer, const QVLabelViewerGraphicView &view)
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

bool QVPrintOperation::printLabelPages(const QVLabelViewerGraphicView &view, QPrinter &printer, qint64 from,
                                       qint64 to)
{
    const qint64 count = view.pageNumber();
    if (count == 0)
        return false;
    from = std::clamp<qint64>(from < 1 ? 1 : from, 1, count);
    to = to < 1 ? count : std::clamp<qint64>(to, from, count);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Points to the printer's pixels, once.
    const QRectF paper = printer.paperRect(QPrinter::Point);
    const QRect pixels = printer.paperRect(QPrinter::DevicePixel).toRect();
    painter.scale(pixels.width() / paper.width(), pixels.height() / paper.height());
    const QSizeF page = view.pageSize();
    auto &viewer = const_cast<QVLabelViewerGraphicView &>(view);
    for (qint64 p = from; p <= to; ++p) {
        if (p > from)
            printer.newPage();
        // One page's cells at a time: nothing is kept from page to page.
        const QList<QVLabelViewerGraphicLabelView> cells = viewer.cellsForPage(p);
        QVLabelViewerGraphicView::paintPage(painter, page, cells, view.design(), {false, {}});
    }
    return painter.end();
}

void QVPrintOperation::print_op_labelgraphicview(QVLabelViewerGraphicView *view, QVList *, QWidget *window,
                                                 std::function<void(bool)> done)
{
    if (!view || view->pageNumber() == 0) {
        if (done)
            done(false);
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    configureLabelPrinter(*printer, *view);
    printer->setFromTo(1, int(std::min<qint64>(view->pageNumber(), INT_MAX)));
    QPointer<QVLabelViewerGraphicView> target(view);
    const auto run = [printer, target, done](bool accepted) {
        bool printed = false;
        if (accepted && target) {
            const qint64 from = printer->printRange() == QPrinter::PageRange ? printer->fromPage() : 1;
            const qint64 to = printer->printRange() == QPrinter::PageRange ? printer->toPage() : 0;
            printed = printLabelPages(*target, *printer, from, to);
        }
        if (done)
            done(printed);
    };
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        run(true);
        return;
    }
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setMinMax(1, int(std::min<qint64>(view->pageNumber(), INT_MAX)));
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [run, printer](int result) { run(result == QDialog::Accepted); });
    dialog->open();
}
