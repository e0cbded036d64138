/*
 * Draws an item view's cell as an optional icon followed by text, with the line break mode held in
 * mLineBreak. paint lets the style draw the selection's background, has lookOfIndex gather the
 * model's roles into a Look, and passes that with the icon to drawInteriorWithFrame, which needs
 * no model index and works from the Look alone.
 */
#include "controls/QV_TruncateTextFieldCell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

QV_TruncateTextFieldCell::QV_TruncateTextFieldCell(QObject *parent) : QStyledItemDelegate(parent) {}

QColor QV_TruncateTextFieldCell::drawingTextColor(const Look &look)
{
    // A selected cell in a view without the focus keeps its own text colour.
    return look.highlighted && look.viewIsFirstResponder ? QColor(Qt::white) : look.textColor;
}

void QV_TruncateTextFieldCell::drawInteriorWithFrame(QPainter &painter, const QRectF &frame, const Look &look,
                                                     const QPixmap *icon) const
{
    QRectF rect = frame;
    // The cell's own background is left out when highlighted, as it would cover the selection
    // already painted.
    if (!look.highlighted && look.drawsBackground && look.backgroundColor.isValid())
        painter.fillRect(rect, look.backgroundColor);
    if (icon && !icon->isNull()) {
        // Scaled into its box keeping its proportions, as an image-only
        // button draws it.
        const QRectF box(rect.x() + kIconInset, rect.y(), kIconWidth, kIconHeight);
        QSizeF size = icon->deviceIndependentSize();
        // Bounding the box by the icon's size keeps small icons from being enlarged. In a box of
        // 16 by 16, an icon of 32 by 16 becomes 16 by 8, centred 4 down, while one of 8 by 8 keeps
        // its size.
        size.scale(box.size().boundedTo(size), Qt::KeepAspectRatio);
        const QRectF target(box.x() + (box.width() - size.width()) / 2,
                            box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
        painter.drawPixmap(target, *icon, QRectF(icon->rect()));
        rect.adjust(kTextShift, 0, 0, 0);
    }
    QVStringAdditions::drawStringInRectFontTextColorWithTypeAlignment(
        painter, look.text, rect, &look.font, drawingTextColor(look), mLineBreak, look.alignment);
}

QV_TruncateTextFieldCell::Look QV_TruncateTextFieldCell::lookOfIndex(const QStyleOptionViewItem &option,
                                                                     const QModelIndex &index)
{
    Look look;
    look.text = index.data(Qt::DisplayRole).toString();
    const QVariant font = index.data(Qt::FontRole);
    look.font = font.isValid() ? font.value<QFont>() : option.font;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    look.textColor =
        foreground.isValid() ? foreground.value<QBrush>().color() : option.palette.color(QPalette::Text);
    const QVariant background = index.data(Qt::BackgroundRole);
    look.drawsBackground = background.isValid();
    if (look.drawsBackground)
        look.backgroundColor = background.value<QBrush>().color();
    look.highlighted = option.state & QStyle::State_Selected;
    look.viewIsFirstResponder = option.widget && option.widget->hasFocus();
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    // Only the horizontal part of the model's alignment is kept; vertical flags are dropped.
    look.alignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
                                         : Qt::Alignment(Qt::AlignLeft);
    return look;
}

void QV_TruncateTextFieldCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // The selection's background as the style draws it, then the interior.
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    panel.icon = QIcon();
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);
    const QVariant decoration = index.data(Qt::DecorationRole);
    // The item's own pixmap or icon comes first, and mQVImage stands in when there is none or it
    // is empty. This variable must live until the drawing is done, as its address is passed on.
    QPixmap own;
    if (decoration.canConvert<QPixmap>())
        own = decoration.value<QPixmap>();
    else if (decoration.canConvert<QIcon>())
        own = decoration.value<QIcon>().pixmap(QSize(kIconWidth, kIconHeight));
    // The view paints its other cells with the same painter, so changes made by the interior must
    // not remain.
    painter->save();
    drawInteriorWithFrame(*painter, QRectF(option.rect), lookOfIndex(option, index),
                          own.isNull() ? mQVImage : &own);
    painter->restore();
}
