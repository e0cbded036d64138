#pragma once
// A progress that holds a long job once it has advanced so far, until the
// test opens the gate: the job is then surely running while the test looks
// at the window's progress sheet and clicks its Cancel button. Jobs advance
// from several threads; each one that reaches the gate waits there.

#include "platform/QVProgress.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

class ProgressGate : public QVProgress
{
public:
    // Holds the job once `at` steps are done (0: at its first step). With
    // `releasedByCancel`, a cancel lets it go as opening the gate does (a
    // window that goes waits for its job to end).
    explicit ProgressGate(qint64 at, bool releasedByCancel = false)
        : mAt(at), mReleasedByCancel(releasedByCancel)
    {
    }
    // Holds the job at the first report for which `holdsAt` answers true
    // (called on the job's thread with the counts of each report).
    explicit ProgressGate(std::function<bool(qint64 completed, qint64 total)> holdsAt,
                          bool releasedByCancel = false)
        : mAt(0), mReleasedByCancel(releasedByCancel), mHoldsAt(std::move(holdsAt))
    {
    }
    ~ProgressGate() override { open(); }

    bool reached() const
    {
        std::lock_guard lock(mMutex);
        return mReached;
    }
    void open()
    {
        {
            std::lock_guard lock(mMutex);
            mOpen = true;
        }
        mCondition.notify_all();
    }

protected:
    void progressed(qint64 completed, qint64 total) override
    {
        if (mHoldsAt ? !mHoldsAt(completed, total) : (completed < mAt || completed == 0))
            return;
        std::unique_lock lock(mMutex);
        mReached = true;
        // A cancel is not told to the gate: it is looked at now and then.
        while (!mCondition.wait_for(lock, std::chrono::milliseconds(10),
                                    [this] { return mOpen || (mReleasedByCancel && isCancelled()); })) {
        }
    }

private:
    const qint64 mAt;
    const bool mReleasedByCancel;
    const std::function<bool(qint64, qint64)> mHoldsAt;
    mutable std::mutex mMutex;
    std::condition_variable mCondition;
    bool mReached = false;
    bool mOpen = false;
};
