// Registering undo steps, and the displayed rows that a step which rebuilt
// them gives back when it is undone or redone.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"

void QVListDocument::registerStep(std::function<void()> apply, const char *actionKey)
{
    mUndoManager->registerUndo(std::move(apply), this);
    mUndoManager->setActionName(
        QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(actionKey)));
}

QVListDocument::Layout QVListDocument::currentLayout() const
{
    Layout layout;
    layout.rows = mList->currentRows();
    layout.breaks = mList->currentBreaks();
    layout.computedBreaks = mList->hasComputedBreaks();
    layout.manualBreaks = mList->hasManualBreaks();
    layout.rowsBeforeHideDatas = mList->currentRowsBeforeHideDatas();
    layout.rowsBeforeHideBreaks = mList->currentRowsBeforeHideBreaks();
    layout.generation = mGeneration;
    return layout;
}

void QVListDocument::installLayout(Layout layout)
{
    mList->setCurrentRows(std::move(layout.rows));
    mList->setCurrentBreaks(std::move(layout.breaks));
    mList->setHasComputedBreaks(layout.computedBreaks);
    mList->setHasManualBreaks(layout.manualBreaks);
    mList->setCurrentRowsBeforeHideDatas(std::move(layout.rowsBeforeHideDatas));
    mList->setCurrentRowsBeforeHideBreaks(std::move(layout.rowsBeforeHideBreaks));
    mGeneration = layout.generation;
}

void QVListDocument::relayRows(const std::shared_ptr<RowsChange> &change)
{
    if (change->replaced && change->left == mGeneration) {
        // Nothing rebuilt the rows since this step did (the steps after it
        // are undone, each by what it changed): the rows it replaced are
        // still right, hand-inserted breaks and rows left where an edit
        // put them included. Their order-dependent formulas, totals and
        // break values are recomputed, as a rebuilding would.
        Layout shown = currentLayout();
        installLayout(std::move(*change->replaced));
        change->replaced = std::move(shown);
        change->left = mGeneration;
        evaluateRelationsOnUpdateTableViewRows(true);
        adjustTotals();
        adjustBreaks();
        announce(QVDocumentChange::of(QVDocumentChange::Rows));
        return;
    }
    change->replaced = currentLayout();
    rebuildRows(true);
    change->left = mGeneration;
    std::erase_if(mRowsChanges, [](const std::weak_ptr<RowsChange> &kept) { return kept.expired(); });
    mRowsChanges.push_back(change);
}

void QVListDocument::forgetReplacedLayouts()
{
    for (const std::weak_ptr<RowsChange> &kept : mRowsChanges)
        if (const std::shared_ptr<RowsChange> change = kept.lock())
            change->replaced.reset();
    mRowsChanges.clear();
}
