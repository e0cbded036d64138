/*
 * Reads what stands at a path, or behind an open descriptor, into a stamp of link details and file
 * identity, on Unix only; elsewhere a stamp keeps its defaults.
 */
#include "platform/QVFileStamp.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
void takeFile(QVFileStamp &stamp, const struct stat &info)
{
    stamp.reached = true;
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
}
#endif

} // namespace

QVFileStamp QVFileStamp::of(const QString &path)
{
    QVFileStamp stamp;
#ifdef Q_OS_UNIX
    if (path.isEmpty())
        return stamp;
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    // lstat describes the name itself, so a link is noticed before it is followed.
    if (::lstat(name.constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    if (S_ISLNK(info.st_mode)) {
        stamp.link = true;
        // Some file systems report size 0 for a link, hence the 4096. readlink writes no ending
        // NUL, so the returned length cuts the buffer.
        QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (length >= 0)
            stamp.linkTarget = QFile::decodeName(target.left(qsizetype(length)));
        // Refills info with the link's target. For a dangling link, exists and link stay true and
        // reached stays false.
        if (::stat(name.constData(), &info) != 0)
            return stamp;
    }
    takeFile(stamp, info);
#else
    Q_UNUSED(path);
#endif
    return stamp;
}

// Leaves exists, link and linkTarget alone; if fstat fails, nothing changes.
void QVFileStamp::setReachedFile(int descriptor)
{
#ifdef Q_OS_UNIX
    struct stat info{};
    if (::fstat(descriptor, &info) == 0)
        takeFile(*this, info);
#else
    Q_UNUSED(descriptor);
#endif
}
