// Many rows of a column at once: taking stored rows out and putting them
// back (or new empty ones in) in one pass over the cells and one over the
// index, so that a command on a hundred thousand rows costs what a rebuild
// of the column would, not a hundred thousand shifts.
#include "model/QVColumn.h"

#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <algorithm>
#include <limits>

namespace {

// Fills `out` (of the same kind as `all`) with the cells of `all` that
// `pick` accepts, in order.
template <typename Pick>
std::unique_ptr<QVContaining> cellsOf(const QVContaining &all, quint32 type, quint32 count, Pick pick)
{
    const quint32 n = all.numberOfItems();
    if (type == QVColumn::Text) {
        const auto &strings = static_cast<const QVStringArray &>(all);
        auto out = std::make_unique<QVStringArray>();
        out->reserve(count, 0);
        for (quint32 l = 0; l < n; ++l)
            if (pick(l))
                out->appendString(strings.stringViewAtLocation(l));
        return out;
    }
    std::unique_ptr<QVContaining> out;
    if (type == QVColumn::Number)
        out = QVDoubleArray::arrayWithLength(count);
    else
        out = QVDateArray::arrayWithLength(count);
    if (count == 0)
        return out;
    const auto *from = static_cast<const double *>(all.pointerToLocation(0));
    auto *to = static_cast<double *>(out->pointerToLocation(0));
    for (quint32 l = 0; l < n; ++l)
        if (pick(l))
            *to++ = from[l];
    return out;
}

} // namespace

std::unique_ptr<QVContaining> QVColumn::takeRowsAtLocations(const std::vector<quint32> &rows)
{
    const quint32 n = mNombre;
    // Stored row -> its row once the others are gone; -1 for those taken.
    std::vector<qint32> renumbered(n);
    quint32 taken = 0;
    for (quint32 l = 0, t = 0; l < n; ++l) {
        if (t < rows.size() && rows[t] == l) {
            renumbered[l] = -1;
            ++t;
            ++taken;
        } else {
            renumbered[l] = qint32(l - taken);
        }
    }
    const auto isTaken = [&](quint32 l) { return renumbered[l] < 0; };
    std::unique_ptr<QVContaining> values = cellsOf(*mContenu, mType, taken, isTaken);
    setContenu(cellsOf(*mContenu, mType, n - taken, [&](quint32 l) { return !isTaken(l); }));
    if (!indexFollowsCells())
        return values;
    // One pass over the index: drop the entries taken, renumber the others,
    // and end a run of equal values where its last kept entry now stands.
    qint32 *entries = indexEntries();
    const quint32 count = mSortedIndex.numberOfItems();
    quint32 out = 0;
    for (quint32 k = 0; k < count; ++k) {
        const qint32 entry = entries[k];
        const quint32 row = quint32(entry) >> 1;
        if (row >= n || isTaken(row)) {
            if (!(entry & 1) && out > 0)
                entries[out - 1] &= ~1;
            continue;
        }
        entries[out++] = qint32(quint32(renumbered[row]) << 1) | (entry & 1);
    }
    mSortedIndex.setLength(out);
    forgetPositions();
    return values;
}

void QVColumn::insertRowsAtLocations(const std::vector<quint32> &rows, const QVContaining *values)
{
    const quint32 n = mNombre;
    const quint32 added = quint32(rows.size());
    const quint32 total = n + added;
    // Old stored row -> new one; which new rows are the inserted ones.
    std::vector<quint32> renumbered(n);
    std::vector<qint32> source(total); // >= 0: old row; < 0: -1 - the inserted value's place
    for (quint32 l = 0, t = 0, old = 0; l < total; ++l) {
        if (t < added && rows[t] == l) {
            source[l] = -1 - qint32(t++);
        } else {
            renumbered[old] = l;
            source[l] = qint32(old++);
        }
    }

    // The cells, old and new merged in one pass.
    const bool ownValues = values && values->numberOfItems() == added;
    if (mType == Text) {
        auto out = std::make_unique<QVStringArray>();
        out->reserve(total, 0);
        const auto *from = mStrings;
        const auto *given = ownValues ? static_cast<const QVStringArray *>(values) : nullptr;
        for (quint32 l = 0; l < total; ++l) {
            const qint32 s = source[l];
            if (s >= 0)
                out->appendString(from->stringViewAtLocation(quint32(s)));
            else
                out->appendString(given ? given->stringViewAtLocation(quint32(-1 - s)) : QStringView());
        }
        setContenu(std::move(out));
    } else {
        std::unique_ptr<QVContaining> out = emptyContentsOfType(mType, total);
        if (total > 0) {
            auto *to = static_cast<double *>(out->pointerToLocation(0));
            const auto *from = n > 0 ? static_cast<const double *>(mContenu->pointerToLocation(0)) : nullptr;
            const auto *given =
                ownValues && added > 0 ? static_cast<const double *>(values->pointerToLocation(0)) : nullptr;
            for (quint32 l = 0; l < total; ++l) {
                const qint32 s = source[l];
                if (s >= 0)
                    to[l] = from[s];
                else if (given)
                    to[l] = given[-1 - s];
            }
        }
        setContenu(std::move(out));
    }
    if (!indexFollowsCells() || added == 0)
        return;
    if (added > total / kRowsMergedPerRebuild) {
        // Many rows: one sort of them all costs less than placing each
        // (text comparisons fold their characters; the sort reads keys).
        rebuildIndex();
        return;
    }
    // The old entries renumbered (their ties stand: no value between them
    // went), then the new rows merged in.
    const quint32 count = mSortedIndex.numberOfItems();
    const qint32 *old = mSortedIndex.constData();
    std::vector<qint32> kept(count);
    for (quint32 k = 0; k < count; ++k)
        kept[k] = qint32(renumbered[quint32(old[k]) >> 1] << 1) | (old[k] & 1);
    mergeFreshRows(kept, rows);
}

void QVColumn::mergeFreshRows(const std::vector<qint32> &kept, std::vector<quint32> fresh)
{
    // The new rows in the column's order (equal values by row), then merged
    // into the kept entries: each goes before the first entry that is
    // greater, by value then by row.
    std::stable_sort(fresh.begin(), fresh.end(), [this](quint32 a, quint32 b) { return compareRows(a, b) < 0; });
    const quint32 count = quint32(kept.size());
    const quint32 total = count + quint32(fresh.size());
    const auto before = [&](quint32 row, quint32 k) {
        const quint32 other = quint32(kept[k]) >> 1;
        const int c = compareRows(row, other);
        return c != 0 ? c < 0 : row < other;
    };
    QVIntegerArray merged(total);
    auto *out = static_cast<qint32 *>(merged.pointerToLocation(0));
    std::vector<quint32> placed; // output places of the new entries
    placed.reserve(fresh.size());
    quint32 k = 0;
    quint32 o = 0;
    for (const quint32 row : fresh) {
        // The first kept entry from k on that the row goes before.
        quint32 lo = k;
        quint32 hi = count;
        while (lo < hi) {
            const quint32 mid = lo + (hi - lo) / 2;
            if (before(row, mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo > k) {
            std::copy(kept.begin() + k, kept.begin() + lo, out + o);
            o += lo - k;
            k = lo;
        }
        placed.push_back(o);
        out[o++] = qint32(row << 1);
    }
    std::copy(kept.begin() + k, kept.end(), out + o);
    // Tie bits change only beside the new entries.
    const auto tie = [&](quint32 at) {
        if (at + 1 >= total) {
            out[at] &= ~1;
            return;
        }
        const bool equal = compareRows(quint32(out[at]) >> 1, quint32(out[at + 1]) >> 1) == 0;
        out[at] = equal ? (out[at] | 1) : (out[at] & ~1);
    };
    for (const quint32 at : placed) {
        if (at > 0)
            tie(at - 1);
        tie(at);
    }
    mSortedIndex = std::move(merged);
    forgetPositions();
}
