/*
 * Checks the rendering of dates through percent conversions, with the locale either given or taken
 * from the running language. A table of cases covers the conversions, and further tests cover time
 * zones, the names of days and months, the choice of locale and the counting of weeks. Dates are
 * built in UTC or with a fixed offset, so the results do not depend on the zone of the machine.
 */
#include "values/QVCalendarFormat.h"

#include "QVDateTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Fixed locales keep the expected names independent of the system's language.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kFrench(QLocale::French, QLocale::France);

struct RenderCase
{
    QDateTime date;
    const char *format;
    // Points to one of the two constants above, which outlive the cases.
    const QLocale *locale;
    const char *expected;
};

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
} // namespace

TEST(QVCalendarFormat, RendersEachConversion)
{
    // 25 December 2024 is a Wednesday, day 360 of a leap year.
    const QDateTime christmas = at(2024, 12, 25, 9, 5, 3, 7);
    const RenderCase cases[] = {
        {christmas, "%d/%m/%Y", &kFrench, "25/12/2024"},
        {christmas, "%A %d %B %Y", &kFrench, "mercredi 25 décembre 2024"},
        {christmas, "%A, %B %e, %Y", &kEnglish, "Wednesday, December 25, 2024"},
        {christmas, "%a %b", &kEnglish, "Wed Dec"},
        {at(2024, 3, 5), "%e|%d|%n|%m", &kEnglish, "5|05|3|03"},
        {christmas, "%j %J %w", &kEnglish, "360 360 3"},
        {at(2024, 1, 9), "%j %J", &kEnglish, "009 9"},
        {christmas, "%y %Y", &kEnglish, "24 2024"},
        {at(24, 7, 3), "%Y %y", &kEnglish, "0024 24"},
        {christmas, "%H:%M:%S.%F", &kEnglish, "09:05:03.007"},
        {at(2024, 1, 1, 0, 30), "%I %i %H %h %p", &kEnglish, "12 12 00 0 AM"},
        {at(2024, 1, 1, 12, 30), "%I %p", &kEnglish, "12 PM"},
        {at(2024, 1, 1, 21, 0), "%I %i %h %p", &kEnglish, "09 9 21 PM"},
        {christmas, "%z", &kEnglish, "+0000"},
        {christmas, "100%% %q %", &kEnglish, "100% %q %"},
        {christmas, "%%d", &kEnglish, "%d"},
        {christmas, "", &kEnglish, ""},
    };
    // The literals are read as UTF-8 because the French names have accents.
    for (const RenderCase &c : cases)
        EXPECT_EQ(QVCalendarFormat::render(c.date, QString::fromUtf8(c.format), *c.locale),
                  QString::fromUtf8(c.expected))
            << c.format;
    // An invalid date gives an empty string, not the format.
    EXPECT_EQ(QVCalendarFormat::render(QDateTime(), QStringLiteral("%d"), kEnglish), QString());
}

TEST(QVCalendarFormat, RendersInTheDatesOwnZone)
{
    // One hour ahead of UTC: the same instant prints as 23:30 here and as 22:30 after toUTC().
    const QDateTime paris(QDate(2024, 12, 31), QTime(23, 30), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(QVCalendarFormat::render(paris, QStringLiteral("%d/%m/%Y %H:%M %z"), kEnglish),
              QStringLiteral("31/12/2024 23:30 +0100"));
    EXPECT_EQ(QVCalendarFormat::render(paris.toUTC(), QStringLiteral("%d/%m/%Y %H:%M"), kEnglish),
              QStringLiteral("31/12/2024 22:30"));
}

// Weekdays run from 0 to 6 and months from 1 to 12; true asks for the short name. A number outside
// its range gives an empty string.
TEST(QVCalendarFormat, NamesDaysFromSundayAndMonthsFromJanuary)
{
    EXPECT_EQ(QVCalendarFormat::weekdayName(0, false, kEnglish), QStringLiteral("Sunday"));
    EXPECT_EQ(QVCalendarFormat::weekdayName(6, false, kEnglish), QStringLiteral("Saturday"));
    EXPECT_EQ(QVCalendarFormat::weekdayName(1, false, kFrench), QStringLiteral("lundi"));
    EXPECT_EQ(QVCalendarFormat::weekdayName(1, true, kEnglish), QStringLiteral("Mon"));
    EXPECT_EQ(QVCalendarFormat::monthName(1, false, kFrench), QStringLiteral("janvier"));
    EXPECT_EQ(QVCalendarFormat::monthName(12, true, kEnglish), QStringLiteral("Dec"));
    EXPECT_EQ(QVCalendarFormat::weekdayName(7, false, kEnglish), QString());
    EXPECT_EQ(QVCalendarFormat::monthName(0, false, kEnglish), QString());
    EXPECT_EQ(QVCalendarFormat::monthName(13, false, kEnglish), QString());
}

TEST(QVCalendarFormat, LanguagesMapToTheirLocales)
{
    EXPECT_EQ(QVCalendarFormat::localeForLanguage(1).language(), QLocale::English);
    EXPECT_EQ(QVCalendarFormat::localeForLanguage(2).language(), QLocale::French);
    EXPECT_EQ(QVCalendarFormat::localeForLanguage(3).language(), QLocale::Spanish);
    EXPECT_EQ(QVCalendarFormat::localeForLanguage(4).language(), QLocale::German);
    // 0 stands for no particular language and gives the default locale.
    EXPECT_EQ(QVCalendarFormat::localeForLanguage(0), QLocale());
    const PinnedLanguage german(QStringLiteral("German"));
    EXPECT_EQ(QVCalendarFormat::runningLocale().language(), QLocale::German);
    // Called without a locale, render follows the running one, so 1 March 2024, a Friday, comes
    // out in German.
    EXPECT_EQ(
        QVCalendarFormat::render(QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC), QStringLiteral("%A %B")),
        QStringLiteral("Freitag März"));
}

// The week is the number of Mondays from 1 January up to and including the date. In 2024 they fall
// on days 1, 8 and so on up to 365, hence 53 on the last day.
TEST(QVCalendarFormat, WeeksCountTheMondaysOfTheYear)
{
    const struct
    {
        QDate date;
        int week;
    } cases[] = {
        {QDate(2024, 1, 1), 1},    // a Monday
        {QDate(2024, 1, 7), 1},    // the Sunday after
        {QDate(2024, 1, 8), 2},    //
        {QDate(2023, 1, 1), 0},    // a Sunday, before the first Monday
        {QDate(2023, 1, 2), 1},    //
        {QDate(2024, 12, 31), 53}, // 2024 has 53 Mondays
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVCalendarFormat::weekOfYear(c.date), c.week) << c.date.toString(Qt::ISODate).toStdString();
    // %W prints the same count without a leading zero.
    EXPECT_EQ(QVCalendarFormat::render(QDateTime(QDate(2024, 1, 8), QTime(0, 0), Qt::UTC),
                                       QStringLiteral("%W"), kEnglish),
              QStringLiteral("2"));
}
