#include "platform/QVLargePages.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Advises the whole pages of [buffer, buffer + bytes).
void adviseLargePages(void *buffer, std::size_t bytes)
{
#ifdef Q_OS_LINUX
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

} // namespace

void QVLargePages::advise(void *buffer, std::size_t bytes)
{
    if (buffer && bytes >= kMinimumBytes)
        adviseLargePages(buffer, bytes);
}

void *QVLargePages::allocate(std::size_t bytes)
{
    void *buffer = nullptr;
    if (bytes >= kLargePageBytes) {
        // Whole large pages: a size that is a multiple of the alignment, as
        // aligned_alloc wants.
        const std::size_t rounded = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
        buffer = std::aligned_alloc(kLargePageBytes, rounded);
        // A large page is resident whole once written: the last one is
        // advised only when little of it lies past `bytes` (a table of a
        // million 4-byte entries, 5% short of two large pages), else it is
        // left to small pages.
        const std::size_t past = rounded - bytes;
        if (buffer)
            adviseLargePages(buffer, past * 8 <= bytes ? rounded : rounded - kLargePageBytes);
    } else {
        buffer = std::malloc(std::max<std::size_t>(bytes, 1));
    }
    if (!buffer)
        throw std::bad_alloc();
    return buffer;
}

void QVLargePages::release(void *buffer) noexcept
{
    std::free(buffer);
}
