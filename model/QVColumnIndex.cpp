// The sorted index of a column: placement of one row, bulk building, and
// the rank refinement that sorting by further keys is made of.
#include "model/QVColumn.h"

#include "model/QVColumnOrder.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace {

inline int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

std::uint64_t QVColumn::keyOfRow(quint32 row) const
{
    if (mType == Number)
        return QVColumnOrder::numberKey(mDoubles->doubleAtLocation(row));
    return QVColumnOrder::dateKey(mDates->timeIntervalAtLocation(row));
}

QVColumn::Probe QVColumn::probeOfRow(quint32 row) const
{
    Probe probe;
    if (mType == Text)
        probe.text = mStrings->stringViewAtLocation(row);
    else
        probe.key = keyOfRow(row);
    return probe;
}

void QVColumn::probeOfValue(const QVariant &value, Probe &probe) const
{
    const QVariant v = normalizedValue(value.isValid() ? value : emptyValue());
    switch (mType) {
    case Number:
        probe.key = QVColumnOrder::numberKey(v.toDouble());
        break;
    case Date:
        probe.key = QVColumnOrder::dateKey(QVDateArray::timeIntervalFromDateTime(v.toDateTime()));
        break;
    default:
        probe.owned = v.toString();
        probe.text = probe.owned;
        break;
    }
}

int QVColumn::compareProbeWithRow(const Probe &probe, quint32 row) const
{
    if (mType == Text)
        return QVColumnOrder::compareText(probe.text, mStrings->stringViewAtLocation(row));
    return QVColumnOrder::compareKeys(probe.key, keyOfRow(row));
}

int QVColumn::compareRows(quint32 a, quint32 b) const
{
    if (mType == Text)
        return sign(
            QVColumnOrder::compareText(mStrings->stringViewAtLocation(a), mStrings->stringViewAtLocation(b)));
    return QVColumnOrder::compareKeys(keyOfRow(a), keyOfRow(b));
}

// Moves stored row `row`, whose entry is at index position b (negative: not
// in the index), to the place of its value. Equal values stay together and
// every tie bit stays exact.
void QVColumn::placeRowInIndex(quint32 row, qint32 b)
{
    const qint64 n = mIndex.numberOfItems();
    const Probe v = probeOfRow(row);
    qint32 *e = indexEntries();
    auto cmp = [&](qint64 k) { return compareProbeWithRow(v, quint32(e[k]) >> 1); };

    qint64 lo = 0;
    qint64 hi = n - 1;
    int d = 0;
    if (b >= 0) {
        int rc = 1;
        if (b > 0) {
            // The equal partner before us is leaving.
            if ((e[b - 1] & 1) && !(e[b] & 1))
                e[b - 1] &= ~1;
            rc = cmp(b - 1);
        }
        d = (b + 1 == n) ? -1 : cmp(b + 1);
        if (rc >= 0 && d <= 0) {
            if (rc == 0)
                e[b - 1] |= 1;
            e[b] = qint32(row << 1) | (d == 0 ? 1 : 0);
            return;
        }
        if (rc < 0) {
            lo = 0;
            hi = b - 1;
        } else {
            lo = b + 1;
            hi = n - 1;
        }
    } else if (n == 0) {
        mIndex.appendInt(qint32(row << 1));
        if (mPositions.size() <= row)
            mPositions.resize(row + 1, -1);
        mPositions[row] = 0;
        return;
    }

    lo = std::min(lo, n - 1);
    d = cmp(lo);
    qint64 place;
    if (d > 0 && lo < hi) {
        const int rc = cmp(hi);
        if (rc < 0) {
            while (hi - lo > 1) {
                const qint64 mid = (lo + hi) / 2;
                d = cmp(mid);
                if (d == 0) {
                    hi = mid;
                    break;
                }
                if (d < 0)
                    hi = mid;
                else
                    lo = mid;
            }
            place = hi;
        } else {
            place = rc > 0 ? hi + 1 : hi;
            d = rc;
        }
    } else {
        place = d > 0 ? lo + 1 : lo;
    }

    const qint32 entry = qint32(row << 1) | (d == 0 ? 1 : 0);
    qint64 first;
    qint64 last;
    if (b >= 0) {
        // Remove entry b and insert at the place with one shift of the
        // entries between them.
        if (b < place) {
            --place;
            std::memmove(e + b, e + b + 1, size_t(place - b) * sizeof(qint32));
            first = b;
            last = place;
        } else {
            std::memmove(e + place + 1, e + place, size_t(b - place) * sizeof(qint32));
            first = place;
            last = b;
        }
        e[place] = entry;
    } else {
        mIndex.insertRowAtLocation(quint32(place));
        e = indexEntries();
        e[place] = entry;
        first = place;
        last = n;
        if (mPositions.size() <= row)
            mPositions.resize(row + 1, -1);
    }
    if (place > 0 && cmp(place - 1) == 0)
        e[place - 1] |= 1;
    for (qint64 k = first; k <= last; ++k)
        mPositions[quint32(e[k]) >> 1] = qint32(k);
}

void QVColumn::rebuildPositions()
{
    const quint32 count = mIndex.numberOfItems();
    mPositions.assign(count, -1);
    const qint32 *entries = mIndex.constData();
    for (quint32 k = 0; k < count; ++k) {
        const quint32 row = quint32(entries[k]) >> 1;
        if (row < count)
            mPositions[row] = qint32(k);
    }
}

// One sort of all the rows, then tie bits from neighbours: O(n log n).
void QVColumn::rebuildIndex()
{
    const quint32 n = mNombre;
    mIndex.setLength(n);
    qint32 *entries = indexEntries();
    if (mType == Text) {
        struct Item
        {
            std::uint64_t prefix;
            quint32 row;
        };
        std::vector<Item> items(n);
        for (quint32 row = 0; row < n; ++row) {
            quint32 length = 0;
            const char16_t *text = mStrings->charactersAtLocationIoLength(row, &length);
            items[row] = {QVColumnOrder::textPrefix(text, length), row};
        }
        auto full = [this](quint32 a, quint32 b) {
            quint32 la = 0;
            quint32 lb = 0;
            const char16_t *ta = mStrings->charactersAtLocationIoLength(a, &la);
            const char16_t *tb = mStrings->charactersAtLocationIoLength(b, &lb);
            return QVColumnOrder::compareText(ta, la, tb, lb);
        };
        std::sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            const int c = full(a.row, b.row);
            return c != 0 ? c < 0 : a.row < b.row;
        });
        for (quint32 k = 0; k < n; ++k) {
            const bool tie = k + 1 < n && items[k].prefix == items[k + 1].prefix &&
                             full(items[k].row, items[k + 1].row) == 0;
            entries[k] = qint32(items[k].row << 1) | (tie ? 1 : 0);
        }
    } else {
        struct Item
        {
            std::uint64_t key;
            quint32 row;
        };
        std::vector<Item> items(n);
        for (quint32 row = 0; row < n; ++row)
            items[row] = {keyOfRow(row), row};
        std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            return a.key != b.key ? a.key < b.key : a.row < b.row;
        });
        for (quint32 k = 0; k < n; ++k) {
            const bool tie = k + 1 < n && items[k].key == items[k + 1].key;
            entries[k] = qint32(items[k].row << 1) | (tie ? 1 : 0);
        }
    }
    rebuildPositions();
}

QVIntegerArray QVColumn::getMainIndexInAscendingOrder(bool ascending) const
{
    QVIntegerArray result;
    result.setIntegers(mIndex.integers());
    if (!ascending && result.numberOfItems() > 1) {
        auto *entries = static_cast<qint32 *>(result.pointerToLocation(0));
        std::reverse(entries, entries + result.numberOfItems());
    }
    return result;
}

QVIntegerArray QVColumn::getSortedRowsInAscendingOrder(bool ascending) const
{
    QVIntegerArray result = getMainIndexInAscendingOrder(ascending);
    QVIndexMethods::removeIdentityBit(result);
    return result;
}

std::vector<quint32> QVColumn::ranksOfRows() const
{
    std::vector<quint32> ranks(mNombre, 0);
    const qint32 *entries = mIndex.constData();
    quint32 rank = 0;
    for (quint32 k = 0; k < mNombre; ++k) {
        const quint32 row = quint32(entries[k]) >> 1;
        if (row < mNombre)
            ranks[row] = rank;
        if (!(entries[k] & 1))
            ++rank;
    }
    return ranks;
}

bool QVColumn::refineSortMainOrderIsAscendingOrderIsAscending(QVIntegerArray &working, bool mainAscending,
                                                              bool ascending) const
{
    const quint32 count = working.numberOfItems();
    if (count == 0)
        return true;
    const std::vector<quint32> ranks = ranksOfRows();
    auto *w = static_cast<qint32 *>(working.pointerToLocation(0));
    struct Pair
    {
        quint32 rank;
        quint32 row;
    };
    std::vector<Pair> scratch;
    bool tieLeft = false;
    quint32 start = 0;
    for (;;) {
        const QVRange run = QVIndexMethods::nextRangeToRefine(working, start);
        if (run.length == 0)
            break;
        quint32 first = run.location;
        quint32 last = run.location + run.length; // inclusive
        if (!mainAscending && first > 0) {
            first -= 1;
            last -= 1;
        }
        last = std::min(last, count - 1);
        scratch.clear();
        for (quint32 k = first; k <= last; ++k) {
            const quint32 row = quint32(w[k]) >> 1;
            scratch.push_back({row < ranks.size() ? ranks[row] : 0, row});
        }
        std::sort(scratch.begin(), scratch.end(), [](const Pair &a, const Pair &b) {
            return a.rank != b.rank ? a.rank < b.rank : a.row < b.row;
        });
        if (!ascending)
            std::reverse(scratch.begin(), scratch.end());
        const quint32 size = quint32(scratch.size());
        for (quint32 i = 0; i < size; ++i) {
            bool tie;
            if (mainAscending)
                tie = i + 1 < size && scratch[i + 1].rank == scratch[i].rank;
            else
                tie = i > 0 && scratch[i - 1].rank == scratch[i].rank;
            tieLeft = tieLeft || tie;
            w[first + i] = qint32(scratch[i].row << 1) | (tie ? 1 : 0);
        }
        start = last + 1;
    }
    return !tieLeft;
}

bool QVColumn::isIndexConsistent() const
{
    if (mAppending)
        return true;
    const quint32 n = mNombre;
    if (mIndex.numberOfItems() != n || mPositions.size() != n || mContenu->numberOfItems() != n)
        return false;
    std::vector<bool> seen(n, false);
    const qint32 *entries = mIndex.constData();
    for (quint32 k = 0; k < n; ++k) {
        if (entries[k] < 0)
            return false;
        const quint32 row = quint32(entries[k]) >> 1;
        if (row >= n || seen[row] || mPositions[row] != qint32(k))
            return false;
        seen[row] = true;
        if (k + 1 < n) {
            const int c = compareRows(row, quint32(entries[k + 1]) >> 1);
            if (c > 0 || (c == 0) != bool(entries[k] & 1))
                return false;
        } else if (entries[k] & 1) {
            return false;
        }
    }
    return true;
}
