/*
 * Moves a date by a whole count. The date is read first, and a null or absent one ends the
 * evaluation before the number is read. The word then selects calendar arithmetic or elapsed
 * seconds.
 */
#include "formula/QVExpression_D_2_DN.h"

#include "formula/QVExpressionSupport.h"

using namespace QVExpressionSupport;

QVFormulaDate QVExpression_D_2_DN::dateValue(const Evaluation &evaluation) const
{
    const QVFormulaDate date = mMember1->dateValue(evaluation);
    if (isAbsentOrNull(date))
        return nullDate();
    const qint32 n = truncatedInt32(mMember2->numberValue(evaluation));
    QDateTime moved;
    switch (expressionOperator()) {
    case AddYearsWord:
        moved = QVDateAdditions::dateByAddingYearsMonthsDays(*date, n, 0, 0);
        break;
    case AddMonthsWord:
        moved = QVDateAdditions::dateByAddingYearsMonthsDays(*date, 0, n, 0);
        break;
    case AddDaysWord:
        moved = QVDateAdditions::dateByAddingYearsMonthsDays(*date, 0, 0, n);
        break;
    case AddHoursWord:
        // Widened to 64 bits before multiplying: 1,000,000 hours are 3,600,000,000 seconds, more
        // than a signed 32-bit integer holds.
        moved = date->addSecs(qint64(n) * 3600);
        break;
    case AddMinutesWord:
        moved = date->addSecs(qint64(n) * 60);
        break;
    case AddSecondsWord:
        moved = date->addSecs(n);
        break;
    default:
        return std::nullopt;
    }
    if (!moved.isValid())
        return nullDate();
    return moved;
}
