#pragma once
// Paths of rounded rectangles, regular polygons and stars, and the small
// symbols of graphics and legends.

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace QVBezierPathAdditions {

// A rounded rectangle as one open subpath: it starts at (x, y + r) and runs
// along the side x, the side y + h, the side x + w and the side y, each
// corner a cubic curve whose control points lie r/2 from its ends, back to
// the start. A radius beyond half the width or height becomes half the
// smaller of the two.
QPainterPath bezierPathWithRoundedRectRadius(const QRectF &rect, qreal radius);
void appendRoundedRectRadius(QPainterPath &path, const QRectF &rect, qreal radius);

// Shapes on the unit circle centred on the origin; callers scale and move
// them into a graphic's bounds. Vertex i of the polygon of n sides lies at
// the angle 2πi/n less a turn that sets the shape upright for 3, 5, 7, 9
// and 11 sides.
QPainterPath bezierPathForRegularPolygon(int n);
// The five-pointed star of the score cells: the pentagon's vertices at
// 2πk/5 taken in the order 0, 2, 4, 1, 3.
QPainterPath bezierPathForRegularStar5();
// A star of n points: the outer points are the vertices of the regular
// polygon of n sides, joined through inner points halfway between them in
// angle.
QPainterPath bezierPathForRegularStar(int n);
// The radius of the inner points of that star.
qreal innerRadiusOfRegularStar(int n);

// Symbol codes: 0 (and unknown codes) plus, 1 cross, 2/3 oval, 4/5
// rectangle, 6/7 diamond, 8/9 triangle pointing to y + h, 10/11 triangle
// pointing to y. Odd codes from 3 to 11 are filled, the others stroked.
QPainterPath symbolPath(int code, const QRectF &bounds);
bool isFilledSymbol(int code);
// Draws the symbol in the painter's pen colour.
void drawSymbolBounds(QPainter &painter, int code, const QRectF &bounds);
// The same in black, or in grey when not enabled; the painter's state is kept.
void drawSymbolBoundsInEnabled(QPainter &painter, int code, const QRectF &bounds, bool enabled);

} // namespace QVBezierPathAdditions
