#pragma once
// A text leaf: a constant (word 1) or the previous row of the formula's own
// column (0x10001). Any other word answers the stored text.

#include "formula/QVExpression.h"

class QVExpression_T_0 : public QVExpression
{
public:
    QVExpression_T_0(quint32 word, QVFormulaText value);

    static std::unique_ptr<QVExpression_T_0> leafWithString(const QString &text);
    static std::unique_ptr<QVExpression_T_0> expressionWithOperatorValue(quint32 word,
                                                                         QVFormulaText value = {});

    const QVFormulaText &value() const { return mValue; }

    QVFormulaText textValue(const Evaluation &evaluation) const override;

protected:
    quint32 ownRelationFlags() const override;

private:
    QVFormulaText mValue;
};
