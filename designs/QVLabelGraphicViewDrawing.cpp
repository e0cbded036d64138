// The canvas's drawing, in points, step by step: the grey sheet, the
// white label, its background, the grid, the graphics back to front, the
// frame, the knobs, the rubber band, the guides and the contour. The
// background and frame are the design's painters (QVDesignPainting), which
// the label pages share.
#include "designs/QVLabelGraphicView.h"

#include "designs/QVDesignPainting.h"
#include "model/QVDesign.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

// Only lines that cross the area are drawn: dividing its edges by the step gives the first and
// last whole multiple. An area from 13 to 47 with a step of 10 has the indices 2 to 4, so lines at
// 20, 30 and 40.
void QVLabelGraphicView::paintGrid(QPainter &painter, const QRectF &area, qreal step, const QColor &color)
{
    // A zero step would divide by zero below.
    if (step <= 0)
        return;
    // Lines one screen pixel wide at any zoom.
    QPen pen(color, 0);
    pen.setCosmetic(true);
    painter.save();
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const qint64 i0 = qint64(std::ceil(area.left() / step)), i1 = qint64(std::floor(area.right() / step));
    // The index difference does not change in the loop, so a direction that needs more than 100000
    // lines gets none at all, not a cut-off grid.
    for (qint64 i = i0; i <= i1 && i1 - i0 < 100000; ++i) {
        // Rounded down to a whole point: a step of 2.5 gives lines at 0, 2, 5 and 7.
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
    // The white fills the bounding rectangle of the paper path, corners outside a rounded outline
    // included.
    painter.fillRect(label, Qt::white);
    QVDesign *d = design();
    if (d)
        QVDesignPainting::paintBackground(painter, *d, paper, label);
    if (gridShow())
        paintGrid(painter, area, gridSpacing(), gridColor());

    const QList<QVLabelGraphicPtr> all = graphics();
    const bool banding = !mRubberbandRect.isNull();
    // Index 0 is the frontmost graphic, so the loop runs backwards and the front is painted last.
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        QVLabelGraphic *graphic = all[i].get();
        const QRectF drawn = graphic->drawingBounds();
        if (!drawn.intersects(area))
            continue;
        // While a band is up, graphics inside it count as the release would leave them. This only
        // decides below whether an invisible graphic is drawn in full; the knobs follow the real
        // selection.
        bool selected = graphicIsSelected(graphic);
        if (banding && std::any_of(mRubberbandGraphics.begin(), mRubberbandGraphics.end(),
                                   [graphic](const auto &g) { return g.get() == graphic; }))
            selected = !mRubberbandIsDeselecting;
        painter.save();
        // The clip is intersected with the one paintEvent set, so a graphic paints neither outside
        // its drawing bounds nor outside the area.
        painter.setClipRect(drawn, Qt::IntersectClip);
        // The selected flag passed on is false even for selected graphics: marks and handles come
        // in a later pass, above the frame.
        if (graphic->isInvisible() && !selected && graphic != editingGraphic() &&
            graphic != creatingGraphic())
            graphic->drawInvisible(painter, this);
        else
            graphic->drawInViewIsSelected(painter, this, false);
        painter.restore();
    }
    if (d)
        QVDesignPainting::paintFrame(painter, *d, paper, label);

    // Knobs, the last selected first, each over what else marks it.
    const QList<QVLabelGraphicPtr> &selection = selectedGraphics();
    for (qsizetype i = selection.size() - 1; i >= 0; --i) {
        const QRectF drawn = selection[i]->drawingBounds();
        if (!drawn.intersects(area))
            continue;
        painter.save();
        // Marks and handles may reach 8 points beyond the drawing bounds before they are cut.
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
    // Set by moves and by knob drags alike; dragMove and dragKnob leave the points drawn here.
    if (mMoving) {
        painter.save();
        QPen grid(mGridGuidColor, 0);
        grid.setCosmetic(true);
        painter.setPen(grid);
        for (const QPointF &p : {mMovingGridPointMin, mMovingGridPointMax}) {
            // A coordinate of -1 means no line. The two are independent, so one point can give a
            // vertical line, a horizontal one, both or none.
            if (p.x() >= 0)
                painter.drawLine(QPointF(p.x(), area.top()), QPointF(p.x(), area.bottom()));
            if (p.y() >= 0)
                painter.drawLine(QPointF(area.left(), p.y()), QPointF(area.right(), p.y()));
        }
        QPen guide(mGuidColor, 0);
        guide.setCosmetic(true);
        painter.setPen(guide);
        // Each extent packs a range into a point: the first holds top and bottom of the vertical
        // line, the second left and right of the horizontal one.
        const std::pair<QPointF, std::pair<QPointF, QPointF>> guides[] = {
            {mMovingGuidPointMin, {mMovingGuidPointMinX, mMovingGuidPointMinY}},
            {mMovingGuidPointMax, {mMovingGuidPointMaxX, mMovingGuidPointMaxY}},
            {mMovingGuidPointMid, {mMovingGuidPointMidX, mMovingGuidPointMidY}}};
        for (const auto &[p, extents] : guides) {
            if (p.x() >= 0) {
                const QPointF e = extents.first;
                // An extent of (20, 90) draws from 20 down to 90; (-1, -1) draws across the whole
                // area.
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
        // This pen is not cosmetic, so its 2 points grow with the zoom.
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
    // Set after the background fill, which is in widget pixels; everything below is in points.
    const QTransform transform = pointsToWidget();
    painter.setTransform(transform);
    const QRectF sheet(QPointF(0, 0), contentSize());
    // At double size with no offset, exposed pixels 100 to 300 become points 50 to 150, then cut
    // to the sheet.
    const QRectF area = transform.inverted().mapRect(QRectF(event->rect())).intersected(sheet);
    if (area.isEmpty())
        return;
    painter.setClipRect(area);
    paintCanvas(painter, area);
}
