/*
 * Builds painter paths from plain geometry and draws the symbols among them. Polygons and stars
 * share one vertex formula on the unit circle, so a star's outer points fall exactly on the
 * polygon of the same count. Rounded rectangles and symbols are laid out directly in the
 * coordinates of the rectangle given. For drawing, the code picks an outline first and then, by a
 * separate rule, whether that outline is filled or stroked.
 */
#include "values/gui/QVBezierPathAdditions.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace QVBezierPathAdditions {

QPainterPath bezierPathWithRoundedRectRadius(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    appendRoundedRectRadius(path, rect, radius);
    return path;
}

void appendRoundedRectRadius(QPainterPath &path, const QRectF &rect, qreal radius)
{
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    qreal r = radius;
    // Keeps opposite corners from overlapping. In a rectangle 100 wide and 20 high a radius of 15
    // exceeds 10, so r becomes 10 and the two vertical sides shrink to length 0.
    if (r > w / 2 || r > h / 2)
        r = std::min(w, h) / 2;
    const qreal half = r / 2;

    // Both lambdas below read and advance p, so the pieces must be appended in the order they are
    // drawn. At the origin with w = 100, h = 50 and r = 10, p goes (0,10), (0,40), (10,50),
    // (90,50), (100,40), (100,10), (90,0), (10,0) and back to (0,10).
    QPointF p(x, y + r);
    path.moveTo(p);
    // Each corner from the current point p by (dx, dy), the control points
    // given relative to p.
    const auto corner = [&](QPointF c1, QPointF c2, QPointF end) {
        // The curve is added before p moves, because all three offsets count from the corner's
        // starting point.
        path.cubicTo(p + c1, p + c2, p + end);
        p += end;
    };
    const auto line = [&](QPointF by) {
        p += by;
        path.lineTo(p);
    };
    line({0, h - 2 * r});
    corner({0, half}, {half, r}, {r, r});
    line({w - 2 * r, 0});
    corner({half, 0}, {r, -half}, {r, -r});
    line({0, -(h - 2 * r)});
    corner({0, -half}, {-half, -r}, {-r, -r});
    line({-(w - 2 * r), 0});
    corner({-half, 0}, {-r, half}, {-r, r});
}

namespace {

// The turn that sets polygons of odd side counts upright.
double polygonTurn(int n)
{
    // The turns are in radians. For 3 sides vertex 0 lands at -90 degrees, the point (0, -1); for
    // 5 sides vertex 4 does, as 288 less 18 degrees is 270. Counts not listed keep vertex 0 at (1,
    // 0).
    switch (n) {
    case 3:
        return std::numbers::pi / 2;
    case 5:
        return 0.3141592653589793; // π/10
    case 7:
        return 0.675;
    case 9:
        return 0.167;
    case 11:
        return 0.434;
    default:
        return 0;
    }
}

QPointF polygonVertex(int i, int n)
{
    // The product starts with a double, so dividing by n is not an integer division. Callers rule
    // out n = 0 beforehand.
    const double angle = 2 * std::numbers::pi * i / n - polygonTurn(n);
    return {std::cos(angle), std::sin(angle)};
}

} // namespace

QPainterPath bezierPathForRegularPolygon(int n)
{
    QPainterPath path;
    if (n < 1)
        return path;
    path.moveTo(polygonVertex(0, n));
    for (int i = 1; i < n; ++i)
        path.lineTo(polygonVertex(i, n));
    // Draws the last side, from vertex n - 1 back to vertex 0.
    path.closeSubpath();
    return path;
}

QPainterPath bezierPathForRegularStar5()
{
    // Computed in single precision, as the score cells have always drawn it.
    QPointF vertices[5];
    for (int k = 0; k < 5; ++k) {
        const float angle = 2.0f * std::numbers::pi_v<float> * float(k) / 5.0f;
        vertices[k] = QPointF(std::cos(angle), std::sin(angle));
    }
    QPainterPath path;
    path.moveTo(vertices[0]);
    // Stepping two vertices at a time makes the lines cross. Under the path's default odd-even
    // rule the pentagon in the middle stays empty when the star is filled.
    for (int k : {2, 4, 1, 3})
        path.lineTo(vertices[k]);
    path.closeSubpath();
    return path;
}

qreal innerRadiusOfRegularStar(int n)
{
    // From five points on, the inner points lie where the lines from each
    // point to the next but one cross, as in the classic five-pointed star;
    // fewer points would give a radius of 0 or below, so they get a fixed one.
    if (n < 5)
        return 0.4;
    // For n = 5 this is cos 72° / cos 36°, about 0.309 / 0.809 = 0.382; for n = 6 it is 0.5 /
    // 0.866, about 0.577.
    return std::cos(2 * std::numbers::pi / n) / std::cos(std::numbers::pi / n);
}

QPainterPath bezierPathForRegularStar(int n)
{
    QPainterPath path;
    if (n < 2)
        return path;
    const qreal inner = innerRadiusOfRegularStar(n);
    const double step = 2 * std::numbers::pi / n;
    path.moveTo(polygonVertex(0, n));
    for (int i = 0; i < n; ++i) {
        // Inner points must take the same turn as the outer ones to stay halfway between them. For
        // n = 5 the first lies at 36 - 18 = 18 degrees, between outer points at -18 and 54.
        const double angle = step * (i + 0.5) - polygonTurn(n);
        path.lineTo(inner * std::cos(angle), inner * std::sin(angle));
        // After the last inner point no vertex follows, since closing the subpath draws the edge
        // back to vertex 0.
        if (i + 1 < n)
            path.lineTo(polygonVertex(i + 1, n));
    }
    path.closeSubpath();
    return path;
}

bool isFilledSymbol(int code)
{
    // Code 1 is odd too but consists of two open lines with no area to fill, so the range starts
    // at 3.
    return code >= 3 && code <= 11 && code % 2 == 1;
}

QPainterPath symbolPath(int code, const QRectF &bounds)
{
    const qreal x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    const qreal midX = x + w / 2, midY = y + h / 2;
    QPainterPath path;
    // Both codes of a pair give the same outline; only isFilledSymbol tells them apart, so the two
    // functions must change together.
    switch (code) {
    case 1:
        path.moveTo(x, y);
        path.lineTo(x + w, y + h);
        path.moveTo(x + w, y);
        path.lineTo(x, y + h);
        break;
    case 2:
    case 3:
        path.addEllipse(bounds);
        break;
    case 4:
    case 5:
        path.addRect(bounds);
        break;
    case 6:
    case 7:
        path.moveTo(x, midY);
        path.lineTo(midX, y + h);
        path.lineTo(x + w, midY);
        path.lineTo(midX, y);
        path.closeSubpath();
        break;
    case 8:
    case 9:
        path.moveTo(x, y);
        path.lineTo(midX, y + h);
        path.lineTo(x + w, y);
        path.closeSubpath();
        break;
    case 10:
    case 11:
        path.moveTo(x, y + h);
        path.lineTo(midX, y);
        path.lineTo(x + w, y + h);
        path.closeSubpath();
        break;
    default:
        path.moveTo(x, midY);
        path.lineTo(x + w, midY);
        path.moveTo(midX, y);
        path.lineTo(midX, y + h);
        break;
    }
    return path;
}

void drawSymbolBounds(QPainter &painter, int code, const QRectF &bounds)
{
    const QPainterPath path = symbolPath(code, bounds);
    // A filled symbol takes the pen's colour and ignores the brush. A stroked one uses the whole
    // pen, so its width counts and the line reaches half that width beyond the outline.
    if (isFilledSymbol(code))
        painter.fillPath(path, painter.pen().color());
    else
        painter.strokePath(path, painter.pen());
}

void drawSymbolBoundsInEnabled(QPainter &painter, int code, const QRectF &bounds, bool enabled)
{
    painter.save();
    // Working on a copy of the current pen keeps its width and style; only the colour is replaced.
    QPen pen = painter.pen();
    pen.setColor(enabled ? QColor(Qt::black) : QColor::fromRgbF(0.5, 0.5, 0.5));
    painter.setPen(pen);
    drawSymbolBounds(painter, code, bounds);
    painter.restore();
}

} // namespace QVBezierPathAdditions
