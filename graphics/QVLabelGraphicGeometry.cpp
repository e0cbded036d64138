// The geometry the canvases ask of a graphic while the user works with the
// mouse: knobs under a point, hits, cursors, drawing a graphic out, resizing
// by a knob with flips and proportions, and where new graphics go. The turn
// is the one the drawing uses (affineTransform). A canvas feeds every mouse
// event of a drag in turn: nothing here waits for events.
#include "graphics/QVLabelGraphic.h"

#include "graphics/QVCursorCache.h"
#include "graphics/QVGraphicView.h"

#include <cmath>

QPointF QVLabelGraphic::knobPoint(const QRectF &b, quint32 knob)
{
    const qreal x = b.x(), y = b.y(), w = b.width(), h = b.height();
    switch (knob) {
    case 1:
        return {x, y};
    case 2:
        return {x + w / 2, y};
    case 3:
        return {x + w, y};
    case 4:
        return {x, y + h / 2};
    case 5:
        return {x + w, y + h / 2};
    case 6:
        return {x, y + h};
    case 7:
        return {x + w / 2, y + h};
    case 8:
        return {x + w, y + h};
    default:
        return {x, y};
    }
}

quint32 QVLabelGraphic::knobUnderPoint(const QPointF &point) const
{
    if (isLocked())
        return kNoKnob;
    const quint32 mask = knobMask();
    const QTransform turn = affineTransform();
    const QRectF b = bounds();
    // The hit square is six screen pixels, whatever the zoom.
    const qreal half = kKnobHitHalf / viewZoom(mGraphicView);
    for (quint32 knob = 1; knob <= 8; ++knob) {
        if (!(mask & (1u << knob)))
            continue;
        const QPointF at = knobPoint(b, knob);
        const QPointF p = turn.map(QPointF(std::round(at.x()), std::round(at.y())));
        if (point.x() >= p.x() - half && point.x() < p.x() + half && point.y() >= p.y() - half &&
            point.y() < p.y() + half) {
            // A turned graphic's top-left knob reads as the top-middle one
            // between 24.5 and 45 degrees, where the cursor of the latter
            // suits it better.
            if (knob == 1 && canRotate()) {
                const float r = rotation();
                if (r >= 24.5f && r < 45.0f)
                    return 2;
            }
            return knob;
        }
    }
    return kNoKnob;
}

bool QVLabelGraphic::hitTestIsSelected(const QPointF &point, bool selected) const
{
    if (selected && knobUnderPoint(point) != kNoKnob)
        return true;
    const QRectF b = bounds();
    QPointF p = point;
    if (canRotate()) {
        const float r = rotation();
        if (r != 0) {
            // The point turned back about the centre, the inverse of the
            // drawing's turn; the sine and cosine are kept for the next
            // point, as canvases test many.
            if (r != mHitTurn.rotation) {
                const double radians = double(r) * M_PI / 180;
                mHitTurn = {r, std::cos(radians), std::sin(radians)};
            }
            const QPointF centre = b.center();
            const double dx = point.x() - centre.x(), dy = point.y() - centre.y();
            p = QPointF(centre.x() + dx * mHitTurn.cosine - dy * mHitTurn.sine,
                        centre.y() + dx * mHitTurn.sine + dy * mHitTurn.cosine);
        }
    }
    return p.x() >= b.left() && p.x() < b.right() && p.y() >= b.top() && p.y() < b.bottom();
}

QCursor QVLabelGraphic::knobCursor(quint32 knob) const
{
    const char *name = nullptr;
    switch (knob) {
    case 1:
    case 8:
        name = "QVLabelResizeCursorAngle135";
        break;
    case 2:
    case 7:
        name = "QVLabelResizeCursorVertical";
        break;
    case 3:
    case 6:
        name = "QVLabelResizeCursorAngle45";
        break;
    case 4:
    case 5:
        name = "QVLabelResizeCursorHorizontal";
        break;
    default:
        return QCursor(Qt::ArrowCursor);
    }
    const std::optional<QCursor> cursor =
        QVCursorCache::sharedCache().cursorWithImageNameInHotSpot(QLatin1String(name), QPoint(8, 8));
    return cursor.value_or(QCursor(Qt::ArrowCursor));
}

quint32 QVLabelGraphic::flipKnobHorizontal(quint32 knob, bool horizontal)
{
    static const quint32 horizontalFlips[9] = {0, 3, 2, 1, 5, 4, 8, 7, 6};
    static const quint32 verticalFlips[9] = {0, 6, 7, 8, 4, 5, 1, 2, 3};
    if (knob > 8)
        return knob;
    return horizontal ? horizontalFlips[knob] : verticalFlips[knob];
}

bool QVLabelGraphic::createWithEventInView(const QVGraphicMouseEvent &event, QVGraphicView *view)
{
    const float grid = view ? view->gridSpacing() : 0;
    // Snapped to the grid whether or not it shows; a step of 0 snaps nothing.
    const auto snap = [grid](QPointF p) {
        if (grid > 0 && std::isfinite(grid)) {
            p.setX(std::floor(p.x() / double(grid) + 0.5) * double(grid));
            p.setY(std::floor(p.y() / double(grid) + 0.5) * double(grid));
        }
        return p;
    };
    const bool rulers = view && view->rulersVisible();
    QPointF point = snap(event.location);
    if (event.phase == QVGraphicMouseEvent::Press) {
        startBoundsManipulation();
        setBounds(QRectF(point, QSizeF(0, 0)));
        if (rulers)
            view->beginEchoingMoveToRulers(bounds());
        mCreatingKnob = 8;
        return false;
    }
    if (view)
        view->update(view->pointsToWidget().mapRect(drawingBounds()).toAlignedRect());
    // The creation drag starts from nothing: the proportional step is
    // skipped for it (it would divide by the zero size).
    mCreatingKnob =
        resizeByMovingKnobToPointInEventInOriginalBounds(mCreatingKnob, point, event.modifiers, QRectF());
    if (view) {
        view->update(view->pointsToWidget().mapRect(drawingBounds()).toAlignedRect());
        if (rulers)
            view->continueEchoingMoveToRulers(bounds());
        view->updateInspector();
    }
    if (event.phase != QVGraphicMouseEvent::Release)
        return false;
    if (rulers)
        view->stopEchoingMoveToRulers();
    stopBoundsManipulation();
    const QRectF b = bounds();
    return b.width() > 0 || b.height() > 0;
}

quint32 QVLabelGraphic::resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                                         Qt::KeyboardModifiers modifiers,
                                                                         const QRectF &original)
{
    const QRectF b = bounds();
    qreal x = b.x(), y = b.y(), w = b.width(), h = b.height();
    const QTransform turn = affineTransform();

    // The horizontal edge, then a flip when it crossed the other one.
    if (knob == 1 || knob == 4 || knob == 6) {
        w = (x + w) - point.x();
        x = point.x();
    } else if (knob == 3 || knob == 5 || knob == 8) {
        w = point.x() - turn.map(QPointF(x, y)).x();
    }
    if (w < 0) {
        knob = flipKnobHorizontal(knob, true);
        w = -w;
        x = x - w;
        flipHorizontally();
    }
    // The vertical edge likewise.
    if (knob == 1 || knob == 2 || knob == 3) {
        h = (y + h) - point.y();
        y = point.y();
    } else if (knob == 6 || knob == 7 || knob == 8) {
        h = point.y() - turn.map(QPointF(x, y)).y();
    }
    if (h < 0) {
        knob = flipKnobHorizontal(knob, false);
        h = -h;
        y = y - h;
        flipVertically();
    }

    // Proportions, kept when asked or while Shift is held; not from a zero
    // starting size, which has none.
    if ((proportions() == 1 || (modifiers & Qt::ShiftModifier)) && original.width() != 0 &&
        original.height() != 0) {
        const qreal sx = w / original.width();
        const qreal sy = h / original.height();
        switch (knob) {
        case 1:
        case 3:
        case 6:
        case 8: {
            const qreal dw = std::trunc(std::abs(w - original.width()));
            const qreal dh = std::trunc(std::abs(h - original.height()));
            if (dh > dw && sx != 0) {
                w = w * sy / sx;
                point.setX(point.x() * sy / sx);
            } else if (sy != 0) {
                h = h * sx / sy;
            }
            break;
        }
        case 2:
        case 7:
            if (sx != 0)
                w = w * sy / sx;
            break;
        case 4:
        case 5:
            if (sy != 0)
                h = h * sx / sy;
            break;
        default:
            break;
        }
    }
    setBounds(QRectF(x, y, w, h));
    return knob;
}

QRectF QVLabelGraphic::creatingBounds(const QVGraphicView *view)
{
    const QRectF visible = view ? view->creationArea() : QRectF(0, 0, 100, 100);
    const qreal w = std::min(visible.width(), 100.0), h = std::min(visible.height(), 100.0);
    return QRectF(std::floor(float(std::max(0.0, visible.x() + visible.width() / 2 - w / 2))),
                  std::floor(float(std::max(0.0, visible.y() + visible.height() / 2 - h / 2))), w, h);
}

QRectF QVLabelGraphic::maskingBoundsInGraphic(const QVGraphicView *view, const QVLabelGraphic &picture)
{
    const QSizeF frame =
        view ? view->pointsToWidget().inverted().mapRect(QRectF(view->rect())).size() : QSizeF(100, 100);
    const QRectF g = picture.bounds();
    const qreal w = std::min(frame.width(), 100.0), h = std::min(frame.height(), 100.0);
    return QRectF(std::floor(float(std::max(0.0, g.x() + g.width() / 2 - w / 2))),
                  std::floor(float(std::max(0.0, g.y() + g.height() / 2 - h / 2))), w, h);
}
