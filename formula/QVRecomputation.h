#pragma once
// The one evaluation pass every recomputation of a formula column runs: the
// formula's tree evaluated at each displayed row of a range, in increasing
// order, each value stored into the column's cell before the next row is
// evaluated (a formula reading its previous row sees what the pass just
// stored). Nothing is stored as 0.0, the null date or the empty text; break
// rows are evaluated but store nothing and do not advance the running
// data-row number.
#include "formula/QVRelation.h"

class QVList;
class QVListFormulaColumns;

namespace QVRecomputation {

// Passes over displayed rows [first, end) of `list` (clamped to the displayed
// rows). Skips a formula without a tree or whose column is not a number,
// date or text column. A pass over many rows writes the cells first and
// brings the column's sorted index up to date once at the end.
void evaluateRelationInRange(QVList &list, const QVListFormulaColumns &view, const QVRelation &relation,
                             qint32 first, qint32 end);

// From this many displayed rows on, a running sum's pass stores its values
// in three steps, the first and the last on several threads (see
// QVRecomputation.cpp); the values are the same, to the bit.
constexpr qint32 kSplitRunningRows = 1 << 16;

// The data rows displayed above displayed row `row`.
qint32 dataRowsAbove(const QVList &list, qint32 row);

} // namespace QVRecomputation
