/*
 * Draws a ruler strip and reports drags of its markers to the client. Painting and mouse handling
 * share one mapping, pixelAt and its inverse pointAt, both built on the origin and scale from
 * setOriginAndScale. The setters store their value and ask for a repaint, and paintEvent then
 * works out the tick spacing afresh with ticksFor. A drag runs from press through moves to
 * release, linked by the index in mDraggedMarker. The ruler doesn't move a marker itself: the
 * client answers moveMarker by moving its graphic, and the new place shows once setMarkers is
 * called.
 */
#include "designs/QVRulerView.h"

#include "values/QVMeasure.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

QVRulerView::QVRulerView(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), mOrientation(orientation)
{
    setAutoFillBackground(false);
    // Only the thickness is fixed; the length is left to the layout.
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

void QVRulerView::setOriginAndScale(double origin, double scale)
{
    if (origin == mOrigin && scale == mScale)
        return;
    mOrigin = origin;
    // pointAt divides by the scale and ticksFor by a unit's pixels, so zero or less is replaced by
    // 1.
    mScale = scale > 0 ? scale : 1;
    update();
}

void QVRulerView::setMeasureUnit(quint32 unit)
{
    if (unit == mUnit)
        return;
    mUnit = unit;
    update();
}

void QVRulerView::setMarkers(const QList<Marker> &markers)
{
    // A drag in progress keeps its index into this list, so markers replaced during one must stay
    // in the same order.
    mMarkers = markers;
    update();
}

void QVRulerView::setEchoLines(double first, double second)
{
    mEchoFirst = first;
    mEchoSecond = second;
    update();
}

void QVRulerView::clearEchoLines()
{
    // A negative position stands for no line; paintEvent skips it.
    setEchoLines(-1, -1);
}

QVRulerView::Ticks QVRulerView::ticksFor(quint32 unit, double pixelsPerPoint)
{
    Ticks ticks;
    // A unit's length in points, and its usual subdivisions.
    int divisions = 10;
    if (unit == 0x20001) {
        ticks.unitPoints = QVMeasure::kPointsPerInch;
        divisions = 8;
    } else if (unit == 0x30001) {
        ticks.unitPoints = QVMeasure::kPointsPerInch / QVMeasure::kCentimetersPerInch;
        divisions = 10;
    } else {
        // Every other unit code is counted in points, with no subdivision of its own.
        ticks.unitPoints = 1;
        divisions = 1;
    }
    // Numbers every 1, 2 or 5 × 10^k units, at least about 48 pixels apart.
    const double unitPixels = ticks.unitPoints * pixelsPerPoint;
    double step = 1;
    // The least number of units between two numbers. For points at scale 1 this is 48: the
    // magnitude is 10, the loop tries 10 and 20 and stops at 50. With 10 ticks to a number, minor
    // becomes 5 points.
    const double wanted = 48 / unitPixels;
    if (wanted > 1) {
        const double magnitude = std::pow(10, std::floor(std::log10(wanted)));
        // The 10 is needed when wanted lies above 5 magnitudes: 60 ends at 100.
        for (const double nice : {1.0, 2.0, 5.0, 10.0}) {
            step = nice * magnitude;
            if (step >= wanted)
                break;
        }
    } else {
        // Zoomed in: halve while the numbers stay apart (a tenth at most).
        while (step / 2 >= wanted && step > 0.1 && divisions > 1)
            step /= 2;
    }
    // Ticks between numbers: the unit's subdivisions when they stay at
    // least 4 pixels apart, else fewer.
    int perLabel = divisions > 1 && step <= 1 ? int(std::lround(divisions * step)) : 10;
    if (perLabel < 1)
        perLabel = 1;
    while (perLabel > 1 && step * unitPixels / perLabel < 4)
        perLabel = perLabel % 2 == 0 ? perLabel / 2 : (perLabel % 5 == 0 ? perLabel / 5 : 1);
    ticks.perLabel = perLabel;
    // Kept in points whatever the unit, as pixelAt takes points.
    ticks.minor = step * ticks.unitPoints / perLabel;
    return ticks;
}

void QVRulerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool horizontal = mOrientation == Qt::Horizontal;
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::Window).lighter(104));
    painter.setPen(palette().color(QPalette::Mid));
    if (horizontal)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    else
        painter.drawLine(r.topRight(), r.bottomRight());

    const Ticks ticks = ticksFor(mUnit, mScale);
    const double length = horizontal ? r.width() : r.height();
    const double thickness = horizontal ? r.height() : r.width();
    // Tick indexes count from the design's origin, so they are negative before it. Rounding
    // outwards includes the ticks partly in view at both ends.
    const qint64 first = qint64(std::floor(pointAt(0) / ticks.minor));
    const qint64 last = qint64(std::ceil(pointAt(length) / ticks.minor));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // The range doesn't change in the loop, so a span of 100000 ticks or more draws none rather
    // than stalling the paint.
    for (qint64 i = first; i <= last && last - first < 100000; ++i) {
        // The half pixel centres a one-pixel line on its pixel and keeps it sharp.
        const double at = std::floor(pixelAt(i * ticks.minor)) + 0.5;
        const bool numbered = i % ticks.perLabel == 0;
        // A middle tick exists only for an even count: every fifth of 10, every fourth of 8.
        // Numbered ticks pass this test too, so the length below checks numbered first.
        const bool half = ticks.perLabel % 2 == 0 && i % (ticks.perLabel / 2) == 0;
        const double tick = numbered ? thickness - 2 : (half ? thickness * 0.45 : thickness * 0.25);
        if (horizontal)
            painter.drawLine(QPointF(at, thickness), QPointF(at, thickness - tick));
        else
            painter.drawLine(QPointF(thickness, at), QPointF(thickness - tick, at));
        if (numbered) {
            // Back from points to the unit shown; rounding to two decimals hides floating-point
            // residue.
            const double value = i * ticks.minor / ticks.unitPoints;
            const QString text = QString::number(std::round(value * 100) / 100);
            if (horizontal) {
                painter.drawText(QPointF(at + 3, 10), text);
            } else {
                // The turned text reads upwards. Shifting it back by its own width places it below
                // its tick, and the restore keeps the turn from the next ticks.
                painter.save();
                painter.translate(10, at + 3);
                painter.rotate(-90);
                painter.drawText(QPointF(-painter.fontMetrics().horizontalAdvance(text) - 3, 0), text);
                painter.restore();
            }
        }
    }
    // Echo lines.
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1, Qt::DotLine));
    for (const double echo : {mEchoFirst, mEchoSecond}) {
        if (echo < 0)
            continue;
        const double at = std::floor(pixelAt(echo)) + 0.5;
        if (horizontal)
            painter.drawLine(QPointF(at, 0), QPointF(at, thickness));
        else
            painter.drawLine(QPointF(0, at), QPointF(thickness, at));
    }
    // Markers: small dark triangles pointing at the edge.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    for (const Marker &marker : mMarkers) {
        const double at = pixelAt(marker.location);
        // The tip stands one pixel inside the edge and the base spreads 5 pixels to each side, the
        // same reach as the press test.
        QPolygonF triangle;
        if (horizontal)
            triangle << QPointF(at, thickness - 1) << QPointF(at - 5, thickness - 9)
                     << QPointF(at + 5, thickness - 9);
        else
            triangle << QPointF(thickness - 1, at) << QPointF(thickness - 9, at - 5)
                     << QPointF(thickness - 9, at + 5);
        painter.drawPolygon(triangle);
    }
}

void QVRulerView::mousePressEvent(QMouseEvent *event)
{
    const double pixel = mOrientation == Qt::Horizontal ? event->position().x() : event->position().y();
    // Cleared first, so that a press beside the markers leaves the following move and release
    // without effect.
    mDraggedMarker = -1;
    // Where markers overlap, the first in the list is taken.
    for (int i = 0; i < mMarkers.size(); ++i)
        if (std::fabs(pixelAt(mMarkers[i].location) - pixel) <= 5) {
            mDraggedMarker = i;
            break;
        }
    if (mDraggedMarker >= 0 && beginMarkerDrag)
        beginMarkerDrag();
}

void QVRulerView::mouseMoveEvent(QMouseEvent *event)
{
    // The list may have become shorter since the press, so the index is checked again.
    if (mDraggedMarker < 0 || mDraggedMarker >= mMarkers.size() || !moveMarker)
        return;
    const double pixel = mOrientation == Qt::Horizontal ? event->position().x() : event->position().y();
    // A copy, because the client may call setMarkers from within moveMarker and replace the list.
    const QString name = mMarkers[mDraggedMarker].name;
    // Shift asks the client to keep the size. The location isn't limited to the visible ruler, and
    // the answer isn't used here.
    moveMarker(name, pointAt(pixel), event->modifiers() & Qt::ShiftModifier);
}

void QVRulerView::mouseReleaseEvent(QMouseEvent *)
{
    // Also called after a press without a move, so each begin on a marker gets its end.
    if (mDraggedMarker >= 0 && endMarkerDrag)
        endMarkerDrag();
    mDraggedMarker = -1;
}
