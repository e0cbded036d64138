/*
 * Draws a list of graphics onto a white ground, without a view, and returns the picture as PDF
 * bytes or as an image. Both outputs set up a painter scaled from points and shifted so that the
 * rectangle's corner is the origin, then share drawRect. The graphics are held by pointer, so a
 * picture shows their state when it is drawn.
 */
#include "graphics/QVLabelRenderingView.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

QVLabelRenderingView::QVLabelRenderingView(const QRectF &frame, const QList<QVLabelGraphicPtr> &graphics)
    : mFrame(frame), mGraphics(graphics)
{
}

void QVLabelRenderingView::drawRect(QPainter &painter, const QRectF &rect) const
{
    painter.fillRect(rect, Qt::white);
    // The list's first graphic is drawn last and so lies on top.
    for (qsizetype i = mGraphics.size() - 1; i >= 0; --i) {
        const QVLabelGraphicPtr &graphic = mGraphics[i];
        const QRectF bounds = graphic->drawingBounds();
        if (!bounds.intersects(rect))
            continue;
        painter.save();
        painter.setClipRect(bounds, Qt::IntersectClip);
        graphic->drawInViewIsSelected(painter, nullptr, false);
        painter.restore();
    }
}

QByteArray QVLabelRenderingView::dataWithPDFInsideRect(const QRectF &rect) const
{
    QByteArray data;
    // Written as negated comparisons so that a NaN size also returns empty data.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Quirel"));
    writer.setPageLayout(
        QPageLayout(QPageSize(rect.size(), QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    // The writer's resolution in dots per point.
    const qreal scale = writer.resolution() / 72.0;
    // At 1200 dots per inch the scale is 1200 / 72, about 16.7 dots per point.
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    drawRect(painter, rect);
    // Ending the painter finishes the PDF in the buffer, so it must come before the return.
    painter.end();
    return data;
}

QImage QVLabelRenderingView::imageOfRect(const QRectF &rect, qreal scale) const
{
    const QSize size(std::max(1, int(std::ceil(rect.width() * scale))),
                     std::max(1, int(std::ceil(rect.height() * scale))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    drawRect(painter, rect);
    painter.end();
    return image;
}

QRectF QVLabelRenderingView::drawingBoundsOfGraphics(const QList<QVLabelGraphicPtr> &graphics)
{
    QRectF result;
    for (const QVLabelGraphicPtr &graphic : graphics)
        result |= graphic->drawingBounds();
    return result;
}
