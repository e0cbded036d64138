/*
 * Points a PDF printer at a scratch file and, once the engine has ended, puts that file in the
 * target's place if it is whole. Two names carry the state: an empty target means a run to a
 * printer, where finish() hands back its argument, and an empty scratch name means nothing is left
 * to remove. QVPrintJob checks ready() before painting and ends the painter before finish() or
 * drop().
 */
#include "designs/QVPrintFile.h"

#include "platform/QVBundle.h"
#include "platform/QVSaveFile.h"
#include "platform/QVWrittenPdf.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <sys/statvfs.h>

QVPrintFile::QVPrintFile(QPrinter &printer) : mPrinter(printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    // Set before the scratch file is tried, so that intoFile() holds and finish() returns false
    // when none can be made.
    mTarget = printer.outputFileName();
    QString reason;
    mScratch = QVSaveFile::scratchFileBeside(mTarget, &reason);
    if (mScratch.isEmpty()) {
        mFailure = QVSaveFile::unwritable(mTarget, reason);
        return;
    }
    printer.setOutputFileName(mScratch);
}

QVPrintFile::~QVPrintFile()
{
    drop();
}

void QVPrintFile::restorePrinter()
{
    if (intoFile() && mPrinter.outputFileName() != mTarget)
        mPrinter.setOutputFileName(mTarget);
}

void QVPrintFile::drop()
{
    restorePrinter();
    if (!mScratch.isEmpty()) {
        QFile::remove(mScratch);
        // Makes a second drop(), such as the destructor's, do nothing.
        mScratch.clear();
    }
}

// The reason told for a file the engine left short: the disk's own words
// when it is full, else that the file was written only in part.
QString QVPrintFile::cutShortReason() const
{
    struct statvfs disk
    {
    };
    if (::statvfs(QFile::encodeName(QFileInfo(mScratch).absolutePath()).constData(), &disk) == 0 &&
        disk.f_bavail == 0)
        return QVSaveFile::noSpaceReason();
    return QVLocalizedString(QStringLiteral("QVPrint_File_Cut_Short"));
}

bool QVPrintFile::finish(bool ended)
{
    restorePrinter();
    if (!intoFile())
        return ended;
    if (mScratch.isEmpty())
        return false;
    QFile written(mScratch);
    bool whole = false;
    if (ended && written.open(QIODevice::ReadOnly)) {
        // An empty file is not mapped and so counts as not whole.
        const qint64 size = written.size();
        // Mapped, not read: a print of many pages makes a large file.
        const uchar *bytes = size > 0 ? written.map(0, size) : nullptr;
        whole = bytes && QVWrittenPdf::isWhole(QByteArrayView(bytes, size));
    }
    if (!whole) {
        // The reason is worked out before drop(), which clears the path it looks at and frees
        // space on the disk.
        mFailure = QVSaveFile::unwritable(mTarget, cutShortReason());
        drop();
        return false;
    }
    written.close();
    QVError error;
    const bool placed = QVSaveFile::putInPlace(mScratch, mTarget, &error);
    mScratch.clear();
    if (!placed)
        mFailure = error;
    return placed;
}

QVAlert QVPrintFile::alertFor(const QVError &failure)
{
    return QVAlert::withButtons(QVAlert::Style::Warning, QVLocalized::text("QVPrint_Echec_Titre"),
                                failure.localizedDescription(), QVAlert::okButtonTitle());
}
