#include "io/QVExportFile.h"

#include <algorithm>

QVExportFile::QVExportFile(const QString &path, QVProgress *progress, qint64 rows)
    : mProgress(progress), mFile(path), mTaken(progress, rows), mPaced(mFile, progress, &mTaken)
{
    if (mProgress)
        mProgress->setTotal(2 * rows + 1);
}

bool QVExportFile::open(QVError *error)
{
    if (mFile.open(QIODevice::WriteOnly))
        return true;
    *error = mFile.failure();
    return false;
}

bool QVExportFile::finish(bool written, bool *cancelled, QVError *error)
{
    if (written && !QVProgress::isCancelled(mProgress)) {
        // The bytes the disk took while the rows were written fill their
        // share at once; the rest as it takes them.
        mTaken.setTotal(std::max<qint64>(1, mPaced.written()));
        if (const QString refused = mPaced.settle(); !refused.isEmpty()) {
            mFile.cancelWriting();
            *error = QVSaveFile::unwritable(mFile.fileName(), refused);
            return false;
        }
    }
    *cancelled = QVProgress::isCancelled(mProgress);
    if (*cancelled) {
        mFile.cancelWriting();
        return false;
    }
    if (!written || !mFile.commit()) {
        *error = mFile.failure();
        return false;
    }
    // The bar is full once the file is in its place.
    if (mProgress && mProgress->completed() < mProgress->total())
        mProgress->advance(mProgress->total() - mProgress->completed());
    return true;
}
