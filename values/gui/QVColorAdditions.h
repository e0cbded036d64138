#pragma once
// Helpers on colours, and the conversions between QColor and the colour
// value that documents store (QVColorValue).

#include "platform/QVFoundationValues.h"

#include <QColor>
#include <QString>

namespace QVColorAdditions {

// "#RRGGBB": each RGB component times 255, truncated.
QString qvHTMLString(const QColor &color);
// The colour of break rows of depth `level`: the saturation lowered by
// 0.1 per level, not below 0; hue, brightness and alpha kept. Level 0 gives
// the colour itself.
QColor qvBreakColor(const QColor &color, int level);
bool qvEqualToColor(const QColor &a, const QColor &b);

QColor qvColorFromValue(const QVColorValue &value);
// RGB colours become calibrated RGB values, grey ones (equal components)
// stay RGB too: documents read both.
QVColorValue qvColorValueFromColor(const QColor &color);

} // namespace QVColorAdditions
