#pragma once
// A progress that holds a long job once it has advanced so far, until the
// test opens the gate: the job is then surely running while the test looks
// at the window's progress sheet and clicks its Cancel button. Jobs advance
// from several threads; each one that reaches the gate waits there.

#include "platform/QVProgress.h"

#include <condition_variable>
#include <mutex>

class ProgressGate : public QVProgress
{
public:
    // Holds the job once `at` steps are done (0: at its first step).
    explicit ProgressGate(qint64 at) : mAt(at) {}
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
        Q_UNUSED(total);
        if (completed < mAt || completed == 0)
            return;
        std::unique_lock lock(mMutex);
        mReached = true;
        mCondition.wait(lock, [this] { return mOpen; });
    }

private:
    const qint64 mAt;
    mutable std::mutex mMutex;
    std::condition_variable mCondition;
    bool mReached = false;
    bool mOpen = false;
};
