/*
 * Counts a job's steps and passes a part's progress up to the whole as a share of its span, while
 * cancellation travels down.
 */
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

QVProgressPart::QVProgressPart(QVProgress *whole, qint64 span) : mWhole(whole), mSpan(qMax<qint64>(0, span))
{
    if (isCancelled(whole))
        cancel();
}

void QVProgressPart::finish()
{
    tell(mSpan);
}

void QVProgressPart::progressed(qint64 completed, qint64 total)
{
    // With a span of 100, 3 of 8 steps give 37.
    tell(total > 0 ? qMin(mSpan, qint64(double(mSpan) * double(completed) / double(total))) : 0);
    if (isCancelled(mWhole))
        cancel();
}

void QVProgressPart::tell(qint64 share)
{
    if (!mWhole)
        return;
    // Parts advance from several threads: each share is told once.
    qint64 told = mTold.load();
    // A failed exchange reloads told; a successful one leaves the old value there, so only the
    // difference is advanced.
    while (share > told && !mTold.compare_exchange_weak(told, share)) {
    }
    if (share > told)
        mWhole->advance(share - told);
}
