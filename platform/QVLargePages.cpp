#include "platform/QVLargePages.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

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

void QVLargePages::giveBack(const void *buffer, std::size_t bytes) noexcept
{
#ifdef Q_OS_LINUX
    static const auto pageSize = std::uintptr_t(std::max(4096L, sysconf(_SC_PAGESIZE)));
    const std::uintptr_t from = (std::uintptr_t(buffer) + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t to = (std::uintptr_t(buffer) + bytes) & ~(pageSize - 1);
    if (buffer && to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED); // advice: failure changes nothing
#else
    Q_UNUSED(buffer);
    Q_UNUSED(bytes);
#endif
}

void QVLargePages::advise(void *buffer, std::size_t bytes)
{
    if (buffer && bytes >= kMinimumBytes)
        adviseLargePages(buffer, bytes);
}

namespace {

// The large rooms mapped on their own, by start, with their lengths. Never
// destroyed: rooms may be given back while the program ends.
struct LargeRooms
{
    std::mutex lock;
    std::unordered_map<void *, std::size_t> lengths;
};

LargeRooms &largeRooms()
{
    static auto *rooms = new LargeRooms;
    return *rooms;
}

// Whole large pages, starting on one, mapped apart from the allocator's
// heap so that they go back to the system as soon as they are given back
// (in the heap, a room freed among others may stay resident and add to the
// next one); fresh pages read as zeros. Nothing when none can be had.
void *mapLargeRoom(std::size_t bytes)
{
    const std::size_t rounded = (bytes + QVLargePages::kLargePageBytes - 1) / QVLargePages::kLargePageBytes *
                                QVLargePages::kLargePageBytes;
#ifdef Q_OS_LINUX
    // A large page more, so that the room can start on one; the rest is
    // given back at once.
    const std::size_t length = rounded + QVLargePages::kLargePageBytes;
    void *mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto base = std::uintptr_t(mapped);
    const std::uintptr_t start =
        (base + QVLargePages::kLargePageBytes - 1) & ~std::uintptr_t(QVLargePages::kLargePageBytes - 1);
    if (start > base)
        munmap(mapped, start - base);
    if (base + length > start + rounded)
        munmap(reinterpret_cast<void *>(start + rounded), base + length - start - rounded);
    void *room = reinterpret_cast<void *>(start);
    {
        LargeRooms &rooms = largeRooms();
        const std::lock_guard<std::mutex> locked(rooms.lock);
        rooms.lengths.emplace(room, rounded);
    }
#else
    void *room = std::aligned_alloc(QVLargePages::kLargePageBytes, rounded);
    if (!room)
        return nullptr;
#endif
    // A large page is resident whole once written: the last one is advised
    // only when little of it lies past `bytes` (a table of a million 4-byte
    // entries, 5% short of two large pages), else it is left to small pages.
    const std::size_t past = rounded - bytes;
    adviseLargePages(room, past * 8 <= bytes ? rounded : rounded - QVLargePages::kLargePageBytes);
    return room;
}

} // namespace

void *QVLargePages::allocate(std::size_t bytes)
{
    void *buffer =
        bytes >= kLargePageBytes ? mapLargeRoom(bytes) : std::malloc(std::max<std::size_t>(bytes, 1));
    if (!buffer)
        throw std::bad_alloc();
    return buffer;
}

std::size_t QVLargePages::mappedBytes()
{
    LargeRooms &rooms = largeRooms();
    const std::lock_guard<std::mutex> locked(rooms.lock);
    std::size_t bytes = 0;
    for (const auto &room : rooms.lengths)
        bytes += room.second;
    return bytes;
}

void QVLargePages::release(void *buffer) noexcept
{
#ifdef Q_OS_LINUX
    // Only a room starting on a large page may be a mapped one.
    if (buffer && std::uintptr_t(buffer) % kLargePageBytes == 0) {
        LargeRooms &rooms = largeRooms();
        std::size_t length = 0;
        {
            const std::lock_guard<std::mutex> locked(rooms.lock);
            const auto found = rooms.lengths.find(buffer);
            if (found != rooms.lengths.end()) {
                length = found->second;
                rooms.lengths.erase(found);
            }
        }
        if (length > 0) {
            munmap(buffer, length);
            return;
        }
    }
#endif
    std::free(buffer);
}
