/*
 * Checks how typed search text becomes a date whose year, month and day may be open, relative or
 * absolute, and how such a date is printed and compared with a cell's date. The parsing tests pin
 * today first, because missing parts and the century of short years are filled in from it, then
 * run tables of texts and compare the results as strings. A part of zero is left open, a flag bit
 * marks a part as relative, and the group of a parsed date counts the parts that were typed, up to
 * three.
 */
#include "values/QV_DateSearch.h"

#include "QVDateTestSupport.h"

#include <gtest/gtest.h>

namespace {
constexpr int P = QV_DateSearch::kPlusFlag;
constexpr int M = QV_DateSearch::kMinusFlag;

std::string describe(const std::optional<QV_DateSearch> &date)
{
    if (!date)
        return "nothing";
    // Hex keeps the flag bits apart from the number below them, so M | 5 prints differently from 5
    // and a lost sign fails the comparison.
    return QString::asprintf("y%#x m%#x d%#x g%d", date->yearOfCommonEra(), date->monthOfYear(),
                             date->dayOfMonth(), date->group())
        .toStdString();
}

std::string expect(int y, int m, int d, int g)
{
    // The expected value passes through the same formatter, so a case fails on a wrong group as
    // well as on a wrong part.
    return describe(QV_DateSearch(y, m, d, g));
}

struct SearchTextCase
{
    // Held as UTF-8 and decoded in the loops, which the accented letter and the check mark need.
    const char *text;
    std::string expected;
};
} // namespace

TEST(QV_DateSearch, ReadsPartialAndRelativeDates)
{
    // Today is in February of a leap year.
    const PinnedToday pin(QDate(2024, 2, 15));
    // Group 0 marks the fallback to today. A lone day is lowered to the month's length, so 31
    // gives 29, but a day typed with its month is checked as written, so 3002 is refused. A
    // relative month skips that check: 30/+1 keeps day 30. One or two year digits get a century,
    // while 0000 stays zero and leaves the year open.
    const SearchTextCase cases[] = {
        {"", "nothing"},
        {"*", expect(2024, 2, 15, 0)},
        {"*x", expect(2024, 2, 15, 0)},
        // One number: the day of this month.
        {"5", expect(2024, 2, 5, 1)},
        {"0", expect(2024, 2, 0, 1)},
        {"28", expect(2024, 2, 28, 1)},
        {"31", expect(2024, 2, 29, 1)}, // lowered to the month's length
        {"30", expect(2024, 2, 29, 1)},
        {"32", "nothing"},
        // Signed numbers: relative days.
        {"-5", expect(2024, 2, M | 5, 1)},
        {"+5", expect(2024, 2, P | 5, 1)},
        {"+", expect(2024, 2, P, 1)},
        {"+-5", expect(2024, 2, M | 5, 1)}, // minus wins
        {"++5", "nothing"},
        {"-40", expect(2024, 2, M | 40, 1)},
        {"-4095", expect(2024, 2, M | 4095, 1)},
        {"-4096", "nothing"}, // would run into the flag bits
        // One run of digits cut in pairs.
        {"2512", expect(2024, 12, 25, 2)},
        {"251224", expect(2024, 12, 25, 3)},
        {"25122024", expect(2024, 12, 25, 3)},
        {"123", expect(2024, 2, 15, 0)},
        {"12-05-2024", expect(2024, 2, 15, 0)}, // one token of ten bytes
        {"3012", expect(2024, 12, 30, 2)},
        {"3002", "nothing"},
        // Numbers written apart.
        {"25/12", expect(2024, 12, 25, 2)},
        {"25 12 2024", expect(2024, 12, 25, 3)},
        {"0/5/2010", expect(2010, 5, 0, 3)},
        {"0/0/2010", expect(2010, 0, 0, 3)},
        {"15/0", expect(2024, 0, 15, 2)},
        {"5/12/0000", expect(0, 12, 5, 3)},
        {"5/12/00", expect(2000, 12, 5, 3)},
        {"5/12/0", expect(2000, 12, 5, 3)},
        {"5/3/29", expect(2029, 3, 5, 3)},
        {"5/3/30", expect(1930, 3, 5, 3)},
        {"5/3/4095", expect(4095, 3, 5, 3)},
        {"5/3/4096", "nothing"},
        {"30/02/2024", "nothing"},
        {"29/02/2024", expect(2024, 2, 29, 3)},
        {"29/02/2023", "nothing"},
        {"30/02/0000", expect(0, 2, 30, 3)}, // any year: no calendar check
        {"30/+1", expect(2024, P | 1, 30, 2)},
        {"+1/-2/+3", expect(P | 3, M | 2, P | 1, 3)},
        {"1/-2/-10", expect(M | 10, M | 2, 1, 3)},
        {"5/+24", expect(2024, P | 24, 5, 2)},
        {"5/+25", "nothing"},
        {"5/-12", expect(2024, M | 12, 5, 2)},
        {"5/-13", "nothing"},
        {"5/13", "nothing"},
        {"1 2 3 4", expect(2003, 2, 1, 3)}, // a fourth number is ignored
        // Refused texts.
        {"/", "nothing"},
        {"a", "nothing"},
        {"5/12;", "nothing"},
        {"5/é", "nothing"},
        {"5/\u2713", "nothing"}, // not even Mac OS Roman
    };
    // Order 1 is passed by hand, so day, month, year is read whatever the locale of the machine.
    for (const SearchTextCase &c : cases)
        EXPECT_EQ(describe(QV_DateSearch::dateWithStringForSearch(QString::fromUtf8(c.text), 1)), c.expected)
            << c.text;
}

TEST(QV_DateSearch, MonthFirstOrderReadsNumbersWrittenApartMonthFirst)
{
    const PinnedToday pin(QDate(2024, 2, 15));
    // Order 4 swaps the first two numbers when a separator parts them: 05/12 is 12 May. A single
    // run ignores it, so 1225 is cut into day 12 and month 25 and refused. Limits follow the part,
    // not the position: +30 passes as a day, though +25 is refused as a month in the table above.
    const SearchTextCase cases[] = {
        {"05/12", expect(2024, 5, 12, 2)},
        {"12/25", expect(2024, 12, 25, 2)},
        {"12/25/2024", expect(2024, 12, 25, 3)},
        {"+1/-3", expect(2024, P | 1, M | 3, 2)},
        {"+1/+30", expect(2024, P | 1, P | 30, 2)},
        {"25/12", "nothing"},
        {"02/30/2024", "nothing"},
        // A single run is still day first.
        {"0512", expect(2024, 12, 5, 2)},
        {"1225", "nothing"},
    };
    for (const SearchTextCase &c : cases)
        EXPECT_EQ(describe(QV_DateSearch::dateWithStringForSearch(QString::fromUtf8(c.text), 4)), c.expected)
            << c.text;
    // Without an order argument the locale decides, and the United States write the month first.
    const PinnedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(describe(QV_DateSearch::dateWithStringForSearch(QStringLiteral("05/12"))),
              expect(2024, 5, 12, 2));
}

TEST(QV_DateSearch, TwoDigitYearsFollowToday)
{
    // Short years fall between 94 years before today and 5 after it. For 2099 that is 2005 to
    // 2104, so 04 goes forward and 05 goes back; for 2024 it is 1930 to 2029.
    const PinnedToday pin(QDate(2099, 7, 1));
    EXPECT_EQ(describe(QV_DateSearch::dateWithStringForSearch(QStringLiteral("1/1/04"), 1)),
              expect(2104, 1, 1, 3));
    EXPECT_EQ(describe(QV_DateSearch::dateWithStringForSearch(QStringLiteral("1/1/05"), 1)),
              expect(2005, 1, 1, 3));
}

TEST(QV_DateSearch, DescriptionFollowsTheDateOrder)
{
    // Day and month differ, so a swap shows in the text. Orders 1 to 6 give the six arrangements,
    // and 0 and 7 fall back to that of 1.
    const QV_DateSearch date(2024, 3, 5);
    const char *expected[] = {"05/03/2024", "05/03/2024", "05/2024/03", "03/2024/05",
                              "03/05/2024", "2024/05/03", "2024/03/05", "05/03/2024"};
    for (int order = 0; order <= 7; ++order)
        EXPECT_EQ(date.descriptionForSearch(order), QString::fromLatin1(expected[order])) << order;
    // Open parts are printed as zeros in full width, not left out.
    EXPECT_EQ(QV_DateSearch(0, 3, 0).descriptionForSearch(6), QStringLiteral("0000/03/00"));
    const PinnedLocale locale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(date.descriptionForSearch(), QStringLiteral("05/03/2024"));
}

TEST(QV_DateSearch, CreationAndCalendarDate)
{
    const PinnedToday pin(QDate(2024, 2, 15));
    EXPECT_EQ(QV_DateSearch::date(), QV_DateSearch(2024, 2, 15, 0));
    // The search factories accept zero parts, which the plain factory below refuses one by one.
    EXPECT_EQ(QV_DateSearch::dateWithYearForSearchMonthDayGroup(0, 5, 0, 2), QV_DateSearch(0, 5, 0, 2));
    EXPECT_EQ(QV_DateSearch::dateWithYearForSearchMonthDay(0, 0, 7).group(), 0);
    EXPECT_FALSE(QV_DateSearch::dateWithYearMonthDay(0, 5, 1));
    EXPECT_FALSE(QV_DateSearch::dateWithYearMonthDay(2024, 0, 1));
    EXPECT_FALSE(QV_DateSearch::dateWithYearMonthDay(2024, 5, 0));
    EXPECT_EQ(QV_DateSearch::dateWithYearMonthDay(2024, 5, 1), QV_DateSearch(2024, 5, 1));

    // A calendar date needs three absolute parts: an open year, an open month or a relative day
    // each make it invalid.
    EXPECT_EQ(QV_DateSearch(2024, 12, 25).calendarDate(), localMidnight(2024, 12, 25));
    EXPECT_EQ(QV_DateSearch(2024, 12, 25).dayOfWeek(), 3);
    // 25 December is day 360 because 2024 has 366 days; in a common year it would be 359.
    EXPECT_EQ(QV_DateSearch(2024, 12, 25).dayOfYear(), 360);
    EXPECT_FALSE(QV_DateSearch(0, 12, 25).calendarDate().isValid());
    EXPECT_FALSE(QV_DateSearch(2024, 0, 25).calendarDate().isValid());
    EXPECT_FALSE(QV_DateSearch(2024, 12, M | 3).calendarDate().isValid());
    // Zero is the answer when there is no calendar day to count to.
    EXPECT_EQ(QV_DateSearch(0, 12, 25).dayOfCommonEra(), 0);

    EXPECT_EQ(QV_DateSearch::relativeOffset(P | 12), 12);
    EXPECT_EQ(QV_DateSearch::relativeOffset(M | 12), -12);
    EXPECT_EQ(QV_DateSearch::relativeOffset(12), 12);
    EXPECT_TRUE(QV_DateSearch::isRelativePart(M));
    EXPECT_FALSE(QV_DateSearch::isRelativePart(2024));
}

TEST(QV_DateSearch, ComparesTheGivenPartsWithACellDate)
{
    // Only the day 15: test 6 keeps the 15th and later of any month, test 3 the 1st to the 14th.
    const QV_DateSearch fifteenth(0, 0, 15);
    // January has 31 days, so the loop meets each possible day, and tests 6 and 3 split them
    // without gap or overlap at 15.
    for (int d = 1; d <= 31; ++d) {
        const QDate cell(2023, 1, d);
        EXPECT_EQ(fifteenth.compareForSearchInSearchMask(cell, 6), d >= 15) << d;
        EXPECT_EQ(fifteenth.compareForSearchInSearchMask(cell, 3), d < 15) << d;
    }
    // Before May of any year.
    const QV_DateSearch may(0, 5, 0);
    // The years are chosen to mislead: April 2031 still counts as before May and June 1990 as
    // after it, because the open year is skipped.
    EXPECT_TRUE(may.compareForSearchInSearchMask(QDate(2031, 4, 30), 3));
    EXPECT_FALSE(may.compareForSearchInSearchMask(QDate(1990, 6, 1), 3));
    EXPECT_TRUE(may.compareForSearchInSearchMask(QDate(1990, 6, 1), 5));
    // A whole date matches its own day, at any time of it.
    const QV_DateSearch christmas(2024, 12, 25);
    EXPECT_TRUE(christmas.compareForSearchInSearchMask(QDateTime(QDate(2024, 12, 25), QTime(18, 30)), 1));
    EXPECT_FALSE(christmas.compareForSearchInSearchMask(QDate(2024, 12, 25), 2));
    // The earlier year decides, although day 31 is greater than day 25.
    EXPECT_TRUE(christmas.compareForSearchInSearchMask(QDate(2023, 12, 31), 3));
    EXPECT_TRUE(christmas.compareForSearchInSearchMask(QDate(1990, 1, 1), 0));
}
