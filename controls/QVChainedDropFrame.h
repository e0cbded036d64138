#pragma once
// The mark a chained stack shows where a dragged pane would land: a black
// outline 3 points wide, inset 3 points from the mark's frame. On the
// 6-point-high mark between two panes it is a 3-point line across the
// boundary, 3 points in from each end.

#include <QWidget>

class QVChainedDropFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kInset = 3;
    static constexpr int kLineWidth = 3;

    QVChainedDropFrame(const QRect &frame, bool isArrow, QWidget *parent = nullptr);
    // The outline in the mark's own coordinates.
    QRectF symbolRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
