/*
 * Sets each row to 0.0 when made with a length, and describes itself by address and item count.
 */
#include "values/QVFloatArray.h"

QVFloatArray::QVFloatArray(quint32 length)
{
    mFloats.setLength(length, 0.0f);
}

std::unique_ptr<QVFloatArray> QVFloatArray::arrayWithLength(quint32 length)
{
    return std::make_unique<QVFloatArray>(length);
}

QString QVFloatArray::description() const
{
    return QStringLiteral("<QVFloatArray: 0x%1> : nombre = %2")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems());
}
