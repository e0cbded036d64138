/*
 * Converts colours between QColor, stored colour values and HTML text, and derives the paler
 * colours of break rows. Colours held in another model, such as HSV, are brought to RGB before
 * their components are read.
 */
#include "values/gui/QVColorAdditions.h"

#include <algorithm>

namespace QVColorAdditions {

QString qvHTMLString(const QColor &color)
{
    // In integers on the 16-bit components, so that a component of exactly
    // k/255 gives k and never k - 1 through rounding.
    const QRgba64 rgb = color.toRgb().rgba64();
    // Multiplying first keeps the precision, and 65535 * 255 still fits in 32 bits. A component of
    // 32896 gives exactly 128.
    const auto component = [](quint16 value) { return uint(value) * 255u / 65535u; };
    return QStringLiteral("#%1%2%3")
        .arg(component(rgb.red()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.green()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blue()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor qvBreakColor(const QColor &color, int level)
{
    if (level == 0)
        return color;
    const QColor hsv = color.toRgb().toHsv();
    // Saturation 0.25 at level 3 would come to -0.05 and is held at 0, a grey.
    const float saturation = std::max(0.0f, hsv.hsvSaturationF() - 0.1f * float(level));
    // A grey has hue -1, which fromHsvF accepts.
    return QColor::fromHsvF(hsv.hsvHueF(), saturation, hsv.valueF(), hsv.alphaF()).toRgb();
}

bool qvEqualToColor(const QColor &a, const QColor &b)
{
    // QColor compares the colour model as well, so the same red held as HSV and as RGB is unequal.
    return a == b;
}

QColor qvColorFromValue(const QVColorValue &value)
{
    if (value.isWhiteSpace())
        return QColor::fromRgbF(value.white, value.white, value.white, value.alpha);
    return QColor::fromRgbF(value.red, value.green, value.blue, value.alpha);
}

QVColorValue qvColorValueFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QVColorValue::rgb(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

} // namespace QVColorAdditions
