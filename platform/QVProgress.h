#pragma once
// What a long job (an import, an export) tells of its progress, and how it is
// asked to stop. The job sets the total of its steps, advances as it goes and
// reads isCancelled() between steps: once it is set, the job stops at its
// next step and leaves nothing behind. A window shows the counts as a
// progress bar whose cancel button calls cancel(); a test passes a recorder
// that cancels after so many steps.
//
// A job may advance from several threads at once: the counts are atomic and
// progressed() is called on the thread that advanced, so a window's subclass
// hands the counts to its own thread (a queued call) before it touches a
// widget. cancel() may be called from any thread.

#include <QtGlobal>

#include <atomic>

class QVProgress
{
public:
    QVProgress() = default;
    virtual ~QVProgress() = default;
    QVProgress(const QVProgress &) = delete;
    QVProgress &operator=(const QVProgress &) = delete;

    // The job's size in steps, set before its first step.
    void setTotal(qint64 total);
    qint64 total() const { return mTotal.load(std::memory_order_relaxed); }
    // Steps done so far.
    qint64 completed() const { return mCompleted.load(std::memory_order_relaxed); }
    // `steps` more done.
    void advance(qint64 steps = 1);

    void cancel() { mCancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return mCancelled.load(std::memory_order_relaxed); }
    // For jobs given no progress: never cancelled.
    static bool isCancelled(const QVProgress *progress) { return progress && progress->isCancelled(); }

protected:
    // After each change of the counts, with the counts it made.
    virtual void progressed(qint64 completed, qint64 total)
    {
        Q_UNUSED(completed);
        Q_UNUSED(total);
    }

private:
    std::atomic<qint64> mTotal{0};
    std::atomic<qint64> mCompleted{0};
    std::atomic<bool> mCancelled{false};
};

// A part of a job (one pass of several): its own steps, whatever their
// total, fill `span` steps of the whole job's progress, so that the
// whole's bar moves through each pass in turn (the parts run one after the
// other, each finished before the next). Cancelling the
// whole cancels the part, read at each of the part's advances. Without a
// whole it only counts.
class QVProgressPart final : public QVProgress
{
public:
    QVProgressPart(QVProgress *whole, qint64 span);
    // The part's span filled, whatever its steps told.
    void finish();

protected:
    void progressed(qint64 completed, qint64 total) override;

private:
    void tell(qint64 share);

    QVProgress *mWhole;
    qint64 mSpan;
    std::atomic<qint64> mTold{0};
};

// The steps of one thread's loop over many small items, told to the
// progress a stride of items at a time, so that a loop of millions of items
// touches the shared counts only some hundred times. Without a progress it
// only counts.
class QVProgressSteps
{
public:
    QVProgressSteps(QVProgress *progress, qint64 stride)
        : mProgress(progress), mStride(qMax<qint64>(1, stride))
    {
        mLeft = mStride;
    }
    // Tells the items counted since the last stride.
    ~QVProgressSteps() { flush(); }
    QVProgressSteps(const QVProgressSteps &) = delete;
    QVProgressSteps &operator=(const QVProgressSteps &) = delete;

    // One more item done (`weight` steps of the progress); false once the
    // job is cancelled, which is read at each stride.
    bool step(qint64 weight = 1)
    {
        mPending += weight;
        if (--mLeft > 0)
            return true;
        mLeft = mStride;
        flush();
        return !QVProgress::isCancelled(mProgress);
    }
    void flush()
    {
        if (mProgress && mPending > 0)
            mProgress->advance(mPending);
        mPending = 0;
    }

private:
    QVProgress *mProgress;
    qint64 mStride;
    qint64 mLeft;
    qint64 mPending = 0;
};
