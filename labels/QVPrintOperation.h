#pragma once
// Printing of the document's printed forms. The labels: pages 1 to n of
// the label viewer's layout, each on its own sheet of the format's page
// size, printed full page without margins, through the same page painter
// as the screen and without the contour. The print dialog respects its
// page range; it opens as a sheet, or not at all when Alt is held.

#include <QSizeF>

#include <functional>

class QPrinter;
class QVDocument;
class QVLabelViewerGraphicView;
class QVPrintInfo;
class QVSheet;
class QVList;
class QWidget;

class QVPrintOperation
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
    // The Print command in the label viewer: nothing when it has no page;
    // else the print dialog (a sheet on `window`) unless Alt is held, then
    // the pages. `done` learns whether pages were printed.
    static void print_op_labelgraphicview(QVLabelViewerGraphicView *view, QVList *list, QWidget *window,
                                          std::function<void(bool printed)> done = {});

    // --- record sheets (sheets/QVPrintOperationSheet.cpp): the list laid
    // out over the current sheet, one sheet page per paper page, painted by
    // the sheet page painter at the sheet's scaling factor. The pages are
    // cut once per job; the dialog's page range is respected; a printing
    // page never reports to the viewer's page controls and draws no
    // contour.
    // Prints the document's list over its current sheet. `done` learns
    // whether pages were printed (false when there was no page or the
    // dialog was cancelled).
    static void print_op_sheetgraphicview(QVDocument &document, QWidget *window,
                                          std::function<void(bool printed)> done = {});
    // Paints the pages of the printer's range into it, no dialog; answers
    // how many were printed.
    static int printSheetPages(QVDocument &document, const QVSheet &sheet, QPrinter &printer);
    // The printer set from a design's print information: paper,
    // orientation, margins, full page.
    static void setUpPrinter(QPrinter &printer, const QVPrintInfo &info);
    // What is done to every printer of a sheet operation once it is set up
    // (tests send the pages to a PDF file); none restores the default.
    static void setPrinterDestination(std::function<void(QPrinter &printer)> destination);
};
