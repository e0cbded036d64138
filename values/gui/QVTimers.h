#pragma once
// The clock of the event loop and its timers, behind an interface that tests
// replace. Every delay of the windows (hold times, hover and completion
// delays, fades, animations, deferred saves) takes its timers from the
// factory in use and reads the time from it, so that a test installs a
// manual factory and moves time on by hand instead of sleeping.
//
// Code asks QVTimerFactory::current() when it starts a timer, not once and
// for all when it is built, so that a factory a test installs after making
// a widget still drives that widget.

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// A one-shot or repeating timer. Destroying it stops it; its callback never
// runs after that.
class QVTimer
{
public:
    virtual ~QVTimer() = default;
    // Starts, or restarts from now: the callback runs after `intervalMs`,
    // then every `intervalMs` for a repeating timer.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual bool isRepeating() const = 0;
};

class QVTimerFactory
{
public:
    virtual ~QVTimerFactory() = default;

    // Milliseconds on a clock that never goes back; only differences mean something.
    virtual qint64 msecsSinceStart() const = 0;
    // A stopped timer that runs `timeout` when it falls due.
    virtual std::unique_ptr<QVTimer> createTimer(bool repeating, std::function<void()> timeout) = 0;

    // Runs `timeout` once after `intervalMs`, unless `context` is destroyed first.
    void singleShot(int intervalMs, QObject *context, std::function<void()> timeout);

    // The factory in use: the event loop's (QTimer) unless a test installed another.
    static QVTimerFactory &current();
    // Makes `factory` (not owned) the one in use; null restores the event loop's.
    static void setCurrent(QVTimerFactory *factory);
};

// Time that moves only when a test says so. It installs itself while it
// lives. advance() runs every timer that falls due on the way in the order
// of their due times (timers due at the same moment in the order they were
// started), setting the clock to each due time before running it.
class QVManualTimerFactory : public QVTimerFactory
{
public:
    QVManualTimerFactory();
    ~QVManualTimerFactory() override;
    QVManualTimerFactory(const QVManualTimerFactory &) = delete;
    QVManualTimerFactory &operator=(const QVManualTimerFactory &) = delete;

    qint64 msecsSinceStart() const override { return mNow; }
    std::unique_ptr<QVTimer> createTimer(bool repeating, std::function<void()> timeout) override;

    // Moves the clock `msecs` on (0 runs the timers due now).
    void advance(qint64 msecs);
    int activeTimerCount() const;

private:
    class ManualTimer;
    friend class ManualTimer;
    ManualTimer *nextDueBy(qint64 moment) const;

    qint64 mNow = 0;
    quint64 mStarts = 0;
    std::vector<ManualTimer *> mTimers;
    QVTimerFactory *mPrevious = nullptr;
};
