#pragma once
// Printing of record sheets: the list laid out over the current sheet, one
// sheet page per paper page, painted by the sheet page painter at the
// sheet's scaling factor. The pages are cut once per job; the dialog's page
// range is respected; a printing page never reports to the viewer's page
// controls and draws no contour.

#include <functional>
#include <memory>

class QPrinter;
class QVDocumentHost;
class QVPrintJob;
class QVSheet;
class QVSheetPages;
class QWidget;

class QVSheetPrintOperation
{
public:
    // Prints the document's list over its current sheet. `done` learns
    // whether pages were printed (false when there was no page or the
    // dialog was cancelled).
    static void print_op_sheetgraphicview(QVDocumentHost &document, QWidget *window,
                                          std::function<void(bool printed)> done = {});
    // Paints the pages of the printer's range into it, no dialog; answers
    // how many were printed.
    static int printSheetPages(QVDocumentHost &document, const QVSheet &sheet, QPrinter &printer);
    // The run of the pages of the printer's range (all without one) of the
    // list laid out over the sheet, in one cut of the pages; null when
    // there is no page.
    static std::shared_ptr<QVPrintJob> sheetPrintJob(QVDocumentHost &document, std::shared_ptr<QVSheet> sheet,
                                                     std::shared_ptr<const QVSheetPages> pages,
                                                     std::shared_ptr<QPrinter> printer);
};
