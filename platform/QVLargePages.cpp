#include "platform/QVLargePages.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

void QVLargePages::advise(void *buffer, std::size_t bytes)
{
#ifdef Q_OS_LINUX
    if (!buffer || bytes < kMinimumBytes)
        return;
    static const auto pageSize = std::uintptr_t(std::max(4096L, sysconf(_SC_PAGESIZE)));
    // Only the whole pages inside the buffer: the advice covers pages.
    const std::uintptr_t from = (std::uintptr_t(buffer) + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t to = (std::uintptr_t(buffer) + bytes) & ~(pageSize - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE); // advice: failure changes nothing
#else
    Q_UNUSED(buffer);
    Q_UNUSED(bytes);
#endif
}
