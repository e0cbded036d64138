#pragma once
// Geometry the graphic editors share.

#include <QPointF>
#include <QRectF>

#include <cmath>

// The rectangle two points span: the smaller coordinates as its origin, the
// distances as its size (0 where the coordinates agree). The editors'
// rubber band.
inline QRectF SKTRectFromPoints(const QPointF &a, const QPointF &b)
{
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()),
                  std::abs(b.y() - a.y()));
}
