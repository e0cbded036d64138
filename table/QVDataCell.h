#pragma once
// The cells that draw the grid's rows: the text cell (QVCell), the check box
// (QVTableCheckCell) and the score (QVTableScoreCell).
//
// A cell carries what the column gives it: alignment, formatter, font, text
// colour and the baseline, the distance from the top of the cell down to
// the baseline of its text, the same for every column of a row so that
// texts of different sizes line up. Drawing is given the value and the frame
// and changes nothing in the cell; the object value a cell keeps is for
// measuring (row heights, column widths) and for editors.

#include "model/QVColumnFormatters.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <memory>

class QPainter;
class QWidget;

class QVDataCell
{
public:
    enum Kind
    {
        TextCell,
        CheckBoxCell,
        ScoreCell
    };
    // Column alignments.
    enum Alignment : quint32
    {
        AlignLeft = 0,
        AlignRight = 1,
        AlignCenter = 2
    };

    virtual ~QVDataCell() = default;
    virtual Kind kind() const = 0;
    // A copy that the caller owns, for one drawing, an editor or fitting.
    virtual std::shared_ptr<QVDataCell> copy() const = 0;

    float baseLine() const { return mBaseLine; }
    void setBaseLine(float baseLine) { mBaseLine = baseLine; }
    quint32 alignment() const { return mAlignment; }
    void setAlignment(quint32 alignment) { mAlignment = alignment; }
    const QVFormatterPtr &formatter() const { return mFormatter; }
    void setFormatter(QVFormatterPtr formatter) { mFormatter = std::move(formatter); }
    // A cell may have no font of its own (the score's indicator): the
    // style's text font is used then.
    const QFont &font() const { return mFont; }
    bool hasFont() const { return mHasFont; }
    void setFont(const QFont &font)
    {
        mFont = font;
        mHasFont = true;
    }
    // Invalid when the cell has none.
    const QColor &textColor() const { return mTextColor; }
    void setTextColor(const QColor &color) { mTextColor = color; }
    bool isEditable() const { return mEditable; }
    void setEditable(bool editable) { mEditable = editable; }

    const QVariant &objectValue() const { return mObjectValue; }
    void setObjectValue(const QVariant &value) { mObjectValue = value; }

    // Scales the cell for drawing at another scale (list blocks of sheets).
    virtual void setScaleFactor(float factor) = 0;
    // The height and width the cell's object value needs.
    virtual qreal defaultLineHeight() const = 0;
    virtual qreal defaultLineWidth() const = 0;
    // Draws `value` in `frame` (the cell's rectangle inside the grid
    // lines); `widget` gives the platform style of controls, may be null.
    virtual void drawWithFrame(QPainter &painter, const QRectF &frame, const QVariant &value,
                               const QWidget *widget) const = 0;

protected:
    QVDataCell() = default;
    QVDataCell(const QVDataCell &) = default;
    QVDataCell &operator=(const QVDataCell &) = default;
    // The font at its size times the factor: a scaled list shrinks every
    // text it draws, those of break rows and totals too.
    void scaleFont(float factor)
    {
        if (mFont.pixelSize() > 0)
            mFont.setPixelSize(std::max(1, int(std::lround(mFont.pixelSize() * double(factor)))));
        else
            mFont.setPointSizeF(mFont.pointSizeF() * double(factor));
    }

    float mBaseLine = 12.0f;
    quint32 mAlignment = AlignLeft;
    QVFormatterPtr mFormatter;
    QFont mFont;
    bool mHasFont = false;
    QColor mTextColor;
    bool mEditable = false;
    QVariant mObjectValue;
};

using QVDataCellPtr = std::shared_ptr<QVDataCell>;
