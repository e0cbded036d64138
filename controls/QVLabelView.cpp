/*
 * Paints a thin outline over the container's own background.
 */
#include "controls/QVLabelView.h"

#include <QPainter>

void QVLabelView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(Qt::lightGray), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-unit inset keeps the full width of the pen inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
