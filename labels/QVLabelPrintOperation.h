#pragma once
// Printing of the labels: pages 1 to n of a label page renderer, each on
// its own sheet of the format's page size, printed full page without
// margins, through the same page painter as the screen and without the
// contour. The print owns its renderer: it needs no viewer, and the pages
// it prints are those of the renderer it was given. The print dialog
// respects its page range; it opens as a sheet, or not at all when Alt is
// held.

#include <QtGlobal>

#include <functional>
#include <memory>

class QPrinter;
class QVDocumentHost;
class QVLabelPageRenderer;
class QVPrintJob;
class QWidget;

class QVLabelPrintOperation
{
public:
    // The printer set for the labels: the paper of the format's page (the
    // design's print information when the format has none), full page, no
    // margins, the document's name (none without a document).
    static void configureLabelPrinter(QPrinter &printer, const QVLabelPageRenderer &renderer,
                                      const QVDocumentHost *document = nullptr);
    // Paints the renderer's pages into the printer, from `from` to `to`
    // (0: the last); false when there is none or the printer cannot paint.
    static bool printLabelPages(const QVLabelPageRenderer &renderer, QPrinter &printer, qint64 from = 1,
                                qint64 to = 0);
    // The run of the label pages `from` to `to` (0: the last) into the
    // printer, painted by a copy of the renderer; null when it has no page.
    static std::shared_ptr<QVPrintJob> labelPrintJob(const QVLabelPageRenderer &renderer,
                                                     std::shared_ptr<QPrinter> printer, qint64 from = 1,
                                                     qint64 to = 0);
    // The Print command of the label pages: nothing when there is no page;
    // else the print dialog (a sheet on `window`) unless Alt is held, then
    // the pages, behind the progress sheet of the document's window when
    // the run is long. `done` learns whether pages were printed.
    static void print_op_labelgraphicview(const QVLabelPageRenderer &renderer, QVDocumentHost *document,
                                          QWidget *window, std::function<void(bool printed)> done = {});
};
