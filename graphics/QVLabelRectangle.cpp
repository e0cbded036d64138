/*
 * Registers the rectangle class by name and gives its outline, which follows the bounds directly.
 */
#include "graphics/QVLabelRectangle.h"

namespace {
QVRegisterClass<QVLabelRectangle> RectangleRegistration(QStringLiteral("QVLabelRectangle"),
                                                        {QStringLiteral("QVLabelRectangle"),
                                                         QStringLiteral("QVLabelGraphic"),
                                                         QStringLiteral("NSObject")});
} // namespace

QPainterPath QVLabelRectangle::bezierPath() const
{
    QPainterPath path;
    // addRect() adds a closed subpath, so the outline needs no closing step.
    path.addRect(bounds());
    return path;
}
