/*
 * Converts between QDateTime, seconds from the 2001 reference date and packed days, and builds
 * date texts, ages and search comparisons on those conversions. Calendar arithmetic passes through
 * yearOfCommonEra() and dateFromYearMonthDay(), so that it can count a year 0 that QDate lacks. An
 * absent date is an invalid QDateTime here, but becomes kQVDistantPastInterval as seconds and 0 as
 * a packed day. Functions that need the present day or time take it from QVClock, so a pinned
 * clock governs them too.
 */
#include "values/QVDateAdditions.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "values/QVCalendarFormat.h"
#include "values/QVClock.h"
#include "values/QVLocalization.h"
#include "values/QV_Date.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdlib>

namespace {
// Beyond a few million years QDateTime's millisecond arithmetic is of no use.
constexpr double kLargestInterval = 1.0e14;

} // namespace

QDateTime qvDistantPast()
{
    return qvDateFromTimeIntervalSinceReferenceDate(kQVDistantPastInterval);
}

// An invalid date answers false, although its conversion to seconds gives the same interval;
// callers that look for any empty date must test validity too.
bool qvEqualToDistantPast(const QDateTime &date)
{
    return date.isValid() && qvTimeIntervalSinceReferenceDate(date) == kQVDistantPastInterval;
}

bool qvEqualToDistantPast(double timeIntervalSinceReferenceDate)
{
    return timeIntervalSinceReferenceDate == kQVDistantPastInterval;
}

double qvTimeIntervalSinceReferenceDate(const QDateTime &date)
{
    if (!date.isValid())
        return kQVDistantPastInterval;
    // Subtract in whole milliseconds first, so whole seconds stay exact.
    return double(date.toMSecsSinceEpoch() - kQVReferenceDateUnixSeconds * 1000) / 1000.0;
}

QDateTime qvDateFromTimeIntervalSinceReferenceDate(double seconds)
{
    // The bound is checked before llround(): 1e14 seconds is 1e17 milliseconds, which still fits a
    // qint64, while NaN, infinity or a far larger value would have no usable rounding.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLargestInterval)
        return QDateTime();
    const qint64 msecs = std::llround(seconds * 1000.0) + kQVReferenceDateUnixSeconds * 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
}

QDateTime qvInstantFromTimeIntervalSinceReferenceDate(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLargestInterval)
        return QDateTime();
    const qint64 msecs = std::llround(seconds * 1000.0) + kQVReferenceDateUnixSeconds * 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

int DernierJourDuMois(int month, int year)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return kDays[month - 1];
}

namespace QVDateAdditions {

QDateTime localDateTime(const QDate &day, const QTime &time)
{
    QDateTime result(day, time, Qt::LocalTime);
    if (result.isValid() || !day.isValid() || !time.isValid())
        return result;
    // The last second before the day starts carries the offset in force before the change, even
    // when midnight itself is skipped. With clocks going from 02:00 at +01:00 to 03:00, 02:30 is
    // read as 01:30 UTC and becomes 03:30.
    const int before = day.startOfDay(Qt::LocalTime).addSecs(-1).offsetFromUtc();
    return QDateTime(day, time, Qt::OffsetFromUTC, before).toLocalTime();
}

QDate dateFromYearMonthDay(int year, int month, int day)
{
    // Year 0 becomes QDate's -1 and -1 becomes -2; yearOfCommonEra() undoes the shift.
    return QDate(year <= 0 ? year - 1 : year, month, day);
}

int yearOfCommonEra(const QDate &date)
{
    if (!date.isValid())
        return 0;
    return date.year() < 0 ? date.year() + 1 : date.year();
}

int yearInTwoDigitWindow(int v, int currentYear)
{
    const int century = currentYear / 100;
    // For currentYear 2024, 29 gives -5 and stays 2029, while 30 gives -6 and becomes 1930. Late
    // in a century the other test applies: for 2097, 3 gives 94 and stays 2003, but 2 gives 95 and
    // becomes 2102.
    const int distance = currentYear % 100 - v;
    if (distance < -5)
        return 100 * (century - 1) + v;
    if (distance > 94)
        return 100 * (century + 1) + v;
    return 100 * century + v;
}

int yearInTwoDigitWindow(int v)
{
    return yearInTwoDigitWindow(v, yearOfCommonEra(QVClock::today()));
}

int dateOrdering()
{
    return QVLocalization::sharedManager().dateOrdering();
}

int dayOfCommonEra(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    return int(date.date().toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);
}

int dayOfYear(const QDateTime &date)
{
    return date.isValid() ? date.date().dayOfYear() : 0;
}

int dayOfWeek(const QDateTime &date)
{
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the rest. An
    // invalid date's 0 therefore looks like Sunday.
    return date.isValid() ? date.date().dayOfWeek() % 7 : 0;
}

quint32 yymd(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    const QDate day = date.date();
    const int year = yearOfCommonEra(day);
    // The year has 16 bits. The null date falls in year -1, so this test is what packs it to 0.
    if (year < 0 || year > 0xFFFF)
        return 0;
    // 15 March 2024 packs to 0x07E8030F; with the year in the high bits, packed days sort in
    // calendar order as plain integers.
    return quint32(year) << 16 | quint32(day.month()) << 8 | quint32(day.day());
}

QV_Date yymdDate(const QDateTime &date)
{
    return QV_Date(yymd(date));
}

QDateTime calendarDateWithYYMD(quint32 yymd)
{
    if (yymd == 0)
        return QDateTime();
    const QDate day = dateFromYearMonthDay(int(yymd >> 16), int(yymd >> 8 & 0xFF), int(yymd & 0xFF));
    return day.isValid() ? day.startOfDay(Qt::LocalTime) : QDateTime();
}

QDateTime calendarDateWithString(const QString &text)
{
    const std::optional<QV_Date> date = QV_Date::dateWithString(text);
    return date ? date->calendarDate() : QDateTime();
}

bool isToday(const QDateTime &date)
{
    return date.isValid() && date.date() == QVClock::today();
}

QString shortDateFormat(int dateOrder)
{
    switch (dateOrder) {
    case 2:
        return QStringLiteral("%d/%Y/%m");
    case 3:
        return QStringLiteral("%m/%Y/%d");
    case 4:
        return QStringLiteral("%m/%d/%Y");
    case 5:
        return QStringLiteral("%Y/%d/%m");
    case 6:
        return QStringLiteral("%Y/%m/%d");
    default:
        return QStringLiteral("%d/%m/%Y");
    }
}

QString shortDate(const QDateTime &date)
{
    return shortDate(date, dateOrdering());
}

QString shortDate(const QDateTime &date, int dateOrder)
{
    return QVCalendarFormat::render(date, shortDateFormat(dateOrder));
}

QString longDate(const QDateTime &date)
{
    return QVCalendarFormat::render(date, QVLocalizedString(QStringLiteral("longDateFormat")));
}

QString fullDate(const QDateTime &date)
{
    return QVCalendarFormat::render(date, QVLocalizedString(QStringLiteral("fullDateFormat")));
}

QDateTime dateByAddingYearsMonthsDays(const QDateTime &date, int years, int months, int days)
{
    if (!date.isValid())
        return QDateTime();
    const QDate day = date.date();
    const qint64 total = qint64(yearOfCommonEra(day)) * 12 + (day.month() - 1) + qint64(years) * 12 + months;
    // Division rounds down, not toward zero, so the month stays in 1-12 before year 0: a total of
    // -1 gives year -1 and month 12.
    const qint64 year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int month = int(total - year * 12) + 1;
    if (year < -1000000 || year > 1000000)
        return QDateTime();
    // Clamping comes before the days are added: 31 January 2023 plus one month and one day is 28
    // February, then 1 March.
    const int clamped = std::min(day.day(), DernierJourDuMois(month, int(year)));
    const QDate moved = dateFromYearMonthDay(int(year), month, clamped).addDays(days);
    if (!moved.isValid())
        return QDateTime();
    QDateTime result = date;
    result.setDate(moved);
    // The time of day may not exist on the day reached.
    if (!result.isValid() && date.timeSpec() == Qt::LocalTime)
        result = localDateTime(moved, date.time());
    return result;
}

double timeIntervalSince1800(const QDateTime &date)
{
    if (!date.isValid())
        return 0.0;
    const double seconds = qvTimeIntervalSinceReferenceDate(date) + kQVIntervalFrom1800ToReferenceDate;
    return seconds > 0.0 ? seconds : 0.0;
}

QDateTime dateWithTimeIntervalSince1800(double seconds)
{
    // Written so that NaN is refused too. The 0 that timeIntervalSince1800() gives for a missing
    // or earlier date comes back as an invalid date.
    if (!(seconds > 0.0))
        return QDateTime();
    return qvDateFromTimeIntervalSinceReferenceDate(seconds - kQVIntervalFrom1800ToReferenceDate);
}

QString ageRelativeToDateFormat(const QDateTime &date, const QDateTime &other, bool detailed)
{
    if (!date.isValid())
        return QString();
    const QDateTime reference = other.isValid() ? other : QVClock::now();
    const bool negative = date > reference;
    // Both read on the local calendar, whatever zone they were given in.
    const QDateTime later = (negative ? date : reference).toLocalTime();
    const QDateTime earlier = (negative ? reference : date).toLocalTime();

    int yearA = yearOfCommonEra(later.date());
    int monthA = later.date().month();
    const int dayA = later.date().day();
    const int yearB = yearOfCommonEra(earlier.date());
    const int monthB = earlier.date().month();
    const int dayB = earlier.date().day();

    // Borrow whole months from the later date until the days are not
    // negative; one borrow is not always enough (1 March after 31 January).
    int days = dayA - dayB;
    // From 31 January to 1 March 2023: 1 - 31 = -30, February adds 28 giving -2, January adds 31
    // giving 29, with monthA back at 1, so the result is 0 months and 29 days.
    while (days < 0) {
        if (--monthA == 0) {
            monthA = 12;
            --yearA;
        }
        days += DernierJourDuMois(monthA, yearA);
    }
    int months = monthA - monthB;
    if (months < 0) {
        months += 12;
        --yearA;
    }
    const int years = yearA - yearB;
    const int sign = negative ? -1 : 1;

    if (detailed) {
        const QString yearUnit = QVLocalizedString(years == 1 ? QStringLiteral("an") : QStringLiteral("ans"));
        const QString monthUnit = QVLocalizedString(QStringLiteral("mois"));
        const QString dayUnit =
            QVLocalizedString(days <= 1 ? QStringLiteral("jour") : QStringLiteral("jours"));
        if (years == 0)
            return qvFormat(QStringLiteral("%d %@, %d %@"), {sign * months, monthUnit, sign * days, dayUnit});
        return qvFormat(QStringLiteral("%d %@, %d %@, %d %@"),
                        {sign * years, yearUnit, sign * months, monthUnit, sign * days, dayUnit});
    }

    const auto text = [sign](const char *key, int value) {
        return qvFormat(QVLocalizedString(QString::fromLatin1(key)), {sign * value});
    };
    if (years > 14)
        return text("%d ans", years);
    if (years >= 3)
        return text(months >= 6 ? "%d ans et demi" : "%d ans", years);
    // Calendar days, not spans of 86,400 seconds: a day that summer time
    // shortens or lengthens is one day all the same. The last day counts
    // once its time of day comes round.
    qint64 wholeDays = earlier.date().daysTo(later.date());
    if (wholeDays > 0 && later.time() < earlier.time())
        --wholeDays;
    // The unit widens with the span: days up to 13, weeks up to 15, then months below three years.
    // 18 days is 2 weeks and 4 days, which the half-week rule shows as two and a half; 112 days is
    // 16 weeks and moves on to months.
    if (wholeDays <= 13)
        return text(wholeDays <= 1 ? "%d jour" : "%d jours", int(wholeDays));
    const int weeks = int(wholeDays / 7);
    if (weeks <= 15)
        return text(wholeDays % 7 >= 4 ? "%d semaines et demi" : "%d semaines", weeks);
    return text(days >= 15 ? "%d mois et demi" : "%d mois", months + 12 * years);
}

bool compareDatePartsForSearch(int sY, int sM, int sD, int pY, int pM, int pD, int test)
{
    if (test < 1 || test > 6)
        return true;
    // The cell against the criterion, over the given parts only, the
    // larger unit first.
    std::strong_ordering order = std::strong_ordering::equal;
    // A smaller part counts only while the larger ones tie or are absent. Criterion year 2020 with
    // test 5 rejects June 2020, which is equal, and accepts January 2021; criterion month 5 alone
    // matches May of every year under test 1.
    if (sY != 0)
        order = pY <=> sY;
    if (order == 0 && sM != 0)
        order = pM <=> sM;
    if (order == 0 && sD != 0)
        order = pD <=> sD;
    switch (test) {
    case 1:
        return order == 0;
    case 2:
        return order != 0;
    case 3:
        return order < 0;
    case 4:
        return order <= 0;
    case 5:
        return order > 0;
    default:
        return order >= 0;
    }
}

bool compareForSearchInSearchMask(const QDateTime &criterion, const QDate &cellDate, int test)
{
    // An invalid criterion yields 0 for all three parts, hence equality with every cell: tests 1,
    // 4 and 6 then pass, and 2, 3 and 5 fail.
    const QDate day = criterion.date();
    return compareDatePartsForSearch(yearOfCommonEra(day), day.month(), day.day(), yearOfCommonEra(cellDate),
                                     cellDate.month(), cellDate.day(), test);
}

bool compareForSearchInSearchMask(const QDateTime &criterion, const QDateTime &cellDate, int test)
{
    return compareForSearchInSearchMask(criterion, cellDate.date(), test);
}

} // namespace QVDateAdditions
