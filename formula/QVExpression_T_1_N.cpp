/*
 * Tries the ways to write a number in order: empty, whole, then through a formatter.
 */
#include "formula/QVExpression_T_1_N.h"

#include "formula/QVExpression_N_0_Column.h"
#include "values/QVFormatter.h"
#include "values/QVNumberFormatter.h"

#include <cmath>

QVFormulaText QVExpression_T_1_N::textValue(const Evaluation &evaluation) const
{
    if (expressionOperator() != TextOfNumberWord)
        return std::nullopt;
    const double a = mMember1->numberValue(evaluation);
    if (std::isnan(a))
        return QStringLiteral("");
    // The range test also keeps the conversion to qint64 defined. 3.0 is written as 3, while
    // 2147483648.0 goes on to the formatter.
    if (a >= -2147483648.0 && a <= 2147483647.0 && a == std::trunc(a))
        return QString::number(qint64(a));
    std::shared_ptr<const QVFormatter> formatter;
    // Only a direct column reference passes this cast; a calculation on the same column gets the
    // default formatter.
    if (const auto *column = dynamic_cast<const QVExpression_N_0_Column *>(mMember1.get())) {
        const int handle = column->columnInList(evaluation.list);
        if (handle != QVFormulaColumns::kNoColumn)
            formatter = evaluation.list.formatterOfColumn(handle);
    }
    if (!formatter)
        formatter = QVNumberFormatter::defaultFormatter();
    return formatter->stringForObjectValue(a);
}
