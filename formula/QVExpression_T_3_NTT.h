#pragma once
// The condition "if" for text columns (0x50001): text b when number a is
// true (neither 0 nor empty), else text c. Other words answer nothing.

#include "formula/QVExpression_N_3_NNN.h"

class QVExpression_T_3_NTT : public QVExpression_N_3_NNN
{
public:
    using QVExpression_N_3_NNN::QVExpression_N_3_NNN;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaText textValue(const Evaluation &evaluation) const override;
};
