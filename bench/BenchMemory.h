#pragma once
// The process's memory as the kernel counts it, read from /proc/self/status,
// and as the allocator counts what the program holds.

#include "platform/QVLargePages.h"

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

// The bytes the program holds, in kilobytes: the allocator's blocks in use
// in every arena, those it mapped apart, and the large rooms mapped on
// their own. Room freed but kept by the allocator (which the resident size
// counts until it is given back) is not counted, nor is room reserved but
// never touched.
inline double heldKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + QVLargePages::mappedBytes()) / 1024.0;
}

// The resident size once the allocator gave back what it holds free.
inline double trimmedResidentKilobytes()
{
    malloc_trim(0);
    return processStatusKilobytes("VmRSS:");
}
