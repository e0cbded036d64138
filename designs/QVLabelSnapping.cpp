/*
 * Two separate calculations for one axis, one for a dragged selection and one for a dragged knob,
 * with no state kept between calls. snapMove fills seven candidates, takes the nearest if it is
 * within reach, then shows guides for the other edges that the same move lines up. snapKnob keeps
 * one grid line and one best edge and chooses between them. Both measure with distance(), so a gap
 * of 4.9 counts as 4 and snaps, while 5.0 does not.
 */
#include "designs/QVLabelSnapping.h"

#include <cmath>
#include <limits>

namespace QVLabelSnapping {

// Clamped before the cast, since a double too large for int cannot be converted; a gap that large
// then counts as no candidate.
int distance(double a, double b)
{
    const double d = std::fabs(std::trunc(a - b));
    return d >= kNone ? kNone : int(d);
}

namespace {

// The grid line at or below a coordinate, or the next one down from five
// points further when that one is five points or more away.
double gridLine(double value, double step)
{
    double line = step * std::floor(value / step);
    // With a step of 10, 14 stays at 10, while 17 is 7 past 10 and becomes floor(22 / 10) * 10 =
    // 20. With a step of 20, 13 still gives 0, which is out of reach.
    if (distance(value, line) >= kMoveReach)
        line = step * std::floor((value + kMoveReach) / step);
    return line;
}

enum Edge
{
    MinEdge,
    MaxEdge,
    MidEdge
};

struct Candidate
{
    int distance = kNone;
    double target = 0; // the left edge it puts the selection at
    double guide = -1; // where its guide stands
    int other = -1;
    bool isGrid = false;
    Edge edge = MinEdge;
};

void show(MoveAxisResult &result, const Candidate &c)
{
    if (c.isGrid) {
        (c.edge == MinEdge ? result.gridMin : result.gridMax) = c.guide;
        return;
    }
    switch (c.edge) {
    case MinEdge:
        result.guideMin = c.guide;
        result.minOther = c.other;
        break;
    case MaxEdge:
        result.guideMax = c.guide;
        result.maxOther = c.other;
        break;
    case MidEdge:
        result.guideMid = c.guide;
        result.midOther = c.other;
        break;
    }
}

} // namespace

MoveAxisResult snapMove(const MoveAxis &axis)
{
    const double t = axis.position;
    const double w = axis.length;
    Candidate c[7];
    // Set even for candidates not filled yet, because nearest() keeps the edge of the candidate it
    // replaces.
    for (int i = 0; i < 7; ++i)
        c[i].edge = (i == 0 || i == 2 || i == 4) ? MinEdge : (i == 6 ? MidEdge : MaxEdge);
    c[0].isGrid = c[1].isGrid = true;
    if (axis.grid && axis.step > 0) {
        const double left = gridLine(t, axis.step);
        c[0] = {distance(t, left), left, left, -1, true, MinEdge};
        const double right = gridLine(t + w, axis.step);
        // Targets are left edges, so a match at the right edge takes the width off: a line at 200
        // and a width of 50 give 150.
        c[1] = {distance(t + w, right), right - w, right, -1, true, MaxEdge};
    }
    // The nearest of the other graphics, the first winning ties.
    const auto nearest = [&](Candidate &candidate, double from, auto edgeOf, double shift) {
        for (int i = 0; i < axis.others.size(); ++i) {
            const double edge = edgeOf(axis.others[i]);
            const int d = distance(from, edge);
            if (d < candidate.distance)
                candidate = {d, edge - shift, edge, i, false, candidate.edge};
        }
    };
    if (axis.edges) {
        nearest(
            c[2], t, [](const Span &s) { return s.start; }, 0);
        nearest(
            c[3], t + w, [](const Span &s) { return s.end(); }, w);
        nearest(
            c[4], t, [](const Span &s) { return s.end(); }, 0);
        nearest(
            c[5], t + w, [](const Span &s) { return s.start; }, w);
    }
    if (axis.label) {
        const double centre = axis.labelSpan.start + (axis.labelSpan.length - 1) / 2;
        c[6] = {distance(t + w / 2, centre), centre - w / 2, centre, -1, false, MidEdge};
    }
    // Runs after the label's centre is in c[6], so a graphic's centre must be strictly nearer to
    // replace it.
    if (axis.centres)
        nearest(
            c[6], t + w / 2, [](const Span &s) { return s.start + s.length / 2; }, w / 2);

    MoveAxisResult result;
    result.position = t;
    int winner = 0;
    for (int i = 1; i < 7; ++i)
        if (c[i].distance < c[winner].distance)
            winner = i;
    // Also covers a run where every candidate is still at kNone: the position comes back as given,
    // without guides.
    if (c[winner].distance >= kMoveReach)
        return result;
    result.position = c[winner].target;
    result.snapped = true;
    show(result, c[winner]);

    // The guides of the other places the snap makes coincide, at most one
    // for each edge.
    const auto sameWhole = [&](const Candidate &k) {
        // Reach is tested first because an unfilled candidate has a target of 0 and would match a
        // snap to 0. Targets 150.2 and 150.9 match; 149.9 and 150.1 do not.
        return k.distance < kMoveReach && std::trunc(k.target) == std::trunc(result.position);
    };
    const auto tryEdge = [&](std::initializer_list<int> order) {
        for (int i : order)
            if (sameWhole(c[i])) {
                show(result, c[i]);
                return;
            }
    };
    // The winner's edge already has its guide, so only the other two are tried, each in its own
    // call and with the winner's kind, grid or graphics, first.
    const bool gridWinner = c[winner].isGrid;
    switch (c[winner].edge) {
    case MinEdge:
        if (gridWinner)
            tryEdge({1, 3, 5});
        else
            tryEdge({3, 5, 1});
        tryEdge({6});
        break;
    case MaxEdge:
        if (gridWinner)
            tryEdge({0, 2, 4});
        else
            tryEdge({2, 4, 0});
        tryEdge({6});
        break;
    case MidEdge:
        tryEdge({2, 4, 0});
        tryEdge({3, 5, 1});
        break;
    }
    return result;
}

KnobAxisResult snapKnob(const KnobAxis &axis)
{
    KnobAxisResult result;
    result.point = axis.point;
    const double p = axis.point;
    double gridLineAt = 0;
    int gridDistance = kNone;
    if (axis.grid && axis.step > 0) {
        gridLineAt = gridLine(p, axis.step);
        gridDistance = distance(p, gridLineAt);
    }
    double edge = 0;
    int edgeDistance = kNone;
    int other = -1;
    if (axis.label) {
        const double first = axis.labelSpan.start;
        const double last = axis.labelSpan.start + axis.labelSpan.length - 1;
        const int d1 = distance(p, first);
        const int d2 = distance(p, last);
        edge = d2 < d1 ? last : first;
        edgeDistance = std::min(d1, d2);
    }
    if (axis.edges) {
        for (int i = 0; i < axis.others.size(); ++i) {
            for (const double e : {axis.others[i].start, axis.others[i].end()}) {
                const int d = distance(p, e);
                if (d < edgeDistance) {
                    edgeDistance = d;
                    edge = e;
                    other = i;
                }
            }
        }
    }
    // With a step of 10, a knob at 103 is 3 from the line at 100. An edge at 105 is 2 away and
    // takes it; one at 106 ties and loses.
    if (gridDistance <= kKnobReach) {
        result.point = edgeDistance < gridDistance ? edge : gridLineAt;
        result.gridGuide = result.point;
    } else if (edgeDistance <= kKnobReach) {
        result.point = edge;
        result.guide = edge;
        result.other = other;
    }
    return result;
}

} // namespace QVLabelSnapping
