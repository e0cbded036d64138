// The table view of the document: building the formula order and rebuilding
// the displayed rows.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "platform/QVUndoManager.h"

#include <utility>

QVListDocument::QVListDocument() : QVListDocument(std::make_shared<QVList>()) {}

QVListDocument::QVListDocument(std::shared_ptr<QVList> list, QObject *parent)
    : QObject(parent), mList(std::move(list)), mUndoManager(std::make_unique<QVUndoManager>())
{
    watchEditedState();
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

void QVListDocument::rebuildRows(bool reloadRelations, std::optional<QVIntegerArray> plannedRows)
{
    QVRowPipelineOptions options = mRowOptions;
    options.plannedRows = std::move(plannedRows);
    options.afterRowsInstalled = [this, reloadRelations](QVList &) {
        evaluateRelationsOnUpdateTableViewRows(reloadRelations);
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
