// Announcing changes to the views, the selection they report, and commands
// made of several undoable steps.
#include "document/QVListDocument.h"

#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"

#include <algorithm>

// A step that changes nothing, at either end of a group. Undoing runs the
// group backwards, so the opener runs last when undoing and the closer last
// when doing or redoing: the one that runs last refreshes the display, and
// the one that runs first tells the steps between that they are in a group.
struct QVListDocument::GroupMarker
{
    bool opener = false;
    std::function<void()> refresh;
    QVDocumentSelection before;
    std::optional<QVDocumentSelection> after;
    QString actionName;
};

void QVListDocument::selectAndAnnounce(const QVDocumentSelection &selection)
{
    mSelection = selection;
    announce(QVDocumentChange::of(QVDocumentChange::Selection));
}

void QVListDocument::announce(const QVDocumentChange &change)
{
    // Totals and break values held are told once installed.
    if (mHoldRefreshes &&
        (change.kind == QVDocumentChange::Totals || change.kind == QVDocumentChange::BreakValues)) {
        mHeld.values = true;
        return;
    }
    if (!inCommandGroup()) {
        emit changed(change);
        return;
    }
    if (std::find(mHeldChanges.begin(), mHeldChanges.end(), change) == mHeldChanges.end())
        mHeldChanges.push_back(change);
}

void QVListDocument::flushAnnouncements()
{
    std::vector<QVDocumentChange> held;
    held.swap(mHeldChanges);
    // The selection names columns and rows: the views lay those out first.
    std::stable_partition(held.begin(), held.end(), [](const QVDocumentChange &change) {
        return change.kind != QVDocumentChange::Selection;
    });
    for (const QVDocumentChange &change : held)
        emit changed(change);
}

void QVListDocument::beginCommandGroup(std::function<void()> refresh)
{
    mUndoManager->beginUndoGrouping();
    if (mGroupDepth++ > 0)
        return; // a group within a group: the outer one refreshes
    mGroupOpener = std::make_shared<GroupMarker>();
    mGroupOpener->opener = true;
    mGroupOpener->refresh = std::move(refresh);
    mGroupOpener->before = mSelection;
    applyGroupMarker(mGroupOpener);
}

void QVListDocument::endCommandGroup(const char *actionKey, std::optional<QVDocumentSelection> selectAfter)
{
    if (mGroupDepth == 0)
        return;
    if (mGroupDepth == 1) {
        auto closer = std::make_shared<GroupMarker>(*mGroupOpener);
        closer->opener = false;
        closer->after = std::move(selectAfter);
        closer->actionName =
            QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(actionKey));
        // The opener runs last when the group is undone: the last name set
        // in either direction is then the group's.
        mGroupOpener->actionName = closer->actionName;
        mGroupOpener.reset();
        applyGroupMarker(closer);
    }
    mUndoManager->endUndoGrouping();
    if (--mGroupDepth == 0)
        flushAnnouncements();
}

void QVListDocument::applyGroupMarker(const std::shared_ptr<GroupMarker> &marker)
{
    mUndoManager->registerUndo([this, marker] { applyGroupMarker(marker); }, this);
    const bool undoing = mUndoManager->isUndoing();
    const bool redoing = mUndoManager->isRedoing();
    // The opener runs first when redoing, the closer first when undoing.
    if ((undoing && !marker->opener) || (redoing && marker->opener)) {
        ++mGroupReplay;
        return;
    }
    // The opener of a group being done, or the one that runs last.
    if (!undoing && !redoing && marker->opener)
        return;
    if (undoing || redoing)
        mGroupReplay = std::max(0, mGroupReplay - 1);
    // Refreshing and selecting while still counted as in the group, so
    // that what they announce is held with the rest and the selection
    // comes after what it names.
    ++mGroupReplay;
    if (marker->refresh)
        marker->refresh();
    if (undoing)
        selectAndAnnounce(marker->before);
    else if (marker->after)
        selectAndAnnounce(*marker->after);
    --mGroupReplay;
    if (!marker->actionName.isEmpty())
        mUndoManager->setActionName(marker->actionName);
    if (!inCommandGroup())
        flushAnnouncements();
}
