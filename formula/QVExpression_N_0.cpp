/*
 * Evaluates a number leaf. number() holds the logic for one row and keeps "no value" apart from a
 * number; numberValue turns no value into 0, while objectValue passes it on as an invalid
 * QVariant. numberBlock answers a run of data rows at once and has to agree with numberValue for
 * each word.
 */
#include "formula/QVExpression_N_0.h"

#include <algorithm>

QVExpression_N_0::QVExpression_N_0(quint32 word, std::optional<double> value)
    : QVExpression(word), mValue(value)
{
}

std::unique_ptr<QVExpression_N_0> QVExpression_N_0::leafWithNumber(double value)
{
    return std::make_unique<QVExpression_N_0>(ConstantWord, value);
}

std::unique_ptr<QVExpression_N_0> QVExpression_N_0::expressionWithOperatorValue(quint32 word,
                                                                                std::optional<double> value)
{
    return std::make_unique<QVExpression_N_0>(word, value);
}

std::optional<double> QVExpression_N_0::number(const Evaluation &evaluation) const
{
    switch (expressionOperator()) {
    case PreviousRowWord: {
        if (evaluation.total || evaluation.column == QVFormulaColumns::kNoColumn)
            return std::nullopt;
        // Row 0 answers a real 0, which objectValue also shows as a number. A later row with no
        // data row before it answers nothing, which becomes 0 in numberValue alone.
        if (evaluation.row == 0)
            return 0.0;
        const qint32 previous = evaluation.list.previousDataRow(evaluation.row);
        if (previous < 0)
            return std::nullopt;
        return evaluation.list.numberAtRow(evaluation.column, previous);
    }
    case RowNumberWord:
        if (evaluation.total)
            return std::nullopt;
        return double(evaluation.rowNumber);
    default:
        return mValue;
    }
}

double QVExpression_N_0::numberValue(const Evaluation &evaluation) const
{
    return number(evaluation).value_or(0.0);
}

QVariant QVExpression_N_0::objectValue(const Evaluation &evaluation, ValueType type) const
{
    if (type != NumberType)
        return QVExpression::objectValue(evaluation, type);
    if (const std::optional<double> value = number(evaluation))
        return *value;
    return QVariant();
}

quint32 QVExpression_N_0::ownRelationFlags() const
{
    switch (expressionOperator()) {
    case PreviousRowWord:
        return PreviousRowFlag;
    case RowNumberWord:
        return RowNumberFlag;
    default:
        return 0;
    }
}

void QVExpression_N_0::numberBlock(const Block &block, double *out) const
{
    switch (expressionOperator()) {
    case PreviousRowWord:
        // The answer changes from row to row and the block's row numbers do not give it, so the
        // base class takes over.
        QVExpression::numberBlock(block, out);
        return;
    case RowNumberWord:
        for (qint32 k = 0; k < block.count; ++k)
            out[k] = double(block.rowNumbers[k]);
        return;
    default:
        // The stored value does not depend on the row, so one value fills the whole block; an
        // unset one counts as 0, as in numberValue.
        std::fill_n(out, block.count, mValue.value_or(0.0));
        return;
    }
}
