/*
 * Joins the member texts onto an empty text, so a list with nothing to add still gives a text.
 */
#include "formula/QVExpression_T_X_T.h"

QVFormulaText QVExpression_T_X_T::textValue(const Evaluation &evaluation) const
{
    if (expressionOperatorCode() != (ConcatenationWord & 0xFFFF))
        return std::nullopt;
    QString result = QStringLiteral("");
    for (const QVExpressionPtr &m : mMembers)
        if (const QVFormulaText text = m->textValue(evaluation))
            result += *text;
    return result;
}
