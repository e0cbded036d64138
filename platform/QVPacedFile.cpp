#include "platform/QVPacedFile.h"

#include "platform/QVProgress.h"
#include "platform/QVSaveFile.h"

#include <QFileDevice>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// What is written before it is sent to the disk as one stretch.
constexpr qint64 kStretch = 8 << 20;
// What the disk takes between two words to the bar, and between two looks
// at Cancel, while the job waits for it.
constexpr qint64 kPiece = 1 << 20;

} // namespace

QVPacedFile::QVPacedFile(QFileDevice &file, QVProgress *job, QVProgress *taken)
    : mFile(file), mJob(job), mTaken(taken ? taken : job)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QString QVPacedFile::settle()
{
#ifdef Q_OS_UNIX
    const int fd = mFile.handle();
    if (fd < 0)
        return {};
#ifdef Q_OS_LINUX
    if (mPending > 0)
        ::sync_file_range(fd, mStarted, mPending, SYNC_FILE_RANGE_WRITE);
    waitFor(mWaitLength > 0 ? mWaitStart : mStarted, mStarted + mPending);
    mStarted += mPending;
    mPending = 0;
    mWaitLength = 0;
#endif
    if (mError == 0 && !QVProgress::isCancelled(mJob))
        mError = syncHearingCancel(fd);
    return mError != 0 ? QVSaveFile::systemReasonOf(mError) : QString();
#else
    return {};
#endif
}

qint64 QVPacedFile::writeData(const char *data, qint64 length)
{
    const qint64 written = mFile.write(data, length);
    if (written < 0) {
        setErrorString(mFile.errorString());
        return -1;
    }
    mWritten += written;
    pace(written);
    return written;
}

void QVPacedFile::pace(qint64 written)
{
    mPending += written;
#ifdef Q_OS_LINUX
    const int fd = mFile.handle();
    if (fd < 0 || mPending < kStretch)
        return;
    ::sync_file_range(fd, mStarted, mPending, SYNC_FILE_RANGE_WRITE);
    if (mWaitLength > 0)
        waitFor(mWaitStart, mWaitStart + mWaitLength);
    mWaitStart = mStarted;
    mWaitLength = mPending;
    mStarted += mPending;
    mPending = 0;
#endif
}

// Waits for the bytes from `from` to `to` to reach the disk, a piece at a
// time, each told to the bar; stops at a cancel (the writing then stops at
// its next piece) or at the disk's first refusal, which the writer then
// tells (a wait that fails has taken the error from the final sync, which
// would no longer see it).
void QVPacedFile::waitFor(qint64 from, qint64 to)
{
#ifdef Q_OS_LINUX
    for (qint64 at = from; at < to && mError == 0 && !QVProgress::isCancelled(mJob); at += kPiece) {
        const qint64 piece = std::min(kPiece, to - at);
        if (::sync_file_range(mFile.handle(), at, piece,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
            mError = errno;
            return;
        }
        if (mTaken)
            mTaken->advance(piece);
    }
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

// The file's sync, which some disks take long over and no piece of which
// can be waited for alone, runs on a thread of its own while the job waits
// for it, a moment at a time, hearing Cancel between two: cancelled, the
// job no longer waits, and the sync ends on its own with the file it holds
// (whose name the writer then takes away). The system's error, or 0 (also
// when cancelled).
int QVPacedFile::syncHearingCancel(int fd)
{
#ifdef Q_OS_UNIX
    struct Sync
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        int error = 0;
    };
    const int held = mJob ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    auto sync = std::make_shared<Sync>();
    const auto run = [sync, held] {
        const int error = ::fsync(held) != 0 && errno != EINVAL ? errno : 0;
        ::close(held);
        std::lock_guard lock(sync->mutex);
        sync->error = error;
        sync->done = true;
        sync->ended.notify_all();
    };
    // Without a thread free for it (or a file to hold), the sync is waited
    // for here.
    QThreadPool *pool = QThreadPool::globalInstance();
    if (held < 0 || !pool || !pool->tryStart(run)) {
        if (held >= 0)
            ::close(held);
        return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    }
    std::unique_lock lock(sync->mutex);
    while (!sync->ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return sync->done; }))
        if (QVProgress::isCancelled(mJob))
            return 0;
    return sync->error;
#else
    Q_UNUSED(fd);
    return 0;
#endif
}
