/*
 * Checks date conversions in both directions where both exist: instants to seconds counted from
 * 2001 or 1800, and days to packed numbers. Month arithmetic, date texts, ages and the search
 * comparison are checked through tables of cases with their expected answers. Whatever depends on
 * the surroundings is made repeatable by local objects that fix the clock, locale, language or
 * time zone for the block they live in, so the place of their declaration matters. Invalid dates
 * are passed in many of the tests, because they must give a fixed neutral answer.
 */
#include "values/QVDateAdditions.h"

#include "QVDateTestSupport.h"
#include "support/ZoneScope.h"
#include "values/QV_Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace QVDateAdditions;

TEST(QVDateAdditions, InstantsCountSecondsFrom2001)
{
    EXPECT_EQ(qvTimeIntervalSinceReferenceDate(utcMidnight(2001, 1, 1)), 0.0);
    // 25 December 2024 is 8759 days after 1 January 2001, and 8759 times 86400 is 756777600.
    // Instants before 2001 count negatively and keep their fraction, as the half second below
    // shows.
    EXPECT_EQ(qvTimeIntervalSinceReferenceDate(utcMidnight(2024, 12, 25)), 756777600.0);
    EXPECT_EQ(
        qvTimeIntervalSinceReferenceDate(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 500), Qt::UTC)),
        -0.5);
    EXPECT_EQ(qvDateFromTimeIntervalSinceReferenceDate(756777600.0), utcMidnight(2024, 12, 25));
    EXPECT_EQ(qvDateFromTimeIntervalSinceReferenceDate(756777600.0).timeSpec(), Qt::LocalTime);
    // 978307200000 is 1 January 2001 in milliseconds since 1970, so a quarter of a second before
    // it must take off 250 and not round to a whole second.
    EXPECT_EQ(qvDateFromTimeIntervalSinceReferenceDate(-0.25).toMSecsSinceEpoch(), 978307200000 - 250);
    // Values no date can hold.
    EXPECT_FALSE(qvDateFromTimeIntervalSinceReferenceDate(std::nan("")).isValid());
    EXPECT_FALSE(qvDateFromTimeIntervalSinceReferenceDate(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_FALSE(qvDateFromTimeIntervalSinceReferenceDate(1e300).isValid());
}

TEST(QVDateAdditions, TheNullDateIsOneExactInstant)
{
    const QDateTime null = qvDistantPast();
    ASSERT_TRUE(null.isValid());
    // The interval is 731216 whole days before 2001. Year 1 began 730485 days before 2001, so this
    // is 731 days earlier still: 1 January of 2 BC in UTC.
    EXPECT_EQ(qvTimeIntervalSinceReferenceDate(null), -63177062400.0);
    EXPECT_TRUE(qvEqualToDistantPast(null));
    EXPECT_TRUE(qvEqualToDistantPast(-63177062400.0));
    // The comparison is exact: one millisecond later is already an ordinary date, and an invalid
    // date is not equal either, although it is archived with the same interval.
    EXPECT_FALSE(qvEqualToDistantPast(null.addMSecs(1)));
    EXPECT_FALSE(qvEqualToDistantPast(QDateTime()));
    EXPECT_FALSE(qvEqualToDistantPast(utcMidnight(2001, 1, 1)));
    // An invalid date stands for no date and is archived as the null date.
    EXPECT_EQ(qvTimeIntervalSinceReferenceDate(QDateTime()), kQVDistantPastInterval);
    // It lies before the year 0 and so packs to no date.
    EXPECT_EQ(yymd(null), 0u);
}

TEST(QVDateAdditions, DaysPerMonthFollowTheGregorianLeapYears)
{
    // A century is a leap year when 400 divides it, so 2000 has 29 days in February while 1900 and
    // 2100 have 28. Year 0 counts as a leap year. Months outside 1 to 12 give 0 days and no error.
    const struct
    {
        int month, year, days;
    } cases[] = {
        {2, 1900, 28},  {2, 2000, 29},  {2, 2024, 29}, {2, 2023, 28}, {2, 2100, 28}, {2, 0, 29},
        {1, 2023, 31},  {4, 2024, 30},  {6, 2024, 30}, {7, 2024, 31}, {8, 2024, 31}, {9, 2024, 30},
        {11, 2024, 30}, {12, 2024, 31}, {0, 2024, 0},  {13, 2024, 0}, {-1, 2024, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DernierJourDuMois(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(QVDateAdditions, TwoDigitYearsFallInAWindowOf94YearsBackAnd5Ahead)
{
    // The cases sit on both edges of the window. In 2024, 29 is five years ahead and stays 2029,
    // while 30 would be six ahead and falls back to 1930. In 2099 the window crosses a century: 4
    // becomes 2104 and 5 becomes 2005.
    const struct
    {
        int v, currentYear, year;
    } cases[] = {
        {29, 2024, 2029}, {30, 2024, 1930}, {24, 2024, 2024}, {0, 2024, 2000}, {99, 2024, 1999},
        {4, 2099, 2104},  {5, 2099, 2005},  {5, 2000, 2005},  {6, 2000, 1906}, {99, 2000, 1999},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yearInTwoDigitWindow(c.v, c.currentYear), c.year) << c.v << " in " << c.currentYear;
    // Without a second argument the current year comes from the clock, so it has to be pinned for
    // the same edge to hold in any year the tests run.
    const PinnedToday pin(QDate(2024, 6, 15));
    EXPECT_EQ(yearInTwoDigitWindow(29), 2029);
    EXPECT_EQ(yearInTwoDigitWindow(30), 1930);
}

TEST(QVDateAdditions, DateOrderIsTheLocalizations)
{
    {
        // The inner block ends this locale's life before the French one is pinned. Code 4 is
        // month, day, year and code 1 is day, month, year, as the table in the next test spells
        // out.
        const PinnedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(dateOrdering(), 4);
    }
    const PinnedLocale locale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(dateOrdering(), 1);
}

TEST(QVDateAdditions, ShortDatesFollowTheDateOrder)
{
    const QDateTime date = utcMidnight(2024, 3, 5);
    // The index is the order code. For 5 March, codes 0, 1 and 7 all write the day first, 2 and 3
    // put the year in the middle, 4 starts with the month, and 5 and 6 start with the year.
    const char *expected[] = {"05/03/2024", "05/03/2024", "05/2024/03", "03/2024/05",
                              "03/05/2024", "2024/05/03", "2024/03/05", "05/03/2024"};
    for (int order = 0; order <= 7; ++order)
        EXPECT_EQ(shortDate(date, order), QString::fromLatin1(expected[order])) << order;
    const PinnedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(shortDate(date), QStringLiteral("03/05/2024"));
}

TEST(QVDateAdditions, PackedDaysRoundTrip)
{
    // The year fills the upper 16 bits, then come one byte for the month and one for the day:
    // 0x07E8 is 2024, 0x0C is 12 and 0x19 is 25. The time of day is dropped, so 23:59 packs to the
    // same number.
    EXPECT_EQ(yymd(localMidnight(2024, 12, 25)), 0x07E80C19u);
    EXPECT_EQ(yymd(QDateTime(QDate(2024, 12, 25), QTime(23, 59))), 0x07E80C19u);
    EXPECT_EQ(yymd(QDateTime()), 0u);
    EXPECT_EQ(yymdDate(localMidnight(2024, 12, 25)).yymd(), 0x07E80C19u);
    EXPECT_EQ(calendarDateWithYYMD(0x07E80C19), localMidnight(2024, 12, 25));
    EXPECT_FALSE(calendarDateWithYYMD(0).isValid());
    EXPECT_FALSE(calendarDateWithYYMD(0x07E8021E).isValid()); // 30 February
    EXPECT_FALSE(calendarDateWithYYMD(0x07E80D01).isValid()); // month 13
    // Year 0 is 1 BC.
    EXPECT_EQ(calendarDateWithYYMD(0x00000101).date(), QDate(-1, 1, 1));
    // QDate has no year 0 and calls 1 BC year -1, so packing must shift it back to 0. The month
    // and day bytes keep the number different from 0, which stands for no date.
    EXPECT_EQ(yymd(calendarDateWithYYMD(0x00000101)), 0x00000101u);
}

TEST(QVDateAdditions, CalendarParts)
{
    EXPECT_EQ(dayOfCommonEra(localMidnight(1, 1, 1)), 1);
    // The count is 1 on the first day of year 1. The 2000 years before 2001 hold 730000 days plus
    // 485 leap days, and the day itself makes 730486.
    EXPECT_EQ(dayOfCommonEra(localMidnight(2001, 1, 1)), 730486);
    EXPECT_EQ(dayOfYear(localMidnight(2024, 12, 31)), 366);
    // Weekdays run from 0 for Sunday, so Wednesday is 3. An invalid date gives 0 as well, and the
    // result alone does not tell it from a Sunday.
    EXPECT_EQ(dayOfWeek(localMidnight(2024, 12, 25)), 3);
    EXPECT_EQ(dayOfWeek(localMidnight(2024, 12, 29)), 0);
    EXPECT_EQ(dayOfWeek(QDateTime()), 0);
}

TEST(QVDateAdditions, AddingMonthsClampsToTheEndOfTheMonth)
{
    // The order of steps decides these results. From 29 February 2024, a year and a month together
    // reach March 2025, which has a 29th; moving by the year first would clamp to 28 February and
    // end on 28 March. Shifts of -13 and 23 months check that December is reached across year ends
    // in both directions.
    const struct
    {
        QDate from;
        int years, months, days;
        QDate to;
    } cases[] = {
        {QDate(2024, 1, 31), 0, 1, 0, QDate(2024, 2, 29)},
        {QDate(2023, 1, 31), 0, 1, 0, QDate(2023, 2, 28)},
        {QDate(2024, 3, 31), 0, -1, 0, QDate(2024, 2, 29)},
        {QDate(2024, 2, 29), 1, 0, 0, QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), 4, 0, 0, QDate(2028, 2, 29)},
        // Years and months move together before the day is clamped.
        {QDate(2024, 2, 29), 1, 1, 0, QDate(2025, 3, 29)},
        // Days are added after clamping.
        {QDate(2024, 1, 31), 0, 1, 1, QDate(2024, 3, 1)},
        {QDate(2024, 12, 31), 0, 0, 1, QDate(2025, 1, 1)},
        {QDate(2024, 1, 15), 0, -13, 0, QDate(2022, 12, 15)},
        {QDate(2024, 1, 15), 0, 23, 0, QDate(2025, 12, 15)},
        {QDate(2024, 3, 1), 0, 0, -1, QDate(2024, 2, 29)},
    };
    for (const auto &c : cases) {
        // The start is at 13:45 so that a lost time of day would show up as well as a wrong day.
        const QDateTime moved =
            dateByAddingYearsMonthsDays(QDateTime(c.from, QTime(13, 45)), c.years, c.months, c.days);
        EXPECT_EQ(moved, QDateTime(c.to, QTime(13, 45))) << c.from.toString(Qt::ISODate).toStdString() << " "
                                                         << c.years << " " << c.months << " " << c.days;
    }
    EXPECT_FALSE(dateByAddingYearsMonthsDays(QDateTime(), 1, 1, 1).isValid());
}

TEST(QVDateAdditions, DaysWithoutMidnightAreReachedAtTheirStart)
{
    // 4 November 2018 began at 01:00 in Sao Paulo; 31 March 2024 skipped
    // from 02:00 to 03:00 in Paris.
    const ZoneScope zone("America/Sao_Paulo");
    const QDate day(2018, 11, 4);
    // A skipped clock time moves on by the length of the gap: 00:00 becomes 01:00 and 00:45
    // becomes 01:45. Times after the gap, such as 13:00, are untouched.
    EXPECT_EQ(localDateTime(day, QTime(0, 0)), QDateTime(day, QTime(1, 0)));
    EXPECT_EQ(localDateTime(day, QTime(0, 45)), QDateTime(day, QTime(1, 45)));
    EXPECT_EQ(localDateTime(day, QTime(13, 0)), QDateTime(day, QTime(13, 0)));
    // Adding a day or a year to a midnight can land on a day that has none. The result must still
    // be that day, at its first hour, and not the evening before; the packed number 0x07E20B04 is
    // the same day.
    EXPECT_EQ(dateByAddingYearsMonthsDays(localMidnight(2018, 11, 3), 0, 0, 1), QDateTime(day, QTime(1, 0)));
    EXPECT_EQ(dateByAddingYearsMonthsDays(localMidnight(2017, 11, 4), 1, 0, 0), QDateTime(day, QTime(1, 0)));
    EXPECT_EQ(calendarDateWithYYMD(0x07E20B04), QDateTime(day, QTime(1, 0)));
    const ZoneScope paris("Europe/Paris");
    EXPECT_EQ(localDateTime(QDate(2024, 3, 31), QTime(2, 30)), QDateTime(QDate(2024, 3, 31), QTime(3, 30)));
    EXPECT_EQ(dateByAddingYearsMonthsDays(QDateTime(QDate(2024, 3, 30), QTime(2, 30)), 0, 0, 1),
              QDateTime(QDate(2024, 3, 31), QTime(3, 30)));
}

TEST(QVDateAdditions, SecondsSince1800)
{
    // From 1 January 1800 to 2001 there are 73414 days, yet the value is 73415 times 86400,
    // because the zero lies one day earlier, on 31 December 1799. That leaves 0 free to mean no
    // date: earlier and invalid dates are held at 0, and 0 or less reads back as invalid.
    EXPECT_EQ(timeIntervalSince1800(utcMidnight(2001, 1, 1)), 6343056000.0);
    EXPECT_EQ(timeIntervalSince1800(utcMidnight(1800, 1, 1)), 86400.0);
    EXPECT_EQ(timeIntervalSince1800(utcMidnight(1799, 12, 31)), 0.0);
    EXPECT_EQ(timeIntervalSince1800(utcMidnight(1700, 1, 1)), 0.0);
    EXPECT_EQ(timeIntervalSince1800(qvDistantPast()), 0.0);
    EXPECT_EQ(timeIntervalSince1800(QDateTime()), 0.0);
    EXPECT_EQ(dateWithTimeIntervalSince1800(86400.0), utcMidnight(1800, 1, 1));
    // The two counts differ by a constant, so the 1800 value of 1 January 2001 plus the seconds
    // since then gives Christmas 2024.
    EXPECT_EQ(dateWithTimeIntervalSince1800(6343056000.0 + 756777600.0), utcMidnight(2024, 12, 25));
    EXPECT_FALSE(dateWithTimeIntervalSince1800(0.0).isValid());
    EXPECT_FALSE(dateWithTimeIntervalSince1800(-1.0).isValid());
    EXPECT_FALSE(dateWithTimeIntervalSince1800(std::nan("")).isValid());
}

TEST(QVDateAdditions, TodayAndTypedText)
{
    const PinnedToday pin(QDate(2024, 6, 15));
    EXPECT_TRUE(isToday(QDateTime(QDate(2024, 6, 15), QTime(0, 0))));
    EXPECT_TRUE(isToday(QDateTime(QDate(2024, 6, 15), QTime(23, 59))));
    // Same day and month in another year, which a comparison of those two parts would wrongly
    // accept.
    EXPECT_FALSE(isToday(QDateTime(QDate(2023, 6, 15), QTime(12, 0))));
    EXPECT_FALSE(isToday(QDateTime()));
    EXPECT_EQ(calendarDateWithString(QStringLiteral("25/12/2024")), localMidnight(2024, 12, 25));
    EXPECT_EQ(calendarDateWithString(QStringLiteral("*")), localMidnight(2024, 6, 15));
    // The month and year come from the pinned day, and June has no 31st, so the lone number gives
    // no date.
    EXPECT_FALSE(calendarDateWithString(QStringLiteral("31")).isValid());
}

TEST(QVDateAdditions, LongAndFullDatesUseTheStringTableFormats)
{
    // The tests run in French.
    EXPECT_EQ(longDate(localMidnight(2024, 12, 25)), QStringLiteral("25 décembre 2024"));
    EXPECT_EQ(fullDate(localMidnight(2024, 12, 25)), QStringLiteral("mercredi 25 décembre 2024"));
    EXPECT_EQ(fullDate(QDateTime()), QString());
    // The language changes the order and the punctuation along with the names: the month now comes
    // first and commas appear.
    const PinnedLanguage english(QStringLiteral("English"));
    EXPECT_EQ(longDate(localMidnight(2024, 12, 5)), QStringLiteral("December 5, 2024"));
    EXPECT_EQ(fullDate(localMidnight(2024, 12, 25)), QStringLiteral("Wednesday, December 25, 2024"));
}

namespace {
struct AgeCase
{
    QDate date, at;
    bool detailed;
    const char *expected;
};
} // namespace

// The unit grows with the age. 13 days are still days and 14 are 2 weeks; 111 days are 15 weeks
// and 6 days, shown with a half, and 112 days switch to months. 29 months stay months, while 36
// are 3 years. A half is added from the remainder: 4 months and 9 days show none, 4 months and 19
// days do.
TEST(QVDateAdditions, AgeTexts)
{
    // The tests run in French.
    const AgeCase cases[] = {
        {QDate(2000, 3, 1), QDate(2024, 6, 15), false, "24 ans"},
        {QDate(2009, 6, 1), QDate(2024, 6, 15), false, "15 ans"},
        {QDate(2020, 1, 1), QDate(2024, 9, 1), false, "4 ans et demi"},
        {QDate(2020, 1, 1), QDate(2024, 3, 1), false, "4 ans"},
        {QDate(2021, 6, 1), QDate(2024, 6, 1), false, "3 ans"},
        {QDate(2024, 6, 15), QDate(2024, 6, 15), false, "0 jour"},
        {QDate(2024, 6, 1), QDate(2024, 6, 2), false, "1 jour"},
        {QDate(2024, 6, 1), QDate(2024, 6, 3), false, "2 jours"},
        {QDate(2024, 6, 1), QDate(2024, 6, 14), false, "13 jours"},
        {QDate(2024, 6, 1), QDate(2024, 6, 15), false, "2 semaines"},
        {QDate(2024, 6, 1), QDate(2024, 6, 20), false, "2 semaines et demie"},
        {QDate(2024, 1, 1), QDate(2024, 4, 21), false, "15 semaines et demie"}, // 111 days
        {QDate(2024, 1, 1), QDate(2024, 4, 22), false, "3 mois et demi"},       // 112 days: 16 weeks
        {QDate(2024, 1, 1), QDate(2024, 5, 10), false, "4 mois"},
        // Calendar days, also across a change of summer time.
        {QDate(2024, 3, 25), QDate(2024, 4, 1), false, "7 jours"},
        {QDate(2024, 10, 21), QDate(2024, 10, 28), false, "7 jours"},
        {QDate(2024, 10, 1), QDate(2024, 11, 12), false, "6 semaines"},
        {QDate(2024, 1, 1), QDate(2024, 5, 20), false, "4 mois et demi"},
        {QDate(2022, 1, 1), QDate(2024, 6, 1), false, "29 mois"},
        // The receiver after the other date.
        {QDate(2024, 6, 20), QDate(2024, 6, 1), false, "-2 semaines et demie"},
        {QDate(2024, 6, 15), QDate(2000, 3, 1), false, "-24 ans"},
        // Detailed.
        {QDate(2000, 3, 1), QDate(2024, 6, 15), true, "24 ans, 3 mois, 14 jours"},
        {QDate(2023, 6, 15), QDate(2024, 6, 16), true, "1 an, 0 mois, 1 jour"},
        {QDate(2024, 1, 31), QDate(2024, 3, 1), true, "0 mois, 30 jours"},
        {QDate(2023, 1, 31), QDate(2023, 3, 1), true, "0 mois, 29 jours"},
        {QDate(2023, 12, 15), QDate(2024, 1, 10), true, "0 mois, 26 jours"},
        {QDate(2023, 3, 20), QDate(2024, 2, 10), true, "10 mois, 21 jours"},
        {QDate(2024, 3, 20), QDate(2023, 1, 10), true, "-1 an, -2 mois, -10 jours"},
    };
    for (const AgeCase &c : cases) {
        // The detailed form drops zero years but keeps zero months. From 31 January to 1 March
        // 2024 no month is complete, as February has no 31st, so the text is 0 months and 30 days.
        // With the dates swapped, every part carries the minus sign.
        EXPECT_EQ(ageRelativeToDateFormat(localMidnight(c.date.year(), c.date.month(), c.date.day()),
                                          localMidnight(c.at.year(), c.at.month(), c.at.day()), c.detailed),
                  QString::fromUtf8(c.expected))
            << c.date.toString(Qt::ISODate).toStdString() << " at "
            << c.at.toString(Qt::ISODate).toStdString();
    }
    {
        const PinnedLanguage english(QStringLiteral("English"));
        EXPECT_EQ(ageRelativeToDateFormat(localMidnight(2000, 3, 1), localMidnight(2024, 6, 15), false),
                  QStringLiteral("24 years"));
        EXPECT_EQ(ageRelativeToDateFormat(localMidnight(2024, 6, 1), localMidnight(2024, 6, 20), false),
                  QStringLiteral("2 and a half weeks"));
        // English writes zero in the plural, "0 months", where the French cases above have "0
        // jour".
        EXPECT_EQ(ageRelativeToDateFormat(localMidnight(2023, 6, 15), localMidnight(2024, 6, 16), true),
                  QStringLiteral("1 year, 0 months, 1 day"));
    }
    {
        // A day counts once the time of day it began at comes round again,
        // also across the change to summer time (31 March 2024 in Paris).
        const ZoneScope paris("Europe/Paris");
        const auto at = [](int day, int hour) { return QDateTime(QDate(2024, 3, day), QTime(hour, 0)); };
        // Clock time counts, not elapsed hours: the night loses an hour, so 18:00 to 18:00 is a
        // day after 23 hours, and 17:00 falls short. Backwards, 6 days and 23 hours are cut to -6.
        EXPECT_EQ(ageRelativeToDateFormat(at(30, 18), at(31, 17), false), QStringLiteral("0 jour"));
        EXPECT_EQ(ageRelativeToDateFormat(at(30, 18), at(31, 18), false), QStringLiteral("1 jour"));
        EXPECT_EQ(ageRelativeToDateFormat(at(24, 12), at(31, 12), false), QStringLiteral("7 jours"));
        EXPECT_EQ(ageRelativeToDateFormat(at(31, 11), at(24, 12), false), QStringLiteral("-6 jours"));
        EXPECT_EQ(ageRelativeToDateFormat(localMidnight(2024, 1, 1), localMidnight(2024, 4, 22), false),
                  QStringLiteral("3 mois et demi"));
    }
    // Without the other date, the age is at now.
    const PinnedToday pin(QDate(2024, 6, 15));
    EXPECT_EQ(ageRelativeToDateFormat(localMidnight(2000, 3, 1), QDateTime(), false),
              QStringLiteral("24 ans"));
    // An age needs its own date; the pinned clock replaces the other one but not this one.
    EXPECT_EQ(ageRelativeToDateFormat(QDateTime(), QDateTime(), false), QString());
}

namespace {
struct SearchCase
{
    int sY, sM, sD; // the criterion, 0 = any
    QDate cell;
    const char *results; // tests 1 to 6, 'Y' or 'N'
};
} // namespace

// The six letters answer, in order: equal, not equal, before, before or equal, after, after or
// equal, always asking how the cell stands to the criterion. So an equal cell reads YNNYNY, an
// earlier one NYYYNN and a later one NYNNYY.
TEST(QVDateAdditions, SearchComparisonComparesGivenPartsYearFirst)
{
    // A part given as 0 is skipped, and the first given part that differs decides. For the 15th of
    // any month of 2024, 20 December 2023 is earlier because of its year, although 20 is more than
    // 15; within 2024 the day decides.
    const SearchCase cases[] = {
        // Only the day 15: the 15th of any month.
        {0, 0, 15, QDate(2024, 3, 15), "YNNYNY"},
        {0, 0, 15, QDate(1999, 8, 14), "NYYYNN"},
        {0, 0, 15, QDate(2024, 3, 20), "NYNNYY"},
        // Only May: "before May, any year" keeps January to April of every year.
        {0, 5, 0, QDate(2030, 4, 30), "NYYYNN"},
        {0, 5, 0, QDate(1999, 5, 10), "YNNYNY"},
        {0, 5, 0, QDate(2001, 6, 1), "NYNNYY"},
        // May the 10th of any year.
        {0, 5, 10, QDate(2030, 5, 9), "NYYYNN"},
        {0, 5, 10, QDate(1990, 4, 30), "NYYYNN"},
        {0, 5, 10, QDate(2000, 5, 10), "YNNYNY"},
        {0, 5, 10, QDate(2000, 6, 1), "NYNNYY"},
        // Only the year.
        {2024, 0, 0, QDate(2023, 12, 31), "NYYYNN"},
        {2024, 0, 0, QDate(2024, 7, 1), "YNNYNY"},
        {2024, 0, 0, QDate(2025, 1, 1), "NYNNYY"},
        // Year and day: the 15th of any month of 2024.
        {2024, 0, 15, QDate(2023, 12, 20), "NYYYNN"},
        {2024, 0, 15, QDate(2024, 3, 10), "NYYYNN"},
        {2024, 0, 15, QDate(2024, 1, 15), "YNNYNY"},
        {2024, 0, 15, QDate(2024, 1, 20), "NYNNYY"},
        // Year and month.
        {2024, 5, 0, QDate(2024, 4, 30), "NYYYNN"},
        {2024, 5, 0, QDate(2024, 5, 31), "YNNYNY"},
        {2024, 5, 0, QDate(2023, 6, 1), "NYYYNN"},
        // A whole date: the same day matches, and the year takes part in the order.
        {2024, 12, 25, QDate(2024, 12, 25), "YNNYNY"},
        {2024, 12, 25, QDate(2023, 12, 30), "NYYYNN"},
        {2024, 12, 25, QDate(2025, 1, 1), "NYNNYY"},
        {2024, 12, 25, QDate(2025, 12, 25), "NYNNYY"},
        // No part given: every day counts as equal.
        {0, 0, 0, QDate(2024, 1, 1), "YNNYNY"},
    };
    for (const SearchCase &c : cases) {
        for (int test = 1; test <= 6; ++test) {
            EXPECT_EQ(compareDatePartsForSearch(c.sY, c.sM, c.sD, c.cell.year(), c.cell.month(), c.cell.day(),
                                                test),
                      c.results[test - 1] == 'Y')
                << c.sY << "-" << c.sM << "-" << c.sD << " vs " << c.cell.toString(Qt::ISODate).toStdString()
                << " test " << test;
        }
    }
    // Codes outside 1-6 keep every date.
    for (int test : {0, 7, 8, -1})
        EXPECT_TRUE(compareDatePartsForSearch(2024, 12, 25, 1990, 1, 1, test)) << test;
    // A whole date as the criterion.
    const QDateTime christmas = localMidnight(2024, 12, 25);
    EXPECT_TRUE(compareForSearchInSearchMask(christmas, QDate(2024, 12, 25), 1));
    EXPECT_TRUE(compareForSearchInSearchMask(christmas, QDateTime(QDate(2024, 12, 25), QTime(18, 0)), 1));
    // 26 December 2023 is before Christmas 2024: the year decides first, whatever the day. The
    // 18:00 case above shows that the time of day takes no part.
    EXPECT_TRUE(compareForSearchInSearchMask(christmas, QDate(2023, 12, 26), 3));
    EXPECT_FALSE(compareForSearchInSearchMask(christmas, QDate(2023, 12, 26), 6));
}
