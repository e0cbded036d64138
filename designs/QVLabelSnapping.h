#pragma once
// Snapping of the graphic editors, as pure functions of one axis: where a
// dragged selection or a dragged knob lands, near the grid, the label and
// the other graphics, and which guides show why. The canvases call them
// once per axis and per mouse move; tests call them with plain numbers.
//
// Distances are whole points: the difference truncated toward zero, taken
// absolute. A move snaps below 5 points, a knob within 4.

#include <QList>

#include <cstdint>

namespace QVLabelSnapping {

// No candidate.
inline constexpr int kNone = 1000000;
// A move snaps when the nearest candidate is nearer than this.
inline constexpr int kMoveReach = 5;
// A knob snaps when the nearest candidate is at most this far.
inline constexpr int kKnobReach = 4;

int distance(double a, double b);

// Another graphic (or the label) on one axis: its left or top edge and its
// width or height.
struct Span
{
    double start = 0;
    double length = 0;
    double end() const { return start + length; }
};

struct MoveAxis
{
    double position = 0;  // where the selection's left (top) edge would go
    double length = 0;    // the selection's width (height)
    double step = 0;      // the grid step, points
    bool grid = false;    // grid snapping on
    bool edges = false;   // to other graphics' edges
    bool centres = false; // to other graphics' centres
    bool label = false;   // to the label's centre
    Span labelSpan;
    QList<Span> others; // front to back
};

struct MoveAxisResult
{
    double position = 0;
    // Guides, -1 for none: grid lines at the left (top) and right (bottom)
    // edge; object guides at the two edges and the centre.
    double gridMin = -1;
    double gridMax = -1;
    double guideMin = -1;
    double guideMax = -1;
    double guideMid = -1;
    // The graphic (index into `others`) each object guide joins, -1 for
    // none (the label, or a line across the whole area).
    int minOther = -1;
    int maxOther = -1;
    int midOther = -1;
    bool snapped = false;
};

// Seven candidates in this order, the earlier winning ties: the grid at the
// left and at the right edge, left edge to left edges, right to right, left
// to right, right to left, centre to centres (the label's first).
MoveAxisResult snapMove(const MoveAxis &axis);

struct KnobAxis
{
    double point = 0;
    double step = 0;
    bool grid = false;
    bool edges = false; // to other graphics' edges
    bool label = false; // to the label's edges
    Span labelSpan;
    QList<Span> others;
};

struct KnobAxisResult
{
    double point = 0;
    double gridGuide = -1;
    double guide = -1;
    int other = -1;
};

// The grid line wins over an edge unless the edge is strictly nearer.
KnobAxisResult snapKnob(const KnobAxis &axis);

} // namespace QVLabelSnapping
