/*
 * Answers a stored text or, for the previous-row word, reads the formula's own column at the
 * nearest data row above. That dependence on another row is reported through ownRelationFlags.
 */
#include "formula/QVExpression_T_0.h"

QVExpression_T_0::QVExpression_T_0(quint32 word, QVFormulaText value)
    : QVExpression(word), mValue(std::move(value))
{
}

std::unique_ptr<QVExpression_T_0> QVExpression_T_0::leafWithString(const QString &text)
{
    // A constant is never nothing, even when it is the empty text.
    return std::make_unique<QVExpression_T_0>(ConstantWord, text.isNull() ? QStringLiteral("") : text);
}

std::unique_ptr<QVExpression_T_0> QVExpression_T_0::expressionWithOperatorValue(quint32 word,
                                                                                QVFormulaText value)
{
    return std::make_unique<QVExpression_T_0>(word, std::move(value));
}

QVFormulaText QVExpression_T_0::textValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != PreviousRowWord)
        return mValue;
    // The previous row has no meaning for a total, nor without a column to read from.
    if (evaluation.total || evaluation.column == QVFormulaColumns::kNoColumn)
        return std::nullopt;
    // Row 0 must be answered before previousDataRow is asked, since its -1 would turn the empty
    // text into nothing.
    if (evaluation.row == 0)
        return QStringLiteral("");
    const qint32 previous = evaluation.list.previousDataRow(evaluation.row);
    if (previous < 0)
        return std::nullopt;
    return evaluation.list.textAtRow(evaluation.column, previous);
}

quint32 QVExpression_T_0::ownRelationFlags() const
{
    return expressionOperator() == PreviousRowWord ? quint32(PreviousRowFlag) : 0u;
}
