/*
 * Records closures that reverse changes, gathers them into steps and runs them for undo and redo.
 * record() puts an action in the innermost open group, and when the outermost group closes,
 * finishTopGroup() moves the step to the undo stack. undo() and redo() hand the top step to
 * runStep(), which collects what its actions register into a step for the other stack. mState
 * decides where a registration goes; mOpenGroups holds plain pointers to groups owned by mTopGroup
 * or, during runStep(), by its local step. The change count is kept beside the stacks and decides
 * whether the document is edited.
 */
#include "platform/QVUndoManager.h"

#include "platform/QVNotificationCenter.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>

// One step, or a group nested in one: actions and nested groups in the order
// registered.
struct QVUndoManager::Group
{
    struct Item
    {
        std::function<void()> action; // empty for a nested group
        const void *target = nullptr;
        // Held by pointer so that a nested group keeps its address when `items` grows or shifts;
        // mOpenGroups relies on that.
        std::unique_ptr<Group> group;
    };

    QString name;
    std::vector<Item> items;
    // A top-level step that counted as a change of the document: undoing
    // and redoing it count too. Steps of the view alone do not.
    bool counted = false;

    bool isEmpty() const { return items.empty(); }
    // Stricter than !isEmpty(): a step holding nothing but a nested group with no action in it has
    // items, yet no actions.
    bool hasActions() const
    {
        return std::any_of(items.begin(), items.end(), [](const Item &item) {
            return item.group ? item.group->hasActions() : bool(item.action);
        });
    }

    // Undoing a step runs its actions backwards, nested groups included.
    void runBackwards() const
    {
        // Registered as A, [B, C], D, the actions run as D, C, B, A. The call needs no check for
        // an empty function, since the registering methods refuse one.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->group)
                it->group->runBackwards();
            else
                it->action();
        }
    }

    // Forgets the target's actions, and the nested groups left empty unless
    // they are still open.
    void removeTarget(const void *target, const std::vector<Group *> &open)
    {
        std::erase_if(items, [&](Item &item) {
            if (!item.group)
                return item.target == target;
            // The nested group is cleaned before it is tested, so one emptied by this very call
            // goes too. Open groups stay even when empty, because mOpenGroups still points to
            // them.
            item.group->removeTarget(target, open);
            return item.group->isEmpty() &&
                   std::find(open.begin(), open.end(), item.group.get()) == open.end();
        });
    }
};

QVUndoManager::QVUndoManager() : mEventEndContext(std::make_unique<QObject>()) {}

// Defined here, where Group and QObject are complete types, because the unique_ptr members need
// that to delete what they own.
QVUndoManager::~QVUndoManager() = default;

void QVUndoManager::post(const char *name)
{
    QVNotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(name), this);
}

QVUndoManager::Group *QVUndoManager::recordingGroup() const
{
    return mOpenGroups.empty() ? nullptr : mOpenGroups.back();
}

void QVUndoManager::openTopGroup(bool implicit)
{
    mTopGroup = std::make_unique<Group>();
    mTopGroupImplicit = implicit;
    mOpenGroups = {mTopGroup.get()};
    if (implicit)
        scheduleEventEnd();
    post(kDidOpenUndoGroupNotification);
}

// The closing handler runs while the step is still open, so what it registers lands in this step.
// Only then is the step detached and pushed; an empty one is discarded and leaves no trace on the
// undo stack.
void QVUndoManager::finishTopGroup()
{
    if (mStepClosingHandler && mTopGroup && mTopGroup->hasActions())
        mStepClosingHandler();
    mOpenGroups.clear();
    mTopGroupImplicit = false;
    std::unique_ptr<Group> group = std::move(mTopGroup);
    if (group && !group->isEmpty())
        pushUndoStep(std::move(group));
}

void QVUndoManager::pushUndoStep(std::unique_ptr<Group> group)
{
    mUndoStack.push_back(std::move(group));
    trimToLevels();
}

void QVUndoManager::trimToLevels()
{
    if (mLevelsOfUndo <= 0)
        return;
    for (auto *stack : {&mUndoStack, &mRedoStack}) {
        // The oldest steps are at the front: with 5 steps and a limit of 3, the first 2 are
        // erased.
        if (int(stack->size()) > mLevelsOfUndo)
            stack->erase(stack->begin(), stack->end() - mLevelsOfUndo);
    }
}

void QVUndoManager::scheduleEventEnd()
{
    // The step of one command ends when the event loop comes back: a
    // zero-delay timer runs after the events being handled now.
    if (mEventEndPending || !QCoreApplication::instance())
        return;
    mEventEndPending = true;
    QTimer::singleShot(0, mEventEndContext.get(), [this] {
        mEventEndPending = false;
        closeImplicitGroup();
    });
}

void QVUndoManager::registerUndo(std::function<void()> action, const void *target)
{
    record(std::move(action), target, true);
}

void QVUndoManager::registerViewUndo(std::function<void()> action, const void *target)
{
    record(std::move(action), target, false);
}

void QVUndoManager::record(std::function<void()> action, const void *target, bool changesDocument)
{
    if (!action || !isUndoRegistrationEnabled())
        return;
    // While a step runs, the action goes into the opposite step. The redo stack and the change
    // count are left alone here, since runStep() updates them when the step is done.
    if (mState != Idle) {
        recordingGroup()->items.push_back({std::move(action), target, nullptr});
        return;
    }
    mRedoStack.clear();
    bool ownStep = false;
    if (mOpenGroups.empty()) {
        if (mGroupsByEvent) {
            openTopGroup(true);
        } else {
            // Without event grouping an action outside any group is a step of its own.
            beginUndoGrouping();
            ownStep = true;
        }
    }
    recordingGroup()->items.push_back({std::move(action), target, nullptr});
    // The count moves once per step, at its first action that changes the document: three such
    // actions in one group add 1, not 3. A step of view actions stays uncounted, though it has
    // cleared the redo stack like any other.
    if (changesDocument && !mTopGroup->counted) {
        mTopGroup->counted = true;
        updateChangeCount(ChangeDone);
    }
    if (ownStep)
        endUndoGrouping();
}

void QVUndoManager::registerUndoFirst(std::function<void()> action, const void *target)
{
    if (!action || !isUndoRegistrationEnabled())
        return;
    if (mState != Idle || !mTopGroup) {
        qWarning("QVUndoManager::registerUndoFirst: no step is being closed");
        return;
    }
    // Goes to the front of the top group even when nested groups are open. runBackwards() starts
    // at the end, so this action is the last to run on undo.
    mTopGroup->items.insert(mTopGroup->items.begin(), {std::move(action), target, nullptr});
}

void QVUndoManager::beginUndoGrouping()
{
    if (mState != Idle) {
        // Inside undo or redo: a group nested in the step being recorded.
        Group *parent = recordingGroup();
        parent->items.push_back({{}, nullptr, std::make_unique<Group>()});
        mOpenGroups.push_back(parent->items.back().group.get());
        return;
    }
    // With event grouping, a call outside any group raises the level from 0 to 2: the implicit
    // step, then the explicit group nested in it. Without it the new group is the step itself, at
    // level 1.
    if (mOpenGroups.empty()) {
        if (!mGroupsByEvent) {
            openTopGroup(false);
            return;
        }
        openTopGroup(true);
    }
    post(kCheckpointNotification);
    Group *parent = recordingGroup();
    parent->items.push_back({{}, nullptr, std::make_unique<Group>()});
    mOpenGroups.push_back(parent->items.back().group.get());
    post(kDidOpenUndoGroupNotification);
}

void QVUndoManager::endUndoGrouping()
{
    const bool idle = mState == Idle;
    // During undo or redo the group at level 1 belongs to runStep(), so an action can close only
    // the groups it opened itself.
    if (mOpenGroups.empty() || (!idle && mOpenGroups.size() == 1)) {
        qWarning("QVUndoManager::endUndoGrouping: no group is open");
        return;
    }
    if (idle) {
        post(kCheckpointNotification);
        post(kWillCloseUndoGroupNotification);
    }
    if (mOpenGroups.size() > 1) {
        Group *closed = mOpenGroups.back();
        mOpenGroups.pop_back();
        // A begin and end pair with nothing between them is taken out of its parent, so it cannot
        // make an otherwise empty step look filled.
        if (closed->isEmpty())
            mOpenGroups.back()->items.pop_back(); // the closed group is the parent's last item
    } else {
        finishTopGroup();
    }
    if (idle)
        post(kDidCloseUndoGroupNotification);
}

int QVUndoManager::groupingLevel() const
{
    return int(mOpenGroups.size());
}

void QVUndoManager::closeImplicitGroup()
{
    // Needs exactly one open group, so an explicit group left open across passes of the event loop
    // is not cut in two.
    if (mState == Idle && mOpenGroups.size() == 1 && mTopGroupImplicit)
        endUndoGrouping();
}

bool QVUndoManager::canUndo() const
{
    // The open step counts because undo() closes it before looking at the stack.
    return !mUndoStack.empty() || (mTopGroup && !mTopGroup->isEmpty());
}

size_t QVUndoManager::undoStepCount() const
{
    return mUndoStack.size() + (mTopGroup && !mTopGroup->isEmpty() ? 1 : 0);
}

bool QVUndoManager::canRedo() const
{
    return !mRedoStack.empty();
}

void QVUndoManager::undo()
{
    if (mState != Idle) {
        qWarning("QVUndoManager::undo: called while undoing or redoing");
        return;
    }
    if (mOpenGroups.size() > 1) {
        qWarning("QVUndoManager::undo: nested undo groups are still open");
        return;
    }
    // Closing first puts the step still being recorded on the stack, so a command can be undone in
    // the pass that made it. The stack is tested afterwards, as the closed step may be the only
    // one.
    if (mOpenGroups.size() == 1)
        endUndoGrouping();
    if (mUndoStack.empty())
        return;
    post(kCheckpointNotification);
    post(kWillUndoChangeNotification);
    runStep(true);
    post(kDidUndoChangeNotification);
}

void QVUndoManager::redo()
{
    if (mState != Idle) {
        qWarning("QVUndoManager::redo: called while undoing or redoing");
        return;
    }
    if (!mOpenGroups.empty()) {
        qWarning("QVUndoManager::redo: undo groups are still open");
        return;
    }
    if (mRedoStack.empty())
        return;
    post(kCheckpointNotification);
    post(kWillRedoChangeNotification);
    runStep(false);
    post(kDidRedoChangeNotification);
}

void QVUndoManager::runStep(bool undoing)
{
    auto &from = undoing ? mUndoStack : mRedoStack;
    // The step is owned here while it runs, so an action that clears the stacks cannot destroy the
    // closure being executed. The caller must have checked that the stack is not empty.
    std::unique_ptr<Group> step = std::move(from.back());
    from.pop_back();

    // What the actions register is the step in the other direction, under the
    // same name unless they rename it.
    auto opposite = std::make_unique<Group>();
    opposite->name = step->name;
    const bool counted = step->counted;
    opposite->counted = counted;
    {
        mOpenGroups = {opposite.get()};
        mState = undoing ? Undoing : Redoing;
        // The guard's block ends before `opposite` is moved to a stack, so mOpenGroups no longer
        // points to it and the state is Idle again when the edited-state handler is called below.
        struct Restore // also when an action throws
        {
            QVUndoManager *manager;
            ~Restore()
            {
                manager->mOpenGroups.clear();
                manager->mState = Idle;
            }
        } restore{this};
        step->runBackwards();
        if (mOpenGroups.size() > 1)
            qWarning("QVUndoManager: an action left an undo group open");
    }

    // If the actions registered nothing, there is no step to go the other way, but the change
    // count below still moves.
    if (!opposite->isEmpty()) {
        if (undoing)
            mRedoStack.push_back(std::move(opposite));
        else
            mUndoStack.push_back(std::move(opposite));
        trimToLevels();
    }
    if (counted)
        updateChangeCount(undoing ? ChangeUndone : ChangeRedone);
}

void QVUndoManager::setActionName(const QString &actionName)
{
    // The name goes to the outermost group even when a nested one is open, since only the step's
    // own name is shown.
    if (mState != Idle)
        mOpenGroups.front()->name = actionName;
    else if (mTopGroup)
        mTopGroup->name = actionName;
    else if (!mUndoStack.empty())
        mUndoStack.back()->name = actionName;
}

QString QVUndoManager::undoActionName() const
{
    if (mState == Idle && mTopGroup && !mTopGroup->isEmpty())
        return mTopGroup->name;
    return mUndoStack.empty() ? QString() : mUndoStack.back()->name;
}

QString QVUndoManager::redoActionName() const
{
    return mRedoStack.empty() ? QString() : mRedoStack.back()->name;
}

QString QVUndoManager::menuItemTitle(const QString &format, const QString &actionName)
{
    static const QString placeholders[] = {QStringLiteral("%1$@"), QStringLiteral("%@")};
    for (const QString &placeholder : placeholders) {
        const qsizetype at = format.indexOf(placeholder);
        if (at >= 0) {
            QString title = format;
            // "Undo %@" with the name "Move" gives "Undo Move". With an empty name it leaves "Undo
            // ", trimmed to "Undo", and "%@ undo" becomes "Undo".
            title.replace(at, placeholder.size(), actionName);
            if (!actionName.isEmpty())
                return title;
            // Without a name, what followed the name starts the title.
            title = title.simplified();
            if (!title.isEmpty())
                title[0] = title.at(0).toUpper();
            return title;
        }
    }
    return actionName.isEmpty() ? format : format + u' ' + actionName;
}

// Callers read the edited state before they change anything and pass it in, so the handler is
// called only when the state really turned.
void QVUndoManager::tellEditedState(bool editedBefore)
{
    if (mEditedStateHandler && isDocumentEdited() != editedBefore)
        mEditedStateHandler();
}

void QVUndoManager::removeAllActions()
{
    const bool editedBefore = isDocumentEdited();
    mUndoStack.clear();
    mRedoStack.clear();
    bool dropped = false;
    // During undo or redo the open groups belong to runStep(), which still records into them, so
    // they are kept. When idle, the step being recorded is dropped too; the change count stays, as
    // forgetting an action does not take its change back.
    if (mState == Idle) {
        dropped = mTopGroup && mTopGroup->hasActions();
        mOpenGroups.clear();
        mTopGroup.reset();
        mTopGroupImplicit = false;
    }
    // No undo or redo can bring the document back to its saved state.
    if (mChangeCount != mSavedChangeCount)
        mSavedStateReachable = false;
    tellEditedState(editedBefore);
    if (dropped && mStepDroppedHandler)
        mStepDroppedHandler();
}

// An action matches by its target pointer alone, so a null target removes the actions registered
// without one. Steps that keep other actions stay on their stack with the rest.
void QVUndoManager::removeAllActionsWithTarget(const void *target)
{
    const bool editedBefore = isDocumentEdited();
    bool stepDropped = false;
    for (auto *stack : {&mUndoStack, &mRedoStack}) {
        const auto before = stack->size();
        std::erase_if(*stack, [&](std::unique_ptr<Group> &step) {
            step->removeTarget(target, {});
            return step->isEmpty();
        });
        stepDropped = stepDropped || stack->size() != before;
    }
    bool dropped = false;
    if (mTopGroup) {
        const bool hadActions = mTopGroup->hasActions();
        // Passing the open groups keeps those pointers valid. The top group itself also stays open
        // when emptied, and finishTopGroup() discards it if nothing more is registered.
        mTopGroup->removeTarget(target, mOpenGroups);
        dropped = hadActions && !mTopGroup->hasActions();
    }
    // Dropped steps no longer count, so the saved count may mean another state.
    if (stepDropped && mChangeCount != mSavedChangeCount)
        mSavedStateReachable = false;
    tellEditedState(editedBefore);
    if (dropped && mStepDroppedHandler)
        mStepDroppedHandler();
}

void QVUndoManager::disableUndoRegistration()
{
    ++mDisableCount;
}

void QVUndoManager::enableUndoRegistration()
{
    if (mDisableCount == 0) {
        qWarning("QVUndoManager::enableUndoRegistration: registration is not disabled");
        return;
    }
    --mDisableCount;
}

void QVUndoManager::setLevelsOfUndo(int levels)
{
    // A negative limit becomes 0, which means no limit. A lower limit takes effect at once on both
    // stacks.
    mLevelsOfUndo = std::max(0, levels);
    trimToLevels();
}

void QVUndoManager::updateChangeCount(ChangeType change)
{
    const bool editedBefore = isDocumentEdited();
    switch (change) {
    // Saved at 5, undone to 4 and changed anew, the count is 5 again although the document differs
    // from the saved one. The flag keeps it marked as edited until the next save.
    case ChangeDone:
        // Undone past the saved state and changed anew: that state is gone.
        if (mSavedChangeCount > mChangeCount)
            mSavedStateReachable = false;
        ++mChangeCount;
        break;
    case ChangeUndone:
        --mChangeCount;
        break;
    case ChangeRedone:
        ++mChangeCount;
        break;
    case ChangeCleared:
        mSavedChangeCount = mChangeCount;
        mSavedStateReachable = true;
        break;
    }
    tellEditedState(editedBefore);
}

bool QVUndoManager::isDocumentEdited() const
{
    return !mSavedStateReachable || mChangeCount != mSavedChangeCount;
}
