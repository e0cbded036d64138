/*
 * Turns sorted index entries into stored rows and finds the tied runs that a further sort key
 * refines. The tie bits must be read before removeIdentityBit runs, since its shift discards them.
 */
#include "model/QVIndexMethods.h"

namespace QVIndexMethods {

void removeIdentityBit(QVIntegerArray &array)
{
    const quint32 count = array.numberOfItems();
    auto *entries = static_cast<qint32 *>(array.pointerToLocation(0));
    for (quint32 k = 0; k < count; ++k)
        entries[k] >>= 1;
}

bool needsRefiningSort(const QVIntegerArray &array)
{
    const quint32 count = array.numberOfItems();
    const qint32 *entries = array.constData();
    for (quint32 k = 0; k < count; ++k)
        if (entries[k] & 1)
            return true;
    return false;
}

QVRange nextRangeToRefine(const QVIntegerArray &array, quint32 start)
{
    const quint32 count = array.numberOfItems();
    if (start >= count)
        return {start, 0};
    const qint32 *entries = array.constData();
    quint32 k = start;
    while (k < count && !(entries[k] & 1))
        ++k;
    if (k == count)
        return {count, 0};
    // For entries 7, 9, 4 the answer is {0, 2}: the 4 ties with the 9 but carries no bit.
    quint32 end = k;
    while (end < count && (entries[end] & 1))
        ++end;
    return {k, end - k};
}

} // namespace QVIndexMethods
