#pragma once
// The middle of a text (0x30007): c characters of text a from position b.
// Positions 0 and 1 both mean the first character; a start past the end
// gives the empty text; the count is limited to the characters left. A text
// that is not there gives nothing, as do other words.

#include "formula/QVExpression_N_3_NNN.h"

class QVExpression_T_3_TNN : public QVExpression_N_3_NNN
{
public:
    using QVExpression_N_3_NNN::QVExpression_N_3_NNN;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaText textValue(const Evaluation &evaluation) const override;
};
