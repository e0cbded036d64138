#pragma once
// One print run, page by page: the labels and the record sheets print
// through it, at once when the run is short and behind the window's
// progress sheet when it is long (QVPrintOperation::runPrintJob).
//
// A run into a file writes a hidden file beside it and puts it in the
// file's place only once every page is in and the file is whole on the
// disk (QVPrintFile): a run that is cancelled or fails leaves no part of a
// file, and a file it would have replaced as it was; failure() tells why
// the file could not be written.

#include "platform/QVError.h"

#include <QPainter>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QVPrintFile;

class QVPrintJob
{
public:
    // Paints one page (1-based) on the painter, which is in the printer's
    // device pixels and saved and restored around the call; false stops
    // the run as failed.
    using PagePainter = std::function<bool(QPainter &painter, qint64 page)>;

    // Pages `from` to `to` of the printer, each through `paint`.
    QVPrintJob(std::shared_ptr<QPrinter> printer, qint64 from, qint64 to, PagePainter paint);
    // A run not finished is dropped as by cancel().
    ~QVPrintJob();
    QVPrintJob(const QVPrintJob &) = delete;
    QVPrintJob &operator=(const QVPrintJob &) = delete;

    // Opens the printer; false when it cannot be painted on.
    bool begin();
    // Prints the next page; false when the run has failed (or has ended).
    bool printNextPage();
    bool atEnd() const { return mNext > mTo; }
    // Ends the run: true when every page was printed and, into a file, the
    // file is in its place.
    bool finish();
    // Stops the run: into a file, nothing of it is left. (A printer's own
    // spooler takes the pages already sent to it.)
    void cancel();

    // Why the file of a run into a file could not be written; null when
    // nothing failed, the run was cancelled or it goes to a printer.
    QVError failure() const { return mFailure; }

    qint64 pageCount() const { return mTo - mFrom + 1; }
    qint64 pagesPrinted() const { return mNext - mFrom; }
    QPrinter &printer() const { return *mPrinter; }

private:
    bool endPainter();

    std::shared_ptr<QPrinter> mPrinter;
    qint64 mFrom;
    qint64 mTo;
    qint64 mNext;
    PagePainter mPaint;
    QPainter mPainter;
    // The file of a run into a file.
    std::unique_ptr<QVPrintFile> mFile;
    QVError mFailure;
    bool mFailed = false;
    bool mEnded = false;
};
