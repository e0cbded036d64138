// Registering undo steps, the displayed rows that a step which rebuilt
// them gives back when it is undone or redone, and the rows every step found
// and left, which undoing and redoing it give back.
#include "document/QVListDocument.h"

#include "model/QVBreaks.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"

#include <algorithm>

void QVListDocument::registerStep(std::function<void()> apply, const char *actionKey)
{
    mUndoManager->registerUndo(std::move(apply), this);
    mUndoManager->setActionName(
        QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(actionKey)));
}

void QVListDocument::registerViewStep(std::function<void()> apply, const char *actionKey)
{
    mUndoManager->registerViewUndo(std::move(apply), this);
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
    if (mHoldRefreshes) {
        // Sorted and searched on another thread, under the quick search of
        // the moment (typing goes on changing the document's).
        mHeld.rows = change;
        mHeld.options = QVRowPipelineOptions();
        mHeld.options.quickSearchWords = mRowOptions.quickSearchWords;
        mHeld.options.quickSearchFlags = mRowOptions.quickSearchFlags;
        mHeld.weekFirstDay = QVUserDefaults::weekFirstDay();
        return;
    }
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

// The rows a step left, with the lines of their breaks as they were (a
// later step may add a line to the same breaks or take one out), and what
// made them: rows made under other conditions are not the step's to give.
struct QVListDocument::LeftLayout
{
    Layout layout;
    std::vector<QVBreakLinePtr> lines;
    quint32 level = 0;
    QVSortPatternPtr sort;
    QVSearchPatternPtr search;
    bool breaksHidden = false;
    bool datasHidden = false;
    quint32 recordedRows = 0;
    std::vector<std::pair<qint32, QString>> quickSearchWords;
    quint32 quickSearchFlags = 0;
};

struct QVListDocument::LayoutMark
{
    std::shared_ptr<const LeftLayout> left;
    // The values of the break rows shown that no computation of break
    // values reaches (those shown while only break rows show and kept out
    // of the rows they are computed over, or any while no break row is
    // computed): as they were, whatever was computed on their lines since.
    std::vector<std::pair<QVBreakLinePtr, QVariantMap>> values;
};

namespace {

bool sameRows(const QVIntegerArray &a, const QVIntegerArray &b)
{
    return a.numberOfItems() == b.numberOfItems() &&
           std::equal(a.constData(), a.constData() + a.numberOfItems(), b.constData());
}

bool sameRows(const std::optional<QVIntegerArray> &a, const std::optional<QVIntegerArray> &b)
{
    return a && b ? sameRows(*a, *b) : !a && !b;
}

std::vector<std::pair<qint32, QString>> wordsOf(const QVQuickSearchItems &items)
{
    std::vector<std::pair<qint32, QString>> words;
    words.reserve(items.size());
    for (const QVQuickSearchItem &item : items)
        words.emplace_back(item.type, item.stringValue);
    return words;
}

} // namespace

quint32 QVListDocument::quickSearchFlagsInForce() const
{
    // Without words, or without a mode, the quick search keeps every row:
    // only the mode it searches in matters.
    const quint32 flags = mRowOptions.quickSearchFlags;
    if (mRowOptions.quickSearchWords.empty())
        return 0;
    if (flags & QVRowPipelineOptions::kQuickSearchCells)
        return QVRowPipelineOptions::kQuickSearchCells;
    return flags & QVRowPipelineOptions::kQuickSearchLines;
}

std::vector<std::pair<qint32, QString>> QVListDocument::quickSearchWordsInForce() const
{
    return quickSearchFlagsInForce() == 0 ? std::vector<std::pair<qint32, QString>>()
                                          : wordsOf(mRowOptions.quickSearchWords);
}

bool QVListDocument::showsLeftLayout(const LeftLayout &left) const
{
    const Layout &kept = left.layout;
    const QVBreaksPtr &breaks = mList->currentBreaks();
    return mGeneration == kept.generation && breaks == kept.breaks && breaks &&
           breaks->breaksLines() == left.lines && breaks->breakLevel() == left.level &&
           mList->hasComputedBreaks() == kept.computedBreaks &&
           mList->hasManualBreaks() == kept.manualBreaks && sameRows(mList->currentRows(), kept.rows) &&
           sameRows(mList->currentRowsBeforeHideDatas(), kept.rowsBeforeHideDatas) &&
           sameRows(mList->currentRowsBeforeHideBreaks(), kept.rowsBeforeHideBreaks);
}

bool QVListDocument::fitsLeftLayout(const LeftLayout &left) const
{
    const QVSortPatternPtr &sort = mList->currentSort();
    const bool sameSort = sort == left.sort || (sort && left.sort && sort->isEqual(*left.sort));
    return sameSort && mList->currentSearch() == left.search && mList->breaksHidden() == left.breaksHidden &&
           mList->datasHidden() == left.datasHidden && mList->numberOfRecordedRows() == left.recordedRows &&
           quickSearchWordsInForce() == left.quickSearchWords &&
           quickSearchFlagsInForce() == left.quickSearchFlags;
}

std::shared_ptr<const QVListDocument::LeftLayout> QVListDocument::leftLayout()
{
    // Steps that leave the rows as they found them (cell edits, column
    // widths...) share one record of them.
    if (mLastLeftLayout && fitsLeftLayout(*mLastLeftLayout) && showsLeftLayout(*mLastLeftLayout) &&
        mList->currentSort() == mLastLeftLayout->sort)
        return mLastLeftLayout;
    auto left = std::make_shared<LeftLayout>();
    left->layout = currentLayout();
    if (left->layout.breaks) {
        left->lines = left->layout.breaks->breaksLines();
        left->level = left->layout.breaks->breakLevel();
    }
    left->sort = mList->currentSort();
    left->search = mList->currentSearch();
    left->breaksHidden = mList->breaksHidden();
    left->datasHidden = mList->datasHidden();
    left->recordedRows = mList->numberOfRecordedRows();
    left->quickSearchWords = quickSearchWordsInForce();
    left->quickSearchFlags = quickSearchFlagsInForce();
    mLastLeftLayout = std::move(left);
    return mLastLeftLayout;
}

QVListDocument::LayoutMarkPtr QVListDocument::shownLayout()
{
    auto mark = std::make_shared<LayoutMark>();
    mark->left = leftLayout();
    // A list without break lines is not walked.
    const QVBreaksPtr &shown = mList->currentBreaks();
    if (shown && !shown->breaksLines().empty() && !mList->breaksHidden() &&
        (mList->datasHidden() || !mList->hasComputedBreaks())) {
        const QVIntegerArray &rows = mList->currentRows();
        const QVBreaks &breaks = *shown;
        for (quint32 p = 0; p < rows.numberOfItems(); ++p)
            if (const qint32 entry = rows.intAtLocation(p); entry < 0)
                if (const QVBreakLinePtr line = breaks.breakLineAtPosition(quint32(-qint64(entry))))
                    mark->values.emplace_back(line, line->breakValues());
    }
    return mark;
}

void QVListDocument::markStepLayout()
{
    // Every step ends here. What showed before it is what it found, unless
    // nothing knows it.
    if (LayoutMarkPtr found = std::move(mRestLayout))
        mUndoManager->registerUndoFirst([this, found] { applyFoundMark(found); }, this);
    // What a step leaves with its refresh held is taken again once the
    // refresh is installed, before the step is undone.
    auto left = std::make_shared<LayoutMarkPtr>(shownLayout());
    // The mark only keeps what showed: the step changes the document by
    // its own actions or not at all.
    mUndoManager->registerViewUndo([this, left] { applyLayoutMark(*left); }, this);
    mRestLayout = *left;
    // The step may close while its refresh waits to be installed (the
    // event loop turns meanwhile): taken again once installed.
    if (mHoldRefreshes || hasHeldRefresh())
        mHeld.stepMark = std::move(left);
}

void QVListDocument::noteRestLayout()
{
    // A rebuilding while a step is open is that step's: its mark notes it.
    if (mUndoManager->groupingLevel() == 0)
        mRestLayout = shownLayout();
}

void QVListDocument::applyLayoutMark(const LayoutMarkPtr &mark)
{
    // The mark is the step's last action: it runs first when the step is
    // undone, and last when it is redone, once the step's own actions have
    // given back its data.
    mUndoManager->registerUndo([this, mark] { applyLayoutMark(mark); }, this);
    if (mUndoManager->isRedoing())
        giveBackMark(mark);
    else
        mRestLayout.reset(); // known again when the step is undone
}

void QVListDocument::applyFoundMark(const LayoutMarkPtr &mark)
{
    // The step's first action: it runs last when the step is undone, once
    // the step's own actions have given back the data it found, and first
    // when it is redone.
    mUndoManager->registerUndo([this, mark] { applyFoundMark(mark); }, this);
    if (mUndoManager->isUndoing())
        giveBackMark(mark);
    else
        mRestLayout.reset(); // known again when the step is redone
}

void QVListDocument::giveBackMark(const LayoutMarkPtr &mark)
{
    // Rows made under other conditions (another quick search, rows hidden
    // or shown since) are not the mark's to give: those of the moment stay.
    if (fitsLeftLayout(*mark->left)) {
        for (const auto &[line, values] : mark->values)
            line->setBreakValues(values);
        giveBackLeftLayout(*mark->left);
    }
    const bool given = fitsLeftLayout(*mark->left) && showsLeftLayout(*mark->left);
    mRestLayout = given ? mark : shownLayout();
    if (!given && (mHoldRefreshes || hasHeldRefresh()))
        mHeld.restMark = true;
}

void QVListDocument::giveBackLeftLayout(const LeftLayout &left)
{
    // Rows the step's own actions gave back need nothing more.
    if (showsLeftLayout(left))
        return;
    Layout layout = left.layout;
    if (!layout.breaks || layout.breaks->breaksLines() != left.lines ||
        layout.breaks->breakLevel() != left.level) {
        // The breaks were changed in place since: the lines as they were,
        // in breaks of their own.
        layout.breaks = std::make_shared<QVBreaks>();
        layout.breaks->setBreaksLines(left.lines);
        layout.breaks->setBreakLevel(left.level);
    }
    installLayout(std::move(layout));
    evaluateRelationsOnUpdateTableViewRows(true);
    adjustTotals();
    adjustBreaks();
    announce(QVDocumentChange::of(QVDocumentChange::Rows));
}
