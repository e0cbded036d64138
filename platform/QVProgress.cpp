#include "platform/QVProgress.h"

void QVProgress::setTotal(qint64 total)
{
    mTotal.store(total, std::memory_order_relaxed);
    progressed(completed(), total);
}

void QVProgress::advance(qint64 steps)
{
    const qint64 now = mCompleted.fetch_add(steps, std::memory_order_relaxed) + steps;
    progressed(now, total());
}
