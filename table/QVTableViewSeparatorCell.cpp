/*
 * Paints separator rows as a grey bar: the delegate puts each index to its test, then either fills
 * the bar or leaves the row to QStyledItemDelegate.
 */
#include "table/QVTableViewSeparatorCell.h"

#include <QPainter>

QColor QVTableViewSeparatorCell::lineColor()
{
    return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 1.0f);
}

// A frame at y 10, 17 high, gives a line from 17.5 to 19.5.
QRectF QVTableViewSeparatorCell::lineRectInFrame(const QRectF &frame)
{
    return QRectF(frame.x(), frame.y() + (frame.height() * 0.5 - 1), frame.width(), 2);
}

void QVTableViewSeparatorCell::drawInteriorWithFrame(QPainter &painter, const QRectF &frame)
{
    painter.fillRect(lineRectInFrame(frame), lineColor());
}

QVTableViewSeparatorDelegate::QVTableViewSeparatorDelegate(SeparatorTest isSeparator, QObject *parent)
    : QStyledItemDelegate(parent), mIsSeparator(std::move(isSeparator))
{
}

void QVTableViewSeparatorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // An empty test is checked first, since calling an empty std::function throws.
    if (mIsSeparator && mIsSeparator(index)) {
        painter->save();
        QVTableViewSeparatorCell::drawInteriorWithFrame(*painter, option.rect);
        painter->restore();
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}
