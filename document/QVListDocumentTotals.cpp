// Totals and the values of break rows: what each shows follows the column
// pattern's total type; formula totals and formula break values are
// evaluated in formula order.
#include "document/QVListDocument.h"

#include "document/QVListDocumentSupport.h"
#include "formula/QVListFormulaColumns.h"
#include "formula/QVRecomputation.h"
#include "formula/QVTotals.h"
#include "model/QVList.h"

#include <algorithm>

using QVListDocumentSupport::compiledRelationOf;

// The result is stored whatever the branch. A formula column without a compiled relation therefore
// gets an empty total, which replaces an earlier one.
void QVListDocument::computeTotalForColumn(QVColumn &column)
{
    const quint32 totalType = QVTotals::totalTypeOfColumn(*mList, column);
    QVariant total;
    if (totalType == QVColumnPattern::TotalFormula) {
        if (const QVRelation *relation = compiledRelationOf(column)) {
            const QVListFormulaColumns view(*mList);
            total = relation->expression()->evaluateTotalInListForType(view, column.type());
        }
    } else if ((totalType == QVColumnPattern::TotalSum || totalType == QVColumnPattern::TotalAverage) &&
               column.type() == QVColumn::Number) {
        // Sum and average both start from the same displayed sum, which is also remembered with
        // the total derived from it. Columns that are not numeric take the general path below.
        const QVTotals::DisplayedSum sum = QVTotals::sumOfColumnOverDisplayedRows(*mList, column);
        total = QVTotals::valueOfTotal(totalType, column, sum.rows, false);
        rememberColumnSum(column, sum, total);
    } else {
        total = QVTotals::totalOfColumnOverDisplayedRows(*mList, column, totalType);
    }
    column.setTotal(total);
}

void QVListDocument::adjustTotals()
{
    if (mHoldRefreshes) {
        mHeld.values = true;
        return;
    }
    adjustTotalsWith(nullptr);
}

// May run twice for one request: when data rows are hidden, overDataRows calls it again with the
// kept rows displayed, and the outer call then returns.
void QVListDocument::adjustTotalsWith(const RefreshPlan *plan)
{
    if (overDataRows([this, plan] { adjustTotalsWith(plan); }))
        return;
    // Totals without a formula come first, so they are in place when formulas are evaluated. A
    // column whose total the plan does not install is computed here.
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) != QVColumnPattern::TotalFormula)
            if (!installPlannedTotal(plan, *column))
                computeTotalForColumn(*column);
    // A formula total column that is not in the order has no total.
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) == QVColumnPattern::TotalFormula)
            column->setTotal(QVariant());
    // Formula totals were all cleared above, so one evaluated early cannot pick up an outdated
    // total from one that comes later in the order.
    for (const QVRelationPtr &relation : mOrder.relations())
        if (const QVColumnPtr column = relation->column())
            if (QVTotals::totalTypeOfColumn(*mList, *column) == QVColumnPattern::TotalFormula)
                computeTotalForColumn(*column);
}

void QVListDocument::computeBreaksForColumn(QVColumn &column)
{
    if (!mList->hasComputedBreaks())
        return;
    const quint32 totalType = QVTotals::totalTypeOfColumn(*mList, column);
    if (totalType != QVColumnPattern::TotalFormula) {
        QVTotals::storeBreakValuesOfColumn(*mList, column, totalType);
        return;
    }
    computeFormulaBreaksFrom(column, 0);
}

// Covers positions from first up to, but not including, end. An end beyond the last row is
// clamped, and an empty range changes nothing.
void QVListDocument::computeFormulaBreaksFrom(QVColumn &column, quint32 first, quint32 end)
{
    const QVIntegerArray &rows = mList->currentRows();
    end = std::min(end, rows.numberOfItems());
    if (first >= end)
        return;
    const QVBreaksPtr &breaks = mList->currentBreaks();
    const QVRelation *relation = compiledRelationOf(column);
    const QVListFormulaColumns view(*mList);
    const int handle = view.columnHandle(&column);
    // A range starting partway down needs the count of data rows before it, or its break rows
    // would get numbers that are too low.
    qint32 dataRowsAbove = first == 0 ? 0 : QVRecomputation::dataRowsAbove(*mList, qint32(first));
    for (quint32 i = first; i < end; ++i) {
        const qint32 entry = rows.intAtLocation(i);
        if (entry >= 0) {
            ++dataRowsAbove;
            continue;
        }
        // The negated entry is the line's position: -2 gives 2. Widening to 64 bits first keeps
        // the negation from overflowing on the lowest 32-bit value.
        const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)));
        if (!line || !line->showsValues())
            continue;
        QVariant value;
        // Without a compiled relation or a column handle the value stays empty and is still
        // stored, clearing the previous one.
        if (relation && handle != QVFormulaColumns::kNoColumn) {
            // A break row sees the number of the data row that follows it.
            relation->expression()->setEvaluationRowNumber(dataRowsAbove + 1);
            // For entries 7, 3, -2, 5, the break at position 2 has two data rows above it and is
            // evaluated as row number 3.
            value = relation->expression()->evaluateRowInListInColumn(qint32(i), view, handle);
        }
        line->setBreakValueForColumn(value, column.identifier());
    }
}

void QVListDocument::adjustBreaks()
{
    if (mHoldRefreshes) {
        mHeld.values = true;
        return;
    }
    adjustBreaksWith(nullptr);
}

void QVListDocument::adjustBreaksWith(const RefreshPlan *plan)
{
    // Computed breaks are tested first, so without them the kept rows are not swapped in for
    // nothing.
    if (!mList->hasComputedBreaks() || overDataRows([this, plan] { adjustBreaksWith(plan); }))
        return;
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) != QVColumnPattern::TotalFormula)
            if (!installPlannedBreakValues(plan, *column))
                computeBreaksForColumn(*column);
    // Formula columns with no compiled relation are handled on their own, since they may be absent
    // from the order; their break values become empty.
    for (const QVColumnPtr &column : mList->columns())
        if (column && QVTotals::totalTypeOfColumn(*mList, *column) == QVColumnPattern::TotalFormula &&
            !compiledRelationOf(*column))
            computeBreaksForColumn(*column);
    for (const QVRelationPtr &relation : mOrder.relations())
        if (const QVColumnPtr column = relation->column())
            if (QVTotals::totalTypeOfColumn(*mList, *column) == QVColumnPattern::TotalFormula)
                computeBreaksForColumn(*column);
}

// False tells the caller to do the work itself on the rows displayed; true tells it to stop.
bool QVListDocument::overDataRows(const std::function<void()> &work)
{
    if (!mList->datasHidden() || mOverDataRows)
        return false;
    // Only break rows show: what reads the data rows reads those kept to be
    // shown again.
    if (const std::optional<QVIntegerArray> &kept = mList->currentRowsBeforeHideDatas()) {
        // The flag makes the nested call return false, so the work runs once on the kept rows
        // instead of recursing.
        mOverDataRows = true;
        withDisplayedRows(*kept, work);
        mOverDataRows = false;
    }
    // Also reached when no rows were kept: the work is then not run and existing values stay.
    return true;
}
