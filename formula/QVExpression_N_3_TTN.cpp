/*
 * Looks for one folded text inside another, after turning the 1-based start into a 0-based index
 * and ruling out starts that leave too little room.
 */
#include "formula/QVExpression_N_3_TTN.h"

#include "formula/QVExpressionSupport.h"
#include "values/QVTextFolding.h"

using namespace QVExpressionSupport;

double QVExpression_N_3_TTN::numberValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != PositionWord)
        return 0;
    const QString a = mMember1->textValue(evaluation).value_or(QString());
    const QString b = mMember2->textValue(evaluation).value_or(QString());
    const qint64 start = clamped(mMember3->numberValue(evaluation) - 1);
    // With 5 characters in b, 3 in a and c = 4, start is 3 and 2 characters remain, so the answer
    // is 0.
    if (b.size() < a.size() || start >= b.size() || b.size() - start < a.size())
        return 0;
    if (a.isEmpty())
        return 0; // an empty text is found nowhere
    const QString foldedA = QVStringAdditions::uppr_str_diac(a);
    const QString foldedB = QVStringAdditions::uppr_str_diac(b);
    const qsizetype found = foldedB.indexOf(foldedA, qsizetype(start));
    return found < 0 ? 0 : double(found + 1);
}
