/*
 * Shortens a text to a width and paints it on one line. The drawing function elides with the font
 * in force on the painter and clips to the inset rectangle; modes that do not truncate rely on the
 * clip alone.
 */
#include "values/gui/QVTruncateAdditions.h"

#include <QFontMetricsF>
#include <QPainter>

namespace QVStringAdditions {

Qt::TextElideMode elideModeForLineBreakMode(int type)
{
    switch (type) {
    case LineBreakByTruncatingHead:
        return Qt::ElideLeft;
    case LineBreakByTruncatingTail:
        return Qt::ElideRight;
    case LineBreakByTruncatingMiddle:
        return Qt::ElideMiddle;
    default:
        return Qt::ElideNone;
    }
}

QString truncatedStringToWidth(const QString &text, qreal width, const QFont &font, int type)
{
    const Qt::TextElideMode mode = elideModeForLineBreakMode(type);
    if (mode == Qt::ElideNone)
        return text;
    // A rectangle 3 wide leaves -1 after the inset, which counts as 0 here.
    return QFontMetricsF(font).elidedText(text, mode, qMax<qreal>(0, width));
}

qreal drawStringInRectFontTextColorWithTypeAlignment(QPainter &painter, const QString &text,
                                                     const QRectF &rect, const QFont *font,
                                                     const QColor &textColor, int type,
                                                     Qt::Alignment alignment)
{
    const QRectF inset = rect.adjusted(2, 0, -2, 0);
    painter.save();
    if (font)
        painter.setFont(*font);
    if (textColor.isValid())
        painter.setPen(textColor);
    // Read back after the optional change, so that eliding, drawing and measuring share one font
    // even after restore().
    const QFont used = painter.font();
    const QString shown = truncatedStringToWidth(text, inset.width(), used, type);
    // Intersecting keeps a clip the caller has already set in force.
    painter.setClipRect(inset, Qt::IntersectClip);
    painter.drawText(inset, int((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine),
                     shown);
    painter.restore();
    return QFontMetricsF(used).horizontalAdvance(text);
}

} // namespace QVStringAdditions
