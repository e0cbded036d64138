#pragma once
// The insertion (0x30004) of text a into text b at position c, so that a
// starts at position c: b is padded with spaces when it is shorter; 0 and 1
// put a in front. An empty a gives b, an empty b gives a; a text that is not
// there gives nothing, as do other words. Padding stops at kMaximumPosition,
// so that a stray huge position cannot fill memory with spaces.

#include "formula/QVExpression_N_3_NNN.h"

class QVExpression_T_3_TTN : public QVExpression_N_3_NNN
{
public:
    static constexpr qsizetype kMaximumPosition = 65536;

    using QVExpression_N_3_NNN::QVExpression_N_3_NNN;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaText textValue(const Evaluation &evaluation) const override;
};
