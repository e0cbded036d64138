/*
 * Filters and counts the items of an integer table by sign, with zero on the positive side. From
 * -2, 0, 3 the negative filter leaves -2 and the positive one 0, 3.
 */
#include "values/QVIntegerArray.h"

#include <algorithm>

namespace {
// Registered during static initialisation, under the same name that archiveClassName() returns.
const QVRegisterClass<QVIntegerArray> registerIntegerArray(QStringLiteral("QVIntegerArray"),
                                                           {QStringLiteral("QVIntegerArray"),
                                                            QStringLiteral("NSObject")});
}

QString QVIntegerArray::description() const
{
    return QStringLiteral("<QVIntegerArray: 0x%1> : nombre = %2 : integers = %3")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems())
        .arg(mIntegers.hexDescription());
}

void QVIntegerArray::keepNegativeValues()
{
    auto &items = mIntegers.items;
    // remove_if moves the kept items forward in their order, and erase then cuts off the leftover
    // tail.
    items.erase(std::remove_if(items.begin(), items.end(), [](qint32 v) { return v >= 0; }), items.end());
}

void QVIntegerArray::keepPositiveValues()
{
    auto &items = mIntegers.items;
    items.erase(std::remove_if(items.begin(), items.end(), [](qint32 v) { return v < 0; }), items.end());
}

// Equals the length keepPositiveValues() would leave, without changing the array.
quint32 QVIntegerArray::numberOfPositiveValues() const
{
    const auto &items = mIntegers.items;
    return quint32(std::count_if(items.begin(), items.end(), [](qint32 v) { return v >= 0; }));
}
