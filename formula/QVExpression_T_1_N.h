#pragma once
// The text of a number (0x30002). The empty number gives the empty text; a
// whole number that fits 32 bits is written as plain digits; any other
// number is written by the formatter of the column it was read from, when
// the operand is a column reference that has one, else by the plain default
// number formatter. Other words answer nothing.

#include "formula/QVExpression_N_1_N.h"

class QVExpression_T_1_N : public QVExpression_N_1_N
{
public:
    using QVExpression_N_1_N::QVExpression_N_1_N;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaText textValue(const Evaluation &evaluation) const override;
};
