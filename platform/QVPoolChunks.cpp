#include "platform/QVPoolChunks.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

int QVPoolChunks::helpersFor(int most)
{
    return std::clamp(QThread::idealThreadCount() - 1, 0, std::max(0, most));
}

void QVPoolChunks::run(int count, int helpers, const std::function<void(int)> &work)
{
    struct Shared
    {
        std::atomic<int> next{0};
        QSemaphore finished;
    };
    // Shared with the pool's copies of the task, which it may destroy after
    // this returns.
    const auto shared = std::make_shared<Shared>();
    const std::function<void(int)> *job = &work;
    const auto drain = [count](Shared &state, const std::function<void(int)> &chunk) {
        for (int k = state.next.fetch_add(1, std::memory_order_relaxed); k < count;
             k = state.next.fetch_add(1, std::memory_order_relaxed))
            chunk(k);
    };
    int started = 0;
    QThreadPool *pool = QThreadPool::globalInstance();
    for (int h = 0; h < std::min(helpers, count - 1); ++h) {
        // A started task runs at once: this waits below only for tasks that
        // run.
        if (!pool->tryStart([shared, job, drain] {
                drain(*shared, *job);
                shared->finished.release();
            }))
            break;
        ++started;
    }
    drain(*shared, work);
    shared->finished.acquire(started);
}
