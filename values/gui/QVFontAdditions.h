#pragma once
// Helpers on fonts, and the conversions between QFont and the font value
// that documents store (QVFontValue: a PostScript-style name such as
// "Helvetica-BoldOblique", a point size and a flag word).

#include "platform/QVFoundationValues.h"

#include <QFont>

namespace QVFontAdditions {

bool qvEqualToFont(const QFont &a, const QFont &b);

// The family is the name up to a style suffix ("-Bold", "-Italic",
// "-Oblique", "-BoldItalic", "-BoldOblique", ...), which sets weight and slant.
QFont qvFontFromValue(const QVFontValue &value);
// The family, with "-Bold", "-Italic" or "-BoldItalic" for a bold or italic
// font; `flags` is the flag word to store.
QVFontValue qvFontValueFromFont(const QFont &font, int flags = 0);

} // namespace QVFontAdditions
