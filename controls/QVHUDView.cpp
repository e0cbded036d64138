/*
 * Paints one colour over the widget in a shape picked by the stored mode. The setters only record
 * values, which paintEvent() reads afresh at each redraw; an invalid colour or zero alpha leaves
 * the widget unpainted.
 */
#include "controls/QVHUDView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

QVHUDView::QVHUDView(QWidget *parent) : QWidget(parent), mColor(Qt::green)
{
    // The view paints its own background, or nothing at all.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void QVHUDView::setColor(const QColor &color)
{
    mColor = color;
    update();
}

void QVHUDView::setDrawModeInBorderSize(qint32 mode, float borderSize)
{
    mDrawMode = mode;
    mBorderSize = borderSize;
}

void QVHUDView::paintEvent(QPaintEvent *event)
{
    if (!mColor.isValid() || mAlpha == 0)
        return;
    QPainter painter(this);
    const QRectF bounds = rect();
    switch (mDrawMode) {
    case RoundedFill: {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mColor);
        painter.drawRoundedRect(bounds, mBorderSize, mBorderSize);
        break;
    }
    case Frame: {
        // The whole frame, however small the part being redrawn.
        QPainterPath frame;
        frame.setFillRule(Qt::OddEvenFill);
        frame.addRect(bounds);
        const QRectF inside = bounds.adjusted(mBorderSize, mBorderSize, -mBorderSize, -mBorderSize);
        // Under the odd-even rule the inner rectangle becomes a hole. A border too thick for the
        // view, such as 6 in a height of 10, leaves no valid inside, so the whole view is filled.
        if (inside.isValid())
            frame.addRect(inside);
        painter.fillPath(frame, mColor);
        break;
    }
    case Tint:
        // Source-in scales the colour by the alpha already there, so fully transparent pixels stay
        // transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(event->rect(), mColor);
        break;
    default:
        break;
    }
}
