/*
 * Fetches both texts before comparing them, so two missing texts give 0 and do not count as the
 * same.
 */
#include "formula/QVExpression_N_2_TT.h"

#include "values/QVTextFolding.h"

double QVExpression_N_2_TT::numberValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != SameTextWord)
        return 0;
    const QVFormulaText a = mMember1->textValue(evaluation);
    const QVFormulaText b = mMember2->textValue(evaluation);
    if (!a || !b)
        return 0;
    return QVStringAdditions::uppr_compare_string(*a, *b) == 0 ? 1 : 0;
}
