#include "designs/QVPrintJob.h"

#include "designs/QVPrintFile.h"
#include "platform/QVSaveFile.h"

#include <QPrinter>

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
    mFile = std::make_unique<QVPrintFile>(*mPrinter);
    if (mFile->ready() && mPainter.begin(mPrinter.get()))
        return true;
    mFailed = true;
    mEnded = true;
    endPainter();
    // A hidden file that cannot be made says why; an engine that cannot
    // open it says nothing more.
    if (mFile->intoFile())
        mFailure = mFile->ready() ? QVSaveFile::unwritable(mFile->target(), QString()) : mFile->failure();
    mFile->drop();
    return false;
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

// Ends the painter; false when the engine said it failed.
bool QVPrintJob::endPainter()
{
    if (mPainter.isActive() && !mPainter.end())
        return false;
    return mPrinter->printerState() != QPrinter::Error;
}

bool QVPrintJob::finish()
{
    if (mEnded)
        return false;
    mEnded = true;
    // A page the engine refused fails the run as much as an engine that
    // could not end: into a file, either leaves it cut short.
    const bool ended = endPainter() && !mFailed && atEnd();
    if (!mFile->finish(ended)) {
        mFailed = true;
        mFailure = mFile->failure();
        return false;
    }
    return ended;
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
    if (mFile)
        mFile->drop();
}
