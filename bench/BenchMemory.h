#pragma once
// The process's memory as the kernel counts it, read from /proc/self/status.

#include <QByteArray>
#include <QFile>
#include <QString>

// A field of /proc/self/status given in kilobytes ("VmRSS:", "VmHWM:"); 0
// when it cannot be read.
inline double processStatusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    return 0;
}
