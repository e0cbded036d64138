#pragma once
// What a file holds, to compare with what stood there before a command.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace TestFiles {

// The file's bytes, or none when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TestFiles
