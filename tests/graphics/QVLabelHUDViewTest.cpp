// The floating slider panels: where they stand (one pure function), how
// they follow the canvas's scrolls and the graphic's changes, how they hide
// with the window and come back, and what their sliders change.
#include "GraphicsTestSupport.h"

#include "controls/QVHUDView.h"
#include "graphics/QVLabelHUDView.h"
#include "graphics/QVLabelImageHUDView.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelPolygonHUDView.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelRectangleRoundedHUDView.h"
#include "graphics/QVLabelStar.h"
#include "graphics/QVLabelStarHUDView.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace GraphicsTest;

TEST(QVLabelHUDView, PlacementUnderTheGraphic)
{
    const struct
    {
        QRectF bounds;
        qreal scale;
        QRectF frame;
    } cases[] = {
        // 100 wide at 100%: 150 wide, its left edge 26 points left of the graphic's.
        {{40, 20, 100, 50}, 100, {14, 72, 150, 30}},
        // 300 wide: as wide, one point left.
        {{40, 20, 300, 50}, 100, {39, 72, 300, 30}},
        // At 200%: 4 points under, twice as wide (at least 150).
        {{40, 20, 100, 50}, 200, {79, 144, 200, 30}},
        {{40, 20, 50, 50}, 200, {54, 144, 150, 30}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVLabelHUDView::panelFrame(c.bounds, c.scale), c.frame)
            << c.bounds.width() << " at " << c.scale;
}

TEST(QVLabelHUDView, PanelsFollowTheCanvasAndTheWindow)
{
    CanvasOnDocument on(2);
    QMainWindow window;
    auto *scroll = new QScrollArea(&window);
    window.setCentralWidget(scroll);
    on.canvas->setParent(nullptr);
    on.canvas->resize(1000, 1000);
    scroll->setWidget(on.canvas.release());
    auto *canvas = static_cast<TestCanvas *>(scroll->widget());
    window.resize(500, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto polygon = canvas->add(std::make_shared<QVLabelPolygon>());
    polygon->setBounds(QRectF(40, 20, 100, 50));
    polygon->showHUDView(canvas);
    QVLabelPolygonHUDView *hud = polygon->hudView();
    ASSERT_TRUE(hud);
    QV_Panel *panel = hud->window();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parentWidget(), &window);
    EXPECT_TRUE(panel->isVisible());
    const QPoint origin = canvas->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(panel->contentFrame(), QRect(origin + QPoint(14, 72), QSize(150, 30)));
    // The content: black at 70%, rounded by 5.
    EXPECT_EQ(hud->contentView()->color().alpha(), int(0.7 * 255));
    EXPECT_EQ(hud->contentView()->drawMode(), QVHUDView::RoundedFill);
    EXPECT_EQ(hud->contentView()->borderSize(), 5);

    // Scrolling the canvas moves the panel with the graphic.
    scroll->verticalScrollBar()->setValue(30);
    EXPECT_EQ(panel->contentFrame().top(), canvas->mapTo(&window, QPoint(0, 72)).y());
    EXPECT_EQ(panel->contentFrame().top(), origin.y() + 72 - 30);
    // Changing the graphic's bounds moves it too.
    polygon->changeBounds(QRectF(40, 100, 100, 50), true);
    EXPECT_EQ(panel->contentFrame().top(), canvas->mapTo(&window, QPoint(0, 152)).y());

    // The window going inactive hides it; active again, it comes back after
    // a zero delay.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(hud->isHiddenOnResign());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 1000));

    // The slider sets the sides and the field shows them; a drag is one step.
    QSlider *slider = hud->slider();
    EXPECT_EQ(slider->minimum(), 3);
    EXPECT_EQ(slider->maximum(), 11);
    EXPECT_EQ(slider->value(), 5);
    on.endEvent();
    on.undo().removeAllActions();
    emit slider->sliderPressed();
    for (int sides = 6; sides <= 9; ++sides)
        slider->setValue(sides);
    emit slider->sliderReleased();
    EXPECT_EQ(polygon->sides(), 9u);
    EXPECT_EQ(hud->numberField()->text(), QStringLiteral("9"));
    EXPECT_TRUE(canvas->mDirty);
    on.endEvent();
    on.undo().undo();
    EXPECT_EQ(polygon->sides(), 5u);
    EXPECT_FALSE(on.undo().canUndo());
    // A click on the slider's track is a step of its own.
    slider->setValue(4);
    EXPECT_EQ(polygon->sides(), 4u);

    // Hiding drops the controller and the panel.
    QPointer<QV_Panel> gone(panel);
    polygon->hideHUDView();
    EXPECT_FALSE(gone);
}

TEST(QVLabelHUDView, TheRadiusPanelFollowsTheKnob)
{
    CanvasOnDocument on(2);
    on.canvas->show();
    auto rounded = on.canvas->add(std::make_shared<QVLabelRectangleRounded>());
    rounded->setBounds(QRectF(10, 10, 100, 40));
    rounded->showHUDView(on.canvas.get());
    ASSERT_TRUE(rounded->hudView());
    QSlider *slider = rounded->hudView()->slider();
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->value(), 5);
    // A smaller height lowers the slider's maximum and the radius.
    QPointF to(110, 18);
    rounded->resizeByMovingKnobToPointInEventInOriginalBounds(8, to, {}, rounded->bounds());
    EXPECT_EQ(slider->maximum(), 4);
    EXPECT_EQ(slider->value(), 4);
    EXPECT_EQ(rounded->hudView()->numberField()->text(), QStringLiteral("4"));

    // The star's panel comes from its own class.
    auto star = on.canvas->add(std::make_shared<QVLabelStar>());
    star->showHUDView(on.canvas.get());
    ASSERT_TRUE(star->hudView());
    EXPECT_EQ(star->hudView()->window()->objectName(), QStringLiteral("QVLabelStarHUDView"));
    star->hudView()->slider()->setValue(8);
    EXPECT_EQ(star->sides(), 8u);
}

// A move undone: the polygon's panel follows its shape back at once, the
// star's stays where the move left it until the canvas scrolls.
TEST(QVLabelHUDView, AStarsPanelWaitsWhereAPolygonsFollowsAnUndoneMove)
{
    CanvasOnDocument on(2);
    on.canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(on.canvas.get()));
    auto polygon = on.canvas->add(std::make_shared<QVLabelPolygon>());
    polygon->setBounds(QRectF(40, 20, 100, 50));
    auto star = on.canvas->add(std::make_shared<QVLabelStar>());
    star->setBounds(QRectF(200, 20, 100, 50));
    polygon->showHUDView(on.canvas.get());
    star->showHUDView(on.canvas.get());
    ASSERT_TRUE(polygon->hudView() && star->hudView());
    QV_Panel *polygonPanel = polygon->hudView()->window();
    QV_Panel *starPanel = star->hudView()->window();
    const int polygonTop = polygonPanel->contentFrame().top(), starTop = starPanel->contentFrame().top();
    on.endEvent();
    on.undo().removeAllActions();
    polygon->moveBy(QPointF(0, 30));
    star->moveBy(QPointF(0, 30));
    on.endEvent();
    EXPECT_EQ(polygonPanel->contentFrame().top(), polygonTop + 30);
    EXPECT_EQ(starPanel->contentFrame().top(), starTop + 30);
    on.undo().undo();
    EXPECT_EQ(polygon->bounds(), QRectF(40, 20, 100, 50));
    EXPECT_EQ(star->bounds(), QRectF(200, 20, 100, 50));
    EXPECT_EQ(polygonPanel->contentFrame().top(), polygonTop);
    EXPECT_EQ(starPanel->contentFrame().top(), starTop + 30);
}
