#pragma once
// Graphics drawn on white, off any canvas: the picture of a set of graphics
// that the editors put on the pasteboard (PDF and image), and the images of
// tests. It draws through the graphics' own drawing, as every canvas and
// printing do.

#include "graphics/QVLabelGraphic.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>

class QPainter;

class QVLabelRenderingView
{
public:
    QVLabelRenderingView(const QRectF &frame, const QList<QVLabelGraphicPtr> &graphics);

    QRectF frame() const { return mFrame; }
    const QList<QVLabelGraphicPtr> &graphics() const { return mGraphics; }

    // Fills `rect` (points, in the frame's coordinates) with white, then
    // draws the graphics from the last to the first, each clipped to its
    // drawing bounds and only when those meet `rect`.
    void drawRect(QPainter &painter, const QRectF &rect) const;
    // The PDF of a rectangle of the frame, one page of its size in points.
    QByteArray dataWithPDFInsideRect(const QRectF &rect) const;
    // An image of a rectangle of the frame at `scale` pixels per point.
    QImage imageOfRect(const QRectF &rect, qreal scale = 1) const;

    // The union of the graphics' drawing bounds: the frame of their picture.
    static QRectF drawingBoundsOfGraphics(const QList<QVLabelGraphicPtr> &graphics);

private:
    QRectF mFrame;
    QList<QVLabelGraphicPtr> mGraphics;
};
