#pragma once
// A disk with no room left, for a moment (the system's own refusal): while `write` runs, every file the
// process writes is limited to no bytes, so that writes fail as they do on
// a full disk (for any user, the superuser too) and nothing else changes.
// Nothing may be printed meanwhile: the test's own output is a file too.

#include "platform/QVSaveFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>

// The same with files of at most `bytes` bytes: small files are written
// whole, larger ones refused past that size.
template <typename Write> void withFilesOfAtMost(rlim_t bytes, Write write)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    write();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
}

template <typename Write> void onAFullDisk(Write write)
{
    withFilesOfAtMost(0, write);
}

// While it lives, the program's own writers find the disk full once they
// have written `bytes` more bytes in all (0: full at once).
class SpaceLeft
{
public:
    explicit SpaceLeft(qint64 bytes) { QVSaveFile::setSpaceLeftForTesting(bytes); }
    ~SpaceLeft() { QVSaveFile::setSpaceLeftForTesting(-1); }
    SpaceLeft(const SpaceLeft &) = delete;
    SpaceLeft &operator=(const SpaceLeft &) = delete;
};

// While it lives, the program's own writers can make no file in `folder`,
// as on a read-only disk.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder) { QVSaveFile::setReadOnlyFolderForTesting(folder); }
    ~ReadOnlyFolder() { QVSaveFile::setReadOnlyFolderForTesting({}); }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
};

// What the tests of a failing write look at: a file's bytes to the byte,
// and everything a folder holds, hidden files included.
namespace FullDisk {

using TestFiles::bytesOf;

// Writes the file plainly, as the test's fixture (its folder made first).
inline bool put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The reason of a disk that cannot be written.
inline QString readOnlyReason()
{
    return QVSaveFile::systemReasonOf(EROFS);
}

// Runs `run` while the program's writers find the disk full after `room`
// more bytes (`full`), or else find `folder` read-only.
template <typename Run> void whileRefused(bool full, qint64 room, const QString &folder, Run run)
{
    if (full) {
        const SpaceLeft space(room);
        run();
    } else {
        const ReadOnlyFolder readOnly(folder);
        run();
    }
}

// The reason told of a full disk, or of a read-only folder.
inline QString reasonOf(bool full)
{
    return full ? QVSaveFile::noSpaceReason() : readOnlyReason();
}

} // namespace FullDisk
