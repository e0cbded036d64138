#pragma once
// The platform's text forms of geometry as keyed archives keep them:
// "{x, y}" for a point, "{w, h}" for a size and "{{x, y}, {w, h}}" for a
// rectangle, each number a 32-bit float written in its shortest form.
//
// Reading accepts spaces anywhere and any number the C locale reads; it
// answers false for any other text, and for numbers that are not finite or
// whose magnitude exceeds `limit`.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace QVGeometryStrings {

QString stringFromPoint(const QPointF &point);
QString stringFromSize(const QSizeF &size);
QString stringFromRect(const QRectF &rect);

bool pointFromString(const QString &text, QPointF *point, double limit = 1e30);
bool sizeFromString(const QString &text, QSizeF *size, double limit = 1e30);
bool rectFromString(const QString &text, QRectF *rect, double limit = 1e30);

// A 32-bit float in its shortest decimal form ("10", "12.6", "-0.5").
QString floatString(float value);

} // namespace QVGeometryStrings
