#pragma once
// Printing record-sheet pages: the list laid out over the current sheet,
// one sheet page per paper page. The printer takes the sheet's paper,
// orientation and margins; each page is painted by the sheet page painter
// at the sheet's scaling factor, in full-page mode from the paper's corner.
// The pages are cut once per job and every printed page is built from that
// cut; the print dialog's page range is respected. A printing page never
// reports to the viewer's page controls, and draws no contour.
//
// The print dialog is a sheet on the document's window (opened with
// open()); with Alt held as printing starts, the pages go at once to the
// printer as it stands.

#include <functional>

class QPrinter;
class QVDocument;
class QVPrintInfo;
class QVSheet;
class QWidget;

class QVPrintOperation
{
public:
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
    // What is done to every printer of an operation once it is set up
    // (tests send the pages to a PDF file); none restores the default.
    static void setPrinterDestination(std::function<void(QPrinter &printer)> destination);
};
