#pragma once
// Work cut into more chunks than it has threads, the threads taking the next
// chunk left as each finishes theirs. On a machine busy with other work, a
// thread the system leaves waiting holds back only its own chunk: the others
// take the rest, where pieces fixed a thread each would all wait on the
// slowest.

#include "platform/QVParallel.h"

#include <algorithm>
#include <atomic>
#include <functional>

class QVChunkQueue
{
public:
    // Chunks per thread: enough that a late thread's chunk is a small part
    // of the whole, few enough that each is still worth its own setting up.
    static constexpr int kChunksPerThread = 4;

    // The chunks worth making for `threads` threads of a job of `size`
    // units, each at least `least` units (one thread: one chunk).
    static int chunksFor(int threads, quint64 size, quint64 least)
    {
        if (threads <= 1)
            return 1;
        const quint64 most = std::max<quint64>(1, size / std::max<quint64>(1, least));
        return int(std::clamp<quint64>(most, quint64(threads), quint64(threads) * kChunksPerThread));
    }

    // Runs work(0) .. work(chunks - 1) on at most `threads` threads side by
    // side, and returns once all have run.
    static void forEach(int threads, int chunks, const std::function<void(int)> &work)
    {
        std::atomic<int> next{0};
        QVParallel::forEach(std::clamp(threads, 1, std::max(1, chunks)), [&](int) {
            for (int k = next++; k < chunks; k = next++)
                work(k);
        });
    }
};
