/*
 * Tests timers behind a replaceable factory. The manual factory makes itself the current one while
 * it lives and runs callbacks only when a test advances its clock, so due times can be checked to
 * the millisecond without waiting. The last test uses the factory that is current otherwise, which
 * runs timers from the event loop. In both, starting a timer never runs its callback inside the
 * call, and a callback may destroy its own timer.
 */
#include "values/gui/QVTimers.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(QVManualTimerFactory, InstallsItselfWhileItLives)
{
    QVTimerFactory *before = &QVTimerFactory::current();
    {
        QVManualTimerFactory clock;
        EXPECT_EQ(&QVTimerFactory::current(), &clock);
        {
            // Factories nest: each one puts back the factory it found, so they have to end in the
            // reverse order of their creation, as these blocks make them do.
            QVManualTimerFactory inner;
            EXPECT_EQ(&QVTimerFactory::current(), &inner);
        }
        EXPECT_EQ(&QVTimerFactory::current(), &clock);
    }
    EXPECT_EQ(&QVTimerFactory::current(), before);
}

TEST(QVManualTimerFactory, OneShotAndRepeatingTimersFallDueAsTimeMoves)
{
    QVManualTimerFactory clock;
    std::vector<qint64> oneShot, repeating;
    auto once = clock.createTimer(false, [&] { oneShot.push_back(clock.msecsSinceStart()); });
    auto every = clock.createTimer(true, [&] { repeating.push_back(clock.msecsSinceStart()); });
    once->start(250);
    every->start(100);
    EXPECT_TRUE(once->isActive());
    EXPECT_FALSE(once->isRepeating());
    EXPECT_TRUE(every->isRepeating());

    clock.advance(99);
    EXPECT_TRUE(oneShot.empty());
    EXPECT_TRUE(repeating.empty());
    // One long step stops at each due time on its way. The callbacks read 100, 200, 250 and so on
    // from the clock, not the final 400, and a timer due exactly at the end still runs.
    clock.advance(301); // to 400
    EXPECT_EQ(oneShot, (std::vector<qint64>{250}));
    EXPECT_EQ(repeating, (std::vector<qint64>{100, 200, 300, 400}));
    EXPECT_FALSE(once->isActive());
    EXPECT_TRUE(every->isActive());
    EXPECT_EQ(clock.msecsSinceStart(), 400);
    EXPECT_EQ(clock.activeTimerCount(), 1);

    every->stop();
    clock.advance(1000);
    EXPECT_EQ(repeating.size(), 4u);
}

TEST(QVManualTimerFactory, TimersDueTogetherRunInTheOrderTheyStarted)
{
    QVManualTimerFactory clock;
    QString order;
    auto b = clock.createTimer(false, [&] { order += 'b'; });
    auto a = clock.createTimer(false, [&] { order += 'a'; });
    auto c = clock.createTimer(false, [&] { order += 'c'; });
    // The due time comes first, so c at 40 leads. The tie at 50 goes to b because it was started
    // before a.
    b->start(50);
    a->start(50);
    c->start(40);
    clock.advance(50);
    EXPECT_EQ(order, QStringLiteral("cba"));
}

TEST(QVManualTimerFactory, RestartingMovesTheDueTimeAndZeroRunsOnTheNextAdvance)
{
    QVManualTimerFactory clock;
    int fired = 0;
    auto timer = clock.createTimer(false, [&] { ++fired; });
    timer->start(100);
    clock.advance(80);
    timer->start(100); // due at 180 now
    // The clock is at 160 now: past the first due time of 100, which the restart has cancelled,
    // and short of 180.
    clock.advance(80);
    EXPECT_EQ(fired, 0);
    clock.advance(20);
    EXPECT_EQ(fired, 1);

    timer->start(0);
    EXPECT_EQ(fired, 1); // never inside the call that started it
    // A step of no length still runs what is due at the present moment.
    clock.advance(0);
    EXPECT_EQ(fired, 2);
}

TEST(QVManualTimerFactory, ACallbackMayDestroyOrStartTimers)
{
    QVManualTimerFactory clock;
    // Declared after the clock, so that any timers left are destroyed before it.
    std::unique_ptr<QVTimer> self;
    std::unique_ptr<QVTimer> next;
    int selfRuns = 0, nextRuns = 0;
    self = clock.createTimer(true, [&] {
        ++selfRuns;
        next = clock.createTimer(false, [&] { ++nextRuns; });
        // Started while the clock stands at 100, so it is due at 110, within the same advance.
        next->start(10);
        self.reset(); // a repeating timer ending itself
    });
    self->start(100);
    clock.advance(500);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(nextRuns, 1);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(QVManualTimerFactory, ADestroyedTimerNeverRunsAndOutlivingTheFactoryIsHarmless)
{
    std::unique_ptr<QVTimer> survivor;
    int fired = 0;
    {
        QVManualTimerFactory clock;
        auto gone = clock.createTimer(false, [&] { ++fired; });
        gone->start(10);
        gone.reset();
        survivor = clock.createTimer(false, [&] { ++fired; });
        survivor->start(10);
        // Stops halfway to the due time, so the factory goes while the survivor is still pending.
        clock.advance(5);
    }
    EXPECT_FALSE(survivor->isActive());
    // With its factory gone there is no clock to run on, so starting has no effect.
    survivor->start(10);
    EXPECT_FALSE(survivor->isActive());
    survivor.reset();
    EXPECT_EQ(fired, 0);
}

TEST(QVManualTimerFactory, SingleShotDiesWithItsContext)
{
    QVManualTimerFactory clock;
    int fired = 0;
    auto context = std::make_unique<QObject>();
    clock.singleShot(100, context.get(), [&] { ++fired; });
    clock.singleShot(100, context.get(), [&] { ++fired; });
    clock.advance(100);
    EXPECT_EQ(fired, 2);

    clock.singleShot(100, context.get(), [&] { ++fired; });
    // Destroying the context drops the shot still pending, so the count stays at 2.
    context.reset();
    clock.advance(100);
    EXPECT_EQ(fired, 2);
}

TEST(QVTimerFactory, TheEventLoopFactoryRunsTimersFromTheEventLoop)
{
    QVTimerFactory &loop = QVTimerFactory::current();
    const qint64 start = loop.msecsSinceStart();
    int fired = 0;
    auto timer = loop.createTimer(false, [&] { ++fired; });
    timer->start(0);
    EXPECT_EQ(fired, 0);
    // The 5000 is only the longest wait; it ends as soon as the callback has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 5000));
    EXPECT_GE(loop.msecsSinceStart(), start);

    // A timer that destroys itself from its own callback.
    std::unique_ptr<QVTimer> self = loop.createTimer(true, [&] {
        ++fired;
        self.reset();
    });
    self->start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !self; }, 5000));
    // Gives the loop one more turn, in which a repeating timer of zero length would run again if
    // it had survived. The count is 1 from the first timer and 1 from this one.
    QTest::qWait(0);
    EXPECT_EQ(fired, 2);
}

} // namespace
