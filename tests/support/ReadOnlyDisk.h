#pragma once
// A real read-only disk: a small disk in memory mounted on a folder of the
// test's own, filled by the test, then made read-only, so that the system
// itself refuses every write there as such a disk does. Only the superuser
// mounts one: elsewhere mounted() is false, reason() says why, and the test
// skips.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

class ReadOnlyDisk
{
public:
    ReadOnlyDisk()
    {
        if (::mount("tmpfs", QFile::encodeName(mFolder.path()).constData(), "tmpfs", 0, "size=4m") == 0)
            mMounted = true;
        else
            mReason = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ReadOnlyDisk()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mFolder.path()).constData(), MNT_DETACH);
    }
    ReadOnlyDisk(const ReadOnlyDisk &) = delete;
    ReadOnlyDisk &operator=(const ReadOnlyDisk &) = delete;

    bool mounted() const { return mMounted; }
    QString reason() const { return QStringLiteral("no disk could be mounted: ") + mReason; }
    QString filePath(const QString &name) const { return mFolder.filePath(name); }
    // From now on nothing is written there.
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(mFolder.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir mFolder;
    bool mMounted = false;
    QString mReason;
};
