/*
 * Measures the distance between two dates in one unit. numberValue rules out null and absent dates
 * and passes the others to differenceInUnit, which counts the calendar units from date and clock
 * fields and the smaller ones from elapsed milliseconds. The counts are cut toward zero, so
 * exchanging the dates changes only the sign.
 */
#include "formula/QVExpression_N_2_DD.h"

#include "formula/QVExpressionSupport.h"

#include <cmath>

using namespace QVExpressionSupport;

namespace {

// Whole calendar months from b to a, truncated toward zero: a month is only
// complete when a's day and time of day reach b's.
qint64 monthsBetween(const QDateTime &a, const QDateTime &b)
{
    const QDate da = a.date();
    const QDate db = b.date();
    qint64 months =
        (qint64(QVDateAdditions::yearOfCommonEra(da)) - QVDateAdditions::yearOfCommonEra(db)) * 12 +
        (da.month() - db.month());
    const auto rest = [](const QDateTime &d) {
        return qint64(d.date().day()) * 86400000 + d.time().msecsSinceStartOfDay();
    };
    // From 31 January to 28 February the month fields differ by 1, but day 28 has not reached day
    // 31, so the result is 0.
    if (months > 0 && rest(a) < rest(b))
        --months;
    else if (months < 0 && rest(a) > rest(b))
        ++months;
    return months;
}

qint64 daysBetween(const QDateTime &a, const QDateTime &b)
{
    qint64 days = b.date().daysTo(a.date());
    const int ta = a.time().msecsSinceStartOfDay();
    const int tb = b.time().msecsSinceStartOfDay();
    // From 1 March 18:00 to 3 March 09:00 is 2 calendar days, but the second is not complete,
    // which leaves 1.
    if (days > 0 && ta < tb)
        --days;
    else if (days < 0 && ta > tb)
        ++days;
    return days;
}

} // namespace

double QVExpression_N_2_DD::differenceInUnit(quint32 code, const QDateTime &a, const QDateTime &b)
{
    const double seconds = double(b.msecsTo(a)) / 1000.0;
    switch (code) {
    case YearsBetweenCode:
        // Integer division cuts toward zero as well: 23 months give 1 year and -23 give -1.
        return double(monthsBetween(a, b) / 12);
    case MonthsBetweenCode:
        return double(monthsBetween(a, b));
    case DaysBetweenCode:
        return double(daysBetween(a, b));
    case HoursBetweenCode:
        return std::trunc(seconds / 3600);
    case MinutesBetweenCode:
        return std::trunc(seconds / 60);
    case SecondsBetweenCode:
        return std::trunc(seconds);
    default:
        return 0;
    }
}

double QVExpression_N_2_DD::numberValue(const Evaluation &evaluation) const
{
    const QVFormulaDate a = mMember1->dateValue(evaluation);
    const QVFormulaDate b = mMember2->dateValue(evaluation);
    if (isAbsentOrNull(a) || isAbsentOrNull(b))
        return kNaN;
    return differenceInUnit(expressionOperatorCode(), *a, *b);
}
