/*
 * Reads the cell or the total of the referenced column. The readers first turn the variable's
 * identifier into a column handle through columnInList, then take the cell at the evaluation's row
 * or, in a total evaluation, the column's total. A total can be of another kind than the one
 * wanted, so the typed readers test it before converting.
 */
#include "formula/QVExpression_N_0_Column.h"

#include "formula/QVExpressionSupport.h"

#include <algorithm>

using namespace QVExpressionSupport;

QVExpression_N_0_Column::QVExpression_N_0_Column(const QVExpression_Variable_Column &variable)
    : QVExpression_N_0(ColumnWord, std::nullopt), mVariable(variable)
{
}

std::unique_ptr<QVExpression_N_0_Column>
QVExpression_N_0_Column::leafWithVariableColumn(const QVExpression_Variable_Column &variable)
{
    return std::make_unique<QVExpression_N_0_Column>(variable);
}

int QVExpression_N_0_Column::columnInList(const QVFormulaColumns &list) const
{
    // The lookup by identifier runs again only when the serial differs from the remembered one. A
    // failed lookup is remembered too, so kNoColumn stays until the serial changes. The list must
    // therefore change its serial whenever its handles do.
    if (mColumnsSerial != list.columnsSerial()) {
        mColumn = list.columnWithIdentifier(mVariable.identifier());
        mColumnsSerial = list.columnsSerial();
    }
    return mColumn;
}

double QVExpression_N_0_Column::numberValue(const Evaluation &evaluation) const
{
    const int column = columnInList(evaluation.list);
    if (column == QVFormulaColumns::kNoColumn)
        return 0;
    if (!evaluation.total)
        return evaluation.list.numberAtRow(column, evaluation.row);
    const QVariant total = evaluation.list.totalOfColumn(column);
    // A total that is not a number counts as 0, the same answer as for a column that is gone.
    return isNumberVariant(total) ? total.toDouble() : 0.0;
}

QVFormulaText QVExpression_N_0_Column::textValue(const Evaluation &evaluation) const
{
    const int column = columnInList(evaluation.list);
    if (column == QVFormulaColumns::kNoColumn)
        return std::nullopt;
    if (!evaluation.total)
        return evaluation.list.textAtRow(column, evaluation.row);
    const QVariant total = evaluation.list.totalOfColumn(column);
    if (isTextVariant(total))
        return total.toString();
    return std::nullopt;
}

QVFormulaDate QVExpression_N_0_Column::dateValue(const Evaluation &evaluation) const
{
    const int column = columnInList(evaluation.list);
    if (column == QVFormulaColumns::kNoColumn)
        return std::nullopt;
    if (!evaluation.total)
        return evaluation.list.dateAtRow(column, evaluation.row);
    const QVariant total = evaluation.list.totalOfColumn(column);
    if (isDateVariant(total))
        return total.toDateTime();
    return std::nullopt;
}

QVariant QVExpression_N_0_Column::objectValue(const Evaluation &evaluation, ValueType type) const
{
    if (!evaluation.total)
        return QVExpression::objectValue(evaluation, type);
    const int column = columnInList(evaluation.list);
    if (column == QVFormulaColumns::kNoColumn)
        return QVariant();
    // The requested type is ignored here: the total comes back in whatever kind it has, and the
    // caller must test that kind before using it.
    return evaluation.list.totalOfColumn(column);
}

void QVExpression_N_0_Column::numberBlock(const Block &block, double *out) const
{
    // One lookup serves the whole block. A missing column still fills `out`, with the 0 that
    // numberValue gives.
    const int column = columnInList(block.list);
    if (column == QVFormulaColumns::kNoColumn)
        std::fill_n(out, block.count, 0.0);
    else
        block.list.numbersAtRows(column, block.first, block.count, out);
}
