#pragma once
// The cleaned text (0x3000B): trimmed, runs of spaces made single, control
// characters deleted. Other words answer nothing.

#include "formula/QVExpression_N_1_N.h"

class QVExpression_T_1_T : public QVExpression_N_1_N
{
public:
    using QVExpression_N_1_N::QVExpression_N_1_N;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaText textValue(const Evaluation &evaluation) const override;
};
