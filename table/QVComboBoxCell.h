#pragma once
// The grid's combo box: a text cell with a small arrow at its right edge.
// A click on the arrow opens a pop-up list of the texts the column already
// holds; the chosen text is committed as any typed value is. Text columns
// with typing assistance get it, so that the values typing completes from
// can also be picked.
//
// The text is drawn in the cell less the arrow's width; the arrow only
// while the cell is editable. The arrow's hot zone answers clicks whether
// editable or not.

#include "table/QVCell.h"

class QVComboBoxCell : public QVCell
{
public:
    static constexpr qreal kArrowWidth = 10;
    static constexpr qreal kHotZoneWidth = 8;

    QVComboBoxCell() = default;
    std::shared_ptr<QVDataCell> copy() const override { return std::make_shared<QVComboBoxCell>(*this); }

    // Where the text goes: the frame less the arrow.
    static QRectF textFrame(const QRectF &frame) { return frame.adjusted(0, 0, -kArrowWidth, 0); }
    // Where the arrow is drawn, and where a click opens the list.
    static QRectF arrowRect(const QRectF &frame)
    {
        return QRectF(frame.right() - kArrowWidth, frame.y() + 1, kArrowWidth, frame.height() - 2);
    }
    static QRectF hotZone(const QRectF &frame)
    {
        return QRectF(frame.right() - kHotZoneWidth, frame.y() + 1, kHotZoneWidth, frame.height() - 2);
    }
    // The text's own rectangle, inside the text frame.
    QRectF valueRect(const QRectF &frame, const QVariant &value) const
    {
        return drawingRectForObjectValue(textFrame(frame), value);
    }

    // Room for the arrow beside the text.
    qreal defaultLineWidth() const override;
    void drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                       const QWidget *widget) const override;
};
