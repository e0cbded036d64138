#pragma once
// A print into a PDF file, kept whole or not at all. The toolkit's PDF
// engine writes its file itself and never says that a write failed: on a
// full disk it leaves a file cut short. So the engine writes a hidden file
// beside the one asked for, and only a file the engine ended well, that is
// whole from its header to its trailer and that the disk has synced takes
// the place of the old one, through the program's checked writer. On any
// failure what stood there stays as it was, nothing is left beside it, and
// failure() tells why.
//
// Every print the person sends to a file goes through here: the labels,
// the record sheets and the list (QVPrintJob), and the release notes.

#include "platform/QVError.h"
#include "values/gui/QVAlert.h"

#include <QString>

class QPrinter;

class QVPrintFile
{
public:
    // When `printer` prints into a PDF file, points it at the hidden file;
    // otherwise changes nothing. The printer must outlive this object.
    explicit QVPrintFile(QPrinter &printer);
    // A print not finished is dropped.
    ~QVPrintFile();
    QVPrintFile(const QVPrintFile &) = delete;
    QVPrintFile &operator=(const QVPrintFile &) = delete;

    // Whether the print goes into a file.
    bool intoFile() const { return !mTarget.isEmpty(); }
    // The file asked for; empty when the print goes to a printer.
    const QString &target() const { return mTarget; }
    // False when it goes into a file and no hidden file could be made
    // beside it (failure() tells why).
    bool ready() const { return mFailure.isNull(); }
    // After the engine has ended (`ended`: it said so and the printer is
    // in no error): into a file, checks the hidden file and puts it in
    // place. True when there is nothing to do or the file is in its place.
    bool finish(bool ended);
    // Removes the hidden file (a cancelled or failed print).
    void drop();

    // Why the file could not be written: FileUnwritableError with the
    // file's path and the reason; null when nothing failed.
    QVError failure() const { return mFailure; }
    // The alert that tells the person a print's file could not be written.
    static QVAlert alertFor(const QVError &failure);

private:
    void restorePrinter();
    QString cutShortReason() const;

    QPrinter &mPrinter;
    QString mTarget;
    QString mScratch;
    QVError mFailure;
};
