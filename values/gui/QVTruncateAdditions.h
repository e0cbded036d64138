#pragma once
// Texts drawn on one line in a rectangle, truncated to fit: the cells of the
// table headers, label and sheet fields, popup titles.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace QVStringAdditions {

// The platform's line-break modes, with their values. The three truncating
// modes put the ellipsis at the head, the tail or in the middle; the others
// clip.
enum LineBreakMode : int
{
    LineBreakByWordWrapping = 0,
    LineBreakByCharWrapping = 1,
    LineBreakByClipping = 2,
    LineBreakByTruncatingHead = 3,
    LineBreakByTruncatingTail = 4,
    LineBreakByTruncatingMiddle = 5,
};

Qt::TextElideMode elideModeForLineBreakMode(int type);

// The text as it is drawn in `width`: elided by the line-break mode.
QString truncatedStringToWidth(const QString &text, qreal width, const QFont &font, int type);

// Draws `text` in `rect` inset by 2 points on the left and the right, in
// `font` (the painter's when null) and `textColor` (the painter's pen when
// invalid), truncated by `type`, aligned horizontally by `alignment` at the
// top of the rectangle. Returns the text's natural width, which may exceed
// the rectangle.
qreal drawStringInRectFontTextColorWithTypeAlignment(QPainter &painter, const QString &text,
                                                     const QRectF &rect, const QFont *font,
                                                     const QColor &textColor, int type,
                                                     Qt::Alignment alignment);
inline qreal drawStringInRectTextColorWithTypeAlignment(QPainter &painter, const QString &text,
                                                        const QRectF &rect, const QColor &textColor, int type,
                                                        Qt::Alignment alignment)
{
    return drawStringInRectFontTextColorWithTypeAlignment(painter, text, rect, nullptr, textColor, type,
                                                          alignment);
}

} // namespace QVStringAdditions
