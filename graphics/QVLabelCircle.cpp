/*
 * Registers the oval with its chain of archive class names and outlines it with an ellipse that
 * touches the four sides of its bounds.
 */
#include "graphics/QVLabelCircle.h"

namespace {
QVRegisterClass<QVLabelCircle> CircleRegistration(QStringLiteral("QVLabelCircle"),
                                                  {QStringLiteral("QVLabelCircle"),
                                                   QStringLiteral("QVLabelGraphic"),
                                                   QStringLiteral("NSObject")});
} // namespace

QPainterPath QVLabelCircle::bezierPath() const
{
    QPainterPath path;
    path.addEllipse(bounds());
    return path;
}
