#include "formula/QVRecomputation.h"

#include "formula/QVListFormulaColumns.h"
#include "model/QVList.h"

#include <algorithm>

namespace {
// Below this many rows, placing each row in the index as it is written is
// cheaper than rebuilding the index.
constexpr qint32 kBulkRows = 8;
} // namespace

qint32 QVRecomputation::dataRowsAbove(const QVList &list, qint32 row)
{
    const QVIntegerArray &rows = list.currentRows();
    const qint32 count = std::min<qint32>(row, qint32(rows.numberOfItems()));
    qint32 above = 0;
    for (qint32 i = 0; i < count; ++i)
        if (rows.intAtLocation(quint32(i)) >= 0)
            ++above;
    return above;
}

void QVRecomputation::evaluateRelationInRange(QVList &list, const QVListFormulaColumns &view,
                                              const QVRelation &relation, qint32 first, qint32 end)
{
    const std::shared_ptr<QVExpression> &tree = relation.expression();
    const QVColumnPtr column = relation.column();
    if (!tree || !column)
        return;
    const quint32 type = column->type();
    if (type != QVColumn::Number && type != QVColumn::Date && type != QVColumn::Text)
        return;
    const int handle = view.columnHandle(column.get());
    if (handle == QVFormulaColumns::kNoColumn)
        return;
    const QVIntegerArray &rows = list.currentRows();
    first = std::max<qint32>(first, 0);
    end = std::min<qint32>(end, qint32(rows.numberOfItems()));
    if (first >= end)
        return;

    const bool bulk = end - first >= kBulkRows && !column->isAppendingRows();
    if (bulk)
        column->beginAppendingRows();
    qint32 rowNumber = 1 + dataRowsAbove(list, first);
    for (qint32 i = first; i < end; ++i) {
        tree->setEvaluationRowNumber(rowNumber);
        list.setObjectValueForColumnRow(tree->evaluateRowInListInColumn(i, view, handle), *column,
                                        quint32(i));
        if (rows.intAtLocation(quint32(i)) >= 0)
            ++rowNumber;
    }
    tree->setEvaluationRowNumber(rowNumber);
    if (bulk)
        column->endAppendingRows();
}
