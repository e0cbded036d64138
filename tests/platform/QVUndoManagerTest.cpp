#include "platform/QVUndoManager.h"

#include "platform/QVNotificationCenter.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// A document whose only command sets a value; the command registers its own
// inverse on every run, as the program's commands do.
struct Document
{
    QVUndoManager undo;
    int value = 0;
    QStringList log; // "set 3" for each run, "undoing"/"redoing" when so

    int shown = 0; // what a window shows: a step of the view alone

    void show(int newShown)
    {
        const int old = shown;
        shown = newShown;
        undo.registerViewUndo([this, old] { show(old); }, this);
    }
    void setValue(int newValue, const QString &actionName = QString())
    {
        const int old = value;
        value = newValue;
        log << QStringLiteral("set %1%2")
                   .arg(newValue)
                   .arg(undo.isUndoing()   ? " undoing"
                        : undo.isRedoing() ? " redoing"
                                           : "");
        undo.registerUndo([this, old] { setValue(old); }, this);
        if (!actionName.isNull())
            undo.setActionName(actionName);
    }
    // One command, ended as the event loop ends it.
    void command(int newValue, const QString &actionName = QString())
    {
        setValue(newValue, actionName);
        undo.closeImplicitGroup();
    }
};

} // namespace

TEST(QVUndoManager, UndoAndRedoWalkTheSteps)
{
    Document doc;
    EXPECT_FALSE(doc.undo.canUndo());
    doc.command(1);
    doc.command(2);
    doc.command(3);

    struct Step
    {
        char op; // 'u' undo, 'r' redo
        int value;
        bool canUndo, canRedo;
    };
    const Step steps[] = {
        {'u', 2, true, true},  {'u', 1, true, true},  {'r', 2, true, true}, {'u', 1, true, true},
        {'u', 0, false, true}, {'u', 0, false, true}, {'r', 1, true, true}, {'r', 2, true, true},
        {'r', 3, true, false}, {'r', 3, true, false},
    };
    for (const Step &s : steps) {
        if (s.op == 'u')
            doc.undo.undo();
        else
            doc.undo.redo();
        EXPECT_EQ(doc.value, s.value);
        EXPECT_EQ(doc.undo.canUndo(), s.canUndo);
        EXPECT_EQ(doc.undo.canRedo(), s.canRedo);
    }
    EXPECT_EQ(doc.log.mid(3, 3), (QStringList{"set 2 undoing", "set 1 undoing", "set 2 redoing"}));
    EXPECT_FALSE(doc.undo.isUndoing());
    EXPECT_FALSE(doc.undo.isRedoing());
}

TEST(QVUndoManager, ANewActionClearsTheRedoStack)
{
    Document doc;
    doc.command(1);
    doc.command(2);
    doc.undo.undo();
    ASSERT_TRUE(doc.undo.canRedo());
    doc.command(5);
    EXPECT_FALSE(doc.undo.canRedo());
    doc.undo.undo();
    EXPECT_EQ(doc.value, 1);
}

TEST(QVUndoManager, AStepRunsItsActionsBackwardsAndItsRedoForwards)
{
    QVUndoManager undo;
    QStringList log;
    std::function<void(QString)> run = [&](QString name) {
        log << name;
        undo.registerUndo([&run, name] { run(name); });
    };
    undo.beginUndoGrouping();
    run("a");
    undo.beginUndoGrouping();
    run("b");
    run("c");
    undo.endUndoGrouping();
    run("d");
    undo.endUndoGrouping();
    undo.closeImplicitGroup();
    log.clear();

    undo.undo();
    EXPECT_EQ(log, (QStringList{"d", "c", "b", "a"}));
    log.clear();
    undo.redo();
    EXPECT_EQ(log, (QStringList{"a", "b", "c", "d"}));
    EXPECT_FALSE(undo.canRedo());
}

// The closing handler adds a last action to each step done with an action
// in it: that action runs first when the step is undone and last when it
// is redone. Empty steps, and the steps undo and redo record, get none.
TEST(QVUndoManager, AClosingStepTakesTheHandlersActionLast)
{
    QVUndoManager undo;
    QStringList log;
    std::function<void(QString)> run = [&](QString name) {
        log << name;
        undo.registerUndo([&run, name] { run(name); });
    };
    int closings = 0;
    undo.setStepClosingHandler([&] {
        ++closings;
        run(QStringLiteral("last"));
    });
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    undo.closeImplicitGroup();
    EXPECT_EQ(closings, 0);
    EXPECT_FALSE(undo.canUndo());

    run("a");
    undo.beginUndoGrouping();
    run("b");
    undo.endUndoGrouping(); // a nested group: the step stays open
    EXPECT_EQ(closings, 0);
    undo.closeImplicitGroup();
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(log, (QStringList{"a", "b", "last"}));
    log.clear();

    undo.undo();
    EXPECT_EQ(log, (QStringList{"last", "b", "a"}));
    log.clear();
    undo.redo();
    EXPECT_EQ(log, (QStringList{"a", "b", "last"}));
    log.clear();
    undo.undo();
    EXPECT_EQ(log, (QStringList{"last", "b", "a"}));
    EXPECT_EQ(closings, 1);

    // Without event grouping each action outside a group is a step.
    undo.removeAllActions();
    undo.setGroupsByEvent(false);
    log.clear();
    run("c");
    EXPECT_EQ(closings, 2);
    EXPECT_EQ(log, (QStringList{"c", "last"}));
}

// The closing handler may also give the step a first action: it runs last
// when the step is undone and first when it is redone, and keeps that place
// through any number of rounds. Outside the handler nothing is recorded.
TEST(QVUndoManager, AClosingStepCanTakeAFirstActionToo)
{
    QVUndoManager undo;
    QStringList log;
    std::function<void(QString)> run = [&](QString name) {
        log << name;
        undo.registerUndo([&run, name] { run(name); });
    };
    undo.setStepClosingHandler([&] {
        undo.registerUndoFirst([&run] { run(QStringLiteral("first")); });
        run(QStringLiteral("last"));
    });
    run("a");
    run("b");
    undo.closeImplicitGroup();
    EXPECT_EQ(log, (QStringList{"a", "b", "last"}));
    for (int round = 0; round < 2; ++round) {
        log.clear();
        undo.undo();
        EXPECT_EQ(log, (QStringList{"last", "b", "a", "first"}));
        log.clear();
        undo.redo();
        EXPECT_EQ(log, (QStringList{"first", "a", "b", "last"}));
    }
    EXPECT_EQ(undo.changeCount(), 1);

    int calls = 0;
    undo.registerUndoFirst([&calls] { ++calls; });
    undo.undo();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(undo.canUndo());
}

// A step being done that loses its actions before it closes is dropped:
// the handler hears of it once the step is gone; removing actions when no
// step with actions is open drops nothing.
TEST(QVUndoManager, AStepForgottenBeforeItClosesIsToldAsDropped)
{
    QVUndoManager undo;
    int dropped = 0;
    int closings = 0;
    undo.setStepDroppedHandler([&] { ++dropped; });
    undo.setStepClosingHandler([&] { ++closings; });
    const int target = 0;
    const int other = 0;

    undo.registerUndo([] {}, &target);
    undo.removeAllActions();
    EXPECT_EQ(dropped, 1);
    undo.removeAllActions();
    EXPECT_EQ(dropped, 1);

    undo.registerUndo([] {}, &target);
    undo.registerUndo([] {}, &other);
    undo.removeAllActionsWithTarget(&target);
    EXPECT_EQ(dropped, 1) << "the step keeps an action";
    undo.removeAllActionsWithTarget(&other);
    EXPECT_EQ(dropped, 2);
    undo.closeImplicitGroup();
    EXPECT_EQ(closings, 0);
    EXPECT_FALSE(undo.canUndo());

    undo.registerUndo([] {}, &target);
    undo.closeImplicitGroup();
    EXPECT_EQ(closings, 1);
    undo.removeAllActions();
    EXPECT_EQ(dropped, 2) << "a closed step is no step being done";
}

TEST(QVUndoManager, GroupingLevelsWithAndWithoutEventGrouping)
{
    QVUndoManager undo;
    int calls = 0;
    const auto action = [&] { ++calls; };

    // With event grouping an explicit group lies in the implicit one, which
    // stays open until the event ends.
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2);
    undo.beginUndoGrouping();
    undo.registerUndo(action);
    EXPECT_EQ(undo.groupingLevel(), 3);
    undo.endUndoGrouping();
    undo.endUndoGrouping();
    undo.registerUndo(action);
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(undo.canUndo());

    // Without it, a group is a step of its own and so is a lone action.
    undo.setGroupsByEvent(false);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.registerUndo(action);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.registerUndo(action);
    EXPECT_EQ(undo.groupingLevel(), 0);
    calls = 0;
    undo.undo();
    EXPECT_EQ(calls, 1);
    undo.undo();
    EXPECT_EQ(calls, 2);
}

TEST(QVUndoManager, ImplicitGroupGathersOneCommandUntilTheEventLoopComesBack)
{
    Document doc;
    doc.setValue(1);
    doc.setValue(2);
    EXPECT_EQ(doc.undo.groupingLevel(), 1);
    EXPECT_TRUE(doc.undo.canUndo());
    QCoreApplication::processEvents(); // the end of the event closes the step
    EXPECT_EQ(doc.undo.groupingLevel(), 0);
    doc.setValue(3);
    doc.undo.undo(); // closes the open step first
    EXPECT_EQ(doc.value, 2);
    doc.undo.undo();
    EXPECT_EQ(doc.value, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc.undo.groupingLevel(), 0);
}

TEST(QVUndoManager, UndoWaitsForOpenNestedGroups)
{
    Document doc;
    doc.command(1);
    doc.undo.beginUndoGrouping();
    doc.undo.undo(); // refused: a group of the command is still open
    EXPECT_EQ(doc.value, 1);
    doc.undo.endUndoGrouping();
    doc.undo.undo(); // the empty group was dropped: the step of 1 is undone
    EXPECT_EQ(doc.value, 0);
}

TEST(QVUndoManager, ActionNames)
{
    Document doc;
    doc.command(1, "premier");
    doc.setValue(2, "deuxieme");
    doc.undo.setActionName("changement de valeur"); // the last name set in the step wins
    EXPECT_EQ(doc.undo.undoActionName(), "changement de valeur");
    doc.undo.closeImplicitGroup();
    doc.undo.undo();
    EXPECT_EQ(doc.undo.undoActionName(), "premier");
    EXPECT_EQ(doc.undo.redoActionName(), "changement de valeur");

    // A name set while undoing names the redo step.
    doc.undo.registerUndo([&] {
        doc.undo.registerUndo([] {});
        doc.undo.setActionName("renamed while undoing");
    });
    doc.undo.setActionName("step");
    doc.undo.undo();
    EXPECT_EQ(doc.undo.redoActionName(), "renamed while undoing");

    // An undo that registers nothing leaves no redo step.
    doc.undo.registerUndo([] {});
    doc.undo.undo();
    EXPECT_FALSE(doc.undo.canRedo());
    doc.undo.undo();
    EXPECT_EQ(doc.value, 0);
    EXPECT_EQ(doc.undo.redoActionName(), "premier");
    EXPECT_EQ(doc.undo.undoActionName(), "");
}

TEST(QVUndoManager, MenuItemTitlesFromAFormat)
{
    struct Case
    {
        const char *format, *name, *title;
    };
    const Case cases[] = {
        {"Annuler %@", "Taper", "Annuler Taper"},
        {"Annuler %@", "", "Annuler"},
        {"Undo %@", "largeur de colonne", "Undo largeur de colonne"},
        {"%1$@ rétablir", "Taper", "Taper rétablir"},
        {"%@ wiederholen", "", "Wiederholen"},
        {"Redo", "Taper", "Redo Taper"},
        {"Redo", "", "Redo"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVUndoManager::menuItemTitle(QString::fromUtf8(c.format), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.title));
}

TEST(QVUndoManager, ChangeCountFollowsTheEditedState)
{
    Document doc;
    QVUndoManager &undo = doc.undo;
    struct Step
    {
        const char *op; // "do", "undo", "redo", "save"
        int count;
        bool edited;
    };
    const Step steps[] = {
        {"do", 1, true},
        {"do", 2, true},
        {"save", 2, false},
        {"undo", 1, true},
        {"redo", 2, false},
        {"undo", 1, true},
        {"undo", 0, true},
        {"redo", 1, true},
        {"redo", 2, false},
        // Undone past the saved state, then a new change: it cannot come back.
        {"undo", 1, true},
        {"do", 2, true},
        {"undo", 1, true},
        {"redo", 2, true},
        {"save", 2, false},
        {"undo", 1, true},
        {"redo", 2, false},
    };
    int next = 10;
    for (const Step &s : steps) {
        const QString op = QString::fromLatin1(s.op);
        SCOPED_TRACE(op.toStdString() + " to " + std::to_string(s.count));
        if (op == "do")
            doc.command(next++);
        else if (op == "undo")
            undo.undo();
        else if (op == "redo")
            undo.redo();
        else
            undo.markSaved();
        EXPECT_EQ(undo.changeCount(), s.count);
        EXPECT_EQ(undo.isDocumentEdited(), s.edited);
    }
}

// Steps of the view alone are undone and redone like the others but leave
// the edited state and the change count alone; a step that also changes
// the document counts once, both ways.
TEST(QVUndoManager, StepsOfTheViewAloneDoNotChangeTheDocument)
{
    Document doc;
    QVUndoManager &undo = doc.undo;
    struct Step
    {
        const char *op; // "show", "do", "both", "undo", "redo", "save"
        int count;
        bool edited;
    };
    const Step steps[] = {
        {"show", 0, false},
        {"undo", 0, false},
        {"redo", 0, false},
        {"do", 1, true},
        {"show", 1, true},
        {"undo", 1, true},
        {"undo", 0, false},
        {"redo", 1, true},
        {"save", 1, false},
        {"show", 1, false},
        {"show", 1, false},
        {"undo", 1, false},
        {"redo", 1, false},
        {"both", 2, true},
        {"undo", 1, false},
        {"redo", 2, true},
        {"undo", 1, false},
        // Undone past the saved state, then a step of the view: the saved
        // state still differs, and a change after it cannot bring it back.
        {"undo", 1, false},
        {"undo", 1, false},
        {"undo", 0, true},
        {"show", 0, true},
        {"do", 1, true},
    };
    int next = 10;
    for (const Step &s : steps) {
        const QString op = QString::fromLatin1(s.op);
        SCOPED_TRACE(op.toStdString() + " to " + std::to_string(s.count));
        if (op == "show") {
            doc.show(next++);
            undo.closeImplicitGroup();
        } else if (op == "do") {
            doc.command(next++);
        } else if (op == "both") {
            doc.show(next++);
            doc.command(next++);
        } else if (op == "undo") {
            undo.undo();
        } else if (op == "redo") {
            undo.redo();
        } else {
            undo.markSaved();
        }
        EXPECT_EQ(undo.changeCount(), s.count);
        EXPECT_EQ(undo.isDocumentEdited(), s.edited);
    }
    EXPECT_EQ(doc.log.size(), 9);

    // A step of the view is still a step that Undo takes back.
    Document shown;
    shown.show(1);
    shown.undo.closeImplicitGroup();
    EXPECT_EQ(shown.undo.changeCount(), 0);
    EXPECT_EQ(shown.undo.undoStepCount(), 1u);
    shown.undo.undo();
    EXPECT_EQ(shown.undo.undoStepCount(), 0u);
}

TEST(QVUndoManager, AStepCountsOnceAndAnEmptyGroupNotAtAll)
{
    Document doc;
    doc.setValue(1);
    EXPECT_TRUE(doc.undo.isDocumentEdited()); // at once, before the event ends
    doc.setValue(2);
    doc.undo.closeImplicitGroup();
    EXPECT_EQ(doc.undo.changeCount(), 1);
    EXPECT_EQ(doc.undo.undoStepCount(), 1u);
    doc.undo.beginUndoGrouping();
    doc.undo.endUndoGrouping();
    doc.undo.closeImplicitGroup();
    EXPECT_EQ(doc.undo.changeCount(), 1);
    EXPECT_EQ(doc.undo.undoStepCount(), 1u);
    doc.undo.undo();
    EXPECT_EQ(doc.value, 0);
    EXPECT_FALSE(doc.undo.isDocumentEdited());
}

TEST(QVUndoManager, DisabledRegistrationRecordsNothing)
{
    Document doc;
    doc.undo.disableUndoRegistration();
    doc.undo.disableUndoRegistration();
    doc.command(1);
    doc.undo.enableUndoRegistration();
    EXPECT_FALSE(doc.undo.isUndoRegistrationEnabled());
    doc.command(2);
    EXPECT_FALSE(doc.undo.canUndo());
    EXPECT_EQ(doc.undo.changeCount(), 0);
    doc.undo.enableUndoRegistration();
    EXPECT_TRUE(doc.undo.isUndoRegistrationEnabled());
    doc.command(3);
    doc.undo.undo();
    EXPECT_EQ(doc.value, 2);
}

TEST(QVUndoManager, RemovingActions)
{
    QVUndoManager undo;
    QStringList log;
    const char targetA = 'a', targetB = 'b';
    const auto action = [&](const QString &name) { return [&log, name] { log << name; }; };
    undo.registerUndoWithTarget(&targetA, action("a1"));
    undo.registerUndoWithTarget(&targetB, action("b1"));
    undo.closeImplicitGroup();
    undo.registerUndoWithTarget(&targetA, action("a2"));
    undo.closeImplicitGroup();
    undo.registerUndoWithTarget(&targetA, action("a3")); // still open

    undo.removeAllActionsWithTarget(&targetA);
    EXPECT_TRUE(undo.canUndo());
    undo.undo(); // the open step and the step of a2 are empty and gone
    EXPECT_EQ(log, QStringList{"b1"});
    EXPECT_FALSE(undo.canUndo());

    std::function<void()> toggle = [&] { undo.registerUndo(toggle); };
    toggle();
    undo.closeImplicitGroup();
    toggle();
    undo.undo();
    ASSERT_TRUE(undo.canUndo());
    ASSERT_TRUE(undo.canRedo());
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.isDocumentEdited()); // no way back to the unchanged state
}

TEST(QVUndoManager, LevelsOfUndoKeepTheLatestSteps)
{
    Document doc;
    doc.undo.setLevelsOfUndo(2);
    for (int v = 1; v <= 4; ++v)
        doc.command(v);
    doc.undo.undo();
    doc.undo.undo();
    EXPECT_FALSE(doc.undo.canUndo());
    EXPECT_EQ(doc.value, 2);
    doc.undo.setLevelsOfUndo(1);
    doc.undo.redo();
    EXPECT_FALSE(doc.undo.canRedo()); // the farther redo step was dropped
    EXPECT_EQ(doc.value, 3);
}

TEST(QVUndoManager, PostsThePlatformsNotificationsWithItselfAsSender)
{
    Document doc;
    QStringList names;
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        QString(), &doc.undo, [&](const QVNotification &n) { names << n.name; });
    doc.command(1);
    EXPECT_EQ(names,
              (QStringList{"NSUndoManagerDidOpenUndoGroupNotification", "NSUndoManagerCheckpointNotification",
                           "NSUndoManagerWillCloseUndoGroupNotification",
                           "NSUndoManagerDidCloseUndoGroupNotification"}));
    names.clear();
    doc.undo.undo();
    EXPECT_EQ(names,
              (QStringList{"NSUndoManagerCheckpointNotification", "NSUndoManagerWillUndoChangeNotification",
                           "NSUndoManagerDidUndoChangeNotification"}));
    names.clear();
    doc.undo.redo();
    EXPECT_EQ(names,
              (QStringList{"NSUndoManagerCheckpointNotification", "NSUndoManagerWillRedoChangeNotification",
                           "NSUndoManagerDidRedoChangeNotification"}));
}
