// The canvas's drawing, in points, step by step: the grey sheet, the
// white label, its background, the grid, the graphics back to front, the
// frame, the knobs, the rubber band, the guides and the contour. The same
// background and frame painters serve the viewer's cells and printing.
#include "designs/QVLabelGraphicView.h"

#include "appearance/QVFrameImageManager.h"
#include "appearance/QVGradient.h"
#include "graphics/QVPicture.h"
#include "model/QVDesign.h"

#include <QPaintEvent>
#include <QPainter>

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

void QVLabelGraphicView::paintDesignBackground(QPainter &painter, const QVDesign &design,
                                               const QPainterPath &outline, const QRectF &imageArea,
                                               const QTransform &turn)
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

void QVLabelGraphicView::paintDesignFrame(QPainter &painter, const QVDesign &design,
                                          const QPainterPath &outline, const QRectF &frameArea,
                                          const QTransform &turn)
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

void QVLabelGraphicView::paintGrid(QPainter &painter, const QRectF &area, qreal step, const QColor &color)
{
    if (step <= 0)
        return;
    // Lines one screen pixel wide at any zoom.
    QPen pen(color, 0);
    pen.setCosmetic(true);
    painter.save();
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const qint64 i0 = qint64(std::ceil(area.left() / step)), i1 = qint64(std::floor(area.right() / step));
    for (qint64 i = i0; i <= i1 && i1 - i0 < 100000; ++i) {
        const qreal x = std::floor(i * step);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    const qint64 j0 = qint64(std::ceil(area.top() / step)), j1 = qint64(std::floor(area.bottom() / step));
    for (qint64 j = j0; j <= j1 && j1 - j0 < 100000; ++j) {
        const qreal y = std::floor(j * step);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    painter.restore();
}

void QVLabelGraphicView::paintCanvas(QPainter &painter, const QRectF &area)
{
    painter.fillRect(area, QColor::fromRgbF(0.98, 0.98, 0.98));
    const QPainterPath paper = paperPath();
    const QRectF label = paper.boundingRect();
    painter.fillRect(label, Qt::white);
    QVDesign *d = design();
    if (d)
        paintDesignBackground(painter, *d, paper, label);
    if (gridShow())
        paintGrid(painter, area, gridSpacing(), gridColor());

    const QList<QVLabelGraphicPtr> all = graphics();
    const bool banding = !mRubberbandRect.isNull();
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        QVLabelGraphic *graphic = all[i].get();
        const QRectF drawn = graphic->drawingBounds();
        if (!drawn.intersects(area))
            continue;
        bool selected = graphicIsSelected(graphic);
        if (banding && std::any_of(mRubberbandGraphics.begin(), mRubberbandGraphics.end(),
                                   [graphic](const auto &g) { return g.get() == graphic; }))
            selected = !mRubberbandIsDeselecting;
        painter.save();
        painter.setClipRect(drawn, Qt::IntersectClip);
        if (graphic->isInvisible() && !selected && graphic != editingGraphic() &&
            graphic != creatingGraphic())
            graphic->drawInvisible(painter, this);
        else
            graphic->drawInViewIsSelected(painter, this, false);
        painter.restore();
    }
    if (d)
        paintDesignFrame(painter, *d, paper, label);

    // Knobs, the last selected first, each over what else marks it.
    const QList<QVLabelGraphicPtr> &selection = selectedGraphics();
    for (qsizetype i = selection.size() - 1; i >= 0; --i) {
        const QRectF drawn = selection[i]->drawingBounds();
        if (!drawn.intersects(area))
            continue;
        painter.save();
        painter.setClipRect(drawn.adjusted(-8, -8, 8, 8), Qt::IntersectClip);
        selection[i]->drawSelectionMarkInView(painter, this);
        selection[i]->drawHandlesInView(painter, this);
        painter.restore();
    }
    if (banding) {
        QPen pen(palette().color(QPalette::Highlight), 0);
        pen.setCosmetic(true);
        painter.save();
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mRubberbandRect);
        painter.restore();
    }
    if (mMoving) {
        painter.save();
        QPen grid(mGridGuidColor, 0);
        grid.setCosmetic(true);
        painter.setPen(grid);
        for (const QPointF &p : {mMovingGridPointMin, mMovingGridPointMax}) {
            if (p.x() >= 0)
                painter.drawLine(QPointF(p.x(), area.top()), QPointF(p.x(), area.bottom()));
            if (p.y() >= 0)
                painter.drawLine(QPointF(area.left(), p.y()), QPointF(area.right(), p.y()));
        }
        QPen guide(mGuidColor, 0);
        guide.setCosmetic(true);
        painter.setPen(guide);
        const std::pair<QPointF, std::pair<QPointF, QPointF>> guides[] = {
            {mMovingGuidPointMin, {mMovingGuidPointMinX, mMovingGuidPointMinY}},
            {mMovingGuidPointMax, {mMovingGuidPointMaxX, mMovingGuidPointMaxY}},
            {mMovingGuidPointMid, {mMovingGuidPointMidX, mMovingGuidPointMidY}}};
        for (const auto &[p, extents] : guides) {
            if (p.x() >= 0) {
                const QPointF e = extents.first;
                painter.drawLine(QPointF(p.x(), e.x() < 0 ? area.top() : e.x()),
                                 QPointF(p.x(), e.x() < 0 ? area.bottom() : e.y()));
            }
            if (p.y() >= 0) {
                const QPointF e = extents.second;
                painter.drawLine(QPointF(e.x() < 0 ? area.left() : e.x(), p.y()),
                                 QPointF(e.x() < 0 ? area.right() : e.y(), p.y()));
            }
        }
        painter.restore();
    }
    if (borderDraw() && !mLabelFormatPath.isEmpty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(borderColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mLabelFormatPath);
        painter.restore();
    }
}

void QVLabelGraphicView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Outside the sheet, the window's own background.
    painter.fillRect(event->rect(), palette().color(QPalette::Dark).lighter(130));
    const QTransform transform = pointsToWidget();
    painter.setTransform(transform);
    const QRectF sheet(QPointF(0, 0), contentSize());
    const QRectF area = transform.inverted().mapRect(QRectF(event->rect())).intersected(sheet);
    if (area.isEmpty())
        return;
    painter.setClipRect(area);
    paintCanvas(painter, area);
}
