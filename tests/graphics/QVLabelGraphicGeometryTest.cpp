// The geometry canvases ask of graphics: knobs under a point (turned too),
// hits, flips, proportions, drawing out with the grid, the line's angle and
// hits, the text's least size, the rounded rectangle's radius knob.
#include "GraphicsTestSupport.h"

#include "graphics/QVGraphicGeometry.h"
#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelText.h"

#include <cmath>

using namespace GraphicsTest;

namespace {

// A rectangle that counts the flips a resize tells it of.
class FlipCounting : public QVLabelRectangle
{
public:
    void flipHorizontally() override { ++horizontal; }
    void flipVertically() override { ++vertical; }
    int horizontal = 0;
    int vertical = 0;
};

QPointF turned(const QVLabelGraphic &graphic, QPointF p)
{
    return graphic.affineTransform().map(p);
}

QVGraphicMouseEvent mouse(QVGraphicMouseEvent::Phase phase, QPointF at, Qt::KeyboardModifiers modifiers = {})
{
    return {phase, at, modifiers};
}

} // namespace

TEST(QVLabelGraphicGeometry, KnobsUnderPoints)
{
    QVLabelRectangle rectangle;
    rectangle.setBounds(QRectF(10, 10, 100, 50));
    const struct
    {
        QPointF at;
        quint32 knob;
    } cases[] = {{{110, 60}, 8}, {{112, 62}, 8}, {{114, 60}, 0}, {{10, 10}, 1}, {{60, 10}, 2},
                 {{110, 10}, 3}, {{10, 35}, 4},  {{110, 35}, 5}, {{10, 60}, 6}, {{60, 60}, 7},
                 {{60, 35}, 0},  {{7, 7}, 1},    {{6.9, 10}, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(rectangle.knobUnderPoint(c.at), c.knob) << c.at.x() << ", " << c.at.y();

    // Turned, the knobs turn; between 24.5 and 45 degrees the top-left one
    // reads as the top-middle one.
    const struct
    {
        float rotation;
        quint32 knob;
    } turns[] = {{20, 1}, {24.5f, 2}, {30, 2}, {44.9f, 2}, {45, 1}, {-30, 1}};
    for (const auto &t : turns) {
        rectangle.setRotation(t.rotation);
        const QPointF at = turned(rectangle, QPointF(10, 10));
        EXPECT_EQ(rectangle.knobUnderPoint(at), t.knob) << t.rotation;
        EXPECT_EQ(rectangle.knobUnderPoint(turned(rectangle, QPointF(110, 60))), 8u) << t.rotation;
        EXPECT_EQ(rectangle.knobUnderPoint(QPointF(110, 60)) == 8u, t.rotation == 0) << t.rotation;
    }

    // A locked graphic answers no knob and is still hit.
    rectangle.setRotation(0);
    rectangle.setLock(1);
    EXPECT_EQ(rectangle.knobUnderPoint(QPointF(10, 10)), 0u);
    EXPECT_TRUE(rectangle.hitTestIsSelected(QPointF(50, 30), true));

    // At 200% the knobs keep their size on screen: half in points.
    CanvasOnDocument on(2);
    auto zoomed = on.canvas->add(std::make_shared<QVLabelRectangle>());
    zoomed->setBounds(QRectF(10, 10, 100, 50));
    on.canvas->mScale = 200;
    EXPECT_EQ(zoomed->knobUnderPoint(QPointF(11.4, 10)), 1u);
    EXPECT_EQ(zoomed->knobUnderPoint(QPointF(11.6, 10)), 0u);
}

TEST(QVLabelGraphicGeometry, HitsUseTheBoundsAndTheTurn)
{
    QVLabelCircle oval;
    oval.setBounds(QRectF(0, 0, 100, 100));
    EXPECT_TRUE(oval.hitTestIsSelected(QPointF(2, 2), false));
    EXPECT_FALSE(oval.hitTestIsSelected(QPointF(101, 50), false));
    // Turned by 90 degrees, a wide rectangle stands up.
    QVLabelRectangle rectangle;
    rectangle.setBounds(QRectF(0, 40, 100, 20));
    rectangle.setRotation(90);
    EXPECT_TRUE(rectangle.hitTestIsSelected(QPointF(50, 5), false));
    EXPECT_FALSE(rectangle.hitTestIsSelected(QPointF(5, 50), false));
    // A selected graphic is hit on its knobs, outside its bounds too.
    rectangle.setRotation(0);
    EXPECT_TRUE(rectangle.hitTestIsSelected(QPointF(-2, 38), true));
    EXPECT_FALSE(rectangle.hitTestIsSelected(QPointF(-2, 38), false));
}

TEST(QVLabelGraphicGeometry, ResizesFlipAcrossTheOtherSide)
{
    FlipCounting rectangle;
    rectangle.setBounds(QRectF(50, 0, 40, 20));
    QPointF to(100, 10);
    EXPECT_EQ(rectangle.resizeByMovingKnobToPointInEventInOriginalBounds(4, to, {}, rectangle.bounds()), 5u);
    EXPECT_EQ(rectangle.bounds(), QRectF(90, 0, 10, 20));
    EXPECT_EQ(rectangle.horizontal, 1);
    EXPECT_EQ(rectangle.vertical, 0);

    FlipCounting both;
    both.setBounds(QRectF(50, 50, 40, 40));
    to = QPointF(100, 100);
    EXPECT_EQ(both.resizeByMovingKnobToPointInEventInOriginalBounds(1, to, {}, both.bounds()), 8u);
    EXPECT_EQ(both.bounds(), QRectF(90, 90, 10, 10));
    EXPECT_EQ(both.horizontal, 1);
    EXPECT_EQ(both.vertical, 1);

    const quint32 horizontal[9] = {0, 3, 2, 1, 5, 4, 8, 7, 6};
    const quint32 vertical[9] = {0, 6, 7, 8, 4, 5, 1, 2, 3};
    for (quint32 k = 0; k <= 8; ++k) {
        EXPECT_EQ(QVLabelGraphic::flipKnobHorizontal(k, true), horizontal[k]);
        EXPECT_EQ(QVLabelGraphic::flipKnobHorizontal(k, false), vertical[k]);
    }
}

TEST(QVLabelGraphicGeometry, ProportionsKeepTheRatio)
{
    QVLabelRectangle rectangle;
    const QRectF start(0, 0, 40, 20);
    // The width leads: 80 x 25 becomes 80 x 40.
    rectangle.setBounds(start);
    rectangle.setProportions(1);
    QPointF to(80, 25);
    rectangle.resizeByMovingKnobToPointInEventInOriginalBounds(8, to, {}, start);
    EXPECT_EQ(rectangle.bounds(), QRectF(0, 0, 80, 40));
    // The height leads: 45 x 60 becomes 120 x 60, and the point moves.
    rectangle.setBounds(start);
    to = QPointF(45, 60);
    rectangle.resizeByMovingKnobToPointInEventInOriginalBounds(8, to, {}, start);
    EXPECT_EQ(rectangle.bounds(), QRectF(0, 0, 120, 60));
    EXPECT_EQ(to.x(), 120);
    // Shift does the same without the flag; the middle knobs follow the
    // other side.
    rectangle.setProportions(0);
    rectangle.setBounds(start);
    to = QPointF(20, 40);
    rectangle.resizeByMovingKnobToPointInEventInOriginalBounds(7, to, Qt::ShiftModifier, start);
    EXPECT_EQ(rectangle.bounds(), QRectF(0, 0, 80, 40));
    rectangle.setBounds(start);
    to = QPointF(60, 10);
    rectangle.resizeByMovingKnobToPointInEventInOriginalBounds(5, to, Qt::ShiftModifier, start);
    EXPECT_EQ(rectangle.bounds(), QRectF(0, 0, 60, 30));
    // From a zero size there is no ratio: the step is skipped.
    rectangle.setBounds(QRectF(5, 5, 0, 0));
    to = QPointF(25, 15);
    rectangle.resizeByMovingKnobToPointInEventInOriginalBounds(8, to, Qt::ShiftModifier, QRectF(5, 5, 0, 0));
    EXPECT_EQ(rectangle.bounds(), QRectF(5, 5, 20, 10));
}

TEST(QVLabelGraphicGeometry, DrawingOutSnapsToTheGrid)
{
    CanvasOnDocument on(2);
    on.canvas->setMeasureUnit(QVGraphicView::kUnitPoints);
    on.canvas->setGridSpacing(10);
    const struct
    {
        QPointF from, to;
        bool sized;
        QRectF bounds;
    } cases[] = {{{13, 27}, {13, 27}, false, {10, 30, 0, 0}},
                 {{13, 27}, {58, 61}, true, {10, 30, 50, 30}},
                 // Up and to the left: the knob flips from 8 to 1.
                 {{58, 61}, {13, 27}, true, {10, 30, 50, 30}}};
    for (const auto &c : cases) {
        auto rectangle = on.canvas->add(std::make_shared<QVLabelRectangle>());
        EXPECT_FALSE(
            rectangle->createWithEventInView(mouse(QVGraphicMouseEvent::Press, c.from), on.canvas.get()));
        rectangle->createWithEventInView(mouse(QVGraphicMouseEvent::Drag, (c.from + c.to) / 2),
                                         on.canvas.get());
        EXPECT_EQ(
            rectangle->createWithEventInView(mouse(QVGraphicMouseEvent::Release, c.to), on.canvas.get()),
            c.sized);
        EXPECT_EQ(rectangle->bounds(), c.bounds);
        EXPECT_FALSE(rectangle->isManipulatingBounds());
    }
    // A step of 0 snaps nothing; Shift from nothing keeps it finite.
    on.canvas->setGridSpacing(0);
    on.canvas->setMeasureUnit(0);
    auto free = on.canvas->add(std::make_shared<QVLabelRectangle>());
    free->createWithEventInView(mouse(QVGraphicMouseEvent::Press, {13.5, 27.25}), on.canvas.get());
    EXPECT_TRUE(free->createWithEventInView(mouse(QVGraphicMouseEvent::Release, {20, 30}, Qt::ShiftModifier),
                                            on.canvas.get()));
    EXPECT_EQ(free->bounds(), QRectF(13.5, 27.25, 6.5, 2.75));

    // Where a graphic made from a menu goes, and a new mask.
    on.canvas->resize(60, 300);
    EXPECT_EQ(QVLabelGraphic::creatingBounds(on.canvas.get()), QRectF(0, 100, 60, 100));
    on.canvas->resize(400, 300);
    QVLabelRectangle picture;
    picture.setBounds(QRectF(30, 40, 200, 60));
    EXPECT_EQ(QVLabelGraphic::maskingBoundsInGraphic(on.canvas.get(), picture), QRectF(80, 20, 100, 100));
    EXPECT_EQ(SKTRectFromPoints(QPointF(10, 40), QPointF(30, 20)), QRectF(10, 20, 20, 20));
    EXPECT_EQ(SKTRectFromPoints(QPointF(7, 7), QPointF(7, 7)), QRectF(7, 7, 0, 0));
}

TEST(QVLabelGraphicGeometry, Cursors)
{
    QVLabelRectangle rectangle;
    for (quint32 knob = 1; knob <= 8; ++knob)
        EXPECT_NE(rectangle.knobCursor(knob).shape(), Qt::ArrowCursor) << knob;
    EXPECT_EQ(rectangle.knobCursor(0x10001).shape(), Qt::ArrowCursor);
    EXPECT_EQ(rectangle.knobCursor(0).shape(), Qt::ArrowCursor);
    QVLabelRectangleRounded rounded;
    EXPECT_NE(rounded.knobCursor(0x10001).shape(), Qt::ArrowCursor);
}

TEST(QVLabelGraphicGeometry, TheLinesAngleAndHits)
{
    QVLabelLine line;
    const struct
    {
        QSizeF size;
        float rotation;
    } angles[] = {{{0, 100}, 0}, {{100, 0}, 90}, {{30, 40}, 37}, {{100, 100}, 45}, {{0, 0}, 0}};
    for (const auto &a : angles) {
        line.setBounds(QRectF(QPointF(0, 0), a.size));
        EXPECT_EQ(line.rotation(), a.rotation) << a.size.width() << " x " << a.size.height();
    }
    line.setBounds(QRectF(0, 0, 100, 0));
    EXPECT_TRUE(line.hitTestIsSelected(QPointF(50, 2), false));
    EXPECT_FALSE(line.hitTestIsSelected(QPointF(50, 3), false));
    line.setBounds(QRectF(0, 0, 100, 100));
    line.setStartsAtLowerLeft(true);
    EXPECT_TRUE(line.hitTestIsSelected(QPointF(50, 50), false));
    EXPECT_TRUE(line.hitTestIsSelected(QPointF(20, 80), false));
    EXPECT_FALSE(line.hitTestIsSelected(QPointF(20, 20), false));
    line.setBounds(QRectF(40, 0, 0, 100));
    EXPECT_TRUE(line.hitTestIsSelected(QPointF(42, 70), false));
    EXPECT_FALSE(line.hitTestIsSelected(QPointF(43, 70), false));
    // A stored fill is never a line's.
    line.setFill(1);
    EXPECT_EQ(line.fill(), 0u);

    // Dragging the start across the end turns the diagonal.
    QVLabelLine drawn;
    drawn.setBounds(QRectF(10, 10, 50, 30));
    EXPECT_EQ(drawn.knobMask(), 0x102u);
    QPointF to(80, 10);
    EXPECT_EQ(drawn.resizeByMovingKnobToPointInEventInOriginalBounds(1, to, {}, drawn.bounds()), 3u);
    EXPECT_TRUE(drawn.startsAtLowerLeft());
    EXPECT_EQ(drawn.knobMask(), 0x48u);
    // Across both sides it turns twice and keeps its direction.
    to = QPointF(0, 60);
    drawn.resizeByMovingKnobToPointInEventInOriginalBounds(3, to, {}, drawn.bounds());
    EXPECT_TRUE(drawn.startsAtLowerLeft());
}

TEST(QVLabelGraphicGeometry, TextsKeepTheirLeastSize)
{
    QVLabelText text;
    text.setBounds(QRectF(0, 0, 4, 4));
    EXPECT_EQ(text.bounds(), QRectF(0, 0, 10, 15));
    text.setBounds(QRectF(20, 20, 50, 40));
    QPointF to(200, 30);
    text.resizeByMovingKnobToPointInEventInOriginalBounds(4, to, {}, text.bounds());
    EXPECT_EQ(text.bounds(), QRectF(60, 20, 10, 40));
    text.setBounds(QRectF(20, 20, 50, 40));
    to = QPointF(40, 0);
    text.resizeByMovingKnobToPointInEventInOriginalBounds(7, to, {}, text.bounds());
    EXPECT_EQ(text.bounds(), QRectF(20, 20, 50, 15));
}

TEST(QVLabelGraphicGeometry, TheRadiusKnob)
{
    CanvasOnDocument on(2);
    auto rounded = on.canvas->add(std::make_shared<QVLabelRectangleRounded>());
    rounded->setBounds(QRectF(10, 20, 100, 40));
    const struct
    {
        qreal x;
        float radius;
    } drags[] = {{40, 20}, {22.6, 13}, {5, 0}};
    for (const auto &d : drags) {
        QPointF to(d.x, 20);
        EXPECT_EQ(
            rounded->resizeByMovingKnobToPointInEventInOriginalBounds(0x10001, to, {}, rounded->bounds()),
            0x10001u);
        EXPECT_EQ(rounded->radius(), d.radius) << d.x;
    }
    // With radius 0 the radius knob covers the top-left one and wins.
    EXPECT_EQ(rounded->knobUnderPoint(QPointF(10, 20)), 0x10001u);
    rounded->setRadius(30);
    EXPECT_EQ(rounded->knobUnderPoint(QPointF(10, 20)), 1u);
    EXPECT_EQ(rounded->knobUnderPoint(QPointF(40, 20)), 0x10001u);
    // Resizing keeps the radius within half the height.
    rounded->setRadius(5);
    QPointF to(110, 28);
    rounded->resizeByMovingKnobToPointInEventInOriginalBounds(8, to, {}, rounded->bounds());
    EXPECT_EQ(rounded->radius(), 4);
    rounded->setBounds(QRectF(10, 20, 100, 40));
    rounded->setRadius(5);
    to = QPointF(110, 32);
    rounded->resizeByMovingKnobToPointInEventInOriginalBounds(8, to, {}, rounded->bounds());
    EXPECT_EQ(rounded->radius(), 5);
    // Locked: no radius knob, no knob at all.
    rounded->setLock(1);
    EXPECT_EQ(rounded->knobUnderPoint(QPointF(15, 20)), 0u);
    EXPECT_EQ(rounded->knobUnderPoint(QPointF(10, 20)), 0u);
}
