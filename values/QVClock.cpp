/*
 * Answers the current time from one process-wide pinned instant when that is valid, otherwise from
 * the system clock; a mutex guards it, so setting, clearing and reading may come from different
 * threads.
 */
#include "values/QVClock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct FixedNow
{
    QMutex mutex;
    QDateTime instant; // invalid when the clock runs freely
};

FixedNow &fixedNow()
{
    static FixedNow fixed;
    return fixed;
}
} // namespace

QDateTime QVClock::now()
{
    FixedNow &fixed = fixedNow();
    {
        QMutexLocker locker(&fixed.mutex);
        if (fixed.instant.isValid())
            return fixed.instant.toLocalTime();
    }
    return QDateTime::currentDateTime();
}

QDate QVClock::today()
{
    return now().date();
}

void QVClock::setFixedNow(const QDateTime &now)
{
    FixedNow &fixed = fixedNow();
    QMutexLocker locker(&fixed.mutex);
    fixed.instant = now;
}

void QVClock::clearFixedNow()
{
    // An invalid instant is the unpinned state, so clearing is just pinning that.
    setFixedNow(QDateTime());
}

bool QVClock::hasFixedNow()
{
    FixedNow &fixed = fixedNow();
    QMutexLocker locker(&fixed.mutex);
    return fixed.instant.isValid();
}
