#pragma once
// Printing of the labels: pages 1 to n of the label viewer's layout, each
// on its own sheet of the format's page size, printed full page without
// margins, through the same page painter as the screen and without the
// contour. The print dialog respects its page range; it opens as a sheet,
// or not at all when Alt is held.

#include <QtGlobal>

#include <functional>
#include <memory>

class QPrinter;
class QVLabelViewerGraphicView;
class QVList;
class QVPrintJob;
class QWidget;

class QVLabelPrintOperation
{
public:
    // The printer set for the labels: the paper of the format's page (the
    // design's print information when the format has none), full page, no
    // margins, the document's name.
    static void configureLabelPrinter(QPrinter &printer, const QVLabelViewerGraphicView &view);
    // Paints the pages of the viewer's last load into the printer, from
    // `from` to `to` (0: the last); false when there is none or the printer
    // cannot paint.
    static bool printLabelPages(const QVLabelViewerGraphicView &view, QPrinter &printer, qint64 from = 1,
                                qint64 to = 0);
    // The run of the label pages `from` to `to` (0: the last) into the
    // printer; null when the viewer has no page.
    static std::shared_ptr<QVPrintJob> labelPrintJob(QVLabelViewerGraphicView &view,
                                                     std::shared_ptr<QPrinter> printer, qint64 from = 1,
                                                     qint64 to = 0);
    // The Print command in the label viewer: nothing when it has no page;
    // else the print dialog (a sheet on `window`) unless Alt is held, then
    // the pages. `done` learns whether pages were printed.
    static void print_op_labelgraphicview(QVLabelViewerGraphicView *view, QVList *list, QWidget *window,
                                          std::function<void(bool printed)> done = {});
};
