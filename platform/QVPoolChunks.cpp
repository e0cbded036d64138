#include "platform/QVPoolChunks.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>

int QVPoolChunks::helpersFor(int most)
{
    return std::clamp(QThread::idealThreadCount() - 1, 0, std::max(0, most));
}

namespace {

// What the calling thread and its helpers share. A helper the machine runs
// only once the chunks are all taken finds the job closed and leaves
// without touching it: the calling thread waits for the helpers that joined
// in, never for one still to be woken.
struct PoolChunksJob
{
    const std::function<void(int)> *work = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    QMutex mutex;
    QWaitCondition left;
    int joined = 0;
    bool closed = false;

    void drain()
    {
        for (int k = next.fetch_add(1, std::memory_order_relaxed); k < count;
             k = next.fetch_add(1, std::memory_order_relaxed))
            (*work)(k);
    }
};

} // namespace

void QVPoolChunks::run(int count, int helpers, const std::function<void(int)> &work)
{
    // Shared with the pool's tasks, which may run after this returns.
    const auto job = std::make_shared<PoolChunksJob>();
    job->work = &work;
    job->count = count;
    QThreadPool *pool = QThreadPool::globalInstance();
    for (int h = 0; h < std::min(helpers, count - 1); ++h)
        if (!pool->tryStart([job] {
                {
                    const QMutexLocker lock(&job->mutex);
                    if (job->closed)
                        return;
                    ++job->joined;
                }
                job->drain();
                const QMutexLocker lock(&job->mutex);
                if (--job->joined == 0)
                    job->left.wakeAll();
            }))
            break;
    job->drain();
    const QMutexLocker lock(&job->mutex);
    job->closed = true;
    while (job->joined > 0)
        job->left.wait(&job->mutex);
}
