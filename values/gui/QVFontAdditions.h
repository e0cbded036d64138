#pragma once
// Helpers on fonts, and the conversions between QFont and the font value
// that documents store (QVFontValue: a PostScript-style name such as
// "Helvetica-BoldOblique", a point size and a flag word).

#include "platform/QVFoundationValues.h"

#include <QFont>

#include <functional>

namespace QVFontAdditions {

bool qvEqualToFont(const QFont &a, const QFont &b);

// The family is the name up to a style suffix ("-Bold", "-Italic",
// "-Oblique", "-BoldItalic", "-BoldOblique", ...), which sets weight and slant.
QFont qvFontFromValue(const QVFontValue &value);
// The family, with "-Bold", "-Italic" or "-BoldItalic" for a bold or italic
// font; `flags` is the flag word to store.
QVFontValue qvFontValueFromFont(const QFont &font, int flags = 0);

// Finds the family the system's fonts know by a name written without its
// spaces or in another case ("DejaVuSans" is "DejaVu Sans"), or with a
// maker's suffix ("ArialMT" is "Arial"); empty when there is none. The
// families are read once, when it is made, so that it may be called from
// any thread afterwards.
std::function<QString(const QString &)> qvSystemFamilyFinder();

} // namespace QVFontAdditions
