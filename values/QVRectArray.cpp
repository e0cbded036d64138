/*
 * Creates rectangle arrays of a given length, filled with zero rectangles, and describes one by
 * its address and item count.
 */
#include "values/QVRectArray.h"

QVRectArray::QVRectArray(quint32 length)
{
    mRects.setLength(length, QVRect{});
}

std::unique_ptr<QVRectArray> QVRectArray::arrayWithLength(quint32 length)
{
    return std::make_unique<QVRectArray>(length);
}

QString QVRectArray::description() const
{
    return QStringLiteral("<QVRectArray: 0x%1> : nombre = %2")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems());
}
