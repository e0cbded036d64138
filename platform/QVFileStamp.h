#pragma once
// What stands at a path, as a save that must not replace another's work
// compares it: whether the name is a link and where it leads, and the file
// it reaches, told by its identity (device and inode: a save that puts a
// new file in place makes a new inode, even within the clock's resolution),
// its size and its time of change. Two stamps equal: nothing has been
// written or replaced at the path in between.

#include <QString>
#include <QtGlobal>

struct QVFileStamp
{
    bool exists = false;  // anything at the path, a link that leads nowhere too
    bool link = false;    // the name itself is a link
    QString linkTarget;   // where the link leads, as it is written
    bool reached = false; // the file the path leads to (itself when no link) exists
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const QVFileStamp &) const = default;

    static QVFileStamp of(const QString &path);
    // The file `descriptor` is open on, as it will stand wherever it is put
    // (a rename keeps all a stamp reads of the file).
    void setReachedFile(int descriptor);
};
