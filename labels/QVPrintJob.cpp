#include "labels/QVPrintJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

QVPrintJob::QVPrintJob(std::shared_ptr<QPrinter> printer, qint64 from, qint64 to, PagePainter paint)
    : mPrinter(std::move(printer)), mFrom(from), mTo(to), mNext(from), mPaint(std::move(paint))
{
}

QVPrintJob::~QVPrintJob()
{
    if (!mEnded)
        cancel();
}

bool QVPrintJob::begin()
{
    if (mPrinter->outputFormat() == QPrinter::PdfFormat && !mPrinter->outputFileName().isEmpty()) {
        mTarget = mPrinter->outputFileName();
        // The pages go into a hidden file of the same folder, which takes
        // the file's place at the end.
        const QFileInfo target(mTarget);
        QTemporaryFile partial(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                                             QStringLiteral(".XXXXXX")));
        partial.setAutoRemove(false);
        if (partial.open()) {
            mPartial = partial.fileName();
            partial.close();
            mPrinter->setOutputFileName(mPartial);
        }
    }
    if (!mPainter.begin(mPrinter.get())) {
        mFailed = true;
        mEnded = true;
        endPainter();
        dropPartialFile();
        return false;
    }
    mStarted = true;
    return true;
}

bool QVPrintJob::printNextPage()
{
    if (mFailed || mEnded || atEnd() || !mPainter.isActive())
        return false;
    if (mNext > mFrom && !mPrinter->newPage()) {
        mFailed = true;
        return false;
    }
    mPainter.save();
    const bool painted = mPaint(mPainter, mNext);
    mPainter.restore();
    if (!painted) {
        mFailed = true;
        return false;
    }
    ++mNext;
    return true;
}

void QVPrintJob::endPainter()
{
    if (mPainter.isActive() && !mPainter.end())
        mFailed = true;
    if (!mPartial.isEmpty())
        mPrinter->setOutputFileName(mTarget);
}

bool QVPrintJob::finish()
{
    if (mEnded)
        return false;
    mEnded = true;
    endPainter();
    if (mFailed || !atEnd()) {
        dropPartialFile();
        return false;
    }
    if (mPartial.isEmpty())
        return true;
    // The file keeps the permissions of the one it replaces, else takes
    // those of a new file of this folder.
    QFileDevice::Permissions permissions = QFile::permissions(mTarget);
    const bool made = !QFileInfo::exists(mTarget);
    if (made) {
        QFile file(mTarget);
        if (file.open(QIODevice::WriteOnly))
            permissions = file.permissions();
    }
    if (permissions)
        QFile::setPermissions(mPartial, permissions);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(mPartial).toStdString(),
                            QFile::encodeName(mTarget).toStdString(), error);
    if (error) {
        if (made)
            QFile::remove(mTarget);
        dropPartialFile();
        return false;
    }
    mPartial.clear();
    return true;
}

void QVPrintJob::cancel()
{
    if (mEnded)
        return;
    mEnded = true;
    mFailed = true;
    // Whatever the printer's engine writes when the painter ends is
    // dropped with its file.
    mPrinter->abort();
    endPainter();
    dropPartialFile();
}

void QVPrintJob::dropPartialFile()
{
    if (!mPartial.isEmpty()) {
        QFile::remove(mPartial);
        mPartial.clear();
    } else if (!mTarget.isEmpty() && mStarted) {
        // Written in place, no hidden file could be made beside it: what
        // was written goes.
        QFile::remove(mTarget);
    }
}
