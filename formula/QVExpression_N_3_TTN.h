#pragma once
// The position (0x30003) of text a in text b from position c (1 for the
// first character), without regard to case or accents: the 1-based position
// of the first occurrence, 0 when there is none. Nothing (read as 0) when b
// is shorter than a or fewer characters than a's length remain from the
// start. Other words answer nothing.

#include "formula/QVExpression_N_3_NNN.h"

class QVExpression_N_3_TTN : public QVExpression_N_3_NNN
{
public:
    using QVExpression_N_3_NNN::QVExpression_N_3_NNN;

    double numberValue(const Evaluation &evaluation) const override;
};
