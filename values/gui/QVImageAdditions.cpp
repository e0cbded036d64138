/*
 * Recolours images into new ones and leaves the source as it was. Tinting goes through QPainter
 * and keeps the device pixel ratio, while colorizing rewrites each pixel from its grey level and
 * resets the ratio to 1.
 */
#include "values/gui/QVImageAdditions.h"

namespace QVImageAdditions {

QImage tintedImageWithColorOperation(const QImage &image, const QColor &color,
                                     QPainter::CompositionMode operation)
{
    if (image.isNull())
        return QImage();
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that it works in logical units: 32 pixels at ratio 2 are
    // drawn and filled as 16.
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), image);
    painter.setCompositionMode(operation);
    painter.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), color);
    painter.end();
    return result;
}

QImage tintedImageWithColor(const QImage &image, const QColor &color)
{
    return tintedImageWithColorOperation(image, color, QPainter::CompositionMode_SourceAtop);
}

QImage qvColorizedImage(const QImage &image, const QColor &color)
{
    if (!color.isValid())
        return image;
    if (image.isNull())
        return QImage();
    // Unpremultiplied, as qGray and qRgba expect; otherwise translucent pixels would count as
    // darker than they are.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    result.setDevicePixelRatio(1.0);
    const QColor base = color.toRgb();
    const double mid[3] = {base.redF(), base.greenF(), base.blueF()};
    double shadow[3], highlight[3];
    for (int i = 0; i < 3; ++i) {
        // A component of 0.5 gets a shadow of 0.2 and a highlight of 0.8.
        shadow[i] = mid[i] * (1.0 - 0.6);
        highlight[i] = mid[i] + (1.0 - mid[i]) * 0.6;
    }
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const double grey = qGray(pixel) / 255.0;
            double out[3];
            for (int i = 0; i < 3; ++i) {
                // With those values, grey 0.25 gives 0.35 and grey 0.75 gives 0.65; both branches
                // meet at the colour itself.
                out[i] = grey <= 0.5 ? shadow[i] + (mid[i] - shadow[i]) * (grey / 0.5)
                                     : mid[i] + (highlight[i] - mid[i]) * ((grey - 0.5) / 0.5);
            }
            line[x] = qRgba(qRound(out[0] * 255), qRound(out[1] * 255), qRound(out[2] * 255), qAlpha(pixel));
        }
    }
    return result;
}

} // namespace QVImageAdditions
