/*
 * Keeps a corner radius next to the shape's bounds and lets a knob, a resize or the panel change
 * it. Outside a drag, changeRadius() registers an undo for each change. During one it only stores
 * the value, and stopBoundsManipulation() registers the whole change at the end. The methods that
 * change bounds or radius also keep an open panel in step.
 */
#include "graphics/QVLabelRectangleRounded.h"

#include "graphics/QVCursorCache.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelRectangleRoundedHUDView.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVBezierPathAdditions.h"

#include <QPainter>

#include <cmath>

namespace {
QVRegisterClass<QVLabelRectangleRounded> roundedRegistration(QStringLiteral("QVLabelRectangleRounded"),
                                                             {QStringLiteral("QVLabelRectangleRounded"),
                                                              QStringLiteral("QVLabelGraphic"),
                                                              QStringLiteral("NSObject")});
} // namespace

// Defined here, where the panel's class is complete, for the sake of the unique_ptr.
QVLabelRectangleRounded::QVLabelRectangleRounded() = default;

QVLabelRectangleRounded::~QVLabelRectangleRounded()
{
    hideHUDView();
}

void QVLabelRectangleRounded::changeRadius(float radius, bool dirty)
{
    if (radius == mRadius)
        return;
    if (isManipulatingBounds()) {
        // A drag changes the radius as it goes and registers it once, with
        // the bounds, when it ends: one step gives both back.
        mRadius = radius;
        didChange();
        if (mHUDView)
            mHUDView->adjustRadius();
        return;
    }
    // Undoing calls this method again with the old radius and changed flag, and that call
    // registers the redo.
    const float old = mRadius;
    const bool oldDirty = viewIsEditorDirty();
    registerUndo([old, oldDirty](QVLabelGraphic &graphic) {
        static_cast<QVLabelRectangleRounded &>(graphic).changeRadius(old, oldDirty);
    });
    mRadius = radius;
    viewSetEditorDirty(dirty);
    didChange();
    if (mHUDView)
        mHUDView->adjustRadius();
}

void QVLabelRectangleRounded::startBoundsManipulation()
{
    QVLabelShape::startBoundsManipulation();
    // The start value lets stopBoundsManipulation() tell whether the drag touched the radius, and
    // gives it the value to undo to.
    mManipulationRadius = mRadius;
}

void QVLabelRectangleRounded::stopBoundsManipulation()
{
    if (!isManipulatingBounds())
        return;
    const float reached = mRadius;
    // The bounds first: undone last, they give the design's changed flag
    // back as it was before the drag.
    QVLabelShape::stopBoundsManipulation();
    // A drag that left the radius alone has nothing more to register than the bounds.
    if (reached == mManipulationRadius)
        return;
    // changeRadius() does nothing for an equal value, so the start radius is put back first. After
    // a drag from 5 to 12, the radius returns to 5 and the call with 12 registers an undo to 5.
    // The drag must have ended in the base class by now, or the call would only store the value.
    mRadius = mManipulationRadius;
    changeRadius(reached, true);
    // A drag of the radius knob alone is named for the corners; a resize
    // that rounded them less is named for the resize by the editor.
    if (QVUndoManager *undo = undoManager())
        undo->setActionName(QVLocalized::text("Label_Editor_Undo_Set_Radius"));
}

// Never below 0, which keeps the range valid where the knob's radius is clamped to it.
float QVLabelRectangleRounded::largestRadius() const
{
    // Half the height alone: a shape made narrower keeps its radius, drawn
    // with half its width, and has it back when it is widened again.
    return std::max(0.0f, float(bounds().height() / 2));
}

QRectF QVLabelRectangleRounded::radiusKnobRect() const
{
    const qreal z = viewZoom(mGraphicView);
    const QRectF b = bounds();
    // Offsets and size are divided by the zoom, so the knob stays equally large on screen. With a
    // left edge at 10 and a radius of 5, it is placed around x = 15 on the top edge.
    return QRectF(b.x() + mRadius - kKnobHitHalf / z, b.y() - kKnobHitHalf / z, kKnobSize / z, kKnobSize / z);
}

void QVLabelRectangleRounded::setBounds(const QRectF &bounds)
{
    QVLabelShape::setBounds(bounds);
    if (mHUDView)
        mHUDView->adjustPosition();
}

void QVLabelRectangleRounded::changeBounds(const QRectF &bounds, bool dirty)
{
    QVLabelShape::changeBounds(bounds, dirty);
    if (mHUDView) {
        // The slider's maximum is half the height, which an undo changes too.
        mHUDView->adjustPosition();
        mHUDView->adjustRadius();
    }
}

quint32 QVLabelRectangleRounded::knobUnderPoint(const QPointF &point) const
{
    if (isLocked())
        return kNoKnob;
    // Before the other knobs: it wins where it covers the top-left one.
    const QRectF knob = radiusKnobRect();
    // The right and bottom edges do not belong to the knob.
    if (point.x() >= knob.left() && point.x() < knob.right() && point.y() >= knob.top() &&
        point.y() < knob.bottom())
        return kRadiusKnob;
    return QVLabelShape::knobUnderPoint(point);
}

void QVLabelRectangleRounded::drawHandlesInView(QPainter &painter, QVGraphicView *view)
{
    // The other handles are drawn first, so the radius knob lies on top where they overlap,
    // matching the order in knobUnderPoint().
    QVLabelShape::drawHandlesInView(painter, view);
    if (isLocked())
        return;
    const qreal z = viewZoom(view);
    const QRectF square = centerScanRect(painter, radiusKnobRect());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The red square is larger by 1 / z on each side, one unit on screen at any zoom; the white
    // one painted over it leaves a thin red border.
    painter.fillRect(square.adjusted(-1 / z, -1 / z, 1 / z, 1 / z), Qt::red);
    painter.fillRect(square, Qt::white);
    painter.restore();
}

QCursor QVLabelRectangleRounded::knobCursor(quint32 knob) const
{
    if (knob != kRadiusKnob)
        return QVLabelShape::knobCursor(knob);
    // If the cache has no cursor for the image, the plain arrow is used.
    return QVCursorCache::sharedCache()
        .cursorWithImageNameInHotSpot(QStringLiteral("QVLabelResizeCursorHorizontal"), QPoint(8, 8))
        .value_or(QCursor(Qt::ArrowCursor));
}

quint32 QVLabelRectangleRounded::resizeByMovingKnobToPointInEventInOriginalBounds(
    quint32 knob, QPointF &point, Qt::KeyboardModifiers modifiers, const QRectF &originalBounds)
{
    if (knob == kRadiusKnob) {
        const QRectF b = bounds();
        // Rounded first, then clamped, so the limit itself may be a fraction. With the left edge
        // at 10 and a height of 25, a point at x = 37.4 gives 27, cut to 12.5.
        float radius = std::round(float(point.x() - b.x()));
        radius = std::clamp(radius, 0.0f, largestRadius());
        changeRadius(radius, true);
        if (mHUDView)
            mHUDView->adjustRadius();
        return kRadiusKnob;
    }
    const quint32 result = QVLabelShape::resizeByMovingKnobToPointInEventInOriginalBounds(
        knob, point, modifiers, originalBounds);
    // Read after the base class has resized the shape, so it follows the new height. Shrinking
    // from 60 to 30 cuts a radius of 20 to 15, and making the shape taller again in the same drag
    // does not bring the 20 back.
    const float largest = largestRadius();
    if (mRadius > largest)
        changeRadius(largest, true);
    if (mHUDView) {
        mHUDView->adjustPosition();
        mHUDView->adjustRadius();
    }
    return result;
}

void QVLabelRectangleRounded::showHUDView(QVGraphicView *view)
{
    if (isLocked() || mHUDView)
        return;
    mHUDView = QVLabelRectangleRoundedHUDView::showHUDViewInGraphic(view, this);
}

void QVLabelRectangleRounded::hideHUDView()
{
    mHUDView.reset();
}

QPainterPath QVLabelRectangleRounded::bezierPath() const
{
    // setRadius() takes any number; a negative one is drawn as square corners.
    QPainterPath path =
        QVBezierPathAdditions::bezierPathWithRoundedRectRadius(bounds(), std::max(0.0f, mRadius));
    path.closeSubpath();
    return path;
}

void QVLabelRectangleRounded::encodeWithCoder(QVKeyedArchiver &coder) const
{
    QVLabelShape::encodeWithCoder(coder);
    coder.encodeFloatForKey(mRadius, kRadiusKey);
}

void QVLabelRectangleRounded::initWithCoder(QVKeyedUnarchiver &coder)
{
    QVLabelShape::initWithCoder(coder);
    const float radius = coder.decodeFloatForKey(kRadiusKey);
    // The finite test comes first because std::clamp would let a NaN through. Negative values
    // become 0. The shape's height is not considered, so a radius of 80 on a shape 40 high is
    // loaded as 80.
    mRadius = std::isfinite(radius) ? std::clamp(radius, 0.0f, 1e6f) : 0.0f;
}

void QVLabelRectangleRounded::copyInto(QVLabelGraphic &copy, bool mutableCopy) const
{
    QVLabelShape::copyInto(copy, mutableCopy);
    // The drag's start radius is left out, as startBoundsManipulation() sets it before it is used.
    // The panel stays with the original.
    static_cast<QVLabelRectangleRounded &>(copy).mRadius = mRadius;
}
