/*
 * Passes the operand's text through the cleaning helper; a missing text stays missing and does not
 * become an empty one.
 */
#include "formula/QVExpression_T_1_T.h"

#include "values/QVTextFolding.h"

QVFormulaText QVExpression_T_1_T::textValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != CleanedTextWord)
        return std::nullopt;
    const QVFormulaText a = mMember1->textValue(evaluation);
    if (!a)
        return std::nullopt;
    return QVStringAdditions::qvCleanedUpString(*a);
}
