/*
 * Adds the arrow's strip to the text cell's measured width, draws the text in the narrowed frame,
 * then the arrow in the value's text colour or black.
 */
#include "table/QVComboBoxCell.h"

#include "controls/QV_PopupBoxLess.h"

qreal QVComboBoxCell::defaultLineWidth() const
{
    return QVCell::defaultLineWidth() + kArrowWidth;
}

void QVComboBoxCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                                   const QWidget *widget) const
{
    QVCell::drawWithFrame(painter, textFrame(frame), value, widget);
    if (isEditable()) {
        const QColor text = colorForValue(value);
        QV_PopupBoxLess::drawArrow(painter, arrowRect(frame), text.isValid() ? text : QColor(Qt::black));
    }
}
