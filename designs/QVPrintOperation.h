#pragma once
// What printing the document's printed forms (labels, record sheets) shares:
// the printer set up from a design's print information, the run of a print
// job behind the progress sheet, and where a print goes (a printer or a
// file). Each kind makes its own pages: labels/QVLabelPrintOperation,
// sheets/QVSheetPrintOperation.

#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QVPrintInfo;
class QVDocumentHost;
class QVPrintJob;
class QWidget;

class QVPrintOperation
{
public:
    // The printer set from a design's print information: paper,
    // orientation, margins, full page.
    static void setUpPrinter(QPrinter &printer, const QVPrintInfo &info);
    // Runs a print: at once when it is short or has no document, else the
    // rest behind the progress sheet of the document's window, which shows
    // the pages printed of the pages to print and whose Cancel (Escape,
    // Ctrl+.) stops it, leaving no part of a file. `done` learns whether
    // every page was printed.
    static void runPrintJob(std::shared_ptr<QVPrintJob> job, QVDocumentHost *document,
                            std::function<void(bool printed)> done);
    // A print that looks done within this time, at the pace of its pages
    // printed so far, prints at once; any other goes behind the progress
    // sheet after its first page (60 ms; tests send every print behind it
    // with 0).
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
    static void proposeOutputFile(QPrinter &printer, const QVDocumentHost *document);
    // After the print dialog was accepted: a print into a file keeps its
    // folder for the next one.
    static void rememberOutputFile(const QPrinter &printer);
    // A print at once (Alt held, no dialog) with no printer to print on:
    // says so over the document's window and answers true; false when the
    // printer can print.
    static bool refuseWithoutPrinter(const QPrinter &printer, QVDocumentHost *document);
    static constexpr const char *kOutputFolderKey = "QVPrint_Output_Folder";
    static constexpr const char *kOutputToFileKey = "QVPrint_Output_To_File";
};
