/*
 * Draws a black outline or, where the frame is too low for one, a plain line, and lets the mouse
 * through to what lies beneath.
 */
#include "controls/QVChainedDropFrame.h"

#include <QPainter>

QVChainedDropFrame::QVChainedDropFrame(const QRect &frame, bool, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF QVChainedDropFrame::symbolRect() const
{
    return QRectF(kInset, kInset, std::max(0, width() - 2 * kInset), std::max(0, height() - 2 * kInset));
}

void QVChainedDropFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(Qt::black, kLineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF symbol = symbolRect();
    // A frame 6 high leaves 6 - 2 * 3 = 0 for the outline, with its top at 3; the bar then fills
    // 1.5 to 4.5, centred on the boundary.
    if (symbol.height() <= 0) {
        // A line across the boundary, its ends squared at the inset.
        painter.fillRect(QRectF(symbol.left(), symbol.top() - kLineWidth / 2.0, symbol.width(), kLineWidth),
                         Qt::black);
        return;
    }
    painter.drawRect(symbol);
}
