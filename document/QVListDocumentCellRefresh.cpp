// What one changed data cell changes: its column's total, the break values
// of the groups that hold it, and the formulas that read it, with their
// totals and break values, without passes over rows nothing reads.
#include "document/QVListDocument.h"

#include "document/QVListDocumentSupport.h"
#include "formula/QVRecomputation.h"
#include "model/QVList.h"
#include "values/QVDoubleArray.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

using QVListDocumentSupport::kOrderFlags;

// The last pass of each sum or average total: what it found and the total
// it gave (the pass counted the data rows it read). A correction starts from
// it only while the column still shows that total over as many data rows;
// any other change of rows or values recomputes totals by a pass, which
// renews it. Break rows do not count: a rebuild adds them after its totals.
struct QVListDocument::ColumnSums
{
    struct Pass
    {
        QVTotals::DisplayedSum sum;
        QVariant total;
    };
    QHash<QString, Pass> passes;
};

namespace {

// A number cell's value as a pass reads it: NaN for the empty cell; nothing
// for a value that is not a number.
std::optional<double> numberOfValue(const QVariant &value)
{
    if (!value.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    return value.toDouble();
}

} // namespace

void QVListDocument::rememberColumnSum(const QVColumn &column, const QVTotals::DisplayedSum &sum,
                                       const QVariant &total)
{
    if (!mColumnSums)
        mColumnSums = std::make_shared<ColumnSums>();
    mColumnSums->passes.insert(column.identifier(), ColumnSums::Pass{sum, total});
}

void QVListDocument::computeTotalAfterCellEdit(QVColumn &column, quint32 storedRow, const QVariant &before)
{
    const quint32 totalType = QVTotals::totalTypeOfColumn(*mList, column);
    switch (totalType) {
    case QVColumnPattern::TotalSum:
    case QVColumnPattern::TotalAverage:
        break;
    case QVColumnPattern::TotalFormula:
        computeTotalForColumn(column);
        return;
    default:
        // Labels, titles and counts of rows read no cell's value.
        return;
    }
    const auto *numbers = dynamic_cast<const QVDoubleArray *>(column.contenu());
    if (column.type() != QVColumn::Number || !numbers) {
        computeTotalForColumn(column);
        return;
    }
    const auto found = mColumnSums ? mColumnSums->passes.find(column.identifier())
                                   : QHash<QString, ColumnSums::Pass>::iterator();
    const std::optional<double> old = numberOfValue(before);
    if (!mColumnSums || found == mColumnSums->passes.end() || !old || storedRow >= numbers->numberOfItems() ||
        found->total != column.total() ||
        qint64(found->sum.rows.rows) !=
            QVRecomputation::dataRowsAbove(*mList, qint32(mList->currentRows().numberOfItems()))) {
        computeTotalForColumn(column);
        return;
    }
    ColumnSums::Pass &pass = found.value();
    if (!pass.sum.replaceNumber(*old, numbers->constData()[storedRow])) {
        computeTotalForColumn(column);
        return;
    }
    pass.total = QVTotals::valueOfTotal(totalType, column, pass.sum.rows, false);
    column.setTotal(pass.total);
}

quint32 QVListDocument::computeBreaksForColumnAfterRow(QVColumn &column, quint32 row, bool toEnd,
                                                       quint32 inputsEnd)
{
    const quint32 count = mList->currentRows().numberOfItems();
    if (!mList->hasComputedBreaks())
        return std::min(row + 1, count);
    const quint32 totalType = QVTotals::totalTypeOfColumn(*mList, column);
    if (totalType == QVColumnPattern::TotalFormula) {
        // A break row's formula reads the values of its own break row (and
        // its row number, which no cell changes): only the lines where those
        // may have changed can change.
        computeFormulaBreaksFrom(column, row + 1, inputsEnd);
        return std::min(std::max(inputsEnd, row + 1), count);
    }
    if (toEnd) {
        computeBreaksForColumn(column);
        return count;
    }
    return QVTotals::storeBreakValuesOfColumnAroundRow(*mList, column, totalType, row);
}

void QVListDocument::refreshAfterCellEdit(QVColumn &column, quint32 row, quint32 storedRow,
                                          const QVariant &before)
{
    computeTotalAfterCellEdit(column, storedRow, before);
    // The break values that changed all lie in displayed rows (row, changedEnd).
    const quint32 count = mList->currentRows().numberOfItems();
    quint32 changedEnd = computeBreaksForColumnAfterRow(column, row, false, count);
    QStringList changed{column.identifier()};
    qint32 last = qint32(row);
    // Once a formula that reads the previous row or the row number changed,
    // every row below it may have changed, for the formulas after it too.
    bool toEnd = false;
    for (const QVRelationPtr &relation :
         evaluateRelationsOnCommitCellValueAtRowForColumn(qint32(row), column))
        if (const QVColumnPtr formulaColumn = relation->column()) {
            toEnd = toEnd || (relation->flags() & kOrderFlags);
            computeTotalForColumn(*formulaColumn);
            changedEnd =
                std::max(changedEnd, computeBreaksForColumnAfterRow(*formulaColumn, row, toEnd, changedEnd));
            changed.append(formulaColumn->identifier());
            // An order-dependent formula changes every row below.
            if (relation->relationFlags() & 3)
                last = -1;
        }
    announce(QVDocumentChange::cells(changed, qint32(row),
                                     last < 0 ? qint32(mList->numberOfDisplayedRows()) - 1 : last));
    announce(QVDocumentChange::of(QVDocumentChange::Totals, changed));
    announce(QVDocumentChange::of(QVDocumentChange::BreakValues, changed));
}
