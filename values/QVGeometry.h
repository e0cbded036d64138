#pragma once
// Rectangles as the geometry tables store them: four 32-bit floats, 16 bytes,
// so that a table of rectangles is one flat buffer whatever QRectF's
// precision is.

#include <QRectF>

struct QVRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static QVRect fromRectF(const QRectF &rect)
    {
        return {float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())};
    }
    QRectF toRectF() const { return QRectF(x, y, width, height); }
    bool isZero() const { return x == 0.0f && y == 0.0f && width == 0.0f && height == 0.0f; }
    bool operator==(const QVRect &) const = default;
};
static_assert(sizeof(QVRect) == 16, "a stored rectangle is four packed floats");
