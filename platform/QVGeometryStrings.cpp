/*
 * Converts points, sizes and rectangles to and from their archive text. Writing narrows the
 * coordinates to 32-bit floats, and the rectangle text is built from the point and size texts.
 * Reading goes through numbers, which calls itself for the two halves of a rectangle and fills an
 * array. The result is assigned only after the whole text has been accepted, so the caller's value
 * stays untouched on failure.
 */
#include "platform/QVGeometryStrings.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace QVGeometryStrings {

QString floatString(float value)
{
    // Catches -0.0 as well, which compares equal to 0 and which to_chars would write as "-0".
    if (value == 0.0f)
        return QStringLiteral("0");
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating NUL, so the length comes from the end pointer.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString stringFromPoint(const QPointF &point)
{
    return QStringLiteral("{%1, %2}").arg(floatString(float(point.x())), floatString(float(point.y())));
}

QString stringFromSize(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}")
        .arg(floatString(float(size.width())), floatString(float(size.height())));
}

QString stringFromRect(const QRectF &rect)
{
    return QStringLiteral("{%1, %2}").arg(stringFromPoint(rect.topLeft()), stringFromSize(rect.size()));
}

namespace {

// The numbers of the text in order, when it is made of braces, commas and
// `count` numbers in the given nesting.
bool numbers(const QString &text, int count, double *out, double limit)
{
    static const QRegularExpression number(QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    static const QRegularExpression pair(QStringLiteral(R"(^\s*\{\s*([^{},]+)\s*,\s*([^{},]+)\s*\}\s*$)"));
    static const QRegularExpression rect(
        QStringLiteral(R"(^\s*\{\s*(\{[^{}]*\})\s*,\s*(\{[^{}]*\})\s*\}\s*$)"));
    QStringList parts;
    if (count == 2) {
        const QRegularExpressionMatch match = pair.match(text);
        if (!match.hasMatch())
            return false;
        parts = {match.captured(1), match.captured(2)};
    } else {
        const QRegularExpressionMatch match = rect.match(text);
        // For "{{1, 2}, {3, 4}}" the halves fill out[0..1] and out[2..3] with 1, 2 and 3, 4.
        if (!match.hasMatch() || !numbers(match.captured(1), 2, out, limit) ||
            !numbers(match.captured(2), 2, out + 2, limit))
            return false;
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        const QString part = parts[i].trimmed();
        const QRegularExpressionMatch match = number.match(part);
        // The pattern is not anchored, so the length check is what rejects "12abc": the match
        // covers 2 of its 5 characters.
        if (!match.hasMatch() || match.capturedLength() != part.size())
            return false;
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::fabs(value) > limit)
            return false;
        out[i] = value;
    }
    return true;
}

} // namespace

bool pointFromString(const QString &text, QPointF *point, double limit)
{
    double v[2];
    if (!numbers(text, 2, v, limit))
        return false;
    *point = QPointF(v[0], v[1]);
    return true;
}

bool sizeFromString(const QString &text, QSizeF *size, double limit)
{
    double v[2];
    if (!numbers(text, 2, v, limit))
        return false;
    *size = QSizeF(v[0], v[1]);
    return true;
}

bool rectFromString(const QString &text, QRectF *rect, double limit)
{
    double v[4];
    if (!numbers(text, 4, v, limit))
        return false;
    *rect = QRectF(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace QVGeometryStrings
