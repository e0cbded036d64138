#include "appearance/QVReliefView.h"

#include "appearance/QVRelief.h"

#include <QPaintEvent>
#include <QPainter>

void QVReliefView::setRelief(const std::optional<QVariantMap> &relief)
{
    mRelief = relief;
    repaint();
}

void QVReliefView::setColor(const QColor &color)
{
    mColor = color;
    repaint();
}

void QVReliefView::drawRelief(QPainter &painter, const QRectF &rect, const std::optional<QVariantMap> &relief,
                              const QColor &color)
{
    if (!relief || !color.isValid())
        return;
    bool ok = false;
    const uint type = relief->value(QString::fromLatin1(QVRelief::kTypeKey)).toUInt(&ok);
    if (ok && type >= 6 && type <= 9)
        QVRelief::sharedManager().drawBreakTypeInRectOnScreen(painter, rect, *relief, color, 1.0);
    // The frame inside the rectangle's edges.
    painter.save();
    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void QVReliefView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The whole view's sample, clipped to what is redrawn, so that a partial
    // redraw matches the full one.
    painter.setClipRect(event->rect());
    drawRelief(painter, QRectF(rect()), mRelief, mColor);
}
