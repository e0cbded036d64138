#pragma once
// The document's undo manager: actions registered as closures, gathered in
// groups that are one step of the Edit menu each.
//
// - An action registered while undoing becomes a redo action, one
//   registered while redoing (or outside both) an undo action. A new action
//   outside undo and redo clears the redo stack.
// - beginUndoGrouping / endUndoGrouping nest. With groupsByEvent (the
//   default) a registration outside any group opens an implicit top-level
//   group that the end of the present pass of the event loop closes, so
//   that everything one command registers is one step; an explicit group
//   opened outside any group is nested in that implicit one.
// - undo() closes the group open at the first level, then runs the actions
//   of the last step in the reverse order of their registration, gathering
//   what they register into one redo step of the same name.
// - A change count follows the document's edited state: one more for each
//   step done or redone, one less for each step undone.
//
// Notifications go to QVNotificationCenter::defaultCenter() with the manager
// as the sender, under the platform's names below.

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QObject;

class QVUndoManager
{
public:
    static constexpr const char *kCheckpointNotification = "NSUndoManagerCheckpointNotification";
    static constexpr const char *kDidOpenUndoGroupNotification = "NSUndoManagerDidOpenUndoGroupNotification";
    static constexpr const char *kWillCloseUndoGroupNotification =
        "NSUndoManagerWillCloseUndoGroupNotification";
    static constexpr const char *kDidCloseUndoGroupNotification =
        "NSUndoManagerDidCloseUndoGroupNotification";
    static constexpr const char *kWillUndoChangeNotification = "NSUndoManagerWillUndoChangeNotification";
    static constexpr const char *kDidUndoChangeNotification = "NSUndoManagerDidUndoChangeNotification";
    static constexpr const char *kWillRedoChangeNotification = "NSUndoManagerWillRedoChangeNotification";
    static constexpr const char *kDidRedoChangeNotification = "NSUndoManagerDidRedoChangeNotification";

    // Keys of the menu-item formats in the bundle's default string table;
    // "%@" stands for the action name. A missing key answers itself, which
    // gives the English titles.
    static constexpr const char *kUndoTitleFormatKey = "Undo %@";
    static constexpr const char *kRedoTitleFormatKey = "Redo %@";

    // The document's kinds of change of its edited state.
    enum ChangeType
    {
        ChangeDone,
        ChangeUndone,
        ChangeRedone,
        ChangeCleared
    };

    QVUndoManager();
    ~QVUndoManager();
    QVUndoManager(const QVUndoManager &) = delete;
    QVUndoManager &operator=(const QVUndoManager &) = delete;

    // Records an action for the step being recorded; nothing while
    // registration is disabled. `target` only serves
    // removeAllActionsWithTarget.
    void registerUndo(std::function<void()> action, const void *target = nullptr);
    void registerUndoWithTarget(const void *target, std::function<void()> action)
    {
        registerUndo(std::move(action), target);
    }
    // Records an action that changes only what the window shows (the
    // display type, its panes, the task shown): undone and redone like any
    // other, but a step made of such actions alone leaves the document's
    // edited state as it was, done, undone or redone.
    void registerViewUndo(std::function<void()> action, const void *target = nullptr);

    // Grouping.
    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;
    bool groupsByEvent() const { return mGroupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { mGroupsByEvent = groupsByEvent; }
    // Closes the implicit group, as the end of the event loop's pass does
    // (nothing when no implicit group is open, or a nested group still is).
    void closeImplicitGroup();

    // Undo and redo.
    bool canUndo() const;
    bool canRedo() const;
    // The steps Undo can take back, the one being recorded included; steps
    // of the view alone count, though they leave changeCount() as it was.
    size_t undoStepCount() const;
    void undo();
    void redo();
    bool isUndoing() const { return mState == Undoing; }
    bool isRedoing() const { return mState == Redoing; }

    // Action names: setActionName names the step being recorded (the redo
    // step while undoing, the undo step while redoing, else the open group
    // or, when none is open, the last undo step). The last name set wins.
    void setActionName(const QString &actionName);
    QString undoActionName() const;
    QString redoActionName() const;
    // "Annuler <name>" and "Rétablir <name>" by the string table, "Undo" and
    // "Redo" alone for a step without name.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;
    static QString undoMenuTitleForUndoActionName(const QString &actionName);
    static QString redoMenuTitleForUndoActionName(const QString &actionName);
    // The title made of a format's text and an action name; for a step
    // without name, the format without the name, trimmed and capitalised.
    static QString menuItemTitle(const QString &format, const QString &actionName);

    // Forgetting actions.
    void removeAllActions();
    void removeAllActionsWithTarget(const void *target);

    // Registration switch, counted: as many enables as disables turn it back on.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return mDisableCount == 0; }

    // Most steps kept on the undo stack, 0 for no limit.
    int levelsOfUndo() const { return mLevelsOfUndo; }
    void setLevelsOfUndo(int levels);

    // The document's edited state. Steps done and redone count one more,
    // steps undone one less (steps of the view alone do not count). Edited when the count differs from the
    // count when last saved, or when the saved state can no longer be reached (undone past it and then
    // replaced by a new change).
    int changeCount() const { return mChangeCount; }
    void updateChangeCount(ChangeType change);
    void markSaved() { updateChangeCount(ChangeCleared); }
    bool isDocumentEdited() const;
    // Called whenever the edited state turns (edited or not), after the
    // change that turned it.
    void setEditedStateHandler(std::function<void()> handler) { mEditedStateHandler = std::move(handler); }
    // Called when a step done outside undo and redo is about to close with
    // an action in it; what the handler registers is the step's last action.
    void setStepClosingHandler(std::function<void()> handler) { mStepClosingHandler = std::move(handler); }
    // For the closing handler: records the action as the step's first, so
    // that it runs last when the step is undone and first when it is redone.
    void registerUndoFirst(std::function<void()> action, const void *target = nullptr);
    // Called when a step being done, with actions in it, is forgotten before
    // it closed (its actions removed), after it is gone.
    void setStepDroppedHandler(std::function<void()> handler) { mStepDroppedHandler = std::move(handler); }

private:
    struct Group;
    enum State
    {
        Idle,
        Undoing,
        Redoing
    };

    void post(const char *name);
    void record(std::function<void()> action, const void *target, bool changesDocument);
    Group *recordingGroup() const;
    void openTopGroup(bool implicit);
    void finishTopGroup();
    void pushUndoStep(std::unique_ptr<Group> group);
    void trimToLevels();
    void runStep(bool undoing);
    void scheduleEventEnd();
    void newChangeDone();
    void tellEditedState(bool editedBefore);

    std::vector<std::unique_ptr<Group>> mUndoStack; // last is the top
    std::vector<std::unique_ptr<Group>> mRedoStack;
    std::unique_ptr<Group> mTopGroup; // the step being recorded outside undo and redo
    bool mTopGroupImplicit = false;
    std::vector<Group *> mOpenGroups; // outermost first
    State mState = Idle;
    bool mGroupsByEvent = true;
    int mDisableCount = 0;
    int mLevelsOfUndo = 0;
    int mChangeCount = 0;
    int mSavedChangeCount = 0;
    bool mSavedStateReachable = true;
    std::unique_ptr<QObject> mEventEndContext; // cancels a pending event-end close with the manager
    bool mEventEndPending = false;
    std::function<void()> mEditedStateHandler;
    std::function<void()> mStepClosingHandler;
    std::function<void()> mStepDroppedHandler;
};
