// Snapping of moves and knobs as pure functions of one axis.
#include "designs/QVLabelSnapping.h"

#include <gtest/gtest.h>

using namespace QVLabelSnapping;

namespace {
MoveAxis gridOnly(double position, double length, double step)
{
    MoveAxis axis;
    axis.position = position;
    axis.length = length;
    axis.step = step;
    axis.grid = true;
    return axis;
}
} // namespace

TEST(QVLabelSnapping, DistancesAreWholePoints)
{
    EXPECT_EQ(distance(31, 28.35), 2);
    EXPECT_EQ(distance(28.35, 31), 2);
    EXPECT_EQ(distance(34, 28.35), 5);
    EXPECT_EQ(distance(1e12, 0), kNone);
}

TEST(QVLabelSnapping, GridAtTheLeftEdge)
{
    // One centimetre of grid; the selection is 10 points wide, so that its
    // right edge finds no line within reach.
    struct Case
    {
        double at;
        bool snaps;
        double lands;
    };
    const Case cases[] = {
        {31, true, 28.35},    // 2 whole points past the line
        {34, false, 34},      // 5 past it, and the line below 39 is the same one
        {52, true, 56.7},     // the line below 57 is 56.7, 4 points ahead
        {28.35, true, 28.35}, // on the line
    };
    for (const Case &c : cases) {
        const MoveAxisResult r = snapMove(gridOnly(c.at, 10, 28.35));
        EXPECT_EQ(r.snapped, c.snaps) << c.at;
        EXPECT_NEAR(r.position, c.lands, 1e-9) << c.at;
        if (c.snaps) {
            EXPECT_NEAR(r.gridMin, c.lands, 1e-9) << c.at;
        } else {
            EXPECT_EQ(r.gridMin, -1) << c.at;
        }
    }
}

TEST(QVLabelSnapping, GridOffOrNoStepSnapsNothing)
{
    MoveAxis axis = gridOnly(31, 10, 28.35);
    axis.grid = false;
    EXPECT_FALSE(snapMove(axis).snapped);
    axis = gridOnly(31, 10, 0);
    EXPECT_FALSE(snapMove(axis).snapped);
}

TEST(QVLabelSnapping, TheGridWinsTiesWithAnEdge)
{
    // The grid line at 28.35 and another graphic's left edge at 33.5 are
    // both 2 whole points from 31: the grid comes first.
    MoveAxis axis = gridOnly(31, 10, 28.35);
    axis.edges = true;
    axis.others = {{33.5, 40}};
    const MoveAxisResult r = snapMove(axis);
    EXPECT_NEAR(r.position, 28.35, 1e-9);
    EXPECT_NEAR(r.gridMin, 28.35, 1e-9);
    EXPECT_EQ(r.guideMin, -1);
}

TEST(QVLabelSnapping, BothEdgesGetTheirGuideWhenBothMeet)
{
    // A selection 50 wide arriving at 101: one graphic's left edge is at
    // 100, another's right edge at 150; the snap to 100 puts the right edge
    // on 150 too, and both guides show.
    MoveAxis axis;
    axis.position = 101;
    axis.length = 50;
    axis.edges = true;
    axis.others = {{100, 20}, {130, 20}};
    const MoveAxisResult r = snapMove(axis);
    EXPECT_EQ(r.position, 100);
    EXPECT_EQ(r.guideMin, 100);
    EXPECT_EQ(r.minOther, 0);
    EXPECT_EQ(r.guideMax, 150);
    EXPECT_EQ(r.maxOther, 1);
}

TEST(QVLabelSnapping, CentreToTheLabelAndToOthers)
{
    MoveAxis axis;
    axis.position = 38;
    axis.length = 20;
    axis.label = true;
    axis.labelSpan = {0, 101}; // centre 50
    MoveAxisResult r = snapMove(axis);
    EXPECT_EQ(r.position, 40);
    EXPECT_EQ(r.guideMid, 50);
    EXPECT_EQ(r.midOther, -1);

    // Another graphic's centre strictly nearer wins over the label's.
    axis.centres = true;
    axis.others = {{39, 20}}; // centre 49
    r = snapMove(axis);
    EXPECT_EQ(r.position, 39);
    EXPECT_EQ(r.guideMid, 49);
    EXPECT_EQ(r.midOther, 0);
}

TEST(QVLabelSnapping, FarFromEverythingFollowsThePointer)
{
    MoveAxis axis;
    axis.position = 300;
    axis.length = 20;
    axis.edges = axis.centres = axis.label = true;
    axis.labelSpan = {0, 100};
    axis.others = {{0, 10}};
    const MoveAxisResult r = snapMove(axis);
    EXPECT_FALSE(r.snapped);
    EXPECT_EQ(r.position, 300);
    EXPECT_EQ(r.guideMin, -1);
    EXPECT_EQ(r.guideMax, -1);
    EXPECT_EQ(r.guideMid, -1);
}

TEST(QVLabelSnapping, Knobs)
{
    KnobAxis axis;
    axis.step = 28.35;
    axis.grid = true;
    // Within 4 of a line, the line; the grid guide marks it.
    axis.point = 31;
    KnobAxisResult r = snapKnob(axis);
    EXPECT_NEAR(r.point, 28.35, 1e-9);
    EXPECT_NEAR(r.gridGuide, 28.35, 1e-9);
    // An edge strictly nearer than the line wins, still with the grid guide.
    axis.edges = true;
    axis.others = {{30, 10}};
    r = snapKnob(axis);
    EXPECT_EQ(r.point, 30);
    EXPECT_EQ(r.gridGuide, 30);
    EXPECT_EQ(r.other, -1);
    // No line near: the edge within 4, with its object guide.
    axis.point = 42;
    axis.others = {{10, 35}}; // right edge 45
    r = snapKnob(axis);
    EXPECT_EQ(r.point, 45);
    EXPECT_EQ(r.guide, 45);
    EXPECT_EQ(r.other, 0);
    // The label's last point counts as its right edge.
    axis.grid = false;
    axis.edges = false;
    axis.label = true;
    axis.labelSpan = {0, 200};
    axis.point = 197;
    r = snapKnob(axis);
    EXPECT_EQ(r.point, 199);
}
