/*
 * Keeps a colour that painting does not use, and outlines the rectangle of each paint event in
 * red.
 */
#include "controls/QVView.h"

#include <QPaintEvent>
#include <QPainter>

QVView::QVView(QWidget *parent) : QWidget(parent), mColor(QColor::fromHsvF(0, 0, 0.65, 1)) {}

void QVView::setColor(const QColor &color)
{
    mColor = color;
    repaint();
}

void QVView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(Qt::red), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-wide line inside the redrawn rectangle.
    painter.drawRect(QRectF(event->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
