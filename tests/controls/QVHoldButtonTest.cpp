/*
 * Drives the hold buttons with simulated mouse and key events on a manual clock, so a long hold
 * takes no real waiting. The fixture puts an action menu button and a decor button in one active
 * window; the tests of the action button and the popup icon add their own. On the two fixture
 * buttons a press starts the ticks, a tick past the hold time opens the menu, and a release before
 * that sends the action. The results are read from signal spies, the pressed look and the menu's
 * visibility.
 */
#include "controls/QVActionButton.h"
#include "controls/QVActionMenuButton.h"
#include "controls/QVDecorButton.h"
#include "controls/QVPopupIcon.h"

#include "values/gui/QVTimers.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with one button of each kind, on a clock that moves by hand.
class QVHoldButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 200);
        // The window owns this menu, not the button it is given to, so another button can be
        // handed the same one. The decor button is different: it brings a menu of its own.
        menu = new QMenu(&window);
        menu->addAction(QStringLiteral("Premier"));
        actionMenu = new QVActionMenuButton(QStringLiteral("Action"), &window);
        actionMenu->setGeometry(10, 10, 100, 30);
        actionMenu->setMenu(menu);
        decor = new QVDecorButton(QStringLiteral("Décor"), &window);
        decor->setGeometry(10, 50, 150, 24);
        decor->menu()->addAction(QStringLiteral("Bleu"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Key focus is only given inside an active window, and the keyboard tests depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // An open popup takes the mouse and keyboard input, so a menu left up by a failed check is
    // closed here. The search is recursive and also finds menus that belong to the buttons.
    void TearDown() override
    {
        for (QMenu *open : window.findChildren<QMenu *>())
            open->close();
    }

    // Declared before the window, so it is built first and destroyed last: the buttons, being the
    // window's children, live entirely within the clock's lifetime.
    QVManualTimerFactory clock;
    QWidget window;
    QMenu *menu = nullptr;
    QVActionMenuButton *actionMenu = nullptr;
    QVDecorButton *decor = nullptr;
    // The middle of the 100 x 30 action menu button, in that button's own coordinates.
    const QPoint inside{50, 15};
};

TEST_F(QVHoldButtonTest, AShortClickSendsTheActionOnceAndShowsNoMenu)
{
    QSignalSpy clicked(actionMenu, &QAbstractButton::clicked);
    QTest::mousePress(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(actionMenu->isDown());
    // One millisecond short of the 400 at which the menu would open.
    clock.advance(399);
    QTest::mouseRelease(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(actionMenu->isDown());
    // The release must have stopped the ticks, or the menu would still come up long after the
    // click.
    clock.advance(2000);
    EXPECT_FALSE(menu->isVisible());
}

// The owner refills the menu before a click's action as before the menu
// (the label editor's first column, say, is the click's).
TEST_F(QVHoldButtonTest, TheActionMenuButtonTellsItsOwnerBeforeAClicksActionToo)
{
    QStringList order;
    QObject::connect(actionMenu, &QVHoldButton::willShowMenu, [&] { order << QStringLiteral("menu"); });
    QObject::connect(actionMenu, &QAbstractButton::clicked, [&] { order << QStringLiteral("action"); });
    QTest::mouseClick(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(order, (QStringList{QStringLiteral("menu"), QStringLiteral("action")}));
    EXPECT_FALSE(menu->isVisible());
    // A hold tells it once.
    order.clear();
    QTest::mousePress(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    // The clock has to move while the button is held; without this the press would be just another
    // click.
    clock.advance(QVActionMenuButton::kHoldTime);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(order, QStringList{QStringLiteral("menu")});
    menu->close();
    // Completes the simulated press, so the decor button's click starts with no mouse button down.
    QTest::mouseRelease(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    // The decor button's click tells nothing.
    int decorAsked = 0;
    QObject::connect(decor, &QVHoldButton::willShowMenu, [&] { ++decorAsked; });
    QTest::mouseClick(decor, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
    EXPECT_EQ(decorAsked, 0);
}

TEST_F(QVHoldButtonTest, HoldingShowsTheMenuAtTheFirstTickAfterTheHoldTimeAndSendsNoAction)
{
    QSignalSpy clicked(actionMenu, &QAbstractButton::clicked);
    QStringList order;
    QObject::connect(actionMenu, &QVHoldButton::willShowMenu, [&](QMenu *shown) {
        // The look is recorded inside the handler, because it is the state at the moment of the
        // signal that counts and not the one after the menu is up.
        order << (actionMenu->isDown() ? QStringLiteral("down") : QStringLiteral("up"));
        shown->addAction(QStringLiteral("ajouté")); // refilled just in time
    });
    QTest::mousePress(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    clock.advance(399);
    EXPECT_FALSE(menu->isVisible());
    clock.advance(1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(order, QStringList{QStringLiteral("up")}); // the pressed look is reset first
    // "Premier" from the fixture and "ajouté" from the handler: the signal passed the very menu
    // that was then shown.
    EXPECT_EQ(menu->actions().size(), 2);
    // The menu opens below the button's bottom-left corner.
    EXPECT_LE(std::abs(menu->pos().x() - actionMenu->mapToGlobal(QPoint(0, 0)).x()), 1);
    EXPECT_GE(menu->pos().y(), actionMenu->mapToGlobal(QPoint(0, actionMenu->height())).y());
    menu->close();
    QTest::mouseRelease(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    // The release after a hold belongs to the menu, so it must not count as a click.
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(QVHoldButtonTest, ReleasingOutsideDoesNothingAndComingBackInCountsFromThePress)
{
    QSignalSpy clicked(actionMenu, &QAbstractButton::clicked);
    QTest::mousePress(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    // (200, 100) lies outside the 100 x 30 button, so the pressed look goes while the mouse button
    // is still down.
    QTest::mouseMove(actionMenu, QPoint(200, 100));
    EXPECT_FALSE(actionMenu->isDown());
    // Far longer than the hold time, yet nothing opens while the pointer is outside.
    clock.advance(1000);
    EXPECT_FALSE(menu->isVisible());
    QTest::mouseRelease(actionMenu, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    EXPECT_EQ(clicked.count(), 0);

    // Out at 100 ms, back in at 300 ms: the ticks start again from there,
    // the hold time still counts from the press.
    QTest::mousePress(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    clock.advance(100);
    QTest::mouseMove(actionMenu, QPoint(200, 100));
    clock.advance(200);
    QTest::mouseMove(actionMenu, inside);
    EXPECT_TRUE(actionMenu->isDown());
    // This makes 100 + 200 + 399 = 699 ms since the press. The hold time is over, but the first
    // tick after the return comes only at 300 + 400 = 700.
    clock.advance(399);
    EXPECT_FALSE(menu->isVisible());
    clock.advance(1);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    QTest::mouseRelease(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);

    // Out and back in before the hold: the click counts.
    QTest::mousePress(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseMove(actionMenu, QPoint(200, 100));
    QTest::mouseMove(actionMenu, inside);
    QTest::mouseRelease(actionMenu, Qt::LeftButton, Qt::NoModifier, inside);
    // The spy has counted since the top of the test. Of the three presses, one was released
    // outside and one opened the menu, so only the last is a click.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(QVHoldButtonTest, TheDecorButtonsMenuOpensWhereThePointerIsAtTheFirstTick)
{
    QSignalSpy clicked(decor, &QAbstractButton::clicked);
    const QPoint at(30, 12);
    QTest::mousePress(decor, Qt::LeftButton, Qt::NoModifier, at);
    clock.advance(QVDecorButton::kHoldTime);
    EXPECT_FALSE(decor->menu()->isVisible()); // no tick yet
    // The decor button's hold time is shorter than the tick period, and the time held is only
    // looked at on a tick. The menu therefore waits for the first full period, and this advances
    // by what is left of it.
    clock.advance(QVHoldButton::kPeriodicDelay - QVDecorButton::kHoldTime);
    ASSERT_TRUE(decor->menu()->isVisible());
    EXPECT_LE((decor->menu()->pos() - decor->mapToGlobal(at)).manhattanLength(), 2);
    decor->menu()->close();
    QTest::mouseRelease(decor, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(QVHoldButtonTest, TheKeyboardOfTheMenuButtons)
{
    for (QVHoldButton *button :
         {static_cast<QVHoldButton *>(actionMenu), static_cast<QVHoldButton *>(decor)}) {
        // A new spy for each button, so both counts start from zero.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_FALSE(button->isDown());
        EXPECT_FALSE(button->menu()->isVisible());

        QTest::keyClick(button, Qt::Key_Shift); // a modifier alone
        EXPECT_FALSE(button->menu()->isVisible());
        // An ordinary letter opens the menu at once, with no hold, and leaves the click count
        // where the space bar put it.
        QTest::keyClick(button, Qt::Key_A);
        EXPECT_TRUE(button->menu()->isVisible());
        button->menu()->close();
        EXPECT_EQ(clicked.count(), 1);
    }
    actionMenu->setFocus();
    // Tab has to keep moving the focus instead of opening the menu as other keys do. The decor
    // button is next because it was created after this one.
    QTest::keyClick(actionMenu, Qt::Key_Tab);
    EXPECT_TRUE(decor->hasFocus());

    QSignalSpy clicked(actionMenu, &QAbstractButton::clicked);
    // Turns Return from a key that could open the menu into one that sends the action.
    actionMenu->setSendActionOnEnter(true);
    QTest::keyClick(actionMenu, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(QVHoldButtonTest, TheActionButtonIsOnlyAMenu)
{
    auto *button = new QVActionButton(&window);
    button->setGeometry(200, 10, 40, 30);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    button->show();
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(menu->isVisible());

    // The fixture's action menu button still holds this menu as well; it is the same object, so
    // its visibility can be read through the one pointer.
    button->setMenu(menu);
    EXPECT_TRUE(button->isEnabled());
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(menu->isVisible()); // at once
    EXPECT_TRUE(button->isDown());  // while the menu is up
    menu->close();
    // No release has been sent: closing the menu alone brings the button back up.
    EXPECT_FALSE(button->isDown());

    button->setFocus();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(button, key);
        EXPECT_TRUE(menu->isVisible()) << key;
        menu->close();
    }
    // Unlike the hold buttons, this one ignores letters.
    QTest::keyClick(button, Qt::Key_B);
    EXPECT_FALSE(menu->isVisible());

    // Resetting works only with the menu the button holds. A different one is ignored, and giving
    // up the right one disables the button again.
    QMenu other;
    button->resetMenu(&other);
    EXPECT_EQ(button->menu(), menu);
    button->resetMenu(menu);
    EXPECT_FALSE(button->menu());
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(QVHoldButtonTest, APopupIconWithoutActionPullsItsMenuDownAtOnce)
{
    auto *icon = new QVPopupIcon(&window);
    icon->setGeometry(250, 50, 32, 32);
    icon->show();
    icon->popupMenu()->addAction(QStringLiteral("Tâche"));
    QSignalSpy shown(icon, &QVHoldButton::willShowMenu);
    QSignalSpy dismissed(icon, &QVHoldButton::willDismissMenu);
    // Nothing is connected to clicked in this test, whereas the next one attaches a spy to it. The
    // clock is not advanced either, so the menu must come with the press itself.
    QTest::mousePress(icon, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    EXPECT_TRUE(icon->popupMenu()->isVisible());
    EXPECT_EQ(shown.count(), 1);
    icon->popupMenu()->close();
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(icon->isDown());
}

TEST_F(QVHoldButtonTest, APopupIconWhoseMenuWasNeverMadeOnlySendsItsAction)
{
    auto *icon = new QVPopupIcon(&window);
    icon->setGeometry(250, 50, 32, 32);
    icon->show();
    QSignalSpy clicked(icon, &QAbstractButton::clicked);
    QTest::mousePress(icon, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    clock.advance(3000);
    // Pressing must not create the menu as a side effect. It is made by the first call to
    // popupMenu(), further down.
    EXPECT_FALSE(icon->hasPopupMenu());
    QTest::mouseRelease(icon, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    EXPECT_EQ(clicked.count(), 1);

    icon->popupMenu()->addAction(QStringLiteral("Affichage"));
    QTest::mousePress(icon, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    clock.advance(QVPopupIcon::kHoldTime);
    EXPECT_TRUE(icon->popupMenu()->isVisible());
    // The action menu button does the opposite and goes up before its menu shows.
    EXPECT_TRUE(icon->isDown()); // the pressed look stays while the menu is up
    icon->popupMenu()->close();
    QTest::mouseRelease(icon, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    // Still the one click from before the menu existed; the held press added none.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(QVHoldButtonTest, APopupIconDrawsItsPictureSquareAtItsHeight)
{
    // A 64 x 32 picture: a red square then a blue one. Only the red square shows, at 24 x 24.
    QImage source(64, 32, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::blue);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            source.setPixelColor(x, y, Qt::red);
    struct Case
    {
        int width;
        QRect arrow; // where the menu's triangle is drawn
    } cases[] = {{24, QRect(18, 20, 6, 4)}, {40, QRect(32, 19, 8, 5)}};
    // Both arrow rectangles end in the bottom right corner of the icon: 18 + 6 = 24 and 32 + 8 =
    // 40 across, 20 + 4 = 24 and 19 + 5 = 24 down.
    for (const Case &c : cases) {
        QVPopupIcon icon;
        icon.resize(c.width, 24);
        icon.setImage(QPixmap::fromImage(source));
        QImage drawn(icon.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        icon.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        // At a width of 40 the picture is centred at (40 - 24) / 2 = 8 and covers columns 8 to 31,
        // so column 7 stays white. At 24 it fills the icon and there is no margin to check.
        const int left = (c.width - 24) / 2;
        EXPECT_EQ(drawn.pixelColor(left + 1, 1), QColor(Qt::red)) << c.width;
        EXPECT_EQ(drawn.pixelColor(left + 22, 1), QColor(Qt::red)) << c.width;
        if (left > 0) {
            EXPECT_EQ(drawn.pixelColor(left - 1, 1), QColor(Qt::white)) << c.width;
        }
        // No menu yet: no triangle.
        EXPECT_NE(drawn.pixelColor(c.arrow.center().x(), c.arrow.top() + 1), QColor(Qt::black)) << c.width;

        // Called only for its effect: once the menu exists, the triangle is drawn.
        icon.popupMenu();
        // Wipes the first drawing, so that what is read next comes from the second one alone.
        drawn.fill(Qt::white);
        icon.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(drawn.pixelColor(c.arrow.center().x(), c.arrow.top() + 1), QColor(Qt::black)) << c.width;
    }
}

// The menu goes first: the button lets go of it, even of the events the
// menu sends from its destructor, and stays usable.
TEST_F(QVHoldButtonTest, AMenuDestroyedBeforeItsButtonIsLetGo)
{
    ASSERT_EQ(actionMenu->menu(), menu);
    menu->addAction(QStringLiteral("Second"));
    // Deleting a child also takes it out of its parent's list, so the window will not delete it a
    // second time.
    delete menu;
    menu = nullptr;
    EXPECT_EQ(actionMenu->menu(), nullptr);
    // Paints at once, which would reach into the deleted menu if the button had kept its pointer.
    actionMenu->repaint();
}

} // namespace
