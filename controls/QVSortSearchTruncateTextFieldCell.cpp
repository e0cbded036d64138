/*
 * Paints a text cell with up to two small marks at its right edge. paint() has the style draw the
 * row's panel, then passes the look, the row's rectangle and the chosen marks to
 * drawInteriorWithFrame, which lays down background, marks and text in that order. A mark comes
 * from the row's data when its role is set, otherwise from the pointer the owner gave. The static
 * functions make or recolour pixmaps and use no state of the cell.
 */
#include "controls/QVSortSearchTruncateTextFieldCell.h"

#include "values/gui/QVImageAdditions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// Centres the mark in the box and shrinks it when needed, but never enlarges it. In a 12 by 12
// box, a 24 by 12 mark becomes 12 by 6 and sits 3 points down, while an 8 by 8 mark keeps its size
// with 2 points around it.
void drawMark(QPainter &painter, const QRectF &box, const QPixmap &mark, bool white)
{
    if (mark.isNull())
        return;
    const QPixmap shown = white ? QVSortSearchTruncateTextFieldCell::colorizedImage(mark, Qt::white) : mark;
    QSizeF size = shown.deviceIndependentSize();
    size.scale(box.size().boundedTo(size), Qt::KeepAspectRatio);
    const QRectF target(box.x() + (box.width() - size.width()) / 2,
                        box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
    // The source rectangle is in the pixmap's own pixels, so the whole mark is taken at any device
    // pixel ratio.
    painter.drawPixmap(target, shown, QRectF(shown.rect()));
}

QPixmap blankMark(int side, qreal ratio)
{
    // The pixmap has side times ratio pixels, but once the ratio is set painters work in points:
    // side 12 at ratio 2 gives 24 pixels, still addressed from 0 to 12.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

const QColor kMarkColor(0x4a, 0x4f, 0x57);

} // namespace

QVSortSearchTruncateTextFieldCell::QVSortSearchTruncateTextFieldCell(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QPixmap QVSortSearchTruncateTextFieldCell::colorizedImage(const QPixmap &image, const QColor &color)
{
    if (!color.isValid() || image.isNull())
        return image;
    QPixmap result = QPixmap::fromImage(QVImageAdditions::tintedImageWithColorOperation(
        image.toImage(), color, QPainter::CompositionMode_SourceIn));
    // drawMark measures in points, so the tinted copy has to carry the ratio of its source.
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

QPixmap QVSortSearchTruncateTextFieldCell::sortIndicator(bool ascending, int side, qreal ratio)
{
    QPixmap pixmap = blankMark(side, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    QPainterPath triangle;
    if (ascending) {
        // At side 12 the tip is at (6, 2.64) and the base runs from x 1.44 to 10.56 at y 8.88.
        triangle.moveTo(s / 2, s * 0.22);
        triangle.lineTo(s * 0.88, s * 0.74);
        triangle.lineTo(s * 0.12, s * 0.74);
    } else {
        triangle.moveTo(s * 0.12, s * 0.26);
        triangle.lineTo(s * 0.88, s * 0.26);
        triangle.lineTo(s / 2, s * 0.78);
    }
    triangle.closeSubpath();
    painter.fillPath(triangle, kMarkColor);
    return pixmap;
}

QPixmap QVSortSearchTruncateTextFieldCell::searchMark(int side, qreal ratio)
{
    QPixmap pixmap = blankMark(side, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    painter.setPen(QPen(kMarkColor, s / 8));
    painter.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.5, s * 0.5));
    painter.setPen(QPen(kMarkColor, s / 6, Qt::SolidLine, Qt::RoundCap));
    // The ring's edge crosses the diagonal near 0.55 of the side, so a handle starting at 0.58
    // touches its stroke.
    painter.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.88, s * 0.88));
    return pixmap;
}

void QVSortSearchTruncateTextFieldCell::drawInteriorWithFrame(QPainter &painter, const QRectF &frame,
                                                              const Look &look, const QPixmap *sortMark,
                                                              const QPixmap *searchMark) const
{
    // A selected row skips its own background, which would cover the highlight that paint() has
    // just had drawn.
    if (!look.highlighted && look.drawsBackground && look.backgroundColor.isValid())
        painter.fillRect(frame, look.backgroundColor);
    const qreal x = frame.x(), y = frame.y(), w = frame.width();
    // The marks turn white on a selected row, whatever has the focus.
    if (sortMark)
        drawMark(painter, QRectF(x + w - kMarksWidth, y, kMarkSide, kMarkSide), *sortMark, look.highlighted);
    if (searchMark)
        drawMark(painter, QRectF(x + w - kMarkSide, y, kMarkSide, kMarkSide), *searchMark, look.highlighted);
    // The places are fixed: in a frame 200 wide the sort mark starts at 176, the search mark at
    // 188, and the text gets 176 points even when a mark is missing. Below 24 points the text's
    // width stops at 0 instead of going negative.
    const QColor color = QV_TruncateTextFieldCell::drawingTextColor(look);
    QVStringAdditions::drawStringInRectFontTextColorWithTypeAlignment(
        painter, look.text, QRectF(x, y, std::max<qreal>(0, w - kMarksWidth), frame.height()), &look.font,
        color, mLineBreak, look.alignment);
}

void QVSortSearchTruncateTextFieldCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    panel.icon = QIcon();
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);

    Look look = QV_TruncateTextFieldCell::lookOfIndex(option, index);
    // The marks hold the right edge: the text keeps to the left.
    look.alignment = Qt::AlignLeft;

    // The role being set is what counts, not the pixmap in it: a row that gives a null pixmap
    // hides the owner's mark, since drawMark skips null pixmaps.
    const QVariant sortRole = index.data(SortMarkRole);
    const QVariant searchRole = index.data(SearchMarkRole);
    const QPixmap sortOwn = sortRole.value<QPixmap>();
    const QPixmap searchOwn = searchRole.value<QPixmap>();
    // The view uses the same painter for the following cells, so pen and font changes must not
    // outlast this one.
    painter->save();
    drawInteriorWithFrame(*painter, QRectF(option.rect), look, sortRole.isValid() ? &sortOwn : mQVSortImage,
                          searchRole.isValid() ? &searchOwn : mQVSearchImage);
    painter->restore();
}
