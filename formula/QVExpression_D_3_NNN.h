#pragma once
// The date of day a, month b and year c (0x40041) at 00:00:00 local time.
// Each part is truncated; a month or day outside its range carries over
// (month 13 is January of the next year, day 0 the last day of the month
// before). An empty part, or a date beyond what dates can hold, gives the
// null date; over the totals, so does a part whose total is not a number.
// Other words give the null date when a part is empty and nothing otherwise.

#include "formula/QVExpression_N_3_NNN.h"

class QVExpression_D_3_NNN : public QVExpression_N_3_NNN
{
public:
    using QVExpression_N_3_NNN::QVExpression_N_3_NNN;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaDate dateValue(const Evaluation &evaluation) const override;

    // The date itself, for the tests.
    static QDateTime dateWithDayMonthYear(double day, double month, double year);
};
