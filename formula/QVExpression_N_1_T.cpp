/*
 * Turns a text operand into a number. Over rows numberValue hands the operand's text straight to
 * numberOfText; over the totals it looks at the kind of the total first, and a text total takes
 * the same way for the words other than the emptiness test.
 */
#include "formula/QVExpression_N_1_T.h"

#include "formula/QVExpressionSupport.h"
#include "values/QVNumbers.h"

#include <cmath>

using namespace QVExpressionSupport;

double QVExpression_N_1_T::numberOfText(const QVFormulaText &text) const
{
    switch (expressionOperator()) {
    case ValueOfTextWord: {
        // Read as a number typed into a new number column would be.
        const QVNumberFormatterConstPtr formatter = QVNumbers::sharedManager().defaultColumnFormatter();
        QVariant value;
        // An absent text is read as an empty string. A text that cannot be read gives empty rather
        // than 0, which keeps it apart from the text "0".
        if (!formatter || !formatter->getObjectValueForString(&value, text.value_or(QString()), nullptr))
            return kNaN;
        return isNumberVariant(value) ? value.toDouble() : kNaN;
    }
    case LengthWord:
        // Counts UTF-16 units, so a character stored as a surrogate pair counts as 2.
        return text ? double(text->size()) : 0.0;
    case IsEmptyWord:
        return !text || text->isEmpty() ? 1 : 0;
    default:
        return 0;
    }
}

double QVExpression_N_1_T::numberValue(const Evaluation &evaluation) const
{
    if (!evaluation.total)
        return numberOfText(mMember1->textValue(evaluation));
    const QVariant total = mMember1->objectValue(evaluation, TextType);
    if (isTextVariant(total)) {
        if (expressionOperator() == IsEmptyWord)
            return 0; // only the value and the length of a text total are asked for
        return numberOfText(total.toString());
    }
    if (isNumberVariant(total) && expressionOperator() == IsEmptyWord)
        return std::isnan(total.toDouble()) ? 1 : 0;
    return 0;
}
