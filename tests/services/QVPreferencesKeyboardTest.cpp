// The preferences window from the keyboard, on the real window with its
// panes: in each pane, Tab goes from the pane bar through the pane's
// controls and back to the bar; the bar's arrow keys, Ctrl+PgDn and
// Ctrl+PgUp, Ctrl+Tab and Ctrl+Shift+Tab change panes, the ends joined.
#include "services/QVInternetUpdate.h"
#include "services/QVPreferencePane.h"
#include "services/QVPreferencesController.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

struct PreferencesKeys : ::testing::Test
{
    QTemporaryDir settings;
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVPreferencesController> controller;

    void SetUp() override
    {
        QVUserDefaults::setStorageLocation(settings.filePath(QStringLiteral("settings.ini")));
        QVUserDefaults::registerDefaults({{QLatin1String(QVInternetUpdate::kFeedUrlKey), QString()}});
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        controller = std::make_unique<QVPreferencesController>();
        controller->setSheetPresenter(&presenter);
        controller->showPreferencesWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->preferencesWindow()));
        QApplication::setActiveWindow(controller->preferencesWindow());
    }
    void TearDown() override
    {
        controller.reset();
        QVBundle::mainBundle().setLanguageFolder(QString());
        // The settings file goes with its folder: later tests use the run's own.
        QVUserDefaults::setStorageLocation(QString());
    }
    QString current() const { return controller->currentPreferencePane()->paneName(); }
    // The bar's button of the pane shown.
    QWidget *barButton() const
    {
        return controller->toolbar()->widgetForAction(controller->toolbarItemNamed(current()));
    }
};

TEST_F(PreferencesKeys, TabGoesFromThePaneBarThroughEveryPaneAndBack)
{
    const QStringList panes = controller->panesOrder();
    ASSERT_GE(panes.size(), 7);
    for (const QString &name : panes) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(controller->loadPreferencePaneNamed(name));
        QWidget *bar = barButton();
        ASSERT_NE(bar, nullptr);
        bar->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), bar);
        // Tab through the pane's controls, each met once, back to the bar.
        QList<QWidget *> met;
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (focus == bar)
                break;
            EXPECT_FALSE(met.contains(focus)) << focus->metaObject()->className();
            // The pane's controls, and the window's help button beside the bar.
            const bool help = focus->objectName() == QLatin1String("QV_Help_Button");
            EXPECT_TRUE(help || controller->currentPreferencePane()->paneView()->isAncestorOf(focus))
                << focus->metaObject()->className();
            met.append(focus);
        }
        EXPECT_EQ(QApplication::focusWidget(), bar);
        EXPECT_FALSE(met.isEmpty());
        // Shift+Tab from the bar: the pane's last control.
        if (!met.isEmpty()) {
            QTest::keyClick(bar, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), met.last());
        }
    }
}

TEST_F(PreferencesKeys, TheUsualKeysChangePanes)
{
    const QStringList panes = controller->panesOrder();
    ASSERT_TRUE(controller->loadPreferencePaneNamed(panes.first()));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(current(), panes.at(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(current(), panes.first());
    // Back from the first: the last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(current(), panes.last());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(current(), panes.first());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(current(), panes.last());
    // On the bar, the arrows go from pane to pane and keep the keyboard
    // there.
    ASSERT_TRUE(controller->loadPreferencePaneNamed(panes.at(2)));
    barButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(barButton(), Qt::Key_Right);
    EXPECT_EQ(current(), panes.at(3));
    EXPECT_EQ(QApplication::focusWidget(), barButton());
    QTest::keyClick(barButton(), Qt::Key_Left);
    QTest::keyClick(barButton(), Qt::Key_Left);
    EXPECT_EQ(current(), panes.at(1));
    EXPECT_EQ(QApplication::focusWidget(), barButton());
    EXPECT_TRUE(controller->toolbarItemNamed(panes.at(1))->isChecked());
}

} // namespace
