#pragma once
// The data cell of number columns shown as a score of stars. On screen it
// is a band of five star places 13 pixels high, 65 wide when the column is
// centred or right-aligned; in printing mode it draws the score's stars
// alone, solid grey, scaled by the cell's scale factor.

#include "table/QVTableButtonCell.h"

#include <vector>

class QVTableScoreCell : public QVTableButtonCell
{
public:
    static constexpr int kStars = 5;
    static constexpr qreal kBandHeight = 13;
    static constexpr qreal kBandWidth = 65;

    static std::shared_ptr<QVTableScoreCell> scoreCellWithAlignment(quint32 formatterType, quint32 alignment);

    Kind kind() const override { return ScoreCell; }
    std::shared_ptr<QVDataCell> copy() const override { return std::make_shared<QVTableScoreCell>(*this); }

    // The number of stars a value shows: its whole part, 0 to 5.
    static int starsForValue(const QVariant &value);

    qreal defaultLineHeight() const override { return 18; }
    qreal defaultLineWidth() const override { return 66; }
    void drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                       const QWidget *widget) const override;
    // The band of star places on screen.
    QRectF bandRect(const QRectF &frame) const;
    // The squares of the printed stars.
    std::vector<QRectF> printedStarRects(const QRectF &frame, int stars) const;
};
