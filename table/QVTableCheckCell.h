#pragma once
// The data cell of number columns shown as a check box. On screen it is the
// platform's check box; in printing mode (the list blocks of record sheets)
// it is drawn from the bundle images "check_cell_on" and "check_cell_off",
// scaled by the cell's scale factor. It keeps a baseline and a text colour
// like every data cell: the table column hands them to the text cells of
// break and total rows.

#include "table/QVTableButtonCell.h"

class QVTableCheckCell : public QVTableButtonCell
{
public:
    // The cell a check-box formatter makes: mini for its type 0x10001, small
    // for 0x10002, regular otherwise.
    static std::shared_ptr<QVTableCheckCell> checkBoxCellWithAlignment(quint32 formatterType,
                                                                       quint32 alignment);

    Kind kind() const override { return CheckBoxCell; }
    std::shared_ptr<QVDataCell> copy() const override { return std::make_shared<QVTableCheckCell>(*this); }

    // Above 0 the box is on; 0 and every negative value (the mixed state)
    // turn it off.
    int state() const { return mState; }
    void setState(int state) { mState = state > 0 ? 1 : 0; }
    static bool isOnValue(const QVariant &value);

    // 18 regular, 16 small, 13 mini (height and width alike).
    qreal defaultLineHeight() const override;
    qreal defaultLineWidth() const override { return defaultLineHeight(); }
    void drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                       const QWidget *widget) const override;
    // Where the box lies in the frame (screen or print).
    QRectF boxRect(const QRectF &frame) const;

private:
    int mState = 0;
};
