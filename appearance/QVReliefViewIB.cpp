#include "appearance/QVReliefViewIB.h"

#include "appearance/QVRelief.h"

#include <QPaintEvent>
#include <QPainter>

QVReliefViewIB::QVReliefViewIB(QWidget *parent)
    : QWidget(parent), mRelief(QVRelief::kReliefNorth), mColor(QColor::fromHsvF(0, 0, 0.65, 1))
{
}

void QVReliefViewIB::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(event->rect());
    // The whole view's relief, clipped to what is redrawn, so that a partial
    // redraw matches the full one; drawn in the view's own downward
    // coordinates, as the grid and the headers draw theirs.
    QVRelief::sharedManager().drawBreakInRect(painter, QRectF(rect()), mRelief, mColor, mAlpha);
}
