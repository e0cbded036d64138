#include "platform/QVSaveFile.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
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

// The system's reason for a failed file operation, in the program's
// language for the common ones (the system's own words follow the
// system's language, which need not be the program's), else as the system
// says it. A refused permission reads as a refused write where the
// operation is known to write.
QString systemReason(int code, bool writing = true)
{
    const char *key = nullptr;
    switch (code) {
    case EISDIR:
        key = "QVError_Reason_Is_Folder";
        break;
    case ENOTDIR:
        key = "QVError_Reason_Not_Folder";
        break;
    case ENOENT:
        key = "QVError_Reason_Not_Found";
        break;
    case EEXIST:
        key = "QVError_Reason_Exists";
        break;
    case ENOSPC:
        key = "QVError_Reason_No_Space";
        break;
#ifdef EDQUOT
    case EDQUOT:
        key = "QVError_Reason_Quota";
        break;
#endif
    case EROFS:
        key = "QVError_Reason_Read_Only";
        break;
    case EACCES:
    case EPERM:
        key = writing ? "QVError_Reason_Permission" : "QVError_Reason_Denied";
        break;
    case EFBIG:
        key = "QVError_Reason_Too_Large";
        break;
    case EIO:
        key = "QVError_Reason_Input_Output";
        break;
    default:
        break;
    }
    const QString system = QString::fromLocal8Bit(std::strerror(code));
    return key ? QVLocalizedString(QString::fromLatin1(key), system) : system;
}

// Files in the test's read-only folder, or below it, cannot be made.
bool inReadOnlyFolder(const QString &path)
{
    const QString &refused = readOnlyFolder();
    const QString folder = QFileInfo(path).absolutePath();
    return !refused.isEmpty() && (folder == refused || folder.startsWith(refused + u'/'));
}

// What a new file of the person's may be: readable and writable as the
// process's file mode mask allows, as the system gives a file it creates.
QFileDevice::Permissions newFilePermissions()
{
#ifdef Q_OS_UNIX
    static const mode_t mask = [] {
        const mode_t current = ::umask(022);
        ::umask(current);
        return current;
    }();
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    if (mode & S_IRUSR)
        permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        permissions |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        permissions |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        permissions |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        permissions |= QFileDevice::WriteOther;
    return permissions;
#else
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
#endif
}

// Where writing `path` puts its bytes: where a link leads (the link is
// kept, as the person made it), else the path itself; with
// `replacingLink`, the path itself whatever it is. A link that leads to
// nothing, or only to links, leads nowhere: the place it names comes back
// as `dangling`, and no file is to be made there.
struct Destination
{
    QString path;
    QString dangling;
};

Destination destinationOf(const QString &path, bool replacingLink = false)
{
    QFileInfo info(path);
    if (replacingLink || !info.isSymLink())
        return {info.absoluteFilePath(), {}};
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) {
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            break;
        info.setFile(target);
    }
    if (info.isSymLink() || !info.exists())
        return {{}, info.absoluteFilePath()};
    return {info.absoluteFilePath(), {}};
}

// Why the system would refuse to write the file that is there (its code),
// or 0.
int writeRefusal(const QFileInfo &file)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(file.absoluteFilePath()).constData(), W_OK) == 0 ? 0 : errno;
#else
    return file.isWritable() ? 0 : EACCES;
#endif
}

// The lock the program's instances take beside a file while each checks
// that the file is still the one it expects and puts its own in its place.
QString lockPathBeside(const QString &path)
{
    const QFileInfo target(path);
    return target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                         QStringLiteral(".qv-lock"));
}

// How long a save waits for another instance's check and rename of the same
// file, which take a moment.
constexpr int kLockWaitMs = 10000;

// A new, empty, hidden file beside `path` named by the program's own
// pattern; empty with the reason when the folder takes none.
QString makeScratchBeside(const QString &path, QString *reason)
{
    const QFileInfo target(path);
    QTemporaryFile scratch(
        target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".qv-XXXXXX")));
    scratch.setAutoRemove(false);
    if (!scratch.open()) {
        if (reason)
            *reason = QVSaveFile::reasonInProgramLanguage(scratch.errorString());
        return {};
    }
    return scratch.fileName();
}

// The permissions, sync already done, and the one step that replaces the
// old file whole; the reason when it fails (the scratch file then removed).
// The new file takes the old one's mode exactly, a read-only mark and the
// set-id bits too, and its owner and group where the system lets the
// program give them (as the superuser it would otherwise take the file
// from its owner).
QString renameIntoPlace(const QString &scratch, const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray made = QFile::encodeName(scratch);
    struct stat former{};
    if (::stat(QFile::encodeName(path).constData(), &former) == 0) {
        // The owner first: a change of owner clears set-id bits.
        const bool owned = ::chown(made.constData(), former.st_uid, former.st_gid) == 0 ||
                           ::chown(made.constData(), uid_t(-1), former.st_gid) == 0;
        Q_UNUSED(owned);
        const bool moded = ::chmod(made.constData(), former.st_mode & 07777) == 0;
        Q_UNUSED(moded);
    } else {
        QFile::setPermissions(scratch, newFilePermissions());
    }
#else
    const QFileDevice::Permissions permissions =
        QFileInfo::exists(path) ? QFile::permissions(path) : newFilePermissions();
    if (permissions)
        QFile::setPermissions(scratch, permissions);
#endif
    std::error_code renamed;
    std::filesystem::rename(QFile::encodeName(scratch).toStdString(), QFile::encodeName(path).toStdString(),
                            renamed);
    if (renamed) {
        QFile::remove(scratch);
        return QString::fromLocal8Bit(renamed.message());
    }
    return {};
}

// Closes `fd` away from the caller. The last close of a file that no name
// leads to any more frees its bytes on the disk, which for a large file
// takes a long moment (and waits for those still on their way there): the
// save that let it go has no need to wait for it.
void closeInBackground(int fd)
{
#ifdef Q_OS_UNIX
    if (fd < 0)
        return;
    // Once the program's pool has gone (a file written as the program
    // ends), here.
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->start([fd] { ::close(fd); });
    else
        ::close(fd);
#else
    Q_UNUSED(fd);
#endif
}

// The file at `path`, held (not read) so that taking its name away does not
// free its bytes then and there; -1 where there is none or nothing holds it.
int holdFormerFile(const QString &path)
{
#if defined(Q_OS_LINUX) && defined(O_PATH)
    return ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
#else
    Q_UNUSED(path);
    return -1;
#endif
}

} // namespace

QVSaveFile::QVSaveFile(const QString &path) : mTarget(path) {}

QVSaveFile::~QVSaveFile()
{
    dropScratch();
}

void QVSaveFile::dropScratch()
{
#ifdef Q_OS_UNIX
    // Its name goes while it is still open, which is quick: nothing is left
    // beside the file from then on, and its bytes go with the last close.
    if (isOpen() && !mScratch.isEmpty()) {
        const int kept = ::fcntl(handle(), F_DUPFD_CLOEXEC, 0);
        close();
        removeScratch();
        closeInBackground(kept);
        return;
    }
#endif
    if (isOpen())
        close();
    removeScratch();
}

void QVSaveFile::removeScratch()
{
    if (!mScratch.isEmpty())
        QFile::remove(mScratch);
    mScratch.clear();
}

QString QVSaveFile::scratchNamePattern(const QString &fileName)
{
    return QStringLiteral("^\\.%1\\.qv-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(fileName));
}

bool QVSaveFile::open(OpenMode mode)
{
    mReason.clear();
    mFailed = false;
    if (isOpen())
        close();
    removeScratch();
    mChangedMeanwhile = false;
    mSaved = {};
    if (inReadOnlyFolder(mTarget))
        return failed(systemReason(EROFS));
    const Destination destination = destinationOf(mTarget, mReplacingLink);
    if (destination.path.isEmpty())
        return failed(danglingLinkReason(destination.dangling));
    mFinal = destination.path;
    const QFileInfo existing(mFinal);
    // A link replaced is no file of the person's to check.
    if (!(mReplacingLink && existing.isSymLink())) {
        if (existing.isDir())
            return failed(systemReason(EISDIR));
        // A file the person may not write is not replaced behind their
        // back; the system says why (a read-only disk is no refused right).
        if (existing.exists())
            if (const int refused = writeRefusal(existing))
                return failed(systemReason(refused));
    }
    QString reason;
    mScratch = makeScratchBeside(mFinal, &reason);
    if (mScratch.isEmpty())
        return failed(reason);
    setFileName(mScratch);
    if (!QFile::open((mode & ~(Append | ReadOnly | NewOnly | ExistingOnly)) | WriteOnly | Truncate | Unbuffered)) {
        const QString why = errorString();
        removeScratch();
        return failed(why);
    }
    return true;
}

qint64 QVSaveFile::writeData(const char *data, qint64 length)
{
    if (mFailed)
        return -1;
    const qint64 room = takeSpace(length);
    errno = 0;
    const qint64 written = room > 0 ? QFile::writeData(data, room) : 0;
    if (written < 0) {
        failed(errno != 0 ? systemReason(errno) : errorString());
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

void QVSaveFile::cancelWriting()
{
    if (isOpen())
        failed(QString());
}

bool QVSaveFile::commit()
{
    if (!isOpen()) {
        removeScratch();
        return mFailed ? false : failed(errorString());
    }
    if (mFailed) {
        dropScratch();
        return false;
    }
    // The file as it will stand in its place: a rename keeps what a stamp
    // reads of it.
    QVFileStamp written;
#ifdef Q_OS_UNIX
    // Closing does not tell whether the bytes reached the disk.
    if (::fsync(handle()) != 0 && errno != EINVAL) {
        const QString reason = systemReason(errno);
        dropScratch();
        return failed(reason);
    }
    written.setReachedFile(handle());
#endif
    close();
    if (QFileDevice::error() != NoError) {
        const QString reason = errorString();
        removeScratch();
        return failed(reason);
    }
    const QString scratch = std::exchange(mScratch, QString());
    // Another instance saving the same file checks and renames under the
    // same lock: the one that comes second finds the first one's file.
    QLockFile lock(lockPathBeside(mFinal));
    if (mExpected) {
        const bool locked = lock.tryLock(kLockWaitMs);
        const QVFileStamp now = QVFileStamp::of(mTarget);
        if (!locked || (now.exists && !(now == *mExpected))) {
            QFile::remove(scratch);
            mChangedMeanwhile = true;
            return failed(QString());
        }
    }
    // The old file's bytes are freed once the rename has taken its name,
    // away from this save, which is done once the new file is in place.
    const int former = holdFormerFile(mFinal);
    const QString reason = renameIntoPlace(scratch, mFinal);
    closeInBackground(former);
    if (!reason.isEmpty())
        return failed(reason);
    mSaved = QVFileStamp::of(mTarget);
    mSaved.reached = written.reached;
    mSaved.size = written.size;
    mSaved.modified = written.modified;
    mSaved.device = written.device;
    mSaved.inode = written.inode;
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
    return unwritable(mTarget, mReason);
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

QString QVSaveFile::systemReasonOf(int code)
{
    return systemReason(code);
}

QString QVSaveFile::reasonInProgramLanguage(const QString &said)
{
    // The toolkit words a failed open, read or write as the system does.
    static const int known[] = {
        EISDIR, ENOTDIR, ENOENT, EEXIST, EACCES, EPERM, ENOSPC, EROFS, EFBIG, EIO,
#ifdef EDQUOT
        EDQUOT,
#endif
    };
    if (said.isEmpty())
        return said;
    // The toolkit's own words for a folder opened as a file.
    if (said.compare(QLatin1String("file to open is a directory"), Qt::CaseInsensitive) == 0)
        return systemReason(EISDIR, false);
    for (const int code : known)
        if (said.compare(QString::fromLocal8Bit(std::strerror(code)), Qt::CaseInsensitive) == 0)
            return systemReason(code, false);
    return said;
}

QString QVSaveFile::noSpaceReason()
{
    return systemReason(ENOSPC);
}

QString QVSaveFile::danglingLinkReason(const QString &target)
{
    return qvFormat(QVLocalizedString(QStringLiteral("QVError_Reason_Dangling_Link")), {target});
}

QString QVSaveFile::scratchFileBeside(const QString &path, QString *reason)
{
    if (inReadOnlyFolder(path)) {
        if (reason)
            *reason = systemReason(EROFS);
        return {};
    }
    // Beside the file it will replace, on the same disk.
    const Destination destination = destinationOf(path);
    if (destination.path.isEmpty()) {
        if (reason)
            *reason = danglingLinkReason(destination.dangling);
        return {};
    }
    return makeScratchBeside(destination.path, reason);
}

bool QVSaveFile::putInPlace(const QString &scratch, const QString &path, QVError *error)
{
    const auto fail = [&](const QString &reason) {
        QFile::remove(scratch);
        if (error)
            *error = unwritable(path, reason);
        return false;
    };
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Under a test's limit the disk has taken the engine's bytes only as
    // far as the space went.
    if (const QString refused = refusalForTesting(path, file.size()); !refused.isEmpty())
        return fail(refused);
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return fail(systemReason(errno));
#endif
    file.close();
    const Destination destination = destinationOf(path);
    if (destination.path.isEmpty())
        return fail(danglingLinkReason(destination.dangling));
    const QString reason = renameIntoPlace(scratch, destination.path);
    if (!reason.isEmpty()) {
        if (error)
            *error = unwritable(path, reason);
        return false;
    }
    return true;
}

QString QVSaveFile::refusalForTesting(const QString &path, qint64 size)
{
    if (inReadOnlyFolder(path))
        return systemReason(EROFS);
    if (takeSpace(size) < size)
        return noSpaceReason();
    return {};
}
