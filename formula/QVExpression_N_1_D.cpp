/*
 * Turns a date operand into a number. Over rows the operand is read as a date; over the totals it
 * is read as a variant whose kind decides what applies. Both paths end in datePart, which expects
 * a date that is there and not null.
 */
#include "formula/QVExpression_N_1_D.h"

#include "formula/QVExpressionSupport.h"

using namespace QVExpressionSupport;

double QVExpression_N_1_D::datePart(const QDateTime &date) const
{
    switch (expressionOperator()) {
    case YearWord:
        return QVDateAdditions::yearOfCommonEra(date.date());
    case MonthWord:
        return date.date().month();
    case DayWord:
        return date.date().day();
    case HourWord:
        return date.time().hour();
    case MinuteWord:
        return date.time().minute();
    case SecondWord:
        return date.time().second();
    default:
        return 0;
    }
}

double QVExpression_N_1_D::numberValue(const Evaluation &evaluation) const
{
    if (!evaluation.total) {
        const QVFormulaDate date = mMember1->dateValue(evaluation);
        // Must come before the two tests below, which would answer 0 for an absent date and empty
        // for the null date instead of 1.
        if (expressionOperator() == IsEmptyWord)
            return isAbsentOrNull(date) ? 1 : 0;
        if (!date)
            return 0;
        if (isNullDate(*date))
            return kNaN;
        return datePart(*date);
    }
    const QVariant total = mMember1->objectValue(evaluation, DateType);
    if (isDateVariant(total)) {
        const QDateTime date = total.toDateTime();
        if (isNullDate(date))
            return kNaN;
        return datePart(date);
    }
    if (isNumberVariant(total) && expressionOperator() == IsEmptyWord)
        return std::isnan(total.toDouble()) ? 1 : 0;
    return 0;
}
