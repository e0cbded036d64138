#pragma once
// The text cell of the grid: the data cell of text, number, date and
// duration columns, and the cell of every break and total row. It draws its
// value on one line whose baseline lies `baseLine` below the top of the
// cell, so that texts in different fonts line up across a row; a value
// holding line breaks shows its lines one under the other as far as the
// row's height holds them, its breaks as spaces in a row of one line.

#include "table/QVDataCell.h"

#include <QString>

class QVCell : public QVDataCell
{
public:
    QVCell() = default;

    Kind kind() const override { return TextCell; }
    std::shared_ptr<QVDataCell> copy() const override { return std::make_shared<QVCell>(*this); }

    // The text the formatter gives the value ("" for nothing); the value's
    // own text without a formatter.
    QString stringForValue(const QVariant &value) const;
    QString stringValue() const { return stringForValue(mObjectValue); }
    // The text with each line break (LF, CR, CR LF, the line and paragraph
    // separators) made a space: what a row of one line shows.
    static QString oneLineText(const QString &text);
    // The colour the formatter gives the value (a negative number's), else
    // the cell's text colour; invalid when neither.
    QColor colorForValue(const QVariant &value) const;

    // The font at its size times the factor, and the baseline times the
    // factor; calls compound.
    void setScaleFactor(float factor) override;
    // The height of the string value in the font, of "Texte" when empty.
    qreal defaultLineHeight() const override;
    // 0 for an empty string value, else its width plus 3.
    qreal defaultLineWidth() const override;
    void drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                       const QWidget *widget) const override;
    // Where the value's text lies in the frame; empty when the cell has no
    // formatter or the text is empty.
    QRectF drawingRectForObjectValue(const QRectF &frame, const QVariant &value) const;
    // The left end of a text `width` wide in the frame, by the alignment.
    qreal textOrigin(const QRectF &frame, qreal width) const;
    // The y of the text's baseline in a frame whose top is `top`.
    qreal baseLineY(qreal top) const;

    // The room kept between the text and the cell's left and right edges.
    static constexpr qreal kLeftMargin = 3;
    static constexpr qreal kRightMargin = 2;

private:
    qreal heightOfText(const QString &text) const;
    // The text as drawn in the frame and its width: a date too long for it
    // cut at its end with an ellipsis, any other text whole (the frame cuts
    // it).
    QString shownText(const QString &text, const QRectF &frame, qreal *width) const;
    // Where it starts: a cut date at the left margin, else by the alignment.
    qreal shownOrigin(const QString &text, const QString &shown, const QRectF &frame, qreal width) const;
};
