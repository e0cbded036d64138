/*
 * Models a star by its number of sides and builds its outline from that number and the bounds. An
 * undoable change goes through changeSides, while the panel's silent updates and decoding set the
 * number without undo. The star owns its panel, which keeps a plain pointer back to it, so the two
 * must part before the star is gone.
 */
#include "graphics/QVLabelStar.h"

#include "graphics/QVLabelStarHUDView.h"
#include "platform/QVKeyedArchiver.h"
#include "values/gui/QVBezierPathAdditions.h"

namespace {
QVRegisterClass<QVLabelStar> starRegistration(QStringLiteral("QVLabelStar"),
                                              {QStringLiteral("QVLabelStar"),
                                               QStringLiteral("QVLabelGraphic"), QStringLiteral("NSObject")});
} // namespace

QVLabelStar::QVLabelStar() = default;

QVLabelStar::~QVLabelStar()
{
    hideHUDView();
}

void QVLabelStar::changeSides(quint32 sides, bool dirty)
{
    // Returning here keeps a change to the same number from leaving an empty undo step.
    if (sides == mSides)
        return;
    const quint32 old = mSides;
    const bool oldDirty = viewIsEditorDirty();
    // Undo calls changeSides again, which registers the opposite step and so provides redo. Both
    // old values are read before they are overwritten.
    registerUndo([old, oldDirty](QVLabelGraphic &graphic) {
        static_cast<QVLabelStar &>(graphic).changeSides(old, oldDirty);
    });
    mSides = sides;
    viewSetEditorDirty(dirty);
    didChange();
}

void QVLabelStar::moveBy(const QPointF &offset)
{
    QVLabelShape::moveBy(offset);
    if (mHUDView)
        mHUDView->adjustPosition();
}

quint32 QVLabelStar::resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                                      Qt::KeyboardModifiers modifiers,
                                                                      const QRectF &originalBounds)
{
    const quint32 result = QVLabelShape::resizeByMovingKnobToPointInEventInOriginalBounds(
        knob, point, modifiers, originalBounds);
    if (mHUDView)
        mHUDView->adjustPosition();
    return result;
}

void QVLabelStar::showHUDView(QVGraphicView *view)
{
    if (isLocked() || mHUDView)
        return;
    mHUDView = QVLabelStarHUDView::showHUDViewInGraphic(view, this);
}

void QVLabelStar::hideHUDView()
{
    mHUDView.reset();
}

QPainterPath QVLabelStar::bezierPath() const
{
    const QRectF b = bounds();
    QTransform place;
    // Points are scaled first and moved second. Bounds at 10, 20 of size 100 by 60 give a centre
    // of 60, 50 and half-axes of 50 and 30.
    place.translate(b.x() + b.width() / 2, b.y() + b.height() / 2);
    place.scale(b.width() / 2, b.height() / 2);
    return place.map(QVBezierPathAdditions::bezierPathForRegularStar(int(mSides)));
}

void QVLabelStar::encodeWithCoder(QVKeyedArchiver &coder) const
{
    QVLabelShape::encodeWithCoder(coder);
    coder.encodeIntForKey(qint32(mSides), kSidesKey);
}

void QVLabelStar::initWithCoder(QVKeyedUnarchiver &coder)
{
    QVLabelShape::initWithCoder(coder);
    // Read as 64 bits so that the range test sees the whole number: 4294967301 cut to 32 bits
    // would pass as 5.
    const qint64 sides = coder.decodeInt64ForKey(kSidesKey);
    mSides = sides >= kMinimumSides && sides <= kMaximumSides ? quint32(sides) : kDefaultSides;
}

void QVLabelStar::copyInto(QVLabelGraphic &copy, bool mutableCopy) const
{
    QVLabelShape::copyInto(copy, mutableCopy);
    static_cast<QVLabelStar &>(copy).mSides = mSides;
}
