// The application-wide commands of a document window's menus: Preferences at
// the foot of the Edit menu (Ctrl+,), the release notes, the comment and the
// crash report in the Help menu, the crash report offered for a crash not
// yet reported or with Alt held; and the preferences window's say in a quit.
#include "../window/DocumentFixture.h"

#include "app/QVAppCommands.h"
#include "app/QVApplication.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPreferencePane.h"
#include "services/QVPreferencesController.h"
#include "services/QVServices.h"
#include "values/gui/QVKeyState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace DocumentTest;

namespace {

// Records what the menus ask for.
struct Recorded
{
    // Grows in call order and is not cleared between steps, so each comparison covers everything
    // asked since construction.
    QStringList calls;
    bool crashToReport = false;
    bool mayQuit = true;
    Recorded()
    {
        // The commands capture this, so the recorder has to stay at one address for as long as
        // they are installed.
        QVAppCommands::Commands commands;
        commands.showPreferences = [this] { calls.append(QStringLiteral("preferences")); };
        commands.showReleaseNotes = [this] { calls.append(QStringLiteral("notes")); };
        commands.sendComment = [this] { calls.append(QStringLiteral("comment")); };
        commands.sendCrashReport = [this] { calls.append(QStringLiteral("crash")); };
        // Answers without adding to calls, so a menu that merely checks its state does not disturb
        // the recorded order.
        commands.canSendCrashReport = [this] { return crashToReport; };
        commands.applicationShouldTerminate = [this] {
            calls.append(QStringLiteral("quit?"));
            return mayQuit;
        };
        QVAppCommands::install(commands);
    }
    // Installs an empty set, so no command is left pointing at the destroyed recorder. Whatever
    // was installed before is not put back.
    ~Recorded() { QVAppCommands::install({}); }
};

// Finds the menu by object name, not by its translated title; null when the menu bar has no such
// child.
QMenu *menuNamed(QVDocument &document, const char *name)
{
    return document.mainWindow().menuBar()->findChild<QMenu *>(QString::fromLatin1(name));
}

// Looks only at the menu's own actions, not at submenus; the first match wins, and null means
// none.
QAction *item(QMenu *menu, const char *name)
{
    for (QAction *action : menu->actions())
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

} // namespace

TEST(AppServices, TheMenusCarryTheApplicationsCommands)
{
    Recorded recorded;
    // Declared after the recorder and so destroyed before it: the window goes while the commands
    // still have a live object behind them.
    OpenedWindow window(5);
    QMenu *edit = menuNamed(window.doc(), "menuEdit");
    ASSERT_TRUE(edit);
    // Preferences last in the Edit menu, with its shortcut.
    QAction *preferences = edit->actions().last();
    EXPECT_EQ(preferences->objectName(), QStringLiteral("actionPreferences"));
    EXPECT_EQ(preferences->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Goes through the keyboard, not trigger(), so the shortcut itself has to reach the command.
    QTest::keyClick(&window.doc().mainWindow(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(recorded.calls, QStringList{QStringLiteral("preferences")});

    QMenu *help = menuNamed(window.doc(), "menuHelp");
    ASSERT_TRUE(help);
    for (const char *name : {"actionReleaseNotes", "actionSendComment", "actionSendCrashReport"}) {
        QAction *action = item(help, name);
        ASSERT_TRUE(action) << name;
        // trigger() does nothing on a disabled action, and with crashToReport false the crash
        // report may be disabled.
        action->setEnabled(true);
        action->trigger();
    }
    EXPECT_EQ(recorded.calls, (QStringList{QStringLiteral("preferences"), QStringLiteral("notes"),
                                           QStringLiteral("comment"), QStringLiteral("crash")}));
}

TEST(AppServices, TheCrashReportIsOfferedForACrashNotReportedOrWithAltHeld)
{
    Recorded recorded;
    OpenedWindow window(5);
    QMenu *help = menuNamed(window.doc(), "menuHelp");
    QAction *crash = item(help, "actionSendCrashReport");
    ASSERT_TRUE(crash);
    QVFixedKeyState keys;
    // The key state is a local, so it must be uninstalled before the test returns. The loop uses
    // EXPECT rather than ASSERT, so a failing case still reaches that reset.
    QVKeyState::setCurrent(&keys);
    // Either condition is enough: no crash with Alt held gives true, no crash and no modifier
    // gives false.
    const struct
    {
        bool crashToReport;
        Qt::KeyboardModifiers modifiers;
        bool enabled;
    } cases[] = {
        {false, {}, false}, {true, {}, true}, {false, Qt::AltModifier, true}, {true, Qt::AltModifier, true}};
    for (const auto &c : cases) {
        recorded.crashToReport = c.crashToReport;
        keys.modifiers = c.modifiers;
        // Emitted by hand so the item's state is brought up to date without opening the menu.
        emit help->aboutToShow();
        EXPECT_EQ(crash->isEnabled(), c.enabled) << c.crashToReport << " " << int(c.modifiers);
    }
    QVKeyState::setCurrent(nullptr);
}

TEST(AppServices, AQuitAsksThePreferencesFirst)
{
    {
        // The inner scope ends this recorder, and with it the refusing commands, before the real
        // ones are installed below.
        Recorded recorded;
        recorded.mayQuit = false;
        OpenedWindow window(5);
        QSignalSpy cancelled(QVApplication::sharedApplication(), &QVApplication::terminateCancelled);
        QVApplication::sharedApplication()->terminate();
        EXPECT_EQ(recorded.calls, QStringList{QStringLiteral("quit?")});
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_FALSE(QVApplication::sharedApplication()->isTerminating());
        EXPECT_TRUE(window.doc().mainWindow().isVisible());
    }

    // The real preferences window, whose pane refuses to let go.
    class Refusing : public QVPreferencePane
    {
    public:
        QString paneName() const override { return QStringLiteral("Refus"); }
        // This refusal is what must stop the quit further down.
        bool shouldRelease() override { return false; }

    protected:
        QWidget *makeView() override
        {
            auto *view = new QWidget;
            view->setFixedSize(300, 100);
            return view;
        }
    };
    // It stands for the program's General pane, which comes back after.
    const QVPreferencesController::PaneFactory general =
        QVPreferencesController::paneFactory(QVPreferencesController::GeneralRank);
    QVPreferencesController::registerPaneFactory(QVPreferencesController::GeneralRank,
                                                 [] { return std::make_unique<Refusing>(); });
    QVServices::installApplicationCommands();
    QVPreferencesController::sharedController().showPreferencesWindow();
    // Shown, whatever pane was shown last (by another test, or this one run
    // before).
    ASSERT_TRUE(QVPreferencesController::sharedController().loadPreferencePaneNamed(QStringLiteral("Refus")));
    // A QPointer turns null if the window is destroyed, so the second check of it proves that the
    // refused quit kept the window.
    QPointer<QMainWindow> preferences = QVPreferencesController::sharedController().preferencesWindow();
    ASSERT_TRUE(preferences);
    // Hidden first, so that being visible afterwards can only come from the refused quit showing
    // it again.
    preferences->hide();
    QVApplication::sharedApplication()->terminate();
    EXPECT_FALSE(QVApplication::sharedApplication()->isTerminating());
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(preferences->isVisible());
    ASSERT_NE(QVPreferencesController::sharedController(false), nullptr);

    // Without the refusing pane the controller lets go and goes.
    QVPreferencesController::registerPaneFactory(QVPreferencesController::GeneralRank, general);
    delete QVPreferencesController::sharedController(false);
    QVPreferencesController::sharedController().showPreferencesWindow();
    // Asked directly instead of through terminate(), so the test program's own quit is not
    // started.
    EXPECT_TRUE(QVAppCommands::applicationShouldTerminate());
    EXPECT_EQ(QVPreferencesController::sharedController(false), nullptr);
    QVAppCommands::install({});
    // Forgets the pane shown last, so later tests do not start from this one's choice.
    QVUserDefaults::removeObjectForKey(QVPreferencesController::lastPaneKey());
}
