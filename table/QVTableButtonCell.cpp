#include "table/QVTableButtonCell.h"

void QVTableButtonCell::setScaleFactor(float factor)
{
    mScaleFactor = factor;
    mBaseLine *= factor;
    if (factor >= 0.9f)
        return;
    if (mControlSize == RegularSize)
        mControlSize = factor < 0.7f ? MiniSize : SmallSize;
    else if (mControlSize == SmallSize && factor < 0.7f)
        mControlSize = MiniSize;
}
