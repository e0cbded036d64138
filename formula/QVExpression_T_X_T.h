#pragma once
// The concatenation of a list of texts (code 10, recognised by the code
// alone): the members' texts joined in order, empty texts and texts that are
// not there adding nothing. Other codes answer nothing.

#include "formula/QVExpression_N_X_N.h"

class QVExpression_T_X_T : public QVExpression_N_X_N
{
public:
    using QVExpression_N_X_N::QVExpression_N_X_N;

    double numberValue(const Evaluation &evaluation) const override
    {
        return QVExpression::numberValue(evaluation);
    }
    QVFormulaText textValue(const Evaluation &evaluation) const override;
};
