#pragma once
// Helpers on images: tinting and colorizing interface images.

#include <QColor>
#include <QImage>
#include <QPainter>

namespace QVImageAdditions {

// A new image of the same size: `image` drawn at the origin, then the whole
// image filled with `color` in the given composition mode.
QImage tintedImageWithColorOperation(const QImage &image, const QColor &color,
                                     QPainter::CompositionMode operation);
// The same in source-atop mode: the colour covers only the opaque pixels.
QImage tintedImageWithColor(const QImage &image, const QColor &color);
// Each pixel's grey level mapped onto the colour: mid grey gives the colour,
// black its shadow (the colour 60% of the way to black), white its
// highlight (60% of the way to white), linearly in between; alpha kept.
// An invalid colour gives the image unchanged. The result has the image's
// size in pixels.
QImage qvColorizedImage(const QImage &image, const QColor &color);

} // namespace QVImageAdditions
