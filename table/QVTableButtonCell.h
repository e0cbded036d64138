#pragma once
// What the check-box and score cells share: the platform's control size,
// the scale factor of printed drawing, and the printing mode, in which the
// cells draw themselves instead of using the platform's controls.

#include "table/QVDataCell.h"

class QVTableButtonCell : public QVDataCell
{
public:
    // The platform's control sizes.
    enum ControlSize
    {
        RegularSize,
        SmallSize,
        MiniSize
    };

    ControlSize controlSize() const { return mControlSize; }
    void setControlSize(ControlSize size) { mControlSize = size; }
    float scaleFactor() const { return mScaleFactor; }
    bool isPrinting() const { return mPrinting; }
    void setPrinting(bool printing) { mPrinting = printing; }

    // Stores the factor, scales the baseline, and steps the control size
    // down (never up): below 0.7 mini, below 0.9 small.
    void setScaleFactor(float factor) override;

protected:
    // 0 counts as 1.
    float effectiveScale() const { return mScaleFactor == 0 ? 1.0f : mScaleFactor; }

    ControlSize mControlSize = RegularSize;
    float mScaleFactor = 0;
    bool mPrinting = false;
};
