#pragma once
// Index work on integer tables: a column's sorted index holds, per entry,
// the stored row shifted left by one plus a tie bit (bit 0) that says the
// entry's value equals the next entry's. Sorting copies such an index and
// refines runs of tied entries; these helpers read and clear the bits.

#include "platform/QVRange.h"
#include "values/QVIntegerArray.h"

namespace QVIndexMethods {

// Shifts every entry right by one bit: index entries become stored rows.
void removeIdentityBit(QVIntegerArray &array);
// Whether some entry has the tie bit.
bool needsRefiningSort(const QVIntegerArray &array);
// The first run of consecutive entries with the tie bit at or after `start`:
// its location and length; length 0 when none is left (location is then the
// count, or `start` when `start` is not below the count).
QVRange nextRangeToRefine(const QVIntegerArray &array, quint32 start);

} // namespace QVIndexMethods
