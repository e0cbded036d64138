/*
 * Registers the right triangle under the name archiveClassName() answers, while the program's
 * statics are set up, and builds its outline from the bounds at each call.
 */
#include "graphics/QVLabelTriangleRight.h"

namespace {
QVRegisterClass<QVLabelTriangleRight> TriangleRightRegistration(QStringLiteral("QVLabelTriangleRight"),
                                                                {QStringLiteral("QVLabelTriangleRight"),
                                                                 QStringLiteral("QVLabelGraphic"),
                                                                 QStringLiteral("NSObject")});
} // namespace

QPainterPath QVLabelTriangleRight::bezierPath() const
{
    const QRectF b = bounds();
    QPainterPath path;
    // Bounds 10 by 6 at the origin give (0,6), (0,0), (10,6); closing the path draws the base back
    // to (0,6).
    path.moveTo(b.x(), b.y() + b.height());
    path.lineTo(b.x(), b.y());
    path.lineTo(b.x() + b.width(), b.y() + b.height());
    path.closeSubpath();
    return path;
}
