/*
 * Evaluates the number first and then just the chosen text, so a missing text in the other branch
 * does not matter.
 */
#include "formula/QVExpression_T_3_NTT.h"

#include "formula/QVExpressionSupport.h"

using namespace QVExpressionSupport;

QVFormulaText QVExpression_T_3_NTT::textValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != IfWord)
        return std::nullopt;
    return isTrue(mMember1->numberValue(evaluation)) ? mMember2->textValue(evaluation)
                                                     : mMember3->textValue(evaluation);
}
