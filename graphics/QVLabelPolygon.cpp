/*
 * Keeps a polygon's number of sides and builds its outline from that number and the bounds. Edits
 * go through changeSides(), which registers its own undo, while loading and copying write the
 * number directly. An open panel is told to move whenever the bounds change.
 */
#include "graphics/QVLabelPolygon.h"

#include "graphics/QVLabelPolygonHUDView.h"
#include "platform/QVKeyedArchiver.h"
#include "values/gui/QVBezierPathAdditions.h"

namespace {
QVRegisterClass<QVLabelPolygon> polygonRegistration(QStringLiteral("QVLabelPolygon"),
                                                    {QStringLiteral("QVLabelPolygon"),
                                                     QStringLiteral("QVLabelGraphic"),
                                                     QStringLiteral("NSObject")});
} // namespace

// Constructor and destructor are defined here because the header only declares the panel's class,
// and the unique_ptr needs the complete type to delete it.
QVLabelPolygon::QVLabelPolygon() = default;

QVLabelPolygon::~QVLabelPolygon()
{
    hideHUDView();
}

void QVLabelPolygon::changeSides(quint32 sides, bool dirty)
{
    if (sides == mSides)
        return;
    // Both old values are read before anything changes. Going from 5 to 7 registers a call with 5;
    // undoing runs this method again, which registers 7 for the redo and puts the changed flag
    // back.
    const quint32 old = mSides;
    const bool oldDirty = viewIsEditorDirty();
    registerUndo([old, oldDirty](QVLabelGraphic &graphic) {
        static_cast<QVLabelPolygon &>(graphic).changeSides(old, oldDirty);
    });
    mSides = sides;
    viewSetEditorDirty(dirty);
    didChange();
}

void QVLabelPolygon::setBounds(const QRectF &bounds)
{
    QVLabelShape::setBounds(bounds);
    if (mHUDView)
        mHUDView->adjustPosition();
}

void QVLabelPolygon::changeBounds(const QRectF &bounds, bool dirty)
{
    QVLabelShape::changeBounds(bounds, dirty);
    if (mHUDView)
        mHUDView->adjustPosition();
}

void QVLabelPolygon::showHUDView(QVGraphicView *view)
{
    if (isLocked() || mHUDView)
        return;
    mHUDView = QVLabelPolygonHUDView::showHUDViewInGraphic(view, this);
}

void QVLabelPolygon::hideHUDView()
{
    mHUDView.reset();
}

QPainterPath QVLabelPolygon::bezierPath() const
{
    // A QTransform applies the last call first: points are scaled, then moved to the centre. For
    // bounds at (10, 20) of 100 by 60, the point (0, -1) becomes (0, -30) and lands at (60, 20),
    // the middle of the top edge.
    const QRectF b = bounds();
    QTransform place;
    place.translate(b.x() + b.width() / 2, b.y() + b.height() / 2);
    place.scale(b.width() / 2, b.height() / 2);
    return place.map(QVBezierPathAdditions::bezierPathForRegularPolygon(int(mSides)));
}

void QVLabelPolygon::encodeWithCoder(QVKeyedArchiver &coder) const
{
    QVLabelShape::encodeWithCoder(coder);
    coder.encodeIntForKey(qint32(mSides), kSidesKey);
}

void QVLabelPolygon::initWithCoder(QVKeyedUnarchiver &coder)
{
    QVLabelShape::initWithCoder(coder);
    // Checked at 64 bits before narrowing, as 4294967299 would otherwise turn into a valid 3.
    const qint64 sides = coder.decodeInt64ForKey(kSidesKey);
    mSides = sides >= kMinimumSides && sides <= kMaximumSides ? quint32(sides) : kDefaultSides;
}

void QVLabelPolygon::copyInto(QVLabelGraphic &copy, bool mutableCopy) const
{
    QVLabelShape::copyInto(copy, mutableCopy);
    static_cast<QVLabelPolygon &>(copy).mSides = mSides;
}
