/*
 * Inserts one text into another, after the cases where no position is needed.
 */
#include "formula/QVExpression_T_3_TTN.h"

#include "formula/QVExpressionSupport.h"

#include <algorithm>

using namespace QVExpressionSupport;

QVFormulaText QVExpression_T_3_TTN::textValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != InsertionWord)
        return std::nullopt;
    const QVFormulaText a = mMember1->textValue(evaluation);
    const QVFormulaText b = mMember2->textValue(evaluation);
    const qint64 n = std::min<qint64>(clamped(mMember3->numberValue(evaluation)), kMaximumPosition);
    if (!a || !b)
        return std::nullopt;
    if (a->isEmpty())
        return b;
    if (b->isEmpty())
        return a;
    // Position 0 is handled apart because n - 1 would be a negative index.
    if (n == 0)
        return *a + *b;
    QString result = *b;
    const qsizetype at = qsizetype(n - 1);
    // With 2 characters in b and c = 5, at is 4, so two spaces are added before a.
    if (result.size() < at)
        result += QString(at - result.size(), QLatin1Char(' '));
    result.insert(at, *a);
    return result;
}
