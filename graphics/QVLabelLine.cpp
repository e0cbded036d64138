/*
 * Draws and hit-tests a line as one diagonal of its bounds, with a single flag choosing which.
 * Flips change only that flag, through an undoable change, and the angle is derived from the
 * bounds instead of being stored.
 */
#include "graphics/QVLabelLine.h"

#include "platform/QVKeyedArchiver.h"

#include <cmath>
#include <numbers>

namespace {
QVRegisterClass<QVLabelLine> lineRegistration(QStringLiteral("QVLabelLine"),
                                              {QStringLiteral("QVLabelLine"),
                                               QStringLiteral("QVLabelGraphic"), QStringLiteral("NSObject")});
} // namespace

void QVLabelLine::changeStartsAtLowerLeft(bool flag, bool dirty)
{
    if (flag == mStartsAtLowerLeft)
        return;
    const bool old = mStartsAtLowerLeft;
    const bool oldDirty = viewIsEditorDirty();
    // Undo calls this method with the old flag and dirty state, which registers the reverse
    // change.
    registerUndo([old, oldDirty](QVLabelGraphic &graphic) {
        static_cast<QVLabelLine &>(graphic).changeStartsAtLowerLeft(old, oldDirty);
    });
    mStartsAtLowerLeft = flag;
    viewSetEditorDirty(dirty);
    didChange();
}

void QVLabelLine::flipHorizontally()
{
    changeStartsAtLowerLeft(!mStartsAtLowerLeft, true);
}

void QVLabelLine::flipVertically()
{
    // Mirroring a rectangle's diagonal in either direction gives the other diagonal, so both flips
    // do the same.
    changeStartsAtLowerLeft(!mStartsAtLowerLeft, true);
}

float QVLabelLine::rotation() const
{
    const QRectF b = bounds();
    const double w = std::abs(b.width()), h = std::abs(b.height());
    const double length = std::sqrt(w * w + h * h);
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    // The angle from the vertical, in whole degrees: 3 wide and 4 high gives acos(0.8), so 37. The
    // direction of the slant is not told apart.
    return float(std::round(std::acos(h / length) * 180 / std::numbers::pi));
}

bool QVLabelLine::hitTestIsSelected(const QPointF &p, bool selected) const
{
    if (selected && knobUnderPoint(p) != kNoKnob)
        return true;
    const QRectF b = bounds();
    // Half the line's width plus a margin of 2: a width of 4 accepts a distance up to 4.
    const qreal t = strokeLineWidth() / 2 + 2;
    // A vertical line has no finite slope, so the horizontal distance is used before the division.
    if (b.width() == 0)
        return std::abs(p.x() - b.x()) <= t;
    // The distance is measured vertically, along the segment's whole line:
    // the canvas tests the drawing bounds first.
    const qreal s = b.height() / b.width();
    if (!mStartsAtLowerLeft)
        return std::abs((p.x() - b.x()) * s - (p.y() - b.y())) <= t;
    return std::abs(-s * (p.x() - b.x()) - (p.y() - (b.y() + b.height()))) <= t;
}

QPainterPath QVLabelLine::bezierPath() const
{
    const QRectF b = bounds();
    QPainterPath path;
    if (!mStartsAtLowerLeft) {
        path.moveTo(b.topLeft());
        path.lineTo(b.bottomRight());
    } else {
        path.moveTo(b.bottomLeft());
        path.lineTo(b.topRight());
    }
    return path;
}

void QVLabelLine::encodeWithCoder(QVKeyedArchiver &coder) const
{
    QVLabelGraphic::encodeWithCoder(coder);
    coder.encodeBoolForKey(mStartsAtLowerLeft, kStartsAtLowerLeftKey);
}

void QVLabelLine::initWithCoder(QVKeyedUnarchiver &coder)
{
    QVLabelGraphic::initWithCoder(coder);
    mStartsAtLowerLeft = coder.decodeBoolForKey(kStartsAtLowerLeftKey);
}

void QVLabelLine::copyInto(QVLabelGraphic &copy, bool mutableCopy) const
{
    QVLabelGraphic::copyInto(copy, mutableCopy);
    static_cast<QVLabelLine &>(copy).mStartsAtLowerLeft = mStartsAtLowerLeft;
}
