/*
 * Checks a panel that floats over a rectangle of another widget: where it lands, how it keeps up
 * with moves, layouts and scrolling, when it shows, and what becomes of wheel turns and clicks on
 * it. The fixture shows a real window with a label above a cell, so a taller label pushes the cell
 * down. A panel is given its content, then the rectangle to follow, and is ordered front last.
 * Expected places are mapped from the followed widget into the window, because the panel becomes
 * the window's child and its frames use the window's coordinates.
 */
#include "controls/QV_Panel.h"

#include "controls/QVHUDView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A wheel turn at a point of a widget, delivered as the window system would.
void turnWheel(QWidget *widget, QPoint at, int delta = -120)
{
    // Goes through global coordinates to find what really lies on top at that point, which need
    // not be `widget` itself. `childAt()` gives null where only the bare window lies, hence the
    // fallback.
    const QPoint global = widget->mapToGlobal(at);
    QWidget *target = widget->window()->childAt(widget->window()->mapFromGlobal(global));
    if (!target)
        target = widget->window();
    // A delta of -120 is one notch towards the user, so a view that takes it scrolls down and its
    // bar's value rises.
    QWheelEvent event(target->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Qt offers an unaccepted wheel event to the parent widgets in turn, so a child that ignores
    // the turn does not end its journey.
    QApplication::sendEvent(target, &event);
}

class QV_PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        auto *layout = new QVBoxLayout(&window);
        top = new QLabel(QStringLiteral("haut"), &window);
        top->setFixedHeight(50);
        cell = new QWidget(&window);
        layout->addWidget(top);
        layout->addWidget(cell);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QV_Panel *panelOver(QWidget *widget, const QRect &rect)
    {
        // Created without a parent. Once it follows a widget it is a child of that widget's
        // window, which then deletes it.
        auto *panel = new QV_Panel;
        auto *hud = new QVHUDView;
        hud->setDrawModeInBorderSize(QVHUDView::Frame, 3);
        panel->setContentView(hud);
        panel->followRect(widget, rect);
        panel->orderFront();
        return panel;
    }

    QWidget window;
    QLabel *top = nullptr;
    QWidget *cell = nullptr;
};

TEST_F(QV_PanelTest, APanelFloatsOverTheFollowedRectangleInItsWindow)
{
    QV_Panel *panel = panelOver(cell, QRect(10, 20, 100, 30));
    EXPECT_EQ(panel->parentWidget(), &window);
    EXPECT_TRUE(panel->isVisible());
    // Only the corner is mapped; the size carries over. Without a shadow, the content frame and
    // the panel's geometry are the same rectangle.
    const QRect expected(cell->mapTo(&window, QPoint(10, 20)), QSize(100, 30));
    EXPECT_EQ(panel->contentFrame(), expected);
    EXPECT_EQ(panel->geometry(), expected);
    EXPECT_EQ(panel->contentView()->geometry(), QRect(0, 0, 100, 30));
    // Above the window's other children.
    EXPECT_EQ(window.childAt(expected.center()), panel->contentView());
}

TEST_F(QV_PanelTest, ItFollowsWhenTheWidgetOrAnAncestorMovesOrResizes)
{
    QV_Panel *panel = panelOver(cell, QRect(10, 20, 100, 30));
    QList<QRect> frames;
    // Connected after the first placement, so the list holds only frames caused by the later
    // moves.
    QObject::connect(panel, &QV_Panel::contentFrameChanged, [&](const QRect &r) { frames << r; });

    top->setFixedHeight(120); // the layout moves the cell down
    // The layout reacts to the new height through a posted event; until that is handled the cell
    // has not moved.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->contentFrame().topLeft(), cell->mapTo(&window, QPoint(10, 20)));
    EXPECT_FALSE(frames.isEmpty());

    window.resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->contentFrame().topLeft(), cell->mapTo(&window, QPoint(10, 20)));
}

TEST_F(QV_PanelTest, ItFollowsAScrolledContentAndAScrollAreaThatPaintsItself)
{
    auto *area = new QScrollArea(cell);
    area->setGeometry(0, 0, 300, 200);
    auto *content = new QWidget;
    content->resize(300, 2000);
    area->setWidget(content);
    area->show();
    QCoreApplication::processEvents();
    QV_Panel *panel = panelOver(content, QRect(5, 100, 80, 20));
    // Scrolling moves the content widget itself: at 60, the rectangle at y 100 stands 40 below the
    // viewport's top.
    area->verticalScrollBar()->setValue(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->contentFrame().topLeft(), content->mapTo(&window, QPoint(5, 100)));

    // A view that scrolls by painting: the rectangle comes from it at every move.
    auto *grid = new QAbstractScrollArea(cell);
    grid->setGeometry(0, 0, 300, 200);
    // There is no content to derive a range from, so it is set by hand; otherwise the bar could
    // not leave 0.
    grid->verticalScrollBar()->setRange(0, 1000);
    grid->show();
    QCoreApplication::processEvents();
    auto *editor = new QV_Panel;
    // Scrolling moves no widget here, so a fixed rectangle would stay where it was. The function
    // is asked again instead: at value 150 it gives y = 200 - 150 = 50.
    editor->followRect(grid->viewport(),
                       [grid] { return QRect(0, 200 - grid->verticalScrollBar()->value(), 50, 18); });
    editor->orderFront();
    // No events are processed before the check: the panel has to move within the scroll itself.
    grid->verticalScrollBar()->setValue(150);
    EXPECT_EQ(editor->contentFrame().topLeft(), grid->viewport()->mapTo(&window, QPoint(0, 50)));
}

TEST_F(QV_PanelTest, ItHidesWithTheFollowedWidgetAndOnlyWhenOrderedFront)
{
    auto *panel = new QV_Panel;
    panel->followRect(cell, QRect(0, 0, 10, 10));
    EXPECT_FALSE(panel->isVisible());
    panel->orderFront();
    EXPECT_TRUE(panel->isVisible());
    // Hiding the cell hides the panel but does not order it out, so it returns with the cell
    // without another `orderFront()`.
    cell->hide();
    EXPECT_FALSE(panel->isVisible());
    cell->show();
    EXPECT_TRUE(panel->isVisible());
    // After `orderOut()` the cell's return must not bring the panel back.
    panel->orderOut();
    cell->hide();
    cell->show();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isOrderedFront());
}

TEST_F(QV_PanelTest, TheWheelScrollsTheViewUnderThePointerInThePanelAndNeverWhatLiesBelow)
{
    auto *below = new QListWidget(cell);
    below->setGeometry(0, 0, 300, 200);
    for (int i = 0; i < 200; ++i)
        below->addItem(QString::number(i));
    below->show();
    auto *panel = new QV_Panel;
    auto *content = new QWidget;
    auto *list = new QListWidget(content);
    // List and label together fill the panel's 100 by 80, one above the other, so each turn below
    // hits the one it is meant for.
    list->setGeometry(0, 0, 100, 60);
    for (int i = 0; i < 100; ++i)
        list->addItem(QString::number(i));
    auto *label = new QLabel(QStringLiteral("titre"), content);
    label->setGeometry(0, 60, 100, 20);
    panel->setContentView(content);
    panel->followRect(below, QRect(10, 10, 100, 80));
    panel->orderFront();
    QCoreApplication::processEvents();
    // The wheel has to go by the pointer, not the focus; with a focused list the next check would
    // not show that.
    ASSERT_FALSE(list->hasFocus());

    turnWheel(list->viewport(), QPoint(50, 30));
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(below->verticalScrollBar()->value(), 0);

    // A label has no use for the wheel. The turn must be lost rather than passed on to the list
    // behind the panel.
    turnWheel(label, QPoint(50, 10));
    EXPECT_EQ(below->verticalScrollBar()->value(), 0);

    // Also shows that the list below can scroll at all, which gives the zeros above their meaning.
    turnWheel(below->viewport(), QPoint(250, 150)); // beside the panel: the list below scrolls
    EXPECT_GT(below->verticalScrollBar()->value(), 0);
}

TEST_F(QV_PanelTest, AlphaAndShadow)
{
    QV_Panel *panel = panelOver(cell, QRect(40, 40, 100, 30));
    const QRect content = panel->contentFrame();
    panel->setAlphaValue(0.4);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(panel->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.4);
    // Full opacity removes the effect rather than setting it to 1, so `effect` must not be used
    // from here on.
    panel->setAlphaValue(1);
    EXPECT_FALSE(panel->graphicsEffect());

    // The shadow grows outwards: the panel gains `m` on each side and its content moves in by `m`,
    // which leaves the content where it was in the window.
    panel->setHasShadow(true);
    EXPECT_EQ(panel->contentFrame(), content);
    const int m = QV_Panel::kShadowMargin;
    EXPECT_EQ(panel->geometry(), content.adjusted(-m, -m, m, m));
    EXPECT_EQ(panel->contentView()->geometry(), QRect(m, m, 100, 30));
}

TEST_F(QV_PanelTest, AClickOnTheShadowReachesWhatLiesUnderIt)
{
    auto *button = new QPushButton(QStringLiteral("dessous"), cell);
    button->setGeometry(0, 0, 200, 100);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QV_Panel *panel = panelOver(button, QRect(20, 20, 100, 40));
    panel->setHasShadow(true);
    QCoreApplication::processEvents();
    // In the button this point is 20 - margin + 2 both ways, so the margin must be more than 2 and
    // at most 22 for it to lie on the shadow and over the button.
    const QPoint onShadow(2, 2); // in the panel, outside its content
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, onShadow);
    EXPECT_EQ(clicks, 1);
    // This point is over the button as well, but on the content, which keeps the click: the count
    // stays at 1.
    QTest::mouseClick(panel->contentView(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    EXPECT_EQ(clicks, 1);
}

} // namespace
