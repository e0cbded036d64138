/*
 * Registers the triangle under the name archiveClassName() answers, while the program's statics
 * are set up, and builds its outline from the bounds at each call.
 */
#include "graphics/QVLabelTriangle.h"

namespace {
QVRegisterClass<QVLabelTriangle> TriangleRegistration(QStringLiteral("QVLabelTriangle"),
                                                      {QStringLiteral("QVLabelTriangle"),
                                                       QStringLiteral("QVLabelGraphic"),
                                                       QStringLiteral("NSObject")});
} // namespace

QPainterPath QVLabelTriangle::bezierPath() const
{
    const QRectF b = bounds();
    QPainterPath path;
    // y grows downwards, so the base lies at y + height: bounds 10 by 6 at the origin give (0,6),
    // (5,0), (10,6).
    path.moveTo(b.x(), b.y() + b.height());
    path.lineTo(b.x() + b.width() / 2, b.y());
    path.lineTo(b.x() + b.width(), b.y() + b.height());
    path.closeSubpath();
    return path;
}
