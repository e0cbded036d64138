/*
 * Runs a job's pieces on the calling thread and a pool local to the call; waitForDone comes before
 * the return because the tasks hold the caller's function by reference.
 */
#include "platform/QVParallel.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

int QVParallel::piecesFor(quint64 size, quint64 threshold, int most)
{
    if (size < threshold)
        return 1;
    return std::clamp(QThread::idealThreadCount(), 1, std::max(1, most));
}

void QVParallel::forEach(int count, const std::function<void(int)> &work)
{
    if (count <= 1) {
        if (count == 1)
            work(0);
        return;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(count - 1);
    for (int k = 1; k < count; ++k)
        pool.start([&work, k] { work(k); });
    work(0);
    pool.waitForDone();
}
