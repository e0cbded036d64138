#include "model/QVSearchColumnPattern.h"
#include "support/TestNames.h"
#include "values/QVClock.h"
#include "values/QV_DateSearch.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *now; // "yyyy-MM-dd"
    const char *text;
    qint32 op;
    bool second;
    // The start of a day "yyyy-MM-dd", its last instant "yyyy-MM-dd end", a
    // partial "P y m d", or "" for nothing. A day compared for equality is a
    // partial: a cell holding a time of day is still on that day.
    const char *expected;
};

class DateRules : public ::testing::TestWithParam<Case>
{
protected:
    void TearDown() override { QVClock::clearFixedNow(); }
};

TEST_P(DateRules, ResolveAgainstToday)
{
    const Case &c = GetParam();
    QVClock::setFixedNow(
        QDateTime(QDate::fromString(QString::fromLatin1(c.now), Qt::ISODate), QTime(10, 30)));
    qint32 mask = c.op;
    const QVariant value =
        QVSearchColumnPattern::dateCriterionForSearch(QString::fromLatin1(c.text), mask, c.second);
    const QString expected = QString::fromLatin1(c.expected);
    if (expected.isEmpty()) {
        EXPECT_FALSE(value.isValid()) << c.text;
        EXPECT_EQ(mask, c.op);
    } else if (expected.startsWith(u'P')) {
        const QStringList parts = expected.mid(2).split(u' ');
        ASSERT_EQ(value.metaType(), QMetaType::fromType<QV_DateSearch>()) << c.text;
        const QV_DateSearch partial = value.value<QV_DateSearch>();
        EXPECT_EQ(partial.yearOfCommonEra(), parts[0].toInt()) << c.text;
        EXPECT_EQ(partial.monthOfYear(), parts[1].toInt()) << c.text;
        EXPECT_EQ(partial.dayOfMonth(), parts[2].toInt()) << c.text;
        EXPECT_EQ(mask, c.op | QVSearchColumnPattern::kDateRuleFlag);
    } else {
        ASSERT_EQ(value.metaType().id(), QMetaType::QDateTime) << c.text;
        const QDate day = QDate::fromString(expected.left(10), Qt::ISODate);
        EXPECT_EQ(value.toDateTime(),
                  expected.endsWith(u" end") ? day.endOfDay(Qt::LocalTime) : day.startOfDay(Qt::LocalTime))
            << c.text;
        EXPECT_EQ(mask, c.op);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateRules,
    ::testing::Values(
        // The day alone, three days back, across a month and a year end.
        Case{"2024-03-02", "-3", 1, false, "P 2024 2 28"}, Case{"2024-01-02", "-3", 1, false, "P 2023 12 30"},
        // Day three days back and month 5: the shifted day, in May of the shifted date's year.
        Case{"2024-03-02", "-3/5", 1, false, "P 2024 5 28"},
        Case{"2024-01-02", "-3/5", 1, false, "P 2023 5 30"},
        // A given 31 in a relative month of 30 days: the 30th.
        Case{"2024-03-02", "31/+1", 1, false, "P 2024 4 30"},
        // Months and years move together and clamp before days are added.
        Case{"2024-01-31", "+1/+1/+1", 1, false, "P 2025 3 1"},
        Case{"2024-01-31", "0/+1/0000", 1, false, "P 0 2 0"},
        // A month of a year, by operator.
        Case{"2024-03-02", "0/5/2010", 3, false, "2010-05-01"},
        Case{"2024-03-02", "0/5/2010", 6, false, "2010-05-01"},
        Case{"2024-03-02", "0/5/2010", 4, false, "2010-05-31 end"},
        Case{"2024-03-02", "0/5/2010", 5, false, "2010-05-31 end"},
        Case{"2024-03-02", "0/5/2010", 1, false, "P 2010 5 0"},
        Case{"2024-03-02", "0/5/2010", 7, false, "2010-05-01"},
        Case{"2024-03-02", "0/5/2010", 7, true, "2010-05-31"},
        Case{"2024-03-02", "0/2/2012", 8, true, "2012-02-29"}, Case{"2024-03-02", "0/5/2010", 9, false, ""},
        // A whole year.
        Case{"2024-03-02", "0/0/2010", 3, false, "2010-01-01"},
        Case{"2024-03-02", "0/0/2010", 4, false, "2010-12-31 end"},
        Case{"2024-03-02", "0/0/2010", 2, false, "P 2010 0 0"},
        Case{"2024-03-02", "0/0/-1", 1, false, "P 2023 0 0"},
        Case{"2024-03-02", "0/0/-1", 5, false, "2023-12-31 end"},
        // A day and month of any year.
        Case{"2024-03-02", "25/12/0000", 1, false, "P 0 12 25"},
        Case{"2024-03-02", "25/12/0000", 9, false, ""}, Case{"2024-03-02", "29/2/0000", 3, false, "P 0 2 29"},
        // A month of any year, whatever the operator.
        Case{"2024-03-02", "0/4/0000", 7, false, "P 0 4 0"},
        Case{"2024-03-02", "0/4/0000", 11, false, "P 0 4 0"},
        // A plain full date.
        Case{"2024-03-02", "14/07/2015", 1, false, "P 2015 7 14"},
        Case{"2024-03-02", "not a date", 1, false, ""}),
    TestNames::by<Case>([](const Case &c) -> std::string {
        return std::string(c.now) + " " + c.text + " operator " + std::to_string(c.op) +
               (c.second ? " second" : "");
    }));

} // namespace
