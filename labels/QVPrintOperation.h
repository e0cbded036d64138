#pragma once
// Printing of the document's printed forms. The labels: pages 1 to n of
// the label viewer's layout, each on its own sheet of the format's page
// size, printed full page without margins, through the same page painter
// as the screen and without the contour. The print dialog respects its
// page range; it opens as a sheet, or not at all when Alt is held.

#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QVDocument;
class QVPrintJob;
class QVLabelViewerGraphicView;
class QVPrintInfo;
class QVSheet;
class QVSheetPages;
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
    // The run of the pages of the printer's range (all without one) of the
    // list laid out over the sheet, in one cut of the pages; null when
    // there is no page.
    static std::shared_ptr<QVPrintJob> sheetPrintJob(QVDocument &document, std::shared_ptr<QVSheet> sheet,
                                                     std::shared_ptr<const QVSheetPages> pages,
                                                     std::shared_ptr<QPrinter> printer);
    // Runs a print: at once when it is short or has no document, else the
    // rest behind the progress sheet of the document's window, which shows
    // the pages printed of the pages to print and whose Cancel (Escape,
    // Ctrl+.) stops it, leaving no part of a file. `done` learns whether
    // every page was printed.
    static void runPrintJob(std::shared_ptr<QVPrintJob> job, QVDocument *document,
                            std::function<void(bool printed)> done);
    // How long a print goes on before the rest goes behind the progress
    // sheet (60 ms; tests send every print behind it with 0).
    static void setPrintAtOnceMs(qint64 milliseconds);
    // What is done to every printer of a print operation (labels, sheets)
    // once it is set up (tests send the pages to a PDF file); none restores
    // the default.
    static void setPrinterDestination(std::function<void(QPrinter &printer)> destination);
    static void applyPrinterDestination(QPrinter &printer);

    // --- where a print goes
    // Whether the system has a printer to print on; tests set the answer
    // (nothing: ask the system).
    static bool hasInstalledPrinter();
    static void setInstalledPrinterForTesting(std::optional<bool> installed);
    // Before the print dialog, when the pages can only go to a file (no
    // printer) or went to one the last time: the file it proposes, the
    // document's name in its folder, else in the folder printed to last,
    // else in the documents folder.
    static void proposeOutputFile(QPrinter &printer, const QVDocument *document);
    // After the print dialog was accepted: a print into a file keeps its
    // folder for the next one.
    static void rememberOutputFile(const QPrinter &printer);
    // A print at once (Alt held, no dialog) with no printer to print on:
    // says so over the document's window and answers true; false when the
    // printer can print.
    static bool refuseWithoutPrinter(const QPrinter &printer, QVDocument *document);
    static constexpr const char *kOutputFolderKey = "QVPrint_Output_Folder";
    static constexpr const char *kOutputToFileKey = "QVPrint_Output_To_File";
};
