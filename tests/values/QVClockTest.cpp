/*
 * Checks that a fixed instant is what the clock reports, in local time, until it is cleared and
 * the real clock answers again.
 */
#include "values/QVClock.h"

#include "QVDateTestSupport.h"
#include "support/ZoneScope.h"

#include <gtest/gtest.h>

TEST(QVClock, PinnedNowIsAnsweredInLocalTimeUntilCleared)
{
    {
        const PinnedToday pin(QDate(2024, 2, 29), QTime(23, 59, 30));
        EXPECT_TRUE(QVClock::hasFixedNow());
        EXPECT_EQ(QVClock::now(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 30)));
        EXPECT_EQ(QVClock::now().timeSpec(), Qt::LocalTime);
        EXPECT_EQ(QVClock::today(), QDate(2024, 2, 29));
    }
    // An instant given in another zone is the same instant, seen locally.
    QVClock::setFixedNow(QDateTime(QDate(2024, 1, 1), QTime(0, 30), Qt::OffsetFromUTC, 3600));
    {
        const ZoneScope zone("UTC");
        // 00:30 one hour east of UTC is 23:30 UTC on the day before, hence 31 December here; nine
        // hours further east, Tokyo reads 08:30 on 1 January.
        EXPECT_EQ(QVClock::today(), QDate(2023, 12, 31));
    }
    {
        const ZoneScope zone("Asia/Tokyo");
        EXPECT_EQ(QVClock::today(), QDate(2024, 1, 1));
        EXPECT_EQ(QVClock::now().time(), QTime(8, 30));
    }
    QVClock::clearFixedNow();

    EXPECT_FALSE(QVClock::hasFixedNow());
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = QVClock::now();
    EXPECT_LE(before.msecsTo(now), 5000);
    EXPECT_GE(before.msecsTo(now), 0);
}
