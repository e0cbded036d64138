// The design's own background and frame, painted the same wherever a
// label shows: the label editor's canvas, the label pages of the viewer,
// printing and PDF.
#include "designs/QVDesignPainting.h"

#include "appearance/QVFrameImageManager.h"
#include "appearance/QVGradient.h"
#include "graphics/QVLabelGraphic.h"
#include "graphics/QVPicture.h"
#include "model/QVDesign.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QImage drawingDesignPicture(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QImage>())
        return value.value<QImage>();
    if (value.canConvert<QVImageValue>())
        return QVPicture::imageFromValue(value.value<QVImageValue>());
    return {};
}

QColor drawingDesignColor(const std::optional<QVColorValue> &value, const QColor &fallback)
{
    return value ? QVPicture::colorFromValue(*value) : fallback;
}

bool drawingUsableSize(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 &&
           size.height() > 0;
}

// The background picture of a design: a named one of the picture store, or
// its own, laid in `b` by its position code.
void drawingBackgroundPicture(QPainter &painter, const QVDesign &design, const QRectF &b)
{
    const quint32 origin = design.fillImageOrigin();
    const bool named = origin == QVDesign::kImageOriginBuiltIn || origin == QVDesign::kImageOriginPersonal;
    QVNamedPictureSource *source = QVLabelGraphic::namedPictureSource();
    const QImage own = named ? QImage() : drawingDesignPicture(design.fillImage());
    const QSizeF natural = named ? (source ? source->imageSize(origin, design.fillImageName()) : QSizeF())
                                 : QVPicture::pointSize(own);
    if (!drawingUsableSize(natural))
        return;
    const auto pictureAt = [&](const QSizeF &size) {
        if (!named)
            return own;
        return source ? source->image(origin, design.fillImageName(), size) : QImage();
    };
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (design.fillImagePosition()) {
    case QVLabelGraphic::kPositionFit: {
        const qreal k = std::min(b.width() / natural.width(), b.height() / natural.height());
        const qreal w = std::floor(natural.width() * k), h = std::floor(natural.height() * k);
        const QImage picture = pictureAt({w, h});
        if (!picture.isNull() && w > 0 && h > 0)
            painter.drawImage(QRectF(std::floor(b.x() + b.width() / 2 - w / 2),
                                     std::floor(b.y() + b.height() / 2 - h / 2), w, h),
                              picture);
        break;
    }
    case QVLabelGraphic::kPositionStretch: {
        const QImage picture = pictureAt(b.size());
        if (!picture.isNull())
            painter.drawImage(b, picture);
        break;
    }
    case QVLabelGraphic::kPositionNatural: {
        const QImage picture = pictureAt(natural);
        if (!picture.isNull())
            painter.drawImage(QRectF(std::floor(b.x() + b.width() / 2 - natural.width() / 2),
                                     std::floor(b.y() + b.height() / 2 - natural.height() / 2),
                                     natural.width(), natural.height()),
                              picture);
        break;
    }
    case QVLabelGraphic::kPositionTile: {
        const QImage picture = pictureAt(natural);
        if (picture.isNull())
            break;
        for (qreal y = b.top(); y < b.bottom(); y += natural.height())
            for (qreal x = b.left(); x < b.right(); x += natural.width())
                painter.drawImage(QRectF(QPointF(x, y), natural), picture);
        break;
    }
    default:
        break;
    }
}

} // namespace

namespace QVDesignPainting {

void paintBackground(QPainter &painter, const QVDesign &design, const QPainterPath &outline,
                     const QRectF &imageArea, const QTransform &turn)
{
    if (design.fill() == QVDesign::kFillNone || outline.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (design.fill()) {
    case QVDesign::kFillColor:
        painter.fillPath(outline, drawingDesignColor(design.fillColor(), Qt::white));
        break;
    case QVDesign::kFillGradient:
        QVGradient::gradientWithBeginningColorEndingColor(drawingDesignColor(design.fillColor(), Qt::white),
                                                          drawingDesignColor(design.fillColor2(), Qt::gray))
            .fillBezierPath(painter, outline, -design.fillAngle());
        break;
    case QVDesign::kFillImage:
        painter.setClipPath(outline, Qt::IntersectClip);
        painter.setTransform(turn, true);
        drawingBackgroundPicture(painter, design, imageArea);
        break;
    case QVDesign::kFillColorImage:
        painter.setClipPath(outline, Qt::IntersectClip);
        painter.setTransform(turn, true);
        painter.fillRect(imageArea, drawingDesignColor(design.fillColor(), Qt::white));
        painter.setOpacity(painter.opacity() * design.fillImageColorAlpha() / 100.0);
        drawingBackgroundPicture(painter, design, imageArea);
        break;
    default:
        break;
    }
    painter.restore();
}

void paintFrame(QPainter &painter, const QVDesign &design, const QPainterPath &outline,
                const QRectF &frameArea, const QTransform &turn)
{
    if (design.stroke() != QVDesign::kStrokeFrameImage || outline.isEmpty())
        return;
    const quint32 origin = design.strokeImageOrigin();
    QImage picture;
    if (origin == QVDesign::kImageOriginBuiltIn || origin == QVDesign::kImageOriginPersonal) {
        // Named frame pictures come from the frame pictures' manager.
        picture = QVFrameImageManager::sharedManager().imageInNameInSize(origin, design.strokeImageName(),
                                                                         frameArea.size());
    } else {
        picture = drawingDesignPicture(design.strokeImage());
    }
    if (picture.isNull())
        return;
    // Clipped to the outline and painted over it: a frame picture's
    // transparent middle lets the label show (no composition mode, so that
    // PDF gets the same).
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.setTransform(turn, true);
    painter.drawImage(frameArea, picture);
    painter.restore();
}

} // namespace QVDesignPainting
