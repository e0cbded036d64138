#pragma once
// A date leaf: the previous row of the formula's own column (0x10001) or
// today at 00:00:00 local time (0x40031). Formulas have no date constants;
// any other word answers the stored date, which the compiler never sets.

#include "formula/QVExpression.h"

class QVExpression_D_0 : public QVExpression
{
public:
    QVExpression_D_0(quint32 word, QVFormulaDate value = {});

    static std::unique_ptr<QVExpression_D_0> expressionWithOperator(quint32 word);

    QVFormulaDate dateValue(const Evaluation &evaluation) const override;

protected:
    quint32 ownRelationFlags() const override;

private:
    QVFormulaDate mValue;
};
