#include "appearance/QVRelief.h"

#include <QPainter>

// A first form of the store: every code draws the flat relief until the
// built-in and defined reliefs are drawn.

bool QVRelief::isBuiltInCode(quint32 code)
{
    switch (code) {
    case 0x10001: case 0x10002: case 0x10003:
    case 0x20001: case 0x20002: case 0x20003:
    case 0x30001: case 0x30002:
    case 0x40001: case 0x40002: case 0x40003: case 0x40004:
    case 0x50001:
        return true;
    default:
        return false;
    }
}

QVRelief &QVRelief::sharedManager()
{
    static QVRelief store;
    return store;
}

QVRelief::QVRelief()
{
    loadReliefs();
}

bool QVRelief::loadReliefs()
{
    return mLoaded;
}

bool QVRelief::reloadReliefs()
{
    return loadReliefs();
}

QVariantMap QVRelief::reliefWithCode(quint32 code) const
{
    return mReliefsDictionary.value(code);
}

bool QVRelief::reliefWithCodeFixedColor(quint32) const
{
    return false;
}

void QVRelief::updateBreakPopUpMenu(QMenu *) const {}

void QVRelief::drawBreakInRect(QPainter &painter, const QRectF &rect, quint32 code, const QColor &color,
                               qreal alpha, bool, const QColor &backgroundColor) const
{
    drawReliefType0InRect(painter, rect, code, color, alpha, backgroundColor);
}

void QVRelief::drawReliefType0InRect(QPainter &painter, const QRectF &rect, quint32, const QColor &color,
                                     qreal alpha, const QColor &backgroundColor) const
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (backgroundColor.isValid()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, backgroundColor);
    }
    QColor fill = color.toRgb();
    if (alpha == 0 || alpha == 1) {
        fill.setAlphaF(1.0);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    } else {
        fill.setAlphaF(alpha);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    }
    painter.fillRect(rect, fill);
    painter.restore();
}

QImage QVRelief::buildBreakImageWithSize(const QSize &size, quint32 code, const QColor &color, qreal alpha,
                                         bool, const QColor &backgroundColor) const
{
    if (code == 0 || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawReliefType0InRect(painter, QRectF(QPointF(0, 0), QSizeF(size)), code, color, alpha, backgroundColor);
    return image;
}
