#pragma once
// The process's memory as the kernel counts it, read from /proc/self/status.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <malloc.h>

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

// How many megabytes the process's peak resident memory rose above what was
// resident while `work` ran: the kernel's high-water mark is reset first,
// and memory the allocator kept from earlier work is given back, so that
// what was freed before is not counted as resident. -1 when the peak
// cannot be reset.
inline double processPeakGrowthMegabytes(const std::function<void()> &work)
{
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    const double before = processStatusKilobytes("VmRSS:");
    work();
    return (processStatusKilobytes("VmHWM:") - before) / 1024.0;
}
