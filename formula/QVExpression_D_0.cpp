/*
 * Evaluates a date leaf, which has no operands: the operator word alone picks the cell of an
 * earlier data row, the start of today or the stored value. ownRelationFlags reports the same
 * dependence on the row or the day, so a word handled in one switch has to be considered in the
 * other.
 */
#include "formula/QVExpression_D_0.h"

#include "formula/QVExpressionSupport.h"

#include <QTime>

using namespace QVExpressionSupport;

QVExpression_D_0::QVExpression_D_0(quint32 word, QVFormulaDate value)
    : QVExpression(word), mValue(std::move(value))
{
}

std::unique_ptr<QVExpression_D_0> QVExpression_D_0::expressionWithOperator(quint32 word)
{
    return std::make_unique<QVExpression_D_0>(word);
}

QVFormulaDate QVExpression_D_0::dateValue(const Evaluation &evaluation) const
{
    switch (expressionOperator()) {
    case PreviousRowWord: {
        if (evaluation.total || evaluation.column == QVFormulaColumns::kNoColumn)
            return std::nullopt;
        // Row 0 answers the null date, while a later row with no data row before it answers
        // nothing.
        if (evaluation.row == 0)
            return nullDate();
        const qint32 previous = evaluation.list.previousDataRow(evaluation.row);
        if (previous < 0)
            return std::nullopt;
        return evaluation.list.dateAtRow(evaluation.column, previous);
    }
    case TodayWord:
        // The start of the day: in some zones summer time skips midnight.
        return evaluation.list.today().startOfDay(Qt::LocalTime);
    default:
        return mValue;
    }
}

quint32 QVExpression_D_0::ownRelationFlags() const
{
    switch (expressionOperator()) {
    case PreviousRowWord:
        return PreviousRowFlag;
    case TodayWord:
        return TodayFlag;
    default:
        return 0;
    }
}
