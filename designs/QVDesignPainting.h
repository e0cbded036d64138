#pragma once
// The painters of a design's own background (colour, gradient, picture)
// and frame picture, in points, inside a label's outline. One painter for
// every place a label shows: the label editor's canvas, the label pages
// (screen, printing, PDF) and the tests.

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

class QPainter;
class QVDesign;

namespace QVDesignPainting {

// The background inside `outline`; a picture is laid in `imageArea` turned
// by `turn` (a label of orientation 1).
void paintBackground(QPainter &painter, const QVDesign &design, const QPainterPath &outline,
                     const QRectF &imageArea, const QTransform &turn = QTransform());
// The frame picture over `frameArea`, clipped to `outline`.
void paintFrame(QPainter &painter, const QVDesign &design, const QPainterPath &outline,
                const QRectF &frameArea, const QTransform &turn = QTransform());

} // namespace QVDesignPainting
