/*
 * Checks that nested beep counters count just the beeps made while they are innermost, and that
 * the previous beeper returns afterwards.
 */
#include "values/gui/QVBeep.h"

#include <gtest/gtest.h>

namespace {

TEST(QVBeep, ACounterCountsWhileItLivesAndThePreviousBeeperReturns)
{
    QVBeeper *system = &QVBeeper::current();
    {
        QVBeepCounter outer;
        QVBeep();
        {
            QVBeepCounter inner;
            QVBeep();
            QVBeep();
            EXPECT_EQ(inner.count(), 2);
        }
        QVBeep();
        // Two, not four: the inner counter kept its own.
        EXPECT_EQ(outer.count(), 2);
        outer.reset();
        EXPECT_EQ(outer.count(), 0);
    }
    EXPECT_EQ(&QVBeeper::current(), system);
}

} // namespace
