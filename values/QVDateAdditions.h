#pragma once
// What the program adds to dates (QDateTime): the no-date value, instants as
// seconds from 1 January 2001 GMT, packed days, fixed date texts, ages, the
// two-digit year window and the comparison of a date with a partial search
// date.
//
// Years are counted astronomically (year 0 is 1 BC), as the packed days and
// the archives count them; QDate has no year 0, so conversions go through
// dateFromYearMonthDay() and yearOfCommonEra().

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class QV_Date;

// Seconds from 1 January 2001 00:00:00 GMT to the program's null date, the
// value of an empty date cell.
inline constexpr double kQVDistantPastInterval = -63177062400.0;
// Seconds from 31 December 1799 00:00:00 GMT to 1 January 2001 00:00:00 GMT.
inline constexpr double kQVIntervalFrom1800ToReferenceDate = 6343056000.0;
// Unix time of 1 January 2001 00:00:00 GMT.
inline constexpr qint64 kQVReferenceDateUnixSeconds = 978307200;

// The null date, in local time, and its test (the instant, exactly).
QDateTime qvDistantPast();
bool qvEqualToDistantPast(const QDateTime &date);
bool qvEqualToDistantPast(double timeIntervalSinceReferenceDate);

// Seconds from 1 January 2001 GMT, with millisecond precision. An invalid
// QDateTime stands for no date and gives kQVDistantPastInterval.
double qvTimeIntervalSinceReferenceDate(const QDateTime &date);
// The instant in local time; invalid for a value that is not finite or lies
// beyond what QDateTime can hold.
QDateTime qvDateFromTimeIntervalSinceReferenceDate(double seconds);
// The same instant in UTC, made without looking up the local time zone
// (for many dates at once, where only the instant counts).
QDateTime qvInstantFromTimeIntervalSinceReferenceDate(double seconds);

// Days in a month: 29 in February of a Gregorian leap year; 0 for a month
// outside 1-12.
int DernierJourDuMois(int month, int year);

namespace QVDateAdditions {

// The local date-time of a calendar day at a clock time. A clock time that a
// change to summer time skips (in some zones, midnight itself) is read with
// the offset in force before the change, and so falls as long after it.
QDateTime localDateTime(const QDate &day, const QTime &time);

// Astronomical years <-> QDate.
QDate dateFromYearMonthDay(int year, int month, int day);
int yearOfCommonEra(const QDate &date);

// A two-digit year v placed in the window from 94 years before to 5 years
// after `currentYear` (today's year when omitted).
int yearInTwoDigitWindow(int v, int currentYear);
int yearInTwoDigitWindow(int v);

// The order of day, month and year in short dates: 1 DMY, 2 DYM, 3 MYD,
// 4 MDY, 5 YDM, 6 YMD; the running localization's (QVLocalization owns the rule).
int dateOrdering();

// Calendar parts, in the date's own time zone. dayOfWeek: 0 Sunday ... 6
// Saturday; dayOfCommonEra: 1 for 1 January of the year 1. 0 for an invalid date.
int dayOfCommonEra(const QDateTime &date);
int dayOfYear(const QDateTime &date);
int dayOfWeek(const QDateTime &date);

// Packed day: year << 16 | month << 8 | day; 0 for an invalid date or a
// year outside 0-65535 (the null date packs to 0).
quint32 yymd(const QDateTime &date);
QV_Date yymdDate(const QDateTime &date);
// 00:00:00 local time of a packed day; invalid for 0 or a day that does not exist.
QDateTime calendarDateWithYYMD(quint32 yymd);
// The typed-date reader's day at 00:00:00 local time; invalid when the text is no date.
QDateTime calendarDateWithString(const QString &text);

bool isToday(const QDateTime &date);

// "%d/%m/%Y" and its reorderings by the date order (1 or any value outside
// 2-6 gives day/month/year).
QString shortDateFormat(int dateOrder);
QString shortDate(const QDateTime &date);
QString shortDate(const QDateTime &date, int dateOrder);
// Through the formats of the string table's "longDateFormat" and "fullDateFormat".
QString longDate(const QDateTime &date);
QString fullDate(const QDateTime &date);

// Moves the date by whole years, months and days, keeping the time of day.
// Years and months move together, then the day is clamped to the length of
// the month reached (31 January + 1 month = 28 or 29 February), then the
// days are added.
QDateTime dateByAddingYearsMonthsDays(const QDateTime &date, int years, int months, int days);

// Seconds since 31 December 1799 00:00:00 GMT; 0 when not positive (and for
// an invalid date).
double timeIntervalSince1800(const QDateTime &date);
// Invalid unless `seconds` is positive.
QDateTime dateWithTimeIntervalSince1800(double seconds);

// The age of `date` at `other` (now when invalid), e.g. "24 ans" or, in the
// detailed form, "24 ans, 3 mois, 14 jours". The numbers are negative when
// `date` is the later one. Empty for an invalid date.
QString ageRelativeToDateFormat(const QDateTime &date, const QDateTime &other, bool detailed);

// The comparison of a cell's day (pY, pM, pD) with a search criterion (sY,
// sM, sD; 0 means the part is not given). The given parts are compared in
// the order year, month, day; the test codes are the search operators
// 1 equal, 2 different, 3 before, 4 at most, 5 after, 6 at least; any other
// code answers true. A criterion that gives no part equals every day.
bool compareDatePartsForSearch(int sY, int sM, int sD, int pY, int pM, int pD, int test);
// With the whole date `criterion` as the criterion.
bool compareForSearchInSearchMask(const QDateTime &criterion, const QDate &cellDate, int test);
bool compareForSearchInSearchMask(const QDateTime &criterion, const QDateTime &cellDate, int test);

} // namespace QVDateAdditions
