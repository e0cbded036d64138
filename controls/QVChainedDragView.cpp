/*
 * Paints a small grip and turns a left press on it into a drag of the pane set by setChainedView.
 * Until a pane is set, presses go to QLabel and the pointer stays the ordinary one. The drag
 * itself is run by the pane's startDragOperation.
 */
#include "controls/QVChainedDragView.h"

#include "controls/QVChainedViewController.h"

#include <QMouseEvent>
#include <QPainter>

QVChainedDragView::QVChainedDragView(QWidget *parent) : QLabel(parent)
{
    setFixedSize(kSide, kSide);
    setPixmap(gripImage(devicePixelRatioF()));
    setAlignment(Qt::AlignCenter);
}

QPixmap QVChainedDragView::gripImage(qreal ratio)
{
    // At ratio 2 the pixmap has 28 by 28 pixels, yet the painter still works in 0 to 14 because
    // the ratio is set before painting starts.
    QPixmap pixmap(QSize(kSide, kSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        // The ridges lie at 3.5, 7 and 10.5, each with a light line one point below it.
        const qreal y = 3.5 + i * 3.5;
        painter.setPen(QPen(QColor(0x8a, 0x90, 0x99), 1.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(2.5, y), QPointF(kSide - 2.5, y));
        painter.setPen(QPen(QColor(255, 255, 255, 170), 1, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(2.5, y + 1), QPointF(kSide - 2.5, y + 1));
    }
    return pixmap;
}

void QVChainedDragView::setChainedView(QVChainedViewController *pane)
{
    mChainedView = pane;
    if (pane)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void QVChainedDragView::mousePressEvent(QMouseEvent *event)
{
    if (!mChainedView || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    QWidget *top = window();
    if (!top->isActiveWindow()) {
        top->raise();
        top->activateWindow();
        return;
    }
    mChainedView->startDragOperation(event, QSize());
}
