/*
 * Builds a local date from three numbers. dateValue gathers the parts, from a row or from the
 * operands' totals, and hands them to dateWithDayMonthYear, which brings the month into range
 * before it adds the days.
 */
#include "formula/QVExpression_D_3_NNN.h"

#include "formula/QVExpressionSupport.h"

#include <QTime>

#include <cmath>

using namespace QVExpressionSupport;

QDateTime QVExpression_D_3_NNN::dateWithDayMonthYear(double day, double month, double year)
{
    if (std::isnan(day) || std::isnan(month) || std::isnan(year))
        return nullDate();
    const double d = std::trunc(day);
    const double m = std::trunc(month);
    const double y = std::trunc(year);
    // Far beyond any calendar a list holds: no date rather than an overflow.
    constexpr double kLimit = 1000000;
    if (std::fabs(d) > kLimit * 366 || std::fabs(m) > kLimit * 12 || std::fabs(y) > kLimit)
        return nullDate();
    // Counted from month 1 of year 0, so an excess month moves the year: month 14 of 2023 gives
    // 24289, which is split into year 2024 and month 2.
    const qint64 months = qint64(y) * 12 + (qint64(m) - 1);
    // Rounds down, where plain division would cut toward zero: -1 must become month 12 of year -1,
    // not month 0 of year 0.
    const qint64 years = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int monthOfYear = int(months - years * 12) + 1;
    if (years < -kLimit || years > kLimit)
        return nullDate();
    const QDate first = QVDateAdditions::dateFromYearMonthDay(int(years), monthOfYear, 1);
    // Adding days to the first of the month lets the day carry over: day 31 of April gives 1 May.
    const QDate date = first.isValid() ? first.addDays(qint64(d) - 1) : QDate();
    if (!date.isValid())
        return nullDate();
    // The start of the day: in some zones summer time skips midnight.
    const QDateTime result = date.startOfDay(Qt::LocalTime);
    return result.isValid() ? result : nullDate();
}

QVFormulaDate QVExpression_D_3_NNN::dateValue(const Evaluation &evaluation) const
{
    double parts[3];
    for (qsizetype i = 0; i < 3; ++i) {
        const QVExpression *m = member(i);
        if (evaluation.total) {
            const QVariant total = m->objectValue(evaluation, NumberType);
            parts[i] = isNumberVariant(total) ? total.toDouble() : kNaN;
        } else {
            parts[i] = m->numberValue(evaluation);
        }
    }
    if (expressionOperator() != DateFromPartsWord) {
        if (std::isnan(parts[0]) || std::isnan(parts[1]) || std::isnan(parts[2]))
            return nullDate();
        return std::nullopt;
    }
    return dateWithDayMonthYear(parts[0], parts[1], parts[2]);
}
