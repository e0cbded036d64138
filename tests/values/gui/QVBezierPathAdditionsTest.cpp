/*
 * Checks the paths built for rounded rectangles, regular polygons, stars and chart-like symbols,
 * and the colours in which symbols are painted. The geometry tests read the path element by
 * element, so they fix the starting point and the direction as well as the outline. Polygons and
 * stars lie on a circle of radius 1 around the origin, while symbols are fitted to a given
 * rectangle. The last test paints into an image and reads single pixels back.
 */
#include "values/gui/QVBezierPathAdditions.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace QVBezierPathAdditions;

namespace {

QPointF at(const QPainterPath &path, int i)
{
    // For a curve the element may be a control point, which need not lie on the outline.
    const QPainterPath::Element e = path.elementAt(i);
    return {e.x, e.y};
}

void expectNear(QPointF actual, QPointF expected, const char *what)
{
    // The corners come from sines and cosines, so exact equality would fail on rounding.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

TEST(QVBezierPathAdditions, RoundedRectangleGeometry)
{
    const QPainterPath path = bezierPathWithRoundedRectRadius(QRectF(2, 3, 30, 40), 8);
    ASSERT_EQ(path.elementCount(), 17); // move, then four times a line and a curve of three elements
    using E = QPainterPath::ElementType;
    // The path starts on the left side one radius below y, at 3 + 8 = 11, and runs towards greater
    // y first. The control points lie half a radius from the corner: for the corner (2, 43) they
    // are (2, 39) and (6, 43). The last point repeats the first.
    struct Expected
    {
        E type;
        QPointF point;
    } expected[17] = {
        {E::MoveToElement, {2, 11}},       {E::LineToElement, {2, 35}},
        {E::CurveToElement, {2, 39}},      {E::CurveToDataElement, {6, 43}},
        {E::CurveToDataElement, {10, 43}}, {E::LineToElement, {24, 43}},
        {E::CurveToElement, {28, 43}},     {E::CurveToDataElement, {32, 39}},
        {E::CurveToDataElement, {32, 35}}, {E::LineToElement, {32, 11}},
        {E::CurveToElement, {32, 7}},      {E::CurveToDataElement, {28, 3}},
        {E::CurveToDataElement, {24, 3}},  {E::LineToElement, {10, 3}},
        {E::CurveToElement, {6, 3}},       {E::CurveToDataElement, {2, 7}},
        {E::CurveToDataElement, {2, 11}},
    };
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(path.elementAt(i).type, expected[i].type) << i;
        expectNear(at(path, i), expected[i].point, "element");
    }

    // 10 wide and 40 high: radius 8 becomes 5.
    const QPainterPath narrow = bezierPathWithRoundedRectRadius(QRectF(2, 3, 10, 40), 8);
    // The radius is held to half the shorter side, 10 / 2 = 5, so opposite corners meet without
    // crossing.
    expectNear(at(narrow, 0), {2, 8}, "start at y + 5");
    expectNear(at(narrow, 4), {7, 43}, "first corner ends 5 to the right");
    EXPECT_EQ(narrow.boundingRect(), QRectF(2, 3, 10, 40));

    QPainterPath appended;
    appended.addRect(0, 0, 1, 1);
    const int before = appended.elementCount();
    appendRoundedRectRadius(appended, QRectF(0, 0, 100, 50), 10);
    EXPECT_EQ(appended.elementCount(), before + 17);
    // The rectangle opens its own subpath, so no line joins it to what the path held before.
    EXPECT_EQ(appended.elementAt(before).type, QPainterPath::MoveToElement);
    expectNear(at(appended, before), {0, 10}, "radius kept");
}

TEST(QVBezierPathAdditions, RegularPolygons)
{
    const QPainterPath triangle = bezierPathForRegularPolygon(3);
    expectNear(at(triangle, 0), {0, -1}, "triangle vertex 0");
    EXPECT_EQ(triangle.elementCount(), 4); // closed back to vertex 0
    expectNear(at(triangle, 3), {0, -1}, "closed");

    const QPainterPath pentagon = bezierPathForRegularPolygon(5);
    // A turn of -18 degrees with steps of 72 puts vertex 4 at 270 degrees, which is (0, -1), the
    // point where the triangle starts.
    const double turn = -std::numbers::pi / 10;
    expectNear(at(pentagon, 0), {std::cos(turn), std::sin(turn)}, "pentagon vertex 0");

    const QPainterPath square = bezierPathForRegularPolygon(4);
    expectNear(at(square, 0), {1, 0}, "no turn for 4");
    expectNear(at(square, 1), {0, 1}, "square vertex 1");

    // The constant has to be 0.675 as written: 3 * pi / 14, about 0.6732, would put a vertex
    // exactly on (0, -1) but miss the tolerance used here.
    const double turn7 = 2 * std::numbers::pi / 7 - 0.675;
    expectNear(at(bezierPathForRegularPolygon(7), 1), {std::cos(turn7), std::sin(turn7)},
               "heptagon vertex 1");
    EXPECT_TRUE(bezierPathForRegularPolygon(0).isEmpty());
}

TEST(QVBezierPathAdditions, Stars)
{
    const QPainterPath star5 = bezierPathForRegularStar5();
    ASSERT_EQ(star5.elementCount(), 6);
    expectNear(at(star5, 0), {1, 0}, "star vertex 0");
    // The line joins every second vertex of the pentagon, which draws the star in one stroke that
    // crosses itself; the sixth element closes it.
    const int order[] = {0, 2, 4, 1, 3};
    for (int i = 0; i < 5; ++i) {
        const double angle = 2 * std::numbers::pi * order[i] / 5;
        EXPECT_NEAR(at(star5, i).x(), std::cos(angle), 1e-6) << i;
        EXPECT_NEAR(at(star5, i).y(), std::sin(angle), 1e-6) << i;
    }

    for (int n : {3, 4, 5, 6, 8, 12}) {
        const QPainterPath star = bezierPathForRegularStar(n);
        // One outer and one inner point for each tip, and a last one that returns to the start.
        ASSERT_EQ(star.elementCount(), 2 * n + 1) << n;
        expectNear(at(star, 0), at(bezierPathForRegularPolygon(n), 0), "first point is polygon vertex 0");
        expectNear(at(star, 2 * n), at(star, 0), "closed");
        for (int i = 0; i < 2 * n; ++i) {
            const qreal radius = std::hypot(at(star, i).x(), at(star, i).y());
            // Even points lie on the unit circle, odd ones on the inner radius.
            EXPECT_NEAR(radius, i % 2 ? innerRadiusOfRegularStar(n) : 1.0, 1e-6) << n << " point " << i;
            EXPECT_LE(radius, 1.0 + 1e-9);
        }
    }
    // The five-pointed one has the classic proportions.
    EXPECT_NEAR(innerRadiusOfRegularStar(5), 0.381966, 1e-6);
    EXPECT_TRUE(bezierPathForRegularStar(1).isEmpty());
}

TEST(QVBezierPathAdditions, Symbols)
{
    // The sides differ and the origin is not zero, so swapped axes or a forgotten offset would
    // show; the centre is (30, 30).
    const QRectF r(10, 20, 40, 20);
    const QPainterPath diamond = symbolPath(6, r);
    expectNear(at(diamond, 0), {10, 30}, "diamond left");
    expectNear(at(diamond, 1), {30, 40}, "diamond bottom");
    expectNear(at(diamond, 2), {50, 30}, "diamond right");
    expectNear(at(diamond, 3), {30, 20}, "diamond top");

    const QPainterPath down = symbolPath(9, r);
    expectNear(at(down, 1), {30, 40}, "triangle 8/9 apex at y + h");
    const QPainterPath up = symbolPath(10, r);
    expectNear(at(up, 1), {30, 20}, "triangle 10/11 apex at y");

    const QPainterPath plus = symbolPath(42, r);
    expectNear(at(plus, 0), {10, 30}, "plus horizontal");
    // Element 2 starts the second stroke, since elements 0 and 1 are the ends of the first.
    expectNear(at(plus, 2), {30, 20}, "plus vertical");
    const QPainterPath cross = symbolPath(1, r);
    expectNear(at(cross, 1), {50, 40}, "cross diagonal");
    EXPECT_EQ(symbolPath(4, r).boundingRect(), r);
    EXPECT_EQ(symbolPath(2, r).boundingRect(), r);

    // The range runs past both ends, so the odd codes -1, 1 and 13 prove that being odd is not
    // enough.
    for (int code = -1; code <= 13; ++code)
        EXPECT_EQ(isFilledSymbol(code), code >= 3 && code <= 11 && code % 2 == 1) << code;
}

TEST(QVBezierPathAdditions, DrawSymbolsEnabledAndDisabled)
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Red differs from both symbol colours, so the black and grey pixels below show that the pen
    // was not used for them.
    painter.setPen(Qt::red);
    drawSymbolBoundsInEnabled(painter, 5, QRectF(0, 0, 10, 10), true);
    drawSymbolBoundsInEnabled(painter, 5, QRectF(10, 0, 10, 10), false);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red)); // the state comes back
    // Painted over the black symbol, whose red channel is 0, so the 255 read below comes from this
    // call.
    drawSymbolBounds(painter, 3, QRectF(4, 4, 2, 2));  // in the current colour
    // Painting must end before the pixels are read.
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(15, 5), qRgb(128, 128, 128));
    EXPECT_EQ(qRed(image.pixel(5, 5)), 255);
}

} // namespace
