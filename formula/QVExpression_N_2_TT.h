#pragma once
// The comparison of two texts without regard to case or accents (0x30006):
// 1 when they are the same, else 0; 0 when either is not there. Other words
// answer 0.

#include "formula/QVExpression_N_2_NN.h"

class QVExpression_N_2_TT : public QVExpression_N_2_NN
{
public:
    using QVExpression_N_2_NN::QVExpression_N_2_NN;

    double numberValue(const Evaluation &evaluation) const override;
};
