#pragma once
// A date moved by a whole number of years, months, days, hours, minutes or
// seconds (0x40011 to 0x40016). The number is truncated to a signed 32-bit
// count (empty counts as 0). Years and months keep the day when the month
// reached has it and clamp it to the month's last day otherwise (31 January
// plus one month is the last day of February); days keep the time of day;
// hours, minutes and seconds add elapsed time. A null or absent date gives
// the null date, and so does a date moved beyond what dates can hold. Other
// words give the null date for a null or absent date and nothing otherwise.

#include "formula/QVExpression_N_2_NN.h"

class QVExpression_D_2_DN : public QVExpression_N_2_NN
{
public:
    using QVExpression_N_2_NN::QVExpression_N_2_NN;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaDate dateValue(const Evaluation &evaluation) const override;
};
