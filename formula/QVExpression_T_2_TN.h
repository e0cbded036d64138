#pragma once
// The first (0x30008) or last (0x30009) n characters of a text, n the
// second operand truncated: n at most 0 or empty gives the empty text, n at
// least the length gives the whole text. A text that is not there gives
// nothing, as do other words.

#include "formula/QVExpression_N_2_NN.h"

class QVExpression_T_2_TN : public QVExpression_N_2_NN
{
public:
    using QVExpression_N_2_NN::QVExpression_N_2_NN;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaText textValue(const Evaluation &evaluation) const override;
};
