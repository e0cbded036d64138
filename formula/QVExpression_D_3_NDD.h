#pragma once
// The condition "if" for date columns (0x50001): date b when number a is
// true (neither 0 nor empty), else date c. Other words answer nothing.

#include "formula/QVExpression_N_3_NNN.h"

class QVExpression_D_3_NDD : public QVExpression_N_3_NNN
{
public:
    using QVExpression_N_3_NNN::QVExpression_N_3_NNN;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaDate dateValue(const Evaluation &evaluation) const override;
};
