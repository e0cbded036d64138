/*
 * Checks a calendar day packed into one 32-bit word: its ordering, creation, conversions to
 * calendar dates and seconds, localized texts, parsing of typed text and keyed archiving. The
 * tests build dates straight from the word, so they can also hold days that no calendar has, and
 * these must answer an invalid calendar date instead of failing. Results that depend on today, the
 * locale or the time zone are taken under a pinned value. Archives are checked in both directions,
 * by round trip and against property lists assembled by hand.
 */
#include "values/QV_Date.h"

#include "QVDateTestSupport.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVPropertyList.h"
#include "support/ZoneScope.h"
#include "values/QVDateAdditions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
QV_Date day(int y, int m, int d)
{
    // The year takes the upper 16 bits, the month the next 8 and the day the lowest 8: 2024, 12
    // and 25 are 0x07E8, 0x0C and 0x19, together 0x07E80C19. Nothing is checked here, so 30
    // February can be built, but a month or day above 255 would spill into its neighbour.
    return QV_Date(quint32(y) << 16 | quint32(m) << 8 | quint32(d));
}

std::string describe(const std::optional<QV_Date> &date)
{
    if (!date)
        return "no date";
    // The year is not padded, so year 0 reads "0-01-01" and year 24 "24-01-01".
    return QString::asprintf("%d-%02d-%02d", date->yearOfCommonEra(), date->monthOfYear(), date->dayOfMonth())
        .toStdString();
}
} // namespace

TEST(QV_Date, PackingOrdersDaysAsIntegers)
{
    const QV_Date christmas = day(2024, 12, 25);
    EXPECT_EQ(christmas.yymd(), 0x07E80C19u);
    EXPECT_EQ(christmas.hash(), 0x07E80C19u);
    EXPECT_EQ(christmas.yearOfCommonEra(), 2024);
    EXPECT_EQ(christmas.monthOfYear(), 12);
    EXPECT_EQ(christmas.dayOfMonth(), 25);

    const QV_Date eve = day(2024, 12, 24);
    const QV_Date newYear = day(2025, 1, 1);
    // Its day 30 is greater than 25, but the month sits in higher bits and decides.
    const QV_Date endOfNovember = day(2024, 11, 30);
    EXPECT_EQ(christmas.compare(&eve), 1);
    EXPECT_EQ(christmas.compare(&newYear), -1);
    EXPECT_EQ(christmas.compare(endOfNovember), 1);
    EXPECT_EQ(christmas.compare(day(2024, 12, 25)), 0);
    // A missing date sorts before a real one.
    EXPECT_EQ(christmas.compare(nullptr), 1);
    EXPECT_TRUE(eve < christmas && christmas < newYear);
    EXPECT_TRUE(christmas.isEqual(&christmas));
    EXPECT_FALSE(christmas.isEqual(&eve));
    EXPECT_FALSE(christmas.isEqual(nullptr));
    EXPECT_EQ(christmas.yymdDate(), christmas);
    EXPECT_TRUE(QV_Date().isNull());
}

TEST(QV_Date, CreationRefusesOnlyTheZeroCases)
{
    EXPECT_EQ(describe(QV_Date::dateWithYearMonthDay(2024, 2, 29)), "2024-02-29");
    EXPECT_EQ(describe(QV_Date::dateWithYearMonthDay(0, 1, 1)), "0-01-01");
    EXPECT_EQ(describe(QV_Date::dateWithYearMonthDay(2024, 13, 40)), "2024-13-40"); // no calendar check
    EXPECT_FALSE(QV_Date::dateWithYearMonthDay(-1, 1, 1));
    EXPECT_FALSE(QV_Date::dateWithYearMonthDay(2024, 0, 1));
    EXPECT_FALSE(QV_Date::dateWithYearMonthDay(2024, 1, 0));
    // 65536 needs a 17th bit, which would be shifted out of the word.
    EXPECT_FALSE(QV_Date::dateWithYearMonthDay(65536, 1, 1)); // beyond the year's 16 bits
    // Month 256 would carry into the year and turn 2024 into 2025.
    EXPECT_FALSE(QV_Date::dateWithYearMonthDay(2024, 256, 1));
    EXPECT_FALSE(QV_Date::dateWithYYMD(0));
    EXPECT_EQ(QV_Date::dateWithYYMD(0x07E80C19)->yymd(), 0x07E80C19u);
}

TEST(QV_Date, CalendarDateIsMidnightOfTheDay)
{
    EXPECT_EQ(day(2024, 12, 25).calendarDate(), localMidnight(2024, 12, 25));
    // Neither the null date nor 30 February is moved to a neighbouring day; both answer an invalid
    // date.
    EXPECT_FALSE(QV_Date().calendarDate().isValid());
    EXPECT_FALSE(day(2024, 2, 30).calendarDate().isValid());
    EXPECT_EQ(day(2024, 12, 25).dayOfWeek(), 3);
    EXPECT_EQ(day(2024, 12, 25).dayOfYear(), 360);
    // The count starts at 1 on 1 January of year 1.
    EXPECT_EQ(day(1, 1, 2).dayOfCommonEra(), 2);
    // A day beyond the end of the target month is lowered to its last day, here from 31 to 29 and
    // below from 29 to 28, and does not run over into the next month.
    EXPECT_EQ(day(2024, 1, 31).dateByAddingYearsMonthsDays(0, 1, 0), day(2024, 2, 29));
    EXPECT_EQ(day(2024, 2, 29).dateByAddingYearsMonthsDays(1, 0, 0), day(2025, 2, 28));
    EXPECT_EQ(day(2024, 12, 31).dateByAddingYearsMonthsDays(0, 0, 1), day(2025, 1, 1));
    EXPECT_TRUE(QV_Date().dateByAddingYearsMonthsDays(1, 1, 1).isNull());
}

TEST(QV_Date, SecondsSince1800RoundTrip)
{
    const QV_Date christmas = day(2024, 12, 25);
    // Whole days, the same in every zone, also for a day that summer time
    // begins at 01:00 (Sao Paulo, 4 November 2018).
    for (const char *zone : {"UTC", "America/Sao_Paulo", "Asia/Tokyo"}) {
        const ZoneScope scope(zone);
        // The first term is the 73415 days up to 1 January 2001, the second the 8759 days from
        // there to 25 December 2024, both times 86400.
        EXPECT_EQ(christmas.getAsSeconds(), 6343056000.0 + 756777600.0) << zone;
        EXPECT_EQ(QV_Date::dateWithDATE(christmas.getAsSeconds() + 86399.0), christmas) << zone;
        // 1 January 1800 is day 1, not day 0, which leaves the value 0 free to mean no date.
        EXPECT_EQ(QV_Date::dateWithDATE(86400.0), day(1800, 1, 1)) << zone;
        for (const QV_Date &d : {day(1800, 1, 1), day(1899, 12, 31), day(2018, 11, 4), day(2024, 3, 31)}) {
            // A remainder would show that the zone's offset or its summer time had leaked into the
            // count.
            EXPECT_EQ(std::fmod(d.getAsSeconds(), 86400.0), 0.0) << zone << " " << d.yymd();
            EXPECT_EQ(QV_Date::dateWithDATE(d.getAsSeconds()), d) << zone << " " << d.yymd();
            // The half second must be cut off: rounding 86399.5 up would reach the next day.
            EXPECT_EQ(QV_Date::dateWithDATE(d.getAsSeconds() + 86399.5), d) << zone << " " << d.yymd();
        }
    }
    // Days before 1800 give 0, and 0 is refused on the way back, so they do not survive a round
    // trip.
    EXPECT_EQ(day(1799, 12, 31).getAsSeconds(), 0.0);
    EXPECT_FALSE(QV_Date::dateWithDATE(1e300));
    // NaN compares false with everything, so a test for values of zero or less does not catch it.
    EXPECT_FALSE(QV_Date::dateWithDATE(std::nan("")));
    EXPECT_FALSE(QV_Date::dateWithDATE(0.0));
    EXPECT_FALSE(QV_Date::dateWithDATE(-5.0));
    EXPECT_EQ(QV_Date().getAsSeconds(), 0.0);
}

TEST(QV_Date, TextsOfTheDay)
{
    const PinnedLocale locale(QLocale(QLocale::French, QLocale::France));
    const QV_Date christmas = day(2024, 12, 25);
    EXPECT_EQ(christmas.shortDate(), QStringLiteral("25/12/2024"));
    EXPECT_EQ(christmas.longDate(), QStringLiteral("25 décembre 2024"));
    EXPECT_EQ(christmas.fullDate(), QStringLiteral("mercredi 25 décembre 2024"));
    EXPECT_EQ(QV_Date().shortDate(), QString());

    const QV_Date birth = day(2000, 3, 1);
    const QV_Date at = day(2024, 6, 15);
    // The flag chooses between the largest unit alone and the full span: 24 years to 1 March 2024,
    // 3 months to 1 June, then 14 days.
    EXPECT_EQ(birth.ageRelativeToDateFormat(&at, false), QStringLiteral("24 ans"));
    EXPECT_EQ(birth.ageRelativeToDateFormat(&at, true), QStringLiteral("24 ans, 3 mois, 14 jours"));
    const PinnedToday pin(QDate(2024, 6, 20));
    // With no reference date the age runs to the pinned today: 19 days are 2 weeks and 5 days, and
    // the rest is shown as a half.
    EXPECT_EQ(day(2024, 6, 1).ageRelativeToDateFormat(nullptr, false), QStringLiteral("2 semaines et demie"));
}

namespace {
struct TypedCase
{
    // UTF-8 text as typed; the expected value below is in the form that describe() prints.
    const char *text;
    const char *expected;
};
} // namespace

TEST(QV_Date, TypedDatesReadDayMonthYearFromToday)
{
    // Today is in June, a month of 30 days.
    const PinnedToday pin(QDate(2024, 6, 15));
    // These rules are stricter than those for search text: 31 in June is refused rather than
    // lowered, 0 is no day, and an odd run such as 123 gives no date instead of today. Dashes part
    // numbers here, while the search parser takes 12-05-2024 as one token. Three or four year
    // digits stay as written, and one or two get a century. In the last case the 20 characters end
    // before the 12, so 25 is read alone, as a day of June.
    const TypedCase cases[] = {
        {"", "no date"},
        {"*", "2024-06-15"},
        {"*anything", "2024-06-15"},
        {"5", "2024-06-05"},
        {"05", "2024-06-05"},
        {"  5  ", "2024-06-05"},
        {"30", "2024-06-30"},
        {"31", "no date"},
        {"0", "no date"},
        {"2512", "2024-12-25"},
        {"251224", "2024-12-25"},
        {"25122024", "2024-12-25"},
        {"25-12-2024", "2024-12-25"},
        {"25.12.2024", "2024-12-25"},
        {"25 12 2024", "2024-12-25"},
        {"25,12|2024", "2024-12-25"},
        {"25:12", "2024-12-25"},
        {"25/12", "2024-12-25"},
        // Odd runs name no parts; long even runs mean today.
        {"123", "no date"},
        {"12345", "no date"},
        {"1234567", "no date"},
        {"1234567890", "2024-06-15"},
        {"123456789012", "2024-06-15"},
        // Calendar checks.
        {"30/02/2024", "no date"},
        {"29/02/2024", "2024-02-29"},
        {"29/02/2023", "no date"},
        {"29/02/2000", "2000-02-29"},
        {"29/02/1900", "no date"},
        {"31/04/2024", "no date"},
        {"32/01/2024", "no date"},
        {"25/13/2024", "no date"},
        {"25/00/2024", "no date"},
        {"25/12/32766", "32766-12-25"},
        {"25/12/32767", "no date"},
        // Two-digit years around 2024: 1930 to 2029.
        {"1/1/29", "2029-01-01"},
        {"1/1/30", "1930-01-01"},
        {"1/1/5", "2005-01-01"},
        {"1/1/00", "2000-01-01"},
        {"010130", "1930-01-01"},
        {"01012030", "2030-01-01"},
        // Four digits are taken as written.
        {"1/1/0024", "24-01-01"},
        {"1/1/124", "124-01-01"},
        {"1/1/0000", "0-01-01"},
        // A fourth number (a time) is ignored.
        {"25/12/2024 10:30", "2024-12-25"},
        // Refused characters.
        {"25a12", "no date"},
        {"25;12", "no date"},
        {"25/12/2024é", "no date"},
        {"25\u221A12", "no date"},
        {"/", "no date"},
        // Only the first 20 characters are read.
        {"                    25/12", "no date"},
        {"                 25/12", "2024-06-25"},
    };
    for (const TypedCase &c : cases)
        EXPECT_EQ(describe(QV_Date::dateWithString(QString::fromUtf8(c.text))), c.expected) << c.text;
}

TEST(QV_Date, TypedTwoDigitYearsFollowToday)
{
    const PinnedToday pin(QDate(2099, 1, 10));
    EXPECT_EQ(describe(QV_Date::dateWithString(QStringLiteral("1/1/04"))), "2104-01-01");
    EXPECT_EQ(describe(QV_Date::dateWithString(QStringLiteral("1/1/05"))), "2005-01-01");
    // Accepted because the pinned month is January; the table above refuses the same text in June.
    EXPECT_EQ(describe(QV_Date::dateWithString(QStringLiteral("31"))), "2099-01-31");
    EXPECT_EQ(QV_Date::date(), day(2099, 1, 10));
}

namespace {
// A keyed archive written by hand, whose root object holds `keys`.
QByteArray handWrittenArchive(const QVariantMap &keys)
{
    // A reference is the position of an object in the "$objects" list below.
    const auto uid = [](int n) { return QVariantMap{{QStringLiteral("CF$UID"), n}}; };
    QVariantMap object = keys;
    object.insert(QStringLiteral("$class"), uid(2));
    const QVariantMap classInfo{{QStringLiteral("$classname"), QStringLiteral("QV_Date")},
                                {QStringLiteral("$classes"), QStringList{"QV_Date", "NSObject"}}};
    // The order of "$objects" matters: the root refers to entry 1, the object, and that refers to
    // entry 2, its class. Entry 0 is the "$null" placeholder of the format.
    const QVariantMap archive{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), 100000},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uid(1)}}},
        {QStringLiteral("$objects"), QVariantList{QStringLiteral("$null"), object, classInfo}},
    };
    return QVPropertyList::toData(archive);
}

std::shared_ptr<QV_Date> unarchive(const QByteArray &data, QString *error = nullptr)
{
    // An empty pointer means that the archive was refused, which differs from a date that was read
    // and is null.
    return qvObjectFromVariant<QV_Date>(
        QVKeyedUnarchiver::unarchiveObjectWithData(data, {QStringLiteral("QV_Date")}, error));
}
} // namespace

TEST(QV_Date, ArchivesItsWordAsAnIntegerUnderItsClassName)
{
    // Zero checks that a null date survives, and the last word has its top bit set, so it would
    // turn negative if read as a signed 32-bit number.
    for (const quint32 word : {0x07E80C19u, 0u, 0xFFFF0C1Fu}) {
        const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(std::make_shared<QV_Date>(word));
        const std::shared_ptr<QV_Date> back = unarchive(data);
        ASSERT_TRUE(back) << word;
        EXPECT_EQ(back->yymd(), word);

        // The root object's dictionary holds the word under "QV_Date".
        const QVariantMap archive = QVPropertyList::fromData(data).toMap();
        // The root is found through its reference, so the test does not depend on where the
        // archiver places it.
        const int root = archive.value("$top").toMap().value("root").toMap().value("CF$UID").toInt();
        const QVariantMap object = archive.value("$objects").toList().value(root).toMap();
        // Narrowing from 64 bits keeps the low 32, so the word matches whether it was stored as
        // signed or unsigned.
        EXPECT_EQ(quint32(object.value("QV_Date").toLongLong()), word);
    }
}

TEST(QV_Date, ReadsHandWrittenArchives)
{
    const std::shared_ptr<QV_Date> christmas = unarchive(handWrittenArchive({{"QV_Date", 0x07E80C19}}));
    ASSERT_TRUE(christmas);
    EXPECT_EQ(*christmas, day(2024, 12, 25));

    // An absent key reads as no date.
    const std::shared_ptr<QV_Date> empty = unarchive(handWrittenArchive({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isNull());

    // A value of another type is refused, not guessed.
    QString error;
    // The refusal must show twice, as an empty pointer and as a filled error text.
    EXPECT_FALSE(unarchive(handWrittenArchive({{"QV_Date", QStringLiteral("2024-12-25")}}), &error));
    EXPECT_FALSE(error.isEmpty());

    // A word that names no calendar day is kept, and answers no calendar date.
    const std::shared_ptr<QV_Date> odd = unarchive(handWrittenArchive({{"QV_Date", 0x07E80D20}}));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->calendarDate().isValid());
    EXPECT_EQ(odd->shortDate(), QString());
}
