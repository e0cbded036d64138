#include "values/QVDateFormatter.h"

#include "QVDateFormatterTestSupport.h"
#include "support/ZoneScope.h"
#include "values/QVDateAdditions.h"
#include "values/QVDates.h"
#include "values/QV_Date.h"
#include "values/QV_DateSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

// 15 June 2024, a Saturday in a month of 30 days.
const QDate kToday(2024, 6, 15);

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The typed reading of `text`; nothing when refused.
std::optional<QDateTime> typed(const QVDateFormatter &formatter, const QString &text)
{
    QVariant value;
    QString error;
    if (!formatter.getObjectValueForString(&value, text, &error)) {
        EXPECT_FALSE(error.isEmpty()) << text.toStdString();
        return std::nullopt;
    }
    return value.toDateTime();
}

QVariant searched(const QVDateFormatter &formatter, const QString &text, bool *accepted)
{
    QVariant value;
    QString error;
    *accepted = formatter.getObjectValueForSearchForString(&value, text, &error);
    return value;
}

} // namespace

TEST(QVDateFormatter, CutsTheFormatIntoComponents)
{
    const struct
    {
        const char *format;
        QStringList components;
        QMap<int, int> codes;
    } cases[] = {
        {"%d/%m/%y", {"%d", "/", "%m", "/", "%y"}, {{0, 5}, {2, 14}, {4, 23}}},
        {"le %A %e", {"le ", "%A", " ", "%e"}, {{1, 1}, {3, 6}}},
        {"%Y", {"%Y"}, {{0, 24}}},
        {"%z%Z", {"%z", "%Z"}, {{0, 26}, {1, 25}}},
        // A percent sign that starts no conversion stays in the text, the
        // character after it too ("%%d" is no day).
        {"100%", {"100%"}, {}},
        {"%q%d", {"%q", "%d"}, {{1, 5}}},
        {"a%%d", {"a%%d"}, {}},
        {"%d%", {"%d", "%"}, {{0, 5}}},
        {"", {}, {}},
    };
    for (const auto &c : cases) {
        const QVDateFormatter formatter(q(c.format), false);
        EXPECT_EQ(formatter.componentArray(), c.components) << c.format;
        EXPECT_EQ(formatter.formatDictionary(), c.codes) << c.format;
    }
}

TEST(QVDateFormatter, OrderingStrings)
{
    const struct
    {
        const char *format;
        const char *french;  // under fr_FR (DMY)
        const char *english; // under en_US (MDY)
    } cases[] = {
        {"%d/%m/%Y", "DMY", "DMY"},
        {"%m/%d/%Y", "MDY", "MDY"},
        {"%Y-%m-%d", "YMD", "YMD"},
        {"%e %B %Y", "DMY", "MDY"}, // a month name gives no field: two fields, the locale's order
        {"%d/%m", "DMY", "MDY"},    // two date fields: the locale's order
        {"%A", "DMY", "MDY"},       // nothing collected
        {"%x", "DMY", "MDY"},
        {"%c", "DMY", "MDY"},
        {"%X", "HNS", "HNS"},
        {"%H:%M %d/%m/%Y", "HNDMY", "HNDMY"},
        {"%d/%m/%Y %H:%M", "DMYHN", "DMYHN"},
        {"%d/%m/%Y %M", "DMYHN", "DMYHN"},
        {"%S %d/%m/%Y", "HNSDMY", "HNSDMY"},
        {"%I %p", "H", "H"},
        {"%M:%H", "NH", "NH"},
        {"%H:%S", "HNS", "HNS"},
        {"%j/%Y", "XDMY", "XMDY"},
        {"%W %Y", "WDMY", "WMDY"},
        {"%Y %j", "DMY", "MDY"}, // a run that does not start with X
    };
    for (const auto &c : cases) {
        {
            const PinnedRunningLocale running(qvTestLocale("fr_FR"));
            EXPECT_EQ(QVDateFormatter(q(c.format), false).orderingString(), q(c.french)) << c.format;
        }
        const PinnedRunningLocale running(qvTestLocale("en_US"));
        EXPECT_EQ(QVDateFormatter(q(c.format), false).orderingString(), q(c.english)) << c.format;
    }
}

TEST(QVDateFormatter, RendersEachConversion)
{
    // 25 December 2024: a Wednesday, day 360, in the 52nd week counted by Mondays.
    const QDateTime christmas = localTime(2024, 12, 25, 9, 5, 3);
    const struct
    {
        const char *locale;
        QDateTime date;
        const char *format;
        const char *text;
    } cases[] = {
        {"fr_FR", localTime(2024, 7, 3), "%d/%m/%y", "03/07/24"},
        {"fr_FR", localTime(24, 7, 3), "%Y", "0024"},
        {"fr_FR", christmas, "%a %A %b %B", "mer. mercredi déc. décembre"},
        {"en_US", christmas, "%a %A %b %B", "Wed Wednesday Dec December"},
        {"de_DE", christmas, "%a %A %b %B", "Mi. Mittwoch Dez. Dezember"},
        {"es_ES", christmas, "%a %A %b %B", "mié miércoles dic diciembre"},
        {"fr_FR", localTime(2024, 3, 5), "%d %e %m %n", "05 5 03 3"},
        {"fr_FR", christmas, "%j %J %w %W", "360 360 3 52"},
        {"fr_FR", localTime(2024, 1, 9), "%j %J", "009 9"},
        {"fr_FR", christmas, "%H %h %I %i %M %S %F", "09 9 09 9 05 03 000"},
        {"fr_FR", localTime(2024, 1, 1, 0, 30), "%H %h %I %i", "00 0 12 12"},
        {"fr_FR", localTime(2024, 1, 1, 21, 0), "%I %i %h", "09 9 21"},
        {"fr_FR", christmas, "%y %Y", "24 2024"},
        {"fr_FR", christmas, "%x|%X|%c", "25/12/2024|09:05|25/12/2024 09:05"},
        {"en_US", christmas, "%x|%X|%c", "12/25/24|9:05 AM|12/25/24 9:05 AM"},
        {"de_DE", christmas, "%x|%X", "25.12.24|09:05"},
        {"es_ES", christmas, "%x|%X", "25/12/24|9:05"},
        // Percent signs that start no conversion are written as they stand.
        {"fr_FR", christmas, "100% %q %%d %", "100% %q %%d %"},
        {"fr_FR", christmas, "", ""},
    };
    for (const auto &c : cases) {
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        EXPECT_EQ(QVDateFormatter(q(c.format), false).stringForObjectValue(c.date), q(c.text))
            << c.locale << " " << c.format;
    }
}

// The formatter that writes texts meant to be read again writes every year
// in full where its format shows two digits, the locale's short formats
// included; the rest of the text, and the formatter it was copied from, are
// unchanged.
TEST(QVDateFormatter, AFormatterWritingWholeYearsKeepsEveryCentury)
{
    const struct
    {
        const char *locale;
        QDateTime date;
        const char *format;
        const char *shown;
        const char *whole;
        bool readsBack = true; // the text names the day whole
    } cases[] = {
        {"en_US", localTime(1926, 7, 4), "%n/%e/%y", "7/4/26", "7/4/1926"},
        {"en_US", localTime(2075, 6, 1), "%x", "6/1/75", "6/1/2075"},
        {"en_US", localTime(2075, 6, 1, 9, 5), "%c", "6/1/75 9:05 AM", "6/1/2075 9:05 AM"},
        {"de_DE", localTime(1931, 3, 5), "%d.%m.%y", "05.03.31", "05.03.1931"},
        {"es_ES", localTime(2001, 4, 27), "%e/%n/%y", "27/4/01", "27/4/2001"},
        {"fr_FR", localTime(1900, 1, 1), "%a %d %b %y", "lun. 01 janv. 00", "lun. 01 janv. 1900"},
        {"fr_FR", localTime(24, 7, 3), "%y", "24", "0024", false},
        {"fr_FR", localTime(2099, 12, 31), "%d/%m/%Y", "31/12/2099", "31/12/2099"},
        {"fr_FR", localTime(2024, 7, 3), "%%y %d", "%%y 03", "%%y 03", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.format);
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        const QVDateFormatter shown(q(c.format), false);
        const std::shared_ptr<QVDateFormatter> whole = shown.writingWholeYears();
        EXPECT_TRUE(whole->writesWholeYears());
        EXPECT_FALSE(shown.writesWholeYears());
        EXPECT_EQ(whole->dateFormat(), shown.dateFormat());
        EXPECT_EQ(shown.stringForObjectValue(c.date), q(c.shown));
        EXPECT_EQ(whole->stringForObjectValue(c.date), q(c.whole));
        EXPECT_EQ(whole->copy()->stringForObjectValue(c.date), q(c.whole));
        if (whole->showsOnlyTheDay()) {
            EXPECT_EQ(whole->stringForDay(c.date.date()), q(c.whole));
        }
        // What it writes reads back as the same day.
        if (!c.readsBack)
            continue;
        QVariant read;
        QString error;
        ASSERT_TRUE(whole->getObjectValueForString(&read, q(c.whole), &error)) << c.whole;
        EXPECT_EQ(read.toDateTime().date(), c.date.date());
    }
}

TEST(QVDateFormatter, RendersTheZoneOfTheDate)
{
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    const QVDateFormatter formatter(QStringLiteral("%z %Z"), false);
    const struct
    {
        const char *zone;
        const char *winter;
        const char *summer;
    } cases[] = {
        {"UTC", "+0000 UTC", "+0000 UTC"},
        {"Europe/Paris", "+0100 CET", "+0200 CEST"},
        {"America/Sao_Paulo", "-0300 -03", "-0300 -03"},
        {"Asia/Tokyo", "+0900 JST", "+0900 JST"},
    };
    for (const auto &c : cases) {
        const ZoneScope zone(c.zone);
        EXPECT_EQ(formatter.stringForObjectValue(localTime(2024, 12, 25, 9, 5)), q(c.winter)) << c.zone;
        EXPECT_EQ(formatter.stringForObjectValue(localTime(2024, 7, 14, 9, 5)), q(c.summer)) << c.zone;
    }
}

TEST(QVDateFormatter, TheNullDateIsEmptyInEveryZone)
{
    // The null date falls on the last day of 3 BC west of Greenwich.
    const QVDateFormatter formatter(QStringLiteral("%d/%m/%Y %H:%M"), false);
    for (const char *zone :
         {"UTC", "America/Sao_Paulo", "Pacific/Pago_Pago", "Asia/Tokyo", "Pacific/Kiritimati"}) {
        const ZoneScope scope(zone);
        EXPECT_EQ(formatter.stringForObjectValue(QVariant(qvDistantPast())), QString()) << zone;
        EXPECT_FALSE(formatter.stringForObjectValue(QVariant(qvDistantPast().addSecs(1))).isEmpty()) << zone;
    }
}

TEST(QVDateFormatter, ClockTimesThatSummerTimeSkipsComeAfterTheChange)
{
    const PinnedToday today(kToday);
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    const QVDateFormatter withTime(QStringLiteral("%d/%m/%Y %H:%M"), false);
    {
        // 4 November 2018 began at 01:00 in Sao Paulo.
        const ZoneScope zone("America/Sao_Paulo");
        const QDate day(2018, 11, 4);
        EXPECT_EQ(typed(withTime, q("04/11/2018 00:30")), QDateTime(day, QTime(1, 30)));
        EXPECT_EQ(typed(withTime, q("04/11/2018 01:30")), QDateTime(day, QTime(1, 30)));
        EXPECT_EQ(typed(withTime, q("0411201800")), QDateTime(day, QTime(1, 0)));
        EXPECT_EQ(typed(QVDateFormatter(QStringLiteral("%d/%m/%Y"), false), q("04/11/2018")),
                  QDateTime(day, QTime(1, 0)));
    }
    {
        // 31 March 2024 skipped from 02:00 to 03:00 in Paris.
        const ZoneScope zone("Europe/Paris");
        EXPECT_EQ(typed(withTime, q("31/03/2024 02:30")), QDateTime(QDate(2024, 3, 31), QTime(3, 30)));
    }
}

TEST(QVDateFormatter, MorningHoursAreAmAndAfternoonHoursPm)
{
    const struct
    {
        const char *locale;
        const char *am;
        const char *pm;
    } cases[] = {{"en_US", "AM", "PM"}, {"es_ES", "a.\u00A0m.", "p.\u00A0m."}};
    for (const auto &c : cases) {
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        const QVDateFormatter formatter(QStringLiteral("%p"), false);
        for (int hour : {0, 11, 12, 23}) {
            const QString expected = hour < 12 ? q(c.am) : q(c.pm);
            EXPECT_EQ(formatter.stringForObjectValue(localTime(2024, 1, 1, hour, 59)), expected)
                << c.locale << " " << hour;
        }
    }
}

TEST(QVDateFormatter, RendersOtherValues)
{
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    const QVDateFormatter formatter(QStringLiteral("%d/%m/%Y"), false);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant()), QString());
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(qvDistantPast())), QString());
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(QDateTime())), QString());
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("pas une date")), QStringLiteral("pas une date"));
    EXPECT_EQ(formatter.stringForObjectValue(3.5), QStringLiteral("3.5"));
    EXPECT_EQ(formatter.stringForObjectValue(42), QStringLiteral("42"));
    EXPECT_EQ(formatter.stringForObjectValue(QDate(2024, 7, 3)), QStringLiteral("03/07/2024"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(QV_Date(0x07E80703))),
              QStringLiteral("03/07/2024"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(QV_Date())), QString());
    EXPECT_EQ(formatter.editingStringForObjectValue(QDate(2024, 7, 3)), QStringLiteral("03/07/2024"));
    const QVAttributedRun bold{.length = 0, .hasFont = true, .font = QVFontValue{}};
    const QVAttributedString attributed = formatter.attributedStringForObjectValue(QDate(2024, 7, 3), bold);
    EXPECT_EQ(attributed.string, QStringLiteral("03/07/2024"));
    ASSERT_EQ(attributed.runs.size(), 1);
    EXPECT_TRUE(attributed.runs.front().hasFont);
}

TEST(QVDateFormatter, ReadsTypedDates)
{
    const PinnedToday today(kToday);
    const struct
    {
        const char *locale;
        const char *format;
        bool naturalLanguage;
        const char *text;
        std::optional<QDateTime> expected;
    } cases[] = {
        // Missing parts come from today.
        {"fr_FR", "%d/%m/%Y", false, "3/7", localTime(2024, 7, 3)},
        {"fr_FR", "%d/%m/%Y", false, "3", localTime(2024, 6, 3)},
        {"fr_FR", "%d/%m/%Y", false, "  03/07/2024 ", localTime(2024, 7, 3)},
        {"fr_FR", "%d/%m/%Y", false, "3-7-24", localTime(2024, 7, 3)},
        {"fr_FR", "%d/%m/%y", false, "3/7/29", localTime(2029, 7, 3)},
        {"fr_FR", "%d/%m/%y", false, "3/7/30", localTime(1930, 7, 3)},
        {"fr_FR", "%d/%m/%Y", false, "*", localTime(2024, 6, 15)},
        // June has 30 days: the day-first reader refuses 31, the scan takes
        // the last day of this month; a day written with its month must exist.
        {"fr_FR", "%d/%m/%Y", false, "31", localTime(2024, 6, 30)},
        {"fr_FR", "%d/%m/%Y", false, "31/02/2024", std::nullopt},
        // Written in full in the format, a date reads as the format wrote it;
        // partial input reads in the locale's order too.
        {"en_US", "%m/%d/%Y", false, "05/06/2024", localTime(2024, 5, 6)},
        {"en_US", "%m/%d/%Y", false, "5/6", localTime(2024, 5, 6)},
        {"en_US", "%m/%d/%Y", false, "12/25/2024", localTime(2024, 12, 25)},
        {"en_US", "%n/%e/%y", false, "7/3/24", localTime(2024, 7, 3)},
        {"fr_FR", "%y-%m-%d", false, "24-07-03", localTime(2024, 7, 3)},
        // Eight digits are day, month and year for the day-first reader, whatever the format.
        {"fr_FR", "%d/%m/%Y", false, "25122024", localTime(2024, 12, 25)},
        {"en_US", "%m/%d/%Y", false, "25122024", localTime(2024, 12, 25)},
        {"fr_FR", "%Y-%m-%d", false, "25122024", localTime(2024, 12, 25)},
        // Years after 2100 only through the day-first reader.
        {"fr_FR", "%e %B %Y", false, "1 janvier 2101", std::nullopt},
        {"fr_FR", "%e %B %Y", false, "1 janvier 2100", localTime(2100, 1, 1)},
        {"fr_FR", "%d/%m/%Y", false, "01/01/2101", localTime(2101, 1, 1)},
        // Names are read without regard to case and accents.
        {"fr_FR", "%e %B %Y", false, "3 JUILLET 2024", localTime(2024, 7, 3)},
        {"fr_FR", "%e %b %Y", false, "1 fevr 2024", localTime(2024, 2, 1)},
        {"de_DE", "%A, %e. %B %Y", false, "Mittwoch, 3. Juli 2024", localTime(2024, 7, 3)},
        {"es_ES", "%e de %b de %Y", false, "3 de jul de 2024", localTime(2024, 7, 3)},
        // Times.
        {"fr_FR", "%d/%m/%Y %H:%M", false, "03/07/2024 21:05", localTime(2024, 7, 3, 21, 5)},
        // One run of digits is read as the format's fields, or refused when
        // they leave digits over; it is never today.
        {"fr_FR", "%d/%m/%Y %H:%M", false, "030720241430", localTime(2024, 7, 3, 14, 30)},
        {"fr_FR", "%d/%m/%Y %H:%M:%S", false, "03072024143059", localTime(2024, 7, 3, 14, 30, 59)},
        {"fr_FR", "%d/%m/%Y %H:%M", false, "0307202414", localTime(2024, 7, 3, 14, 0)},
        {"fr_FR", "%d/%m/%Y", false, "030720241430", std::nullopt},
        {"fr_FR", "%d/%m/%Y %H:%M", false, "03072024143059", std::nullopt},
        {"fr_FR", "%H:%M", false, "9:05", localTime(2024, 6, 15, 9, 5)},
        {"en_US", "%I:%M %p", false, "09:05 pm", localTime(2024, 6, 15, 21, 5)},
        {"en_US", "%I:%M %p", false, "12:00 AM", localTime(2024, 6, 15, 0, 0)},
        {"fr_FR", "%H:%M", false, "25:00", localTime(2024, 6, 15, 23, 0)}, // the scan holds the hour at 23
        // Words, with natural language only.
        {"fr_FR", "%d/%m/%Y", true, "aujourd'hui", localTime(2024, 6, 15)},
        {"fr_FR", "%d/%m/%Y", true, "demain", localTime(2024, 6, 16)},
        {"fr_FR", "%d/%m/%Y", true, "après-demain", localTime(2024, 6, 17)},
        {"fr_FR", "%d/%m/%Y", true, "hier", localTime(2024, 6, 14)},
        {"fr_FR", "%d/%m/%Y", true, "3 juillet", localTime(2024, 7, 3)},
        {"fr_FR", "%d/%m/%Y", true, "mardi", localTime(2024, 6, 11)},
        {"fr_FR", "%d/%m/%Y", false, "demain", std::nullopt},
        {"en_US", "%n/%e/%y", true, "the day after tomorrow", localTime(2024, 6, 17)},
        {"en_US", "%n/%e/%y", true, "Tomorrow", localTime(2024, 6, 16)},
        {"de_DE", "%d.%m.%y", true, "übermorgen", localTime(2024, 6, 17)},
        {"es_ES", "%e/%n/%y", true, "pasado mañana", localTime(2024, 6, 17)},
        {"es_ES", "%e/%n/%y", true, "ayer", localTime(2024, 6, 14)},
        // Nothing to read.
        {"fr_FR", "%d/%m/%Y", false, "abc", std::nullopt},
        {"fr_FR", "%d/%m/%Y", false, "123", std::nullopt},
    };
    for (const auto &c : cases) {
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        const QVDateFormatter formatter(q(c.format), c.naturalLanguage);
        EXPECT_EQ(typed(formatter, q(c.text)), c.expected)
            << c.locale << " " << c.format << " \"" << c.text << '"';
    }
}

// A date typed with its month's name, in full or short, in the running
// language: the numbers are the day and the year, never a month; past 2100
// it is refused. Numbers alone follow the locale's order of day and month,
// whatever the column's format; a sign that no date has refuses the text.
TEST(QVDateFormatter, ReadsMonthNamesAndTheLocalesOrder)
{
    const PinnedToday today(kToday);
    const struct
    {
        const char *locale;
        const char *text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"fr_FR", "5 mars 2030", localTime(2030, 3, 5)},
        {"fr_FR", "5 MARS", localTime(2024, 3, 5)},
        {"fr_FR", "jeudi 17 décembre 2026", localTime(2026, 12, 17)},
        {"fr_FR", "5 févr. 2030", localTime(2030, 2, 5)},
        {"fr_FR", "5 fevr 2030", localTime(2030, 2, 5)},
        {"fr_FR", "5 mars 2101", std::nullopt},
        {"fr_FR", "5 mars 2100", localTime(2100, 3, 5)},
        {"en_US", "March 5, 2030", localTime(2030, 3, 5)},
        {"en_US", "Mar 5 2030", localTime(2030, 3, 5)},
        {"en_US", "5 March 2030", localTime(2030, 3, 5)},
        {"en_US", "March 5, 2101", std::nullopt},
        {"de_DE", "5. März 2030", localTime(2030, 3, 5)},
        {"de_DE", "5. Okt. 2030", localTime(2030, 10, 5)},
        {"de_DE", "Donnerstag, 17. Dezember 2026", localTime(2026, 12, 17)},
        {"de_DE", "5. März 2101", std::nullopt},
        {"es_ES", "5 de marzo de 2030", localTime(2030, 3, 5)},
        {"es_ES", "5 oct 2030", localTime(2030, 10, 5)},
        {"es_ES", "5 de marzo de 2101", std::nullopt},
        // Numbers in the locale's order.
        {"en_US", "03/04/2024", localTime(2024, 3, 4)},
        {"en_US", "12/01/2024", localTime(2024, 12, 1)},
        {"en_US", "3/4", localTime(2024, 3, 4)},
        {"en_US", "03042024", localTime(2024, 3, 4)},
        {"fr_FR", "03/04/2024", localTime(2024, 4, 3)},
        {"de_DE", "03.04.2024", localTime(2024, 4, 3)},
        {"es_ES", "03/04/2024", localTime(2024, 4, 3)},
        // Numbers that make no date month first are still read day first.
        {"en_US", "25/12/2024", localTime(2024, 12, 25)},
        // A year where a day or a month is expected, and amounts.
        {"fr_FR", "5 truc 2030", std::nullopt},
        {"en_US", "$8.50", std::nullopt},
        {"en_US", "$8.12", std::nullopt},
        {"fr_FR", "8,50 €", std::nullopt},
        {"fr_FR", "50 %", std::nullopt},
        // A word that no date is written with; an ordinal's ending is one.
        {"fr_FR", "7 xyz", std::nullopt},
        {"fr_FR", "1er ao", std::nullopt},
        {"fr_FR", "1er mars 2030", localTime(2030, 3, 1)},
        {"fr_FR", "mars 2030", localTime(2030, 3, 15)},
        {"en_US", "7 xyz", std::nullopt},
        {"en_US", "March 1st, 2030", localTime(2030, 3, 1)},
        {"en_US", "Marc 1, 2030", std::nullopt},
        {"de_DE", "7 xyz", std::nullopt},
        {"de_DE", "5. Monat 2030", std::nullopt},
        {"es_ES", "7 xyz", std::nullopt},
        {"es_ES", "1 de marzo de 2030", localTime(2030, 3, 1)},
        {"es_ES", "1 de marzio de 2030", std::nullopt},
    };
    // A long format that none of these texts is written in.
    for (const auto &c : cases) {
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        const QVDateFormatter formatter(QStringLiteral("%A %e %B %Y %H:%M"), true);
        EXPECT_EQ(typed(formatter, q(c.text)), c.expected) << c.locale << " \"" << c.text << '"';
    }
    // Month names are read without natural language too (an import reads
    // so); a number of more than two digits beside one is its year.
    {
        const PinnedRunningLocale french(qvTestLocale("fr_FR"));
        const QVDateFormatter plain(QStringLiteral("%d/%m/%Y"), false);
        EXPECT_EQ(typed(plain, QStringLiteral("5 janvier 2026")), localTime(2026, 1, 5));
        EXPECT_EQ(typed(plain, QStringLiteral("mars 2024")), localTime(2024, 3, 15));
        EXPECT_EQ(typed(plain, QStringLiteral("demain")), std::nullopt);
    }
    // In en_US, the short format of new columns (M/d/yy) does not read a
    // four-digit year itself; the lenient reading then follows the locale.
    const PinnedRunningLocale english(qvTestLocale("en_US"));
    const QVDateFormatter usual(QStringLiteral("%n/%e/%y"), true);
    EXPECT_EQ(typed(usual, QStringLiteral("03/04/2024")), localTime(2024, 3, 4));
    EXPECT_EQ(typed(usual, QStringLiteral("12/01/2024")), localTime(2024, 12, 1));
}

TEST(QVDateFormatter, BlankTextIsAnEmptyCell)
{
    const QVDateFormatter formatter(QStringLiteral("%d/%m/%Y"), false);
    QVariant value = QDate(2024, 1, 1);
    EXPECT_TRUE(formatter.getObjectValueForString(&value, QStringLiteral(" \t"), nullptr));
    EXPECT_FALSE(value.isValid());
    EXPECT_FALSE(formatter.getObjectValueForString(nullptr, QStringLiteral("3/7"), nullptr));
    EXPECT_FALSE(formatter.getObjectValueForSearchForString(nullptr, QStringLiteral("3/7"), nullptr));
    value = 1;
    EXPECT_FALSE(formatter.getObjectValueForString(&value, QStringLiteral("x"), nullptr));
    EXPECT_FALSE(value.isValid());
}

TEST(QVDateFormatter, LongFormatsAndTextsAreReadSafely)
{
    const PinnedToday today(kToday);
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    // A format from a damaged file: ten thousand conversions. It still
    // writes; only the day-first reader reads what it wrote.
    const QVDateFormatter huge(QStringLiteral("%d/").repeated(10000), false);
    EXPECT_EQ(huge.componentArray().size(), 20000);
    const QString written = huge.stringForObjectValue(localTime(2024, 7, 3));
    EXPECT_EQ(written.size(), 30000);
    EXPECT_FALSE(huge.dateFromFormat(written).isValid());
    EXPECT_EQ(typed(huge, written), localTime(2003, 3, 3));

    // Conversions that can split a run of digits in many ways.
    const QVDateFormatter ambiguous(QStringLiteral("%e%e%e%e%e%e%e%e%e%e%e%e%e%e%e%e%e%e%e%e%Y"), false);
    EXPECT_FALSE(ambiguous.dateFromFormat(QString(41, u'1') + u'x').isValid());

    // Long typed texts.
    const QVDateFormatter formatter(QStringLiteral("%d/%m/%Y"), true);
    EXPECT_FALSE(typed(formatter, QString(100000, u'z')));
    EXPECT_TRUE(typed(formatter, QStringLiteral("1/").repeated(50000)));
    EXPECT_FALSE(typed(formatter, QString(100000, u'9')));
}

TEST(QVDateFormatter, ScansDigitsByTheOrderingString)
{
    const PinnedToday today(kToday);
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    const struct
    {
        const char *format;
        const char *text;
        QDateTime expected; // invalid: nothing found
    } cases[] = {
        {"%d/%m/%Y %H:%M", "030720240905", localTime(2024, 7, 3, 9, 5)},
        {"%H:%M %d/%m/%Y", "0905030724", localTime(2024, 7, 3, 9, 5)},
        {"%Y-%m-%d", "20240703", localTime(2024, 7, 3)},
        {"%m/%Y/%d", "20240703", localTime(2407, 12, 3)}, // 20, 2407, 03: month 20 is held at 12
        {"%d/%m/%Y", "0703", localTime(2024, 3, 7)},
        {"%d/%m/%Y", "40/13/2024", localTime(2024, 12, 31)},
        {"%d/%m/%Y", "0/0/2024", localTime(2024, 1, 1)},
        {"%d/%m/%Y", "3 7 24 9", localTime(2024, 7, 3)}, // more numbers than fields
        {"%d/%m/%Y", "3 7 24 plus 9", QDateTime()},    // a word that no date is written with
        {"%d/%m/%Y %H:%M:%S", "3/7/2024 30:75:99", localTime(2024, 7, 3, 23, 59, 59)},
        {"%j/%Y", "45", localTime(2024, 2, 14)},
        {"%W %Y", "2", localTime(2024, 1, 8)}, // 1 January 2024 is a Monday
        {"%W %Y", "1", localTime(2024, 1, 1)},
        {"%d/%m/%Y", "", QDateTime()},
        {"%d/%m/%Y", "abc", QDateTime()},
        {"%d/%m/%Y", "123", QDateTime()},
        // Digits left over by the format's fields: nothing read.
        {"%d/%m/%Y", "030720241430", QDateTime()},
        {"%H:%M %d/%m/%Y", "090503072024999", QDateTime()},
    };
    for (const auto &c : cases) {
        const QVDateFormatter formatter(q(c.format), false);
        EXPECT_EQ(formatter.scanEntryString(q(c.text)), c.expected) << c.format << " \"" << c.text << '"';
    }
    // "*" anywhere is now, time included.
    EXPECT_EQ(QVDateFormatter(QStringLiteral("%d"), false).scanEntryString(QStringLiteral("x*")),
              QVClock::now());
}

TEST(QVDateFormatter, CutsRunsOfDigits)
{
    const struct
    {
        const char *digits;
        const char *ordering;
        QStringList date;
    } dates[] = {
        {"20240703", "YMD", {"2024", "07", "03"}},
        {"20240703", "MYD", {"20", "2407", "03"}},
        {"20240703", "DMY", {"20", "24", "0703"}},
        {"20240703", "HNDMY", {"20", "24", "0703"}},
        {"3", "DMY", {"3"}},
        {"31", "DMY", {"31"}},
        {"45", "XDMY", {"45"}},
        {"366", "XDMY", {"366"}},
        {"0", "WDMY", {"0"}},
        {"53", "WDMY", {"53"}},
        {"54", "WDMY", {}},
        {"0703", "DMY", {"07", "03"}},
        {"030724", "DMY", {"03", "07", "24"}},
        {"45", "DMY", {}},
        {"0", "DMY", {}},
        {"12345", "DMY", {}},
    };
    for (const auto &c : dates)
        EXPECT_EQ(QVDateFormatter::decoupeDate(QString::fromLatin1(c.digits), q(c.ordering)), c.date)
            << c.digits << " " << c.ordering;

    const struct
    {
        const char *digits;
        const char *ordering;
        QStringList time;
    } times[] = {
        {"9", "H", {"9"}},    {"0905", "HN", {"09", "05"}}, {"090510", "HNS", {"09", "05", "10"}},
        {"090510", "HN", {}}, {"123", "HNS", {}},           {"0905", "DMYH", {}},
    };
    for (const auto &c : times)
        EXPECT_EQ(QVDateFormatter::decoupeTime(QString::fromLatin1(c.digits), q(c.ordering)), c.time)
            << c.digits << " " << c.ordering;
}

TEST(QVDateFormatter, ReadsSearchEntries)
{
    const PinnedToday today(kToday);
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    const QVDateFormatter formatter(QStringLiteral("%e %B %Y"), true);
    bool accepted = false;

    QVariant value = searched(formatter, QStringLiteral("*"), &accepted);
    EXPECT_TRUE(accepted);
    ASSERT_EQ(value.metaType(), QMetaType::fromType<QV_DateSearch>());
    EXPECT_EQ(value.value<QV_DateSearch>(), QV_DateSearch(2024, 6, 15, 0));

    value = searched(formatter, QStringLiteral("3/7/2024"), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(value.value<QV_DateSearch>(), QV_DateSearch(2024, 7, 3, 3));

    value = searched(formatter, QStringLiteral("0/0/0000"), &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(value.isValid());

    value = searched(formatter, QStringLiteral("  "), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(value.isValid());

    // Read by the format, by the words: a day, without its time.
    const struct
    {
        const char *text;
        quint32 day; // 0: refused
    } cases[] = {
        {"3 juillet 2024", 0x07E80703}, {"1 janvier 2101", 0}, {"demain", 0x07E80610},
        {"juillet", 0x07E8070F},        {"rien", 0},
        {"7 xyz", 0},                   {"1er ao", 0},
        {"1er juillet", 0x07E80701},
    };
    for (const auto &c : cases) {
        value = searched(formatter, q(c.text), &accepted);
        EXPECT_EQ(accepted, c.day != 0) << c.text;
        if (c.day != 0)
            EXPECT_EQ(value.value<QV_Date>(), QV_Date(c.day)) << c.text;
        else
            EXPECT_FALSE(value.isValid()) << c.text;
    }
}

// A typed date that writes its day and its month, in digits or by the
// month's name, is a day of the calendar or no date, in every order of day
// and month: the day is never moved to the month's end, the month never
// held at December. A day typed alone is still this month's (June has 30
// days: 31 is its last), and a search reads the same texts as it did.
TEST(QVDateFormatter, ADayThatDoesNotExistIsNoDate)
{
    const PinnedToday today(kToday);
    // What a search reads: "refused", "day 2025-02-28" or "parts 2025 2 30 3"
    // (year, month, day and group of a partial criterion).
    const auto describe = [](bool accepted, const QVariant &value) -> std::string {
        if (!accepted)
            return "refused";
        if (value.metaType() == QMetaType::fromType<QV_Date>())
            return "day " + value.value<QV_Date>().calendarDate().date().toString(Qt::ISODate).toStdString();
        const QV_DateSearch parts = value.value<QV_DateSearch>();
        return "parts " + std::to_string(parts.yearOfCommonEra()) + ' ' +
               std::to_string(parts.monthOfYear()) + ' ' + std::to_string(parts.dayOfMonth()) + ' ' +
               std::to_string(parts.group());
    };
    const struct
    {
        const char *locale;
        const char *format;
        const char *text;
        std::optional<QDateTime> typed;
        const char *searched;
    } cases[] = {
        {"fr_FR", "%d/%m/%Y", "31/2/2025", std::nullopt, "day 2025-02-28"},
        {"fr_FR", "%e %b %Y", "31/2/2025", std::nullopt, "day 2025-02-28"},
        {"fr_FR", "%d/%m/%Y", "29/2/2025", std::nullopt, "day 2025-02-28"},
        {"fr_FR", "%d/%m/%Y", "29/2/2024", localTime(2024, 2, 29), "parts 2024 2 29 3"},
        {"fr_FR", "%d/%m/%Y", "31/4/2025", std::nullopt, "day 2025-04-30"},
        {"fr_FR", "%d/%m/%Y", "310225", std::nullopt, "day 2025-02-28"},
        {"fr_FR", "%d/%m/%Y", "31 févr. 2025", std::nullopt, "day 2025-02-28"},
        {"fr_FR", "%d/%m/%Y", "32/1/2025", std::nullopt, "day 2025-01-31"},
        {"fr_FR", "%d/%m/%Y", "0/1/2025", std::nullopt, "parts 2025 1 0 3"},
        {"fr_FR", "%d/%m/%Y", "15/13/2025", std::nullopt, "day 2025-12-15"},
        {"fr_FR", "%d/%m/%Y %H:%M", "31/2/2025 10:00", std::nullopt, "day 2025-02-28"},
        {"fr_FR", "%d/%m/%Y", "31", localTime(2024, 6, 30), "parts 2024 6 30 1"},
        {"fr_FR", "%d/%m/%Y", "févr. 2025", localTime(2025, 2, 15), "day 2025-02-15"},
        {"en_US", "%n/%e/%y", "2/31/2025", std::nullopt, "day 2025-02-28"},
        {"en_US", "%n/%e/%y", "31/2/2025", std::nullopt, "day 2025-12-02"},
        {"en_US", "%n/%e/%y", "2/29/2024", localTime(2024, 2, 29), "parts 2024 2 29 3"},
        {"en_US", "%n/%e/%y", "Feb 30, 2025", std::nullopt, "day 2025-02-28"},
        {"en_GB", "%d/%m/%Y", "31/2/2025", std::nullopt, "day 2025-02-28"},
        {"de_DE", "%d.%m.%Y", "31.2.2025", std::nullopt, "day 2025-02-28"},
        {"de_DE", "%d.%m.%Y", "30. Februar 2025", std::nullopt, "day 2025-02-28"},
        {"es_ES", "%d/%m/%Y", "31/2/2025", std::nullopt, "day 2025-02-28"},
        {"es_ES", "%d/%m/%Y", "31/4/2025", std::nullopt, "day 2025-04-30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.format + " \"" + c.text + '"');
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        const QVDateFormatter formatter(q(c.format), false);
        EXPECT_EQ(typed(formatter, q(c.text)), c.typed);
        bool accepted = false;
        const QVariant value = searched(formatter, q(c.text), &accepted);
        EXPECT_EQ(describe(accepted, value), c.searched);
    }
}

TEST(QVDateFormatter, EveryStoredFormatReadsBackWhatItWrites)
{
    const PinnedToday today(kToday);
    // Inside the two-digit window of 2024 (1930 to 2029), days that are
    // ambiguous between orders and days that are not.
    const QDateTime dates[] = {localTime(2024, 7, 3),   localTime(2024, 12, 25), localTime(2000, 1, 1),
                               localTime(1930, 5, 9),   localTime(2029, 11, 30), localTime(2024, 2, 29),
                               localTime(2024, 10, 11), localTime(1999, 9, 9)};
    for (const QVTestLocale &locale : kQVTestLocales) {
        const PinnedRunningLocale running(locale);
        QVDates &store = QVDates::sharedManager();
        store.saveDates(std::nullopt);
        const QStringList formats = store.formats();
        ASSERT_EQ(formats.size(), 4) << locale.name;
        for (const QString &format : formats) {
            for (bool naturalLanguage : {false, true}) {
                const QVDateFormatter formatter(format, naturalLanguage);
                for (const QDateTime &date : dates) {
                    const QString text = formatter.stringForObjectValue(date);
                    EXPECT_EQ(typed(formatter, text), date)
                        << locale.name << " " << format.toStdString() << " \"" << text.toStdString() << '"';
                }
            }
        }
    }
}

TEST(QVDateFormatter, FormatsWithTimesReadBackWhatTheyWrite)
{
    const PinnedToday today(kToday);
    const char *formats[] = {"%c",
                             "%x %X",
                             "%d/%m/%Y %H:%M:%S",
                             "%A %e %B %Y %I:%M:%S %p",
                             "%Y%m%d%H%M%S",
                             "%e %b %y, %h:%M:%S",
                             "%Y-%m-%d %H:%M:%S %z",
                             "%J/%Y %H:%M:%S"};
    const QDateTime dates[] = {localTime(2024, 7, 3, 0, 30), localTime(2024, 12, 25, 12, 0),
                               localTime(2000, 1, 1, 23, 59, 59), localTime(2024, 3, 1, 11, 1, 1)};
    for (const QVTestLocale &locale : kQVTestLocales) {
        const PinnedRunningLocale running(locale);
        for (const char *format : formats) {
            const QVDateFormatter formatter(q(format), false);
            // %c and %x %X write no seconds.
            const bool seconds = QString::fromLatin1(format).contains(QLatin1String("%S"));
            for (QDateTime date : dates) {
                if (!seconds)
                    date.setTime(QTime(date.time().hour(), date.time().minute()));
                const QString text = formatter.stringForObjectValue(date);
                EXPECT_EQ(typed(formatter, text), date)
                    << locale.name << " " << format << " \"" << text.toStdString() << '"';
            }
        }
    }
}

TEST(QVDateFormatter, CopiesDescribesAndArchives)
{
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    const QVDateFormatter formatter(QStringLiteral("%A %e %B %Y"), true);
    const auto copy = formatter.copy();
    EXPECT_EQ(*copy, formatter);
    EXPECT_EQ(copy->componentArray(), formatter.componentArray());
    EXPECT_EQ(copy->orderingString(), formatter.orderingString());

    const QString description = formatter.description();
    EXPECT_TRUE(description.startsWith(QLatin1String("<QVDateFormatter: 0x")));
    EXPECT_TRUE(
        description.contains(QLatin1String("\n\tdateFormat: %A %e %B %Y\n\tallowsNaturalLanguage: 1\n\t"
                                           "orderingString: DMY\n\tcomponentArray: (\"%A\", \" \", ")))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(QLatin1String("formatDictionary: {0 = 1; 2 = 6; 4 = 3; 6 = 24;}\n")))
        << description.toStdString();
}

TEST(QVDateFormatter, ShortDateFormatterFollowsTheLocale)
{
    const char *expected[] = {"%d/%m/%Y", "%n/%e/%y", "%d.%m.%y", "%e/%n/%y"};
    for (int i = 0; i < 4; ++i) {
        const PinnedRunningLocale running(kQVTestLocales[i]);
        const auto formatter = QVDateFormatter::shortDateFormatter();
        EXPECT_EQ(formatter->dateFormat(), q(expected[i]));
        EXPECT_FALSE(formatter->allowsNaturalLanguage());
    }
}

TEST(QVDateFormatter, ShowsOnlyTheDayWithoutTimeZoneOrLocaleFormats)
{
    const struct
    {
        const char *format;
        bool dayOnly;
    } cases[] = {
        {"%d/%m/%Y", true},
        {"%A %e %B %y, %j %W %w %F", true},
        {"le %d", true},
        {"", true},
        {"%d/%m/%Y %H:%M", false},
        {"%p", false},
        {"%x", false},
        {"%d %Z", false},
        {"%z", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(QVDateFormatter(QString::fromUtf8(c.format), false).showsOnlyTheDay(), c.dayOnly);
    }
}

// Two-digit years are placed around the year of the real clock: no clock is
// pinned here, as in the program, and the window is checked against the
// actual year.
TEST(QVDateFormatter, TwoDigitYearsFollowTheRealClock)
{
    ASSERT_FALSE(QVClock::hasFixedNow());
    for (const char *zone : {"Europe/Paris", "Pacific/Kiritimati", "America/Sao_Paulo"})
        for (const char *name : {"fr_FR", "en_US"}) {
            const ZoneScope scope(zone);
            const int year = QDate::currentDate().year();
            const PinnedRunningLocale running(qvTestLocale(name));
            const bool dayFirst = qstrcmp(name, "fr_FR") == 0;
            const QVDateFormatter formatter(QString::fromLatin1(dayFirst ? "%d/%m/%y" : "%m/%d/%y"), false);
            for (const int twoDigits : {93, 24, 49, 0, year % 100, (year + 5) % 100, (year + 6) % 100}) {
                const QString text = QStringLiteral("05/07/%1").arg(twoDigits, 2, 10, QLatin1Char('0'));
                const std::optional<QDateTime> read = typed(formatter, text);
                ASSERT_TRUE(read) << name << " " << text.toStdString();
                const int expected = QVDateAdditions::yearInTwoDigitWindow(twoDigits, year);
                EXPECT_EQ(read->date().year(), expected) << name << " " << text.toStdString();
                // The window spans the hundred years from 94 years back to 5 ahead.
                EXPECT_GE(expected, year - 94) << twoDigits;
                EXPECT_LE(expected, year + 5) << twoDigits;
                EXPECT_EQ(expected % 100, twoDigits);
            }
        }
    // "05/07/93" is 1993 for anyone before 2088.
    const int year = QDate::currentDate().year();
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    const QVDateFormatter formatter(QStringLiteral("%d/%m/%y"), false);
    if (year < 2088) {
        EXPECT_EQ(typed(formatter, QStringLiteral("05/07/93")), localTime(1993, 7, 5));
    }
}

// A date typed with a first group of four digits is year, month and day in
// every column's order; the other texts keep their reading.
TEST(QVDateFormatter, AFirstGroupOfFourDigitsIsTheYear)
{
    const PinnedToday today(kToday);
    const struct
    {
        const char *locale;
        const char *format;
        const char *text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"fr_FR", "%d/%m/%Y", "2024-03-05", localTime(2024, 3, 5)},
        {"fr_FR", "%d/%m/%Y", "2024/3/5", localTime(2024, 3, 5)},
        {"fr_FR", "%d/%m/%y", "2024.03.05", localTime(2024, 3, 5)},
        {"en_US", "%m/%d/%Y", "2024-03-05", localTime(2024, 3, 5)},
        {"en_US", "%m/%d/%Y", "2024/12/25", localTime(2024, 12, 25)},
        {"de_DE", "%d.%m.%Y", "1993-07-05", localTime(1993, 7, 5)},
        {"fr_FR", "%Y-%m-%d", "2024-03-05", localTime(2024, 3, 5)},
        {"fr_FR", "%d/%m/%Y %H:%M", "2024-03-05 14:30", localTime(2024, 3, 5, 14, 30)},
        // A month or a day that names no day of the calendar: no date.
        {"fr_FR", "%d/%m/%Y", "2024-02-31", std::nullopt},
        {"fr_FR", "%d/%m/%Y", "2024-13-05", std::nullopt},
        {"fr_FR", "%d/%m/%Y", "2023-02-29", std::nullopt},
        {"fr_FR", "%d/%m/%Y", "2024-02-29", localTime(2024, 2, 29)},
        // Other texts keep their reading.
        {"fr_FR", "%d/%m/%Y", "05/03/2024", localTime(2024, 3, 5)},
        {"en_US", "%m/%d/%Y", "03/05/2024", localTime(2024, 3, 5)},
        {"fr_FR", "%d/%m/%Y", "5-3-24", localTime(2024, 3, 5)},
        {"fr_FR", "%d/%m/%Y", "31/02/2024", std::nullopt},
    };
    for (const auto &c : cases) {
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        const QVDateFormatter formatter(q(c.format), false);
        EXPECT_EQ(typed(formatter, q(c.text)), c.expected)
            << c.locale << " " << c.format << " \"" << c.text << '"';
    }
}

// A day's text made from its date alone is the text of every instant of
// that local day: its start, its noon and its last second, in zones with
// summer time on both sides of the equator, one that skipped a whole day
// and one a half hour off, in every language, under formats that show only
// the day.
TEST(QVDateFormatter, ADaysTextIsThatOfEveryInstantOfTheDay)
{
    const char *const formats[] = {"%a %A %d %e %b %B %Y", "%d.%m.%Y", "%j %J %w %W %y %n/%m",
                                   "%F|%Y-%m-%d|"};
    std::mt19937 random(74);
    std::vector<QDate> days;
    for (QDate day(2011, 12, 25); day <= QDate(2012, 1, 5); day = day.addDays(1))
        days.push_back(day); // Apia went from 29 to 31 December 2011
    for (int k = 0; k < 400; ++k)
        days.push_back(QDate(1890, 1, 1).addDays(qint64(random() % 77000)));
    for (const char *zoneName : {"Europe/Paris", "America/Sao_Paulo", "Pacific/Apia", "Asia/Kolkata"}) {
        const ZoneScope zone(zoneName);
        for (const QVTestLocale &locale : kQVTestLocales) {
            const PinnedRunningLocale running(locale);
            for (const char *format : formats) {
                // As shown, and as the delimited text writes it, years whole.
                const QVDateFormatter shown(q(format), false);
                for (const QVDateFormatter &formatter : {shown, *shown.writingWholeYears()}) {
                    ASSERT_TRUE(formatter.showsOnlyTheDay()) << format;
                    for (const QDate &day : days) {
                        const QDateTime start = day.startOfDay();
                        for (const QDateTime &instant :
                             {start, start.addSecs(12 * 3600), day.addDays(1).startOfDay().addSecs(-1)}) {
                            if (instant.date() != day)
                                continue;
                            EXPECT_EQ(formatter.stringForDay(day), formatter.stringForObjectValue(instant))
                                << zoneName << " " << locale.name << " " << format << " "
                                << qPrintable(instant.toString(Qt::ISODate));
                        }
                    }
                }
            }
        }
    }
}
