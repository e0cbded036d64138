/*
 * Chooses between two date operands by a number; the condition is read first and only the chosen
 * date is evaluated.
 */
#include "formula/QVExpression_D_3_NDD.h"

#include "formula/QVExpressionSupport.h"

using namespace QVExpressionSupport;

QVFormulaDate QVExpression_D_3_NDD::dateValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != IfWord)
        return std::nullopt;
    return isTrue(mMember1->numberValue(evaluation)) ? mMember2->dateValue(evaluation)
                                                     : mMember3->dateValue(evaluation);
}
