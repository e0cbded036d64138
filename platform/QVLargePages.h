#pragma once
// Advice to the system that a large buffer, not yet written, may be backed
// by large pages. Where the first write to each small page is costly (as
// on virtual machines), a pass filling a buffer of many megabytes spends
// most of its time faulting its pages in; large pages spare nearly all of
// that. Buffers under a few megabytes are left alone; elsewhere than
// Linux, nothing is done. The contents are unaffected either way.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace QVLargePages {

// The smallest buffer worth the advice.
constexpr std::size_t kMinimumBytes = std::size_t(4) << 20;

// The size of a large page, as buffers are aligned for them.
constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;

void advise(void *buffer, std::size_t bytes);

// Room for `bytes`, not cleared. From a large page's size on, the room
// starts on a large page and its large pages are advised: advice on room
// that merely lies among small pages covers only the large pages wholly
// inside it, and the first write to each small page around them stays
// costly. Given back with release(). Throws std::bad_alloc.
void *allocate(std::size_t bytes);
void release(void *buffer) noexcept;

// Tells the system that the whole pages of [buffer, buffer + bytes) will not
// be read again: their memory is given back at once (on Linux; elsewhere
// nothing is done). Were they read again, they would read as zeros: for a
// buffer that its one owner reads no more there but still holds.
void giveBack(const void *buffer, std::size_t bytes) noexcept;

// The bytes of the rooms mapped apart and not yet given back: the
// allocator's own figures do not see them.
std::size_t mappedBytes();

// Containers of large arrays allocate through this, so that their buffers
// are advised from the start (a buffer advised once written is already made
// of small pages).
template <typename T> struct Allocator
{
    using value_type = T;

    Allocator() = default;
    template <typename U> Allocator(const Allocator<U> &) noexcept {}

    T *allocate(std::size_t n) { return static_cast<T *>(QVLargePages::allocate(n * sizeof(T))); }
    void deallocate(T *buffer, std::size_t) noexcept { release(buffer); }

    // Elements made without a value are left as the room holds them (a
    // large room, fresh from the system, is not touched): a buffer sized to
    // be written in slices side by side then has its pages first written,
    // and faulted in, by the threads that fill it, not all by the one that
    // sized it. Its owner writes each such element before reading it.
    template <typename U> void construct(U *place) noexcept { ::new (static_cast<void *>(place)) U; }
    template <typename U, typename... Arguments> void construct(U *place, Arguments &&...arguments)
    {
        ::new (static_cast<void *>(place)) U(std::forward<Arguments>(arguments)...);
    }

    template <typename U> bool operator==(const Allocator<U> &) const noexcept { return true; }
};

template <typename T> using Vector = std::vector<T, Allocator<T>>;

} // namespace QVLargePages
