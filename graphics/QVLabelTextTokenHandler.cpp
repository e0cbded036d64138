/*
 * Lets a text document lay out and paint its token characters: the cell is fetched from the
 * character's format, asked for its size, and later drawn in the rectangle the layout gave it. A
 * format without a token cell takes no room and draws nothing.
 */
#include "graphics/QVLabelTextTokenHandler.h"

#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextTokenCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextFormat>

namespace {

QVLabelTextTokenCellPtr tokenOfFormat(const QTextFormat &format)
{
    return std::dynamic_pointer_cast<QVLabelTextTokenCell>(
        qvariant_cast<QVCodingPtr>(format.property(QVLabelTextLayout::kTokenCellProperty)));
}

} // namespace

QSizeF QVLabelTextTokenHandler::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const QVLabelTextTokenCellPtr cell = tokenOfFormat(format);
    return cell ? cell->cellSize() : QSizeF(0, 0);
}

void QVLabelTextTokenHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                         const QTextFormat &format)
{
    const QVLabelTextTokenCellPtr cell = tokenOfFormat(format);
    if (!cell)
        return;
    std::optional<float> opacity;
    if (format.hasProperty(QVLabelTextLayout::kTokenOpacityProperty))
        opacity = float(format.doubleProperty(QVLabelTextLayout::kTokenOpacityProperty));
    // The object stands centred on the line's middle; its name is set on
    // the line's baseline, as the text around it.
    const QFontMetricsF line(format.toCharFormat().font());
    // With a rectangle 20 high and an x-height of 8 the baseline lies 12 below the top. A name
    // whose ascent is 11 would sit at 13, so the pill is moved up by 1.
    const qreal baseline = rect.top() + (rect.height() + line.xHeight() / 2) / 2;
    const qreal name =
        rect.top() + 2 + QFontMetricsF(cell->textFont().value_or(cell->defaultTextFont())).ascent();
    cell->drawWithFrame(*painter, rect.translated(0, baseline - name), opacity);
}
