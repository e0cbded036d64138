// The searches the sorted index answers, and the row filters that searches
// are made of.
#include "model/QVColumn.h"

#include "model/QVColumnOrder.h"
#include "values/QVDateArray.h"
#include "values/QVStringArray.h"
#include "values/QVTextCollation.h"
#include "values/QV_DateSearch.h"

// Halves its way to the first entry not less than the value, then follows the tie bits to the end
// of the run. An entry is the row shifted left by one, its low bit set when the next entry holds
// an equal value: equal rows 3, 5 and 2 stand as 7, 11 and 4, so end moves by two and the length
// is 3.
QVRange QVColumn::findValueInIndex(const QVariant &value) const
{
    Probe probe;
    probeOfValue(value, probe);
    const QVIntegerArray &index = readyIndex();
    quint32 lo = 0;
    quint32 hi = index.numberOfItems();
    while (lo < hi) {
        const quint32 mid = lo + (hi - lo) / 2;
        if (compareProbeWithEntry(probe, mid) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const quint32 n = index.numberOfItems();
    // The bound comes first, so that no entry past the end is compared. The empty range still
    // tells where the value would stand.
    if (lo >= n || compareProbeWithEntry(probe, lo) != 0)
        return {lo, 0};
    const qint32 *entries = index.constData();
    quint32 end = lo;
    // The last entry of the index must have a clear bit; were it set, the length would come out
    // one too long.
    while (end < n && (entries[end] & 1))
        ++end;
    return {lo, end - lo + 1};
}

QVRange QVColumn::findBeginsWithInIndex(const QString &text) const
{
    if (mType != Text || text.isNull())
        return {0, 0};
    const QVIntegerArray &index = readyIndex();
    const qint32 *entries = index.constData();
    const QVTextCollation &collation = textCollation();
    // The texts beginning so stand together in the order, the letters
    // deciding first: from the first that is not before them to the first
    // that is after them.
    const auto firstWhere = [&](quint32 lo, int above) {
        quint32 hi = index.numberOfItems();
        while (lo < hi) {
            const quint32 mid = lo + (hi - lo) / 2;
            const QStringView cell = mStrings->stringViewAtLocation(quint32(entries[mid]) >> 1);
            // With above at 0 this skips the cells before the text, with 1 also those that begin
            // with it. For cells a, ba, bb, c and the text b the two searches stop at 1 and 3, so
            // the answer is {1, 2}.
            if (collation.compareWithBeginning(cell, text) < above)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    const quint32 from = firstWhere(0, 0);
    return {from, firstWhere(from, 1) - from};
}

// Only the location of the range counts, not its length: with a run of {10, 5}, location 12 gives
// {12, 3}, and location 15, just past the run, gives {15, 0}.
QVRange QVColumn::findBeginsWithFromRange(const QString &text, QVRange range) const
{
    const QVRange run = findBeginsWithInIndex(text);
    const quint32 end = run.location + run.length;
    if (run.length == 0 || range.location < run.location || range.location >= end)
        return {range.location, 0};
    return {range.location, end - range.location};
}

namespace {

// Filters in place, keeping order and repeats. The write place never passes the read place, so no
// entry is overwritten before it is read; negative and out-of-range rows are dropped before keep
// could index a cell with them.
template <typename Keep> quint32 keepRowsWhere(QVIntegerArray &rows, quint32 rowCount, Keep keep)
{
    const quint32 count = rows.numberOfItems();
    auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
    quint32 out = 0;
    for (quint32 k = 0; k < count; ++k) {
        const qint32 row = entries[k];
        if (row >= 0 && quint32(row) < rowCount && keep(quint32(row)))
            entries[out++] = row;
    }
    rows.setLength(out);
    return out;
}

} // namespace

quint32 QVColumn::keepRowsInsideRange(QVIntegerArray &rows, bool inside, QVRange range) const
{
    // Added in 64 bits, since location 4000000000 with length 500000000 would wrap to 205032704 in
    // 32.
    const quint64 end = quint64(range.location) + range.length;
    const std::vector<qint32> &rowPositions = readyPositions();
    return keepRowsWhere(rows, mNombre, [&](quint32 row) {
        const qint32 position = rowPositions[row];
        const bool within = position >= 0 && quint32(position) >= range.location && quint64(position) < end;
        return within == inside;
    });
}

quint32 QVColumn::keepRowsWithObjectInSearchMask(QVIntegerArray &rows, const QV_DateSearch *criterion,
                                                 int searchMask) const
{
    if (mType != Date || !criterion)
        return rows.numberOfItems();
    return keepRowsWhere(rows, mNombre, [&](quint32 row) {
        // An empty cell has no day: only "different" keeps it.
        if (QVColumnOrder::dateKey(mDates->timeIntervalAtLocation(row)) == 0)
            return searchMask == 2;
        return criterion->compareForSearchInSearchMask(mDates->dateAtLocation(row), searchMask);
    });
}

quint32 QVColumn::keepRowsWithObjectMinMaxInSearchMask(QVIntegerArray &rows, const QV_DateSearch *minimum,
                                                       const QV_DateSearch *maximum, int searchMask) const
{
    // A missing bound filters nothing, whereas a mask other than 7 or 8 drops every row below.
    if (mType != Date || !minimum || !maximum)
        return rows.numberOfItems();
    return keepRowsWhere(rows, mNombre, [&](quint32 row) {
        // An empty cell has no day: only "not between" keeps it.
        if (QVColumnOrder::dateKey(mDates->timeIntervalAtLocation(row)) == 0)
            return searchMask == 8;
        const QDateTime date = mDates->dateAtLocation(row);
        const bool between =
            minimum->compareForSearchInSearchMask(date, 6) && maximum->compareForSearchInSearchMask(date, 4);
        if (searchMask == 7)
            return between;
        if (searchMask == 8)
            return !between;
        return false;
    });
}

quint32 QVColumn::keepRowsWithSubstringInside(QVIntegerArray &rows, const QString &text, bool inside) const
{
    if (mType != Text || text.isNull())
        return rows.numberOfItems();
    return keepRowsWhere(rows, mNombre, [&](quint32 row) {
        return QVColumnOrder::containsText(mStrings->stringViewAtLocation(row), text) == inside;
    });
}
