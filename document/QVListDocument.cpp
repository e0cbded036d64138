// The table view of the document: building the formula order and rebuilding
// the displayed rows.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "platform/QVUndoManager.h"

#include <utility>
#include <vector>

QVListDocument::QVListDocument() : QVListDocument(std::make_shared<QVList>()) {}

QVListDocument::QVListDocument(std::shared_ptr<QVList> list, QObject *parent)
    : QObject(parent), mList(std::move(list)), mUndoManager(std::make_unique<QVUndoManager>())
{
    watchEditedState();
    // The rows, once built, show the quick search the list was saved with.
    takeQuickSearchOfList();
}

QVListDocument::~QVListDocument() = default;

void QVListDocument::updateTableViewColumns()
{
    mOrder.rebuildInList(*mList);
}

void QVListDocument::updateTableViewRows(bool reloadRelations)
{
    forgetReplacedLayouts();
    rebuildRows(reloadRelations);
    noteRestLayout();
}

namespace {

// The data rows of displayed rows, in their order.
std::vector<qint32> dataRowsOf(const QVIntegerArray &rows)
{
    std::vector<qint32> data;
    data.reserve(rows.numberOfItems());
    for (quint32 p = 0; p < rows.numberOfItems(); ++p)
        if (const qint32 entry = rows.intAtLocation(p); entry >= 0)
            data.push_back(entry);
    return data;
}

} // namespace

QVIntegerArray QVListDocument::planDisplayedRows(const QVRowPipelineOptions &options, QVProgress *progress) const
{
    return displayedDataRows(*mList, options, progress);
}

void QVListDocument::updateTableViewRowsWithPlan(QVIntegerArray rows, bool reloadRelations)
{
    forgetReplacedLayouts();
    rebuildRows(reloadRelations, std::move(rows));
    noteRestLayout();
}

void QVListDocument::rebuildRows(bool reloadRelations, std::optional<QVIntegerArray> plannedRows,
                                 std::optional<std::optional<QVBreaksLayout>> plannedBreaks)
{
    // A rebuilding asked for the formulas reading today alone still gives
    // those of the display order their values when the data rows come out
    // otherwise than they showed: an edit left a row where it stood, or a
    // search reads such a formula.
    std::vector<qint32> shownBefore;
    if (!reloadRelations) {
        const std::optional<QVIntegerArray> &kept = mList->currentRowsBeforeHideDatas();
        shownBefore = dataRowsOf(kept ? *kept : mList->currentRows());
    }
    QVRowPipelineOptions options = mRowOptions;
    options.plannedRows = std::move(plannedRows);
    if (options.plannedRows)
        options.plannedBreaks = std::move(plannedBreaks);
    options.afterRowsInstalled = [this, reloadRelations, shownBefore](QVList &list) {
        evaluateRelationsOnUpdateTableViewRows(reloadRelations ||
                                               dataRowsOf(list.currentRows()) != shownBefore);
        adjustTotals();
    };
    options.afterBreaksInserted = [this](QVList &) { adjustBreaks(); };
    // The rebuilding reads its own data rows, hidden or not.
    const bool overDataRows = std::exchange(mOverDataRows, true);
    rebuildDisplayedRows(*mList, std::move(options));
    mOverDataRows = overDataRows;
    mGeneration = ++mLastGeneration;
    announce(QVDocumentChange::of(QVDocumentChange::Rows));
}

void QVListDocument::updateTableView(bool reloadRelations)
{
    updateTableViewColumns();
    updateTableViewRows(reloadRelations);
}

void QVListDocument::withDisplayedRows(QVIntegerArray rows, const std::function<void()> &work)
{
    QVIntegerArray shown = mList->currentRows();
    mList->setCurrentRows(std::move(rows));
    work();
    mList->setCurrentRows(std::move(shown));
}
