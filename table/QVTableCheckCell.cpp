/*
 * Builds check-box cells and draws a row's value as a ticked or empty box. Drawing takes on or off
 * from the value passed in, not from the cell's stored state, so one cell can serve many rows. The
 * box's rectangle is worked out first; then printing mode paints an image, or a plain square
 * without one, while on screen the widget's or application's style paints its indicator.
 */
#include "table/QVTableCheckCell.h"

#include "values/QVNumberFormatter.h"
#include "values/gui/QVImageCache.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <cmath>

std::shared_ptr<QVTableCheckCell> QVTableCheckCell::checkBoxCellWithAlignment(quint32 formatterType,
                                                                              quint32 alignment)
{
    auto cell = std::make_shared<QVTableCheckCell>();
    cell->setControlSize(formatterType == QVNumberFormatter::CheckBoxMini    ? MiniSize
                         : formatterType == QVNumberFormatter::CheckBoxSmall ? SmallSize
                                                                             : RegularSize);
    // Any other alignment code becomes left, which is also where boxRect puts a box that is
    // neither right nor centred.
    cell->setAlignment(alignment == AlignRight || alignment == AlignCenter ? alignment : AlignLeft);
    return cell;
}

bool QVTableCheckCell::isOnValue(const QVariant &value)
{
    // Text that does not convert to a number counts as off; a fraction such as 0.5 is on, as
    // nothing is rounded.
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number > 0;
}

qreal QVTableCheckCell::defaultLineHeight() const
{
    switch (mControlSize) {
    case SmallSize:
        return 16;
    case MiniSize:
        return 13;
    default:
        return 18;
    }
}

QRectF QVTableCheckCell::boxRect(const QRectF &frame) const
{
    if (mPrinting) {
        const qreal scale = effectiveScale();
        // The control size counts as well as the scale: a regular cell given the factor 0.8
        // through setScaleFactor has already become small, so its side is 0.8 * 16 = 12.8, not
        // 14.4.
        const qreal side = scale * defaultLineHeight();
        const qreal y = frame.height() > side ? frame.y() + (frame.height() - side) * 0.5 : frame.y();
        qreal x = frame.x();
        switch (mAlignment) {
        case AlignRight:
            x = frame.x() + frame.width() - side - 1;
            break;
        case AlignCenter:
            x = frame.x() + (frame.width() - side) * 0.5;
            break;
        default:
            x = frame.x() + 1;
            break;
        }
        // The printed box sits one scale unit below its centred place.
        return QRectF(x, y + scale, side, side);
    }
    // On screen the platform's box, smaller than the control's line.
    const qreal side = mControlSize == MiniSize ? 10 : mControlSize == SmallSize ? 12 : 14;
    // Rounded down to a whole coordinate: a box of 14 in a frame 17 high at 0 gives 1.5, so 1. In
    // a frame lower than the box it starts above the frame, and drawWithFrame clips it.
    const qreal y = std::floor(frame.y() + (frame.height() - side) * 0.5);
    qreal x = frame.x() + 3;
    if (mAlignment == AlignRight)
        x = frame.x() + frame.width() - side - 3;
    else if (mAlignment == AlignCenter)
        x = std::floor(frame.x() + (frame.width() - side) * 0.5);
    return QRectF(x, y, side, side);
}

void QVTableCheckCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                                     const QWidget *widget) const
{
    const bool on = isOnValue(value);
    const QRectF box = boxRect(frame);
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    if (mPrinting) {
        const QImage image = QVImageCache::sharedCache().imageWithName(on ? QStringLiteral("check_cell_on")
                                                                          : QStringLiteral("check_cell_off"));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!image.isNull()) {
            painter.drawImage(box, image);
        } else {
            // A bundle without the images still prints a box.
            painter.setPen(QPen(QColor(Qt::black), 1));
            painter.drawRect(box.adjusted(1.5, 1.5, -1.5, -1.5));
            if (on)
                painter.drawText(box, Qt::AlignCenter, QStringLiteral("✓"));
        }
    } else {
        QStyleOptionButton option;
        if (widget)
            option.initFrom(widget);
        // initFrom fills in the rectangle and the state from the widget, so both are set after it
        // or they would be overwritten.
        option.rect = box.toAlignedRect();
        option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        const QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    }
    painter.restore();
}
