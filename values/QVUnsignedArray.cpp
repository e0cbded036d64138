/*
 * Registers the unsigned table with its archive class chain and describes an instance by address
 * and item count; storage and coding come from QVWordArray.
 */
#include "values/QVUnsignedArray.h"

namespace {
const QVRegisterClass<QVUnsignedArray> registerUnsignedArray(QStringLiteral("QVUnsignedArray"),
                                                             {QStringLiteral("QVUnsignedArray"),
                                                              QStringLiteral("NSObject")});
}

QString QVUnsignedArray::description() const
{
    return QStringLiteral("<QVUnsignedArray: 0x%1> : nombre = %2")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems());
}
