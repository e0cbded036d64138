// The graphics' changes on a real document window's undo manager, through a
// small canvas: one step per change (grouped by event), the design's
// changed flag saved and restored, drags as one step, groups restored with
// their children, and the parameters of shapes, lines and pictures.
#include "GraphicsTestSupport.h"

#include <QCoreApplication>

#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelHUDView.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelImageHUDView.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelPolygonHUDView.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelRectangleRoundedHUDView.h"
#include "graphics/QVLabelStar.h"
#include "graphics/QVLabelStarHUDView.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTriangle.h"

using namespace GraphicsTest;

namespace {

// Each test gets a new fixture, and so its own canvas, document and empty undo stack.
class GraphicUndo : public ::testing::Test
{
protected:
    CanvasOnDocument on;
    QVUndoManager &undo() { return on.undo(); }
    // The number of steps that undoing everything takes.
    int steps()
    {
        // Closes the current event's group first, so that changes still pending count as a step.
        on.endEvent();
        int count = 0;
        while (undo().canUndo()) {
            undo().undo();
            ++count;
        }
        // Redoes everything, so the graphics end up with their changes in place. A step that the
        // test had undone before the call isn't counted but is redone as well.
        while (undo().canRedo())
            undo().redo();
        return count;
    }
};

TEST_F(GraphicUndo, AChangeIsAStepThatRestoresTheChangedFlag)
{
    auto rectangle = on.canvas->add(std::make_shared<QVLabelRectangle>());
    // The same value, or an equal colour, is no change.
    rectangle->changeFill(rectangle->fill(), true);
    rectangle->changeStrokeColor(QColor(0, 0, 0), true);
    on.endEvent();
    // Besides the two calls without effect, this shows that adding a graphic to the test canvas
    // registers no step.
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(on.canvas->mDirty);

    // The count is taken beforehand, because adding the rectangle may already have caused redraws.
    const int redraws = on.canvas->mInvalidations;
    rectangle->changeOpacity(50, true);
    on.endEvent();
    EXPECT_EQ(rectangle->opacity(), 50);
    EXPECT_TRUE(on.canvas->mDirty);
    EXPECT_GT(on.canvas->mInvalidations, redraws);
    EXPECT_GT(on.canvas->mInspectorUpdates, 0);
    undo().undo();
    EXPECT_EQ(rectangle->opacity(), 100);
    // Undo brings back the flag along with the value, so a design undone to its starting point is
    // unchanged again, and redo marks it changed once more.
    EXPECT_FALSE(on.canvas->mDirty);
    undo().redo();
    EXPECT_EQ(rectangle->opacity(), 50);
    EXPECT_TRUE(on.canvas->mDirty);

    // Every field has its change; one event's changes are one step.
    rectangle->changeFill(1, true);
    rectangle->changeFillColor(Qt::red, true);
    rectangle->changeFillColor2(Qt::blue, true);
    rectangle->changeFillAngle(10, true);
    rectangle->changeFillImage(quarteredPicture(QSize(4, 4)), true);
    rectangle->changeFillImageName(QStringLiteral("a.png"), true);
    rectangle->changeFillImageOrigin(2, true);
    rectangle->changeFillImagePosition(3, true);
    rectangle->changeFillImageColorAlpha(20, true);
    rectangle->changeStroke(0x10001, true);
    rectangle->changeStrokeWidth(3, true);
    rectangle->changeShadow(0, true);
    rectangle->changeShadowColor(Qt::green, true);
    rectangle->changeShadowAngle(10, true);
    rectangle->changeShadowOffset(2, true);
    rectangle->changeShadowBlur(3, true);
    rectangle->changeShadowOpacity(30, true);
    rectangle->changeRotation(12, true);
    rectangle->changeProportions(1, true);
    rectangle->changeVerticalAlign(2, true);
    rectangle->changeHorizontalAlign(1, true);
    rectangle->changeListParameters(0x1202, true);
    on.endEvent();
    // A single undo takes back the 22 changes made since the last endEvent().
    undo().undo();
    EXPECT_EQ(rectangle->fill(), 2u);
    EXPECT_EQ(rectangle->fillColor(), QColor(89, 139, 236));
    EXPECT_EQ(rectangle->fillImageName(), QString());
    EXPECT_EQ(rectangle->stroke(), 0x10000u);
    EXPECT_EQ(rectangle->shadowColor(), QColor(Qt::black));
    EXPECT_EQ(rectangle->rotation(), 0);
    EXPECT_EQ(rectangle->listParameters(), 0u);
    // The opacity was changed in an earlier event, so it stays at 50 and is the one step left to
    // count.
    EXPECT_EQ(rectangle->opacity(), 50);
    EXPECT_EQ(steps(), 1);
}

TEST_F(GraphicUndo, ADragIsOneStep)
{
    auto rectangle = on.canvas->add(std::make_shared<QVLabelRectangle>());
    rectangle->setBounds(QRectF(10, 10, 50, 30));
    on.canvas->select(rectangle);
    // Starting and stopping without moving leaves nothing.
    rectangle->startBoundsManipulation();
    // The bounds are the same at the stop as at the start, so no step is registered and the design
    // stays unchanged.
    rectangle->stopBoundsManipulation();
    on.endEvent();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(on.canvas->mDirty);

    // 40 moves in one drag, spread over events as the mouse sends them;
    // the canvas opens one group from press to release.
    undo().beginUndoGrouping();
    rectangle->startBoundsManipulation();
    // Read after the drag has started, so that only the moves are counted.
    const int rulers = on.canvas->mRulerUpdates;
    for (int i = 0; i < 40; ++i) {
        // 40 moves of (1, 0.5) add up to (40, 20), which takes the origin from (10, 10) to (50,
        // 30).
        rectangle->moveBy(QPointF(1, 0.5));
        // Lets the event loop run between moves. Grouping by event alone could split the drag
        // here; the group opened before it holds the moves together.
        QCoreApplication::processEvents();
    }
    // The rulers follow during the drag too.
    EXPECT_EQ(on.canvas->mRulerUpdates, rulers + 40);
    // The manipulation stops before the group is closed, so what it registers still falls inside
    // the drag's step.
    rectangle->stopBoundsManipulation();
    undo().endUndoGrouping();
    EXPECT_EQ(rectangle->bounds(), QRectF(50, 30, 50, 30));
    EXPECT_TRUE(on.canvas->mDirty);
    on.endEvent();
    undo().undo();
    // One undo goes straight back to where the drag began, not through the positions in between.
    EXPECT_EQ(rectangle->bounds(), QRectF(10, 10, 50, 30));
    EXPECT_FALSE(on.canvas->mDirty);
    EXPECT_FALSE(undo().canUndo());
    undo().redo();
    EXPECT_EQ(rectangle->bounds(), QRectF(50, 30, 50, 30));

    // Moves outside a drag are steps of their own.
    rectangle->moveBy(QPointF(5, 0));
    // Ending the event between the two moves keeps them apart. With the drag, redone above, that
    // makes three steps.
    on.endEvent();
    rectangle->moveBy(QPointF(5, 0));
    on.endEvent();
    EXPECT_EQ(steps(), 3);
}

TEST_F(GraphicUndo, LockingHidesTheFloatingPanel)
{
    on.canvas->show();
    auto polygon = on.canvas->add(std::make_shared<QVLabelPolygon>());
    polygon->setBounds(QRectF(20, 20, 80, 60));
    polygon->showHUDView(on.canvas.get());
    EXPECT_TRUE(polygon->hudView());
    // Locking through the change removes a panel that is already shown, and unlocking afterwards
    // doesn't bring it back.
    polygon->changeLock(1, true);
    EXPECT_FALSE(polygon->hudView());
    polygon->changeLock(0, true);
    EXPECT_FALSE(polygon->hudView());
    // Locked, it shows none.
    polygon->setLock(1);
    // The lock was set with the plain setter this time, so it is showHUDView() itself that must
    // refuse.
    polygon->showHUDView(on.canvas.get());
    EXPECT_FALSE(polygon->hudView());
}

// Without a canvas there is no way to an undo manager: the change methods still set the value, but
// the document's stack stays empty.
TEST_F(GraphicUndo, AGraphicOfNoCanvasChangesItsValueOnly)
{
    auto rectangle = std::make_shared<QVLabelRectangle>();
    rectangle->changeOpacity(20, true);
    rectangle->changeBounds(QRectF(1, 2, 3, 4), true);
    EXPECT_EQ(rectangle->opacity(), 20);
    EXPECT_EQ(rectangle->bounds(), QRectF(1, 2, 3, 4));
    on.endEvent();
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(GraphicUndo, NaturalSizesAreOneStep)
{
    auto triangle = on.canvas->add(std::make_shared<QVLabelTriangle>());
    triangle->setBounds(QRectF(5, 5, 30, 90));
    // The triangle takes its smaller side for both, so 30 x 90 becomes 30 x 30, and its origin
    // stays.
    triangle->makeNaturalSize();
    EXPECT_EQ(triangle->bounds(), QRectF(5, 5, 30, 30));
    auto square = on.canvas->add(std::make_shared<QVLabelRectangle>());
    square->setBounds(QRectF(0, 0, 50, 50));
    // Already square, so the call has nothing to change.
    square->makeNaturalSize();
    auto picture = on.canvas->add(std::make_shared<QVLabelImage>());
    picture->setBounds(QRectF(7, 8, 20, 20));
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    picture->setImage(wide);
    // A picture's natural size is that of its image, 200 x 100, whatever its present frame. Its
    // origin stays too.
    picture->makeNaturalSize();
    EXPECT_EQ(picture->bounds(), QRectF(7, 8, 200, 100));
    on.endEvent();
    // The calls were made in one event, so one undo restores the triangle and the picture
    // together.
    undo().undo();
    EXPECT_EQ(triangle->bounds(), QRectF(5, 5, 30, 90));
    EXPECT_EQ(picture->bounds(), QRectF(7, 8, 20, 20));
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(GraphicUndo, ParametersOfShapesLinesAndPicturesMarkTheDesignChanged)
{
    auto polygon = on.canvas->add(std::make_shared<QVLabelPolygon>());
    auto star = on.canvas->add(std::make_shared<QVLabelStar>());
    auto rounded = on.canvas->add(std::make_shared<QVLabelRectangleRounded>());
    auto line = on.canvas->add(std::make_shared<QVLabelLine>());
    auto picture = on.canvas->add(std::make_shared<QVLabelImage>());
    // Each entry changes one parameter to a value other than its default, since an equal value
    // would register nothing. The lambdas capture by reference, and the graphics outlive them.
    const std::function<void()> changes[] = {
        [&] { polygon->changeSides(7, true); }, [&] { star->changeSides(9, true); },
        [&] { rounded->changeRadius(12, true); }, [&] { line->flipHorizontally(); },
        [&] { picture->changeImageZoom(1.5f, true); }};
    for (const auto &change : changes) {
        // The redo that ends the previous round leaves the flag raised, so it is lowered by hand.
        // The undo must then bring back false, the flag's value just before the change.
        on.canvas->mDirty = false;
        change();
        EXPECT_TRUE(on.canvas->mDirty);
        on.endEvent();
        undo().undo();
        EXPECT_FALSE(on.canvas->mDirty);
        // Redone so that the five changes pile up as five steps for the checks below.
        undo().redo();
    }
    EXPECT_EQ(polygon->sides(), 7u);
    EXPECT_EQ(star->sides(), 9u);
    EXPECT_EQ(rounded->radius(), 12);
    EXPECT_TRUE(line->startsAtLowerLeft());
    EXPECT_EQ(picture->imageZoom(), 1.5f);
    // The same value is no step.
    polygon->changeSides(7, true);
    on.endEvent();
    // Had the repeated 7 been a step, this undo would have used it up. Instead it reaches the last
    // real change, the picture's zoom.
    undo().undo();
    EXPECT_EQ(picture->imageZoom(), 1);
    EXPECT_EQ(polygon->sides(), 7u);
    // Takes back the remaining four steps, which returns each parameter to its default.
    while (undo().canUndo())
        undo().undo();
    EXPECT_EQ(star->sides(), 5u);
    EXPECT_EQ(rounded->radius(), 5);
    EXPECT_FALSE(line->startsAtLowerLeft());
    EXPECT_EQ(polygon->sides(), 5u);
}

TEST_F(GraphicUndo, GroupsMoveAndResizeTheirChildrenInOneStep)
{
    auto left = std::make_shared<QVLabelRectangle>();
    left->setBounds(QRectF(0, 0, 40, 50));
    auto right = std::make_shared<QVLabelRectangle>();
    right->setBounds(QRectF(60, 0, 40, 50));
    auto text = std::make_shared<QVLabelText>();
    text->setBounds(QRectF(0, 30, 20, 20));
    auto group = std::make_shared<QVLabelGroup>();
    group->setGraphics({left, right, text});
    // Gives the group its frame and leaves the children's bounds as they were set. These are in
    // the canvas's coordinates, not relative to the group.
    group->setBoundsGroup(QRectF(0, 0, 100, 50));
    on.canvas->add(group);
    // Adding the group hands the canvas on to its children.
    EXPECT_EQ(left->graphicView(), on.canvas.get());

    // Widened by 20 through its right knob, in one drag.
    undo().beginUndoGrouping();
    group->startBoundsManipulation();
    QPointF to(120, 50);
    group->resizeByMovingKnobToPointInEventInOriginalBounds(8, to, {}, group->bounds());
    group->stopBoundsManipulation();
    undo().endUndoGrouping();
    EXPECT_EQ(group->bounds(), QRectF(0, 0, 120, 50));
    // Each child is widened by the full 20 and keeps its x: the left one goes from 40 to 60, the
    // right one from 40 to 60 and the text from 20 to 40.
    EXPECT_EQ(left->bounds(), QRectF(0, 0, 60, 50));
    EXPECT_EQ(right->bounds(), QRectF(60, 0, 60, 50));
    on.endEvent();

    // Narrowed by 40 through the inspector: the text stops at its least
    // width, and an undo puts it back exactly.
    group->changeBounds(QRectF(0, 0, 80, 50), true);
    on.endEvent();
    // Less 40, the left one goes from 60 to 20. The text would go from 40 to 0 but stops at 10.
    EXPECT_EQ(left->bounds(), QRectF(0, 0, 20, 50));
    EXPECT_EQ(text->bounds(), QRectF(0, 30, 10, 20));
    undo().undo();
    EXPECT_EQ(group->bounds(), QRectF(0, 0, 120, 50));
    EXPECT_EQ(left->bounds(), QRectF(0, 0, 60, 50));
    // The undo must restore stored bounds and can't just widen again by 40, which would turn the
    // text's 10 into 50 and not 40.
    EXPECT_EQ(text->bounds(), QRectF(0, 30, 40, 20));
    undo().undo();
    EXPECT_EQ(group->bounds(), QRectF(0, 0, 100, 50));
    EXPECT_EQ(left->bounds(), QRectF(0, 0, 40, 50));
    EXPECT_EQ(right->bounds(), QRectF(60, 0, 40, 50));
    EXPECT_EQ(text->bounds(), QRectF(0, 30, 20, 20));
    EXPECT_FALSE(undo().canUndo());

    // Moving moves every child.
    group->moveBy(QPointF(10, 5));
    EXPECT_EQ(right->bounds(), QRectF(70, 5, 40, 50));
    EXPECT_EQ(text->bounds(), QRectF(10, 35, 20, 20));
    // The group and its three children moved, yet it is a single step. Both earlier ones were
    // undone, so they aren't counted.
    EXPECT_EQ(steps(), 1);
}

TEST_F(GraphicUndo, AGroupMadeNaturalSizeIsOneStep)
{
    // A group 80 x 50 of two rectangles 40 wide and a nested group.
    auto first = std::make_shared<QVLabelRectangle>();
    first->setBounds(QRectF(0, 0, 40, 50));
    auto inner = std::make_shared<QVLabelRectangle>();
    inner->setBounds(QRectF(40, 10, 40, 40));
    auto nested = std::make_shared<QVLabelGroup>();
    nested->setGraphics({inner});
    // The nested group's frame is exactly that of its only child, so both should shrink alike.
    nested->setBoundsGroup(inner->bounds());
    auto group = std::make_shared<QVLabelGroup>();
    group->setGraphics({first, nested});
    group->setBoundsGroup(QRectF(0, 0, 80, 50));
    on.canvas->add(group);
    // The smaller side, 50, becomes the width, which is 30 less than before. Each child loses 30
    // in width, so 40 becomes 10, and the nested group passes the same loss on to its own child.
    // Heights and origins stay.
    group->makeNaturalSize();
    EXPECT_EQ(group->bounds(), QRectF(0, 0, 50, 50));
    EXPECT_EQ(first->bounds(), QRectF(0, 0, 10, 50));
    EXPECT_EQ(nested->bounds(), QRectF(40, 10, 10, 40));
    EXPECT_EQ(inner->bounds(), QRectF(40, 10, 10, 40));
    EXPECT_TRUE(on.canvas->mDirty);
    on.endEvent();
    // One undo must restore all levels, the inner rectangle included, and the changed flag with
    // them.
    undo().undo();
    EXPECT_EQ(group->bounds(), QRectF(0, 0, 80, 50));
    EXPECT_EQ(first->bounds(), QRectF(0, 0, 40, 50));
    EXPECT_EQ(inner->bounds(), QRectF(40, 10, 40, 40));
    EXPECT_FALSE(on.canvas->mDirty);
    EXPECT_FALSE(undo().canUndo());
}

} // namespace
