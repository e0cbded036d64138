/*
 * Runs makers and one user of numbered pieces over state shared under a single mutex. Makers take
 * the next number, make the piece unlocked and mark it ready; the user waits for piece k, uses it
 * unlocked and moves the window on. Each change wakes all the waiting threads, and a failure on
 * either side sets `stopped`, which ends both.
 */
#include "io/QVOrderedPieces.h"

#include "platform/QVParallel.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

bool QVOrderedPieces::run(int count, int threads, int ahead,
                          const std::function<bool(int, QByteArray &)> &make,
                          const std::function<bool(int, QByteArray &)> &use)
{
    if (count <= 0)
        return true;
    // The count is at least 1 here, as the clamp needs.
    threads = std::clamp(threads, 1, count);
    // With a shorter window some threads would never have a piece to make.
    ahead = std::max(ahead, threads);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<QByteArray> made(static_cast<size_t>(count));
    std::vector<char> ready(static_cast<size_t>(count), 0);
    // Pieces used are handed back empty, their room kept, to be made again:
    // fresh room costs the system a cleared page at its first write.
    std::vector<QByteArray> spare;
    int nextToMake = 0;
    int nextToUse = 0;
    bool stopped = false;

    const auto makePieces = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            // With `ahead` 4 and `nextToUse` 2, piece 5 may begin, but piece 6 waits until piece 2
            // is used.
            changed.wait(lock,
                         [&] { return stopped || nextToMake >= count || nextToMake < nextToUse + ahead; });
            if (stopped || nextToMake >= count)
                return;
            const int k = nextToMake++;
            QByteArray bytes;
            if (!spare.empty()) {
                bytes = std::move(spare.back());
                spare.pop_back();
            }
            lock.unlock();
            const bool ok = make(k, bytes);
            lock.lock();
            if (ok) {
                made[size_t(k)] = std::move(bytes);
                ready[size_t(k)] = 1;
            } else {
                stopped = true;
            }
            changed.notify_all();
        }
    };
    const auto usePieces = [&] {
        for (int k = 0; k < count; ++k) {
            QByteArray bytes;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopped || ready[size_t(k)]; });
                // Tested before the piece is taken, so a failed make ends the use even when piece
                // k is ready.
                if (stopped)
                    return false;
                bytes = std::move(made[size_t(k)]);
            }
            const bool ok = use(k, bytes);
            bytes.truncate(0);
            std::lock_guard lock(mutex);
            if (!bytes.isDetached() || spare.size() >= size_t(ahead))
                bytes = QByteArray();
            else
                spare.push_back(std::move(bytes));
            // Moved only after the use, so the piece being used still counts in the window.
            nextToUse = k + 1;
            if (!ok)
                stopped = true;
            changed.notify_all();
            if (!ok)
                return false;
        }
        return true;
    };
    bool allUsed = false;
    // Index 0 uses and the others make; they must run at the same time, as each side waits for the
    // other.
    QVParallel::forEach(threads + 1, [&](int t) {
        if (t > 0) {
            makePieces();
            return;
        }
        allUsed = usePieces();
        // Makers waiting for room see that no more is wanted.
        std::lock_guard lock(mutex);
        stopped = true;
        changed.notify_all();
    });
    return allUsed;
}
