/*
 * Cuts characters from one end of a text once the counts that need no cutting are settled.
 */
#include "formula/QVExpression_T_2_TN.h"

#include <cmath>

QVFormulaText QVExpression_T_2_TN::textValue(const Evaluation &evaluation) const
{
    const quint32 word = expressionOperator();
    if (word != LeftWord && word != RightWord)
        return std::nullopt;
    const QVFormulaText a = mMember1->textValue(evaluation);
    if (!a)
        return std::nullopt;
    const double n = std::trunc(mMember2->numberValue(evaluation));
    if (std::isnan(n) || n <= 0)
        return QStringLiteral("");
    // Comparing as doubles keeps a huge or infinite n away from the conversion to qsizetype.
    if (n >= double(a->size()))
        return a;
    return word == LeftWord ? a->left(qsizetype(n)) : a->right(qsizetype(n));
}
