/*
 * Turns a 1-based position and a count into a 0-based slice that stays inside the text.
 */
#include "formula/QVExpression_T_3_TNN.h"

#include "formula/QVExpressionSupport.h"

#include <algorithm>

using namespace QVExpressionSupport;

QVFormulaText QVExpression_T_3_TNN::textValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != MiddleWord)
        return std::nullopt;
    const QVFormulaText a = mMember1->textValue(evaluation);
    if (!a)
        return std::nullopt;
    qint64 start = clamped(mMember2->numberValue(evaluation));
    const qint64 count = clamped(mMember3->numberValue(evaluation));
    if (a->isEmpty())
        return QStringLiteral("");
    if (start != 0)
        --start;
    if (start >= a->size())
        return QStringLiteral("");
    // For a text of 5 characters, b = 4 and c = 10 give start 3 and a count cut to 2.
    return a->mid(qsizetype(start), qsizetype(std::min<qint64>(count, a->size() - start)));
}
