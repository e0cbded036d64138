#pragma once
// A number function of one text: the value read from a text (0x30001), the
// length (0x30005) and the emptiness test (0x50005). Other words answer
// nothing.
//
// Over the totals it looks at the kind of its operand's total: for a text
// the three functions apply; for a number only the emptiness test does;
// anything else answers nothing.

#include "formula/QVExpression_N_1_N.h"

class QVExpression_N_1_T : public QVExpression_N_1_N
{
public:
    using QVExpression_N_1_N::QVExpression_N_1_N;

    double numberValue(const Evaluation &evaluation) const override;

private:
    double numberOfText(const QVFormulaText &text) const;
};
