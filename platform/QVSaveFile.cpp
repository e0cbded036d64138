#include "platform/QVSaveFile.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

std::atomic<qint64> gSpaceLeft{-1};

QString &readOnlyFolder()
{
    static QString folder;
    return folder;
}

// How many of `wanted` bytes the disk takes under a test's limit: all of
// them without one.
qint64 takeSpace(qint64 wanted)
{
    qint64 left = gSpaceLeft.load();
    for (;;) {
        if (left < 0)
            return wanted;
        const qint64 taken = std::min(left, wanted);
        if (gSpaceLeft.compare_exchange_weak(left, left - taken))
            return taken;
    }
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

QVSaveFile::QVSaveFile(const QString &path) : QSaveFile(path) {}

// QSaveFile removes the temporary file of a write never committed.
QVSaveFile::~QVSaveFile() = default;

bool QVSaveFile::open(OpenMode mode)
{
    mReason.clear();
    mFailed = false;
    const QString &refused = readOnlyFolder();
    const QString folder = QFileInfo(fileName()).absolutePath();
    if (!refused.isEmpty() && (folder == refused || folder.startsWith(refused + u'/')))
        return failed(systemReason(EROFS));
    if (!QSaveFile::open(mode | Unbuffered))
        return failed(errorString());
    return true;
}

qint64 QVSaveFile::writeData(const char *data, qint64 length)
{
    if (mFailed)
        return -1;
    const qint64 room = takeSpace(length);
    const qint64 written = room > 0 ? QSaveFile::writeData(data, room) : 0;
    if (written < 0) {
        failed(errorString());
        return -1;
    }
    if (room < length) {
        failed(noSpaceReason());
        return written > 0 ? written : -1;
    }
    if (written < room)
        failed(QFileDevice::error() == NoError ? noSpaceReason() : errorString());
    return written;
}

bool QVSaveFile::commit()
{
    if (!isOpen())
        return mFailed ? false : failed(errorString());
    if (mFailed) {
        cancelWriting();
        QSaveFile::commit();
        return false;
    }
#ifdef Q_OS_UNIX
    // The toolkit's own sync does not say when it fails.
    if (::fsync(handle()) != 0 && errno != EINVAL) {
        const QString reason = systemReason(errno);
        cancelWriting();
        QSaveFile::commit();
        return failed(reason);
    }
#endif
    if (!QSaveFile::commit())
        return failed(errorString());
    return true;
}

bool QVSaveFile::failed(const QString &reason)
{
    mFailed = true;
    if (mReason.isEmpty())
        mReason = reason;
    return false;
}

QVError QVSaveFile::failure() const
{
    return unwritable(fileName(), mReason);
}

QVError QVSaveFile::unwritable(const QString &path, const QString &reason)
{
    QVariantMap info{{gQVFilePathKey, path}};
    if (!reason.isEmpty())
        info.insert(gQVReasonKey, reason);
    return QVError(QVError::FileUnwritableError, info);
}

bool QVSaveFile::writeFile(const QString &path, const QByteArray &bytes, QVError *error)
{
    QVSaveFile file(path);
    if (file.open(WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.failure();
    return false;
}

void QVSaveFile::setSpaceLeftForTesting(qint64 bytes)
{
    gSpaceLeft.store(bytes < 0 ? -1 : bytes);
}

void QVSaveFile::setReadOnlyFolderForTesting(const QString &folder)
{
    readOnlyFolder() = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}

QString QVSaveFile::noSpaceReason()
{
    return systemReason(ENOSPC);
}
