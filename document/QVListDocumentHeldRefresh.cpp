// The refreshes a long job holds: a step applied on the window's thread
// leaves the work that reads the whole list (its rows sorted and searched
// again, every total and break value) to be worked out on another thread,
// the list only read, then installed as it would have been made at once.
#include "document/QVListDocument.h"

#include "formula/QVTotals.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVRowPipeline.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "platform/QVUndoManager.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// The steps of the progress each part of a plan fills.
constexpr qint64 kPlanSteps = 1000;

bool hasFormulaColumn(const QVList &list)
{
    return std::any_of(list.columns().begin(), list.columns().end(),
                       [](const QVColumnPtr &column) { return column && column->relationType() != 0; });
}

} // namespace

// The next part of what is held, worked out: the rows of the step held, or
// the values of the rows shown (each column's total of rows and break
// values, those reading no formula; the rest is worked out when installed).
struct QVListDocument::RefreshPlan
{
    std::optional<QVIntegerArray> rows;
    // With the rows, their break rows when they were worked out too.
    std::optional<std::optional<QVBreaksLayout>> breaksLayout;
    struct ColumnValues
    {
        std::optional<QVariant> total;
        std::optional<QVTotals::DisplayedSum> sum;
        std::optional<std::vector<std::pair<QVBreakLinePtr, QVariant>>> breaks;
    };
    QHash<const QVColumn *, ColumnValues> values;
    // What the values were worked out over: installed only over the same.
    quint64 generation = 0;
    QVIntegerArray shown;
    QVBreaksPtr breaks;
    bool valuesPlanned = false;
    // Set when installed, while the values are fit to be taken.
    bool installing = false;
};

void QVListDocument::holdRefreshes(bool hold)
{
    mHoldRefreshes = hold;
}

bool QVListDocument::hasHeldRefresh() const
{
    return mHeld.rows || mHeld.values;
}

int QVListDocument::heldRefreshParts() const
{
    // The rows installed hold their values in turn.
    return mHeld.rows ? 2 : mHeld.values ? 1 : 0;
}

std::shared_ptr<QVListDocument::RefreshPlan> QVListDocument::planHeldRefresh(QVProgress *progress) const
{
    auto plan = std::make_shared<RefreshPlan>();
    if (mHeld.rows) {
        // The break rows are placed over the rows planned, unless they are
        // hidden or a formula, computed once the rows are installed, could
        // change the values they group.
        const bool breaks = !mList->breaksHidden() && !hasFormulaColumn(*mList);
        if (progress)
            progress->setTotal(kPlanSteps * (breaks ? 2 : 1));
        {
            QVProgressPart part(progress, kPlanSteps);
            plan->rows = displayedDataRows(*mList, mHeld.options, progress ? &part : nullptr);
            part.finish();
        }
        if (breaks && !QVProgress::isCancelled(progress)) {
            QVProgressPart part(progress, kPlanSteps);
            plan->breaksLayout =
                mList->breaksOverRows(*plan->rows, mHeld.weekFirstDay, progress ? &part : nullptr);
            part.finish();
        }
        return plan;
    }
    if (!mHeld.values)
        return plan;
    plan->generation = mGeneration;
    plan->shown = mList->currentRows();
    plan->breaks = mList->currentBreaks();
    // Over the rows kept while only break rows show, the values are worked
    // out when installed.
    if (mList->datasHidden())
        return plan;
    const std::vector<QVColumnPtr> columns(mList->columns().begin(), mList->columns().end());
    const quint32 rows = std::max<quint32>(1, plan->shown.numberOfItems());
    if (progress)
        progress->setTotal(qint64(columns.size()) * rows);
    const bool breaks = mList->hasComputedBreaks();
    std::vector<RefreshPlan::ColumnValues> made(columns.size());
    QVParallel::forEach(int(columns.size()), [&](int k) {
        const QVColumn *column = columns[size_t(k)].get();
        const quint32 type = column ? QVTotals::totalTypeOfColumn(*mList, *column) : 0;
        // Formula totals read the totals of the others: in formula order,
        // when installed.
        if (column && type != QVColumnPattern::TotalFormula) {
            RefreshPlan::ColumnValues &values = made[size_t(k)];
            if ((type == QVColumnPattern::TotalSum || type == QVColumnPattern::TotalAverage) &&
                column->type() == QVColumn::Number) {
                values.sum = QVTotals::sumOfColumnOverDisplayedRows(*mList, *column);
                values.total = QVTotals::valueOfTotal(type, *column, values.sum->rows, false);
            } else if (type == QVColumnPattern::TotalCount) {
                values.total = QVTotals::totalOfColumnOverDisplayedRows(*mList, *column, type);
            }
            if (breaks)
                values.breaks = QVTotals::breakValuesOfColumn(*mList, *column, type);
        }
        if (progress)
            progress->advance(rows);
    });
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k])
            plan->values.insert(columns[k].get(), std::move(made[k]));
    plan->valuesPlanned = true;
    return plan;
}

void QVListDocument::applyRefreshPlan(RefreshPlan &plan)
{
    if (plan.rows && mHeld.rows) {
        const std::shared_ptr<RowsChange> change = std::exchange(mHeld.rows, nullptr);
        // The values of the rows installed are held in turn.
        const bool held = std::exchange(mHoldRefreshes, true);
        rebuildRows(true, std::exchange(plan.rows, std::nullopt),
                    std::exchange(plan.breaksLayout, std::nullopt));
        mHoldRefreshes = held;
        change->left = mGeneration;
        std::erase_if(mRowsChanges, [](const std::weak_ptr<RowsChange> &kept) { return kept.expired(); });
        mRowsChanges.push_back(change);
        if (const std::optional<QVIntegerArray> before = std::exchange(mHeld.selectionFollows, std::nullopt))
            selectCellsFollowingRows(*before);
    } else if (!plan.rows && mHeld.values && !mHeld.rows) {
        mHeld.values = false;
        const QVIntegerArray &shown = mList->currentRows();
        plan.installing =
            plan.valuesPlanned && plan.generation == mGeneration && plan.breaks == mList->currentBreaks() &&
            plan.shown.numberOfItems() == shown.numberOfItems() &&
            std::equal(shown.constData(), shown.constData() + shown.numberOfItems(), plan.shown.constData());
        adjustTotalsWith(&plan);
        adjustBreaksWith(&plan);
        plan.installing = false;
        announce(QVDocumentChange::of(QVDocumentChange::Totals));
        announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
    }
    if (hasHeldRefresh())
        return;
    // What shows now is what the step left, or what the next one finds.
    if (const std::shared_ptr<LayoutMarkPtr> mark = std::exchange(mHeld.stepMark, nullptr)) {
        *mark = shownLayout();
        mRestLayout = *mark;
    } else if (std::exchange(mHeld.restMark, false)) {
        mRestLayout = shownLayout();
    }
    mHeld.restMark = false;
}

void QVListDocument::applyHeldRefresh()
{
    while (hasHeldRefresh()) {
        const std::shared_ptr<RefreshPlan> plan = planHeldRefresh();
        applyRefreshPlan(*plan);
    }
}

bool QVListDocument::installPlannedTotal(const RefreshPlan *plan, QVColumn &column)
{
    if (!plan || !plan->installing)
        return false;
    const auto found = plan->values.constFind(&column);
    if (found == plan->values.constEnd() || !found->total)
        return false;
    column.setTotal(*found->total);
    if (found->sum)
        rememberColumnSum(column, *found->sum, *found->total);
    return true;
}

bool QVListDocument::installPlannedBreakValues(const RefreshPlan *plan, const QVColumn &column)
{
    if (!plan || !plan->installing)
        return false;
    const auto found = plan->values.constFind(&column);
    if (found == plan->values.constEnd() || !found->breaks)
        return false;
    const QString identifier = column.identifier();
    for (const auto &[line, value] : *found->breaks)
        line->setBreakValueForColumn(value, identifier);
    return true;
}
