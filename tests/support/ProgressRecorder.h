#pragma once
// A progress for the tests of long jobs: it records what the job tells it
// and cancels the job after so many advances, or at the job's last step.
// Jobs advance from several threads at once, so it records under a lock.

#include "platform/QVProgress.h"

#include <QMutex>
#include <QSet>

class ProgressRecorder : public QVProgress
{
public:
    static constexpr qint64 kNever = -1;
    static constexpr qint64 kAtTheLastStep = -2;

    // Cancels once `cancelAfter` advances are told (0: when the total is
    // set, before any step), at the last step, or never.
    explicit ProgressRecorder(qint64 cancelAfter = kNever) : mCancelAfter(cancelAfter) {}

    qint64 advances() const
    {
        QMutexLocker lock(&mMutex);
        return mAdvances;
    }
    // Every count told stayed within the total.
    bool stayedWithinTotal() const
    {
        QMutexLocker lock(&mMutex);
        return mWithinTotal;
    }

protected:
    void progressed(qint64 completed, qint64 total) override
    {
        QMutexLocker lock(&mMutex);
        // Each advance makes a count of its own; setting the total tells
        // one already told (or 0).
        if (completed > 0 && !mCounts.contains(completed)) {
            mCounts.insert(completed);
            ++mAdvances;
        }
        mWithinTotal = mWithinTotal && completed <= total;
        if ((mCancelAfter >= 0 && mAdvances >= mCancelAfter) ||
            (mCancelAfter == kAtTheLastStep && completed == total && total > 0))
            cancel();
    }

private:
    mutable QMutex mMutex;
    qint64 mCancelAfter;
    qint64 mAdvances = 0;
    bool mWithinTotal = true;
    QSet<qint64> mCounts;
};
