#pragma once
// Pictures of graphics: decoding the file bytes an archive keeps into a
// QImage, and back. A picture's size in points is carried by the image's
// device pixel ratio (pixels per point), so that drawing and natural sizes
// use QImage::deviceIndependentSize().
//
// Pictures come from outside (archives, pasted graphics, files): decoding
// refuses what it cannot do within fixed limits, and the picture is then
// missing.

#include "platform/QVFoundationValues.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>

class QMimeData;

namespace QVPicture {

// The largest picture decoded, in pixels, and its longest side.
inline constexpr qint64 kMaxPixels = 50'000'000;
inline constexpr int kMaxSide = 20'000;

// The picture of an archived image value: null when the bytes do not
// decode, when the picture is larger than the limits, or when its size in
// points is not above 0 or not finite.
QImage imageFromValue(const QVImageValue &value);
// The same from a file's bytes, its size in points being its size in
// pixels (a point per pixel).
QImage imageFromData(const QByteArray &data);
// Whether a picture file's header gives a size beyond the limits, or the
// picture unpacks beyond its bound (a file whose size cannot be read is
// not).
bool isBeyondLimits(const QByteArray &data);
// The picture pasted or dropped: the first of its picture formats that
// reads, PNG first; an image of this program's own when it offers no
// picture bytes. `refused` tells pictures offered that none read.
QImage imageFromMimeData(const QMimeData *data, bool *refused = nullptr);
// The archived form of a picture: `fileData` when it is the file the
// picture was read from, else the picture as PNG; the size in points.
QVImageValue valueFromImage(const QImage &image, const QByteArray &fileData = {});
// The picture's size in points.
QSizeF pointSize(const QImage &image);

// Colours read from outside, made valid: components clamped to 0..1, what
// is not a number taken as 0.
QColor colorFromValue(const QVColorValue &value);
QVColorValue valueFromColor(const QColor &color);

} // namespace QVPicture
