#include "table/QVTableButtonCell.h"

void QVTableButtonCell::setScaleFactor(float factor)
{
    mScaleFactor = factor;
    mBaseLine *= factor;
    // The control draws no text, but the column's break rows and total
    // are written in its font.
    if (mHasFont)
        scaleFont(factor);
    if (factor >= 0.9f)
        return;
    if (mControlSize == RegularSize)
        mControlSize = factor < 0.7f ? MiniSize : SmallSize;
    else if (mControlSize == SmallSize && factor < 0.7f)
        mControlSize = MiniSize;
}
