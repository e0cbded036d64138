/*
 * Supplies timers on two clocks: one wraps QTimer and an elapsed clock, the other moves only by
 * hand. singleShot() works with either, as it relies on createTimer() and start() alone. Manual
 * timers and their factory hold plain pointers to each other: a timer registers when built and
 * unregisters when destroyed, and a factory that goes first detaches those left.
 */
#include "values/gui/QVTimers.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace {

class EventLoopTimer : public QVTimer
{
public:
    EventLoopTimer(bool repeating, std::function<void()> timeout) : mTimer(new QTimer)
    {
        mTimer->setSingleShot(!repeating);
        // Qt's default coarse timers may be off by about 5 percent of the interval; precise ones
        // aim at the millisecond.
        mTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(mTimer, &QTimer::timeout, mTimer, std::move(timeout));
    }
    ~EventLoopTimer() override
    {
        // The callback may be the one destroying this timer, from inside the
        // QTimer's own signal: let the QTimer go once that signal is over.
        mTimer->stop();
        // The QTimer lives on until the event loop deletes it, so its connection to the callback
        // is cut here.
        mTimer->disconnect();
        mTimer->deleteLater();
    }
    void start(int intervalMs) override { mTimer->start(std::max(0, intervalMs)); }
    void stop() override { mTimer->stop(); }
    bool isActive() const override { return mTimer->isActive(); }
    bool isRepeating() const override { return !mTimer->isSingleShot(); }

private:
    QTimer *mTimer;
};

class EventLoopTimerFactory : public QVTimerFactory
{
public:
    EventLoopTimerFactory() { mClock.start(); }
    qint64 msecsSinceStart() const override { return mClock.elapsed(); }
    std::unique_ptr<QVTimer> createTimer(bool repeating, std::function<void()> timeout) override
    {
        return std::make_unique<EventLoopTimer>(repeating, std::move(timeout));
    }

private:
    QElapsedTimer mClock;
};

QVTimerFactory *gCurrentFactory = nullptr;

// Keeps a single-shot timer alive as a child of its context.
class SingleShotHolder : public QObject
{
public:
    explicit SingleShotHolder(QObject *context) : QObject(context) {}
    std::unique_ptr<QVTimer> timer;
};

} // namespace

QVTimerFactory &QVTimerFactory::current()
{
    static EventLoopTimerFactory eventLoop;
    return gCurrentFactory ? *gCurrentFactory : eventLoop;
}

void QVTimerFactory::setCurrent(QVTimerFactory *factory)
{
    gCurrentFactory = factory;
}

void QVTimerFactory::singleShot(int intervalMs, QObject *context, std::function<void()> timeout)
{
    // As a child of the context, the holder is deleted with it, and a timer that has not fired yet
    // goes too.
    auto *holder = new SingleShotHolder(context);
    holder->timer = createTimer(false, [holder, timeout = std::move(timeout)] {
        timeout();
        holder->deleteLater();
    });
    holder->timer->start(intervalMs);
}

// ---- manual time ----

class QVManualTimerFactory::ManualTimer : public QVTimer
{
public:
    ManualTimer(QVManualTimerFactory *factory, bool repeating, std::function<void()> timeout)
        : factory(factory), repeating(repeating), timeout(std::move(timeout))
    {
        factory->mTimers.push_back(this);
    }
    ~ManualTimer() override
    {
        if (factory)
            std::erase(factory->mTimers, this);
    }
    void start(int intervalMs) override
    {
        interval = std::max(0, intervalMs);
        // Once its factory is destroyed, a timer stays stopped even when started, as no clock
        // would ever reach it.
        active = factory != nullptr;
        if (factory) {
            due = factory->mNow + interval;
            // Restarting takes a new number, so among timers due at the same moment a restarted
            // one goes last.
            order = ++factory->mStarts;
        }
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    bool isRepeating() const override { return repeating; }

    QVManualTimerFactory *factory;
    bool repeating;
    std::function<void()> timeout;
    bool active = false;
    int interval = 0;
    qint64 due = 0;
    quint64 order = 0;
};

QVManualTimerFactory::QVManualTimerFactory() : mPrevious(gCurrentFactory)
{
    setCurrent(this);
}

QVManualTimerFactory::~QVManualTimerFactory()
{
    // Clearing the back pointer keeps a later start() or destructor of the timer from reaching
    // into the destroyed factory.
    for (ManualTimer *timer : mTimers) {
        timer->factory = nullptr;
        timer->active = false;
    }
    // A factory installed after this one stays in use.
    if (gCurrentFactory == this)
        setCurrent(mPrevious);
}

std::unique_ptr<QVTimer> QVManualTimerFactory::createTimer(bool repeating, std::function<void()> timeout)
{
    return std::make_unique<ManualTimer>(this, repeating, std::move(timeout));
}

QVManualTimerFactory::ManualTimer *QVManualTimerFactory::nextDueBy(qint64 moment) const
{
    ManualTimer *next = nullptr;
    for (ManualTimer *timer : mTimers) {
        if (!timer->active || timer->due > moment)
            continue;
        if (!next || timer->due < next->due || (timer->due == next->due && timer->order < next->order))
            next = timer;
    }
    return next;
}

void QVManualTimerFactory::advance(qint64 msecs)
{
    const qint64 target = mNow + std::max<qint64>(0, msecs);
    // Looked up afresh each round, because a callback may start, stop or destroy timers. From 0,
    // advance(25) runs a 10 ms repeating timer at 10 and 20 and leaves it due at 30.
    while (ManualTimer *timer = nextDueBy(target)) {
        mNow = std::max(mNow, timer->due);
        // The timer's state is settled before its callback runs, so a start() or stop() made in
        // the callback is not overwritten. With interval 0, a repeating timer started at 0 runs
        // four times in advance(3): at 0, 1, 2 and 3.
        if (timer->repeating) {
            // A repeating timer of no interval still lets time move on.
            timer->due += std::max(1, timer->interval);
            timer->order = ++mStarts;
        } else {
            timer->active = false;
        }
        // A copy: the callback may destroy the timer that runs it.
        const std::function<void()> timeout = timer->timeout;
        timeout();
    }
    mNow = target;
}

int QVManualTimerFactory::activeTimerCount() const
{
    return int(std::count_if(mTimers.begin(), mTimers.end(), [](const ManualTimer *t) { return t->active; }));
}
