// The sorted index of a column: placement of one row, bulk building, and
// the rank refinement that sorting by further keys is made of.
#include "model/QVColumn.h"

#include "model/QVColumnOrder.h"
#include "platform/QVLargePages.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVSign.h"
#include "values/QVStringArray.h"
#include "values/QVTextCollation.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A row with the key it is sorted by; `tie` says its value equals the next
// row's once the rows are in order. Packed in 12 bytes (rows fit in 31 bits,
// as index entries hold them): a build holds two of these a row, the largest
// temporaries of an import.
struct __attribute__((packed)) KeyedRow
{
    std::uint64_t key;
    quint32 row : 31;
    quint32 tie : 1;
};
static_assert(sizeof(KeyedRow) == 12);

// Room for a build's temporaries, on large pages when large (the first write
// to each small page of a fresh buffer is costly), not cleared.
struct LargeRoomRelease
{
    void operator()(void *room) const noexcept { QVLargePages::release(room); }
};
template <typename T> using LargeRoom = std::unique_ptr<T[], LargeRoomRelease>;

template <typename T> LargeRoom<T> largeRoom(quint32 n)
{
    return LargeRoom<T>(static_cast<T *>(QVLargePages::allocate(sizeof(T) * std::max<quint32>(n, 1))));
}

// Stable sort by key, least significant digit first, 11 bits a digit; a
// digit every key shares costs no pass. Rows of equal keys keep the order
// they came in. Long runs are sorted in slices side by side: each slice
// counts its own digits, and its rows of a digit go after those of the
// slices before it, so that the order is the same whatever the slices.
constexpr unsigned kDigitBits = 11;
constexpr unsigned kDigits = (64 + kDigitBits - 1) / kDigitBits;
constexpr std::uint64_t kDigitMask = (1u << kDigitBits) - 1;
using DigitCounts = std::array<quint32, 1u << kDigitBits>;

// Rows from which a sort or a pass over the rows is made in slices, and
// the most slices of one build (builds of several columns run at once).
constexpr std::size_t kParallelSortRows = 1 << 16;
constexpr int kMostSortSlices = 4;

int sortSlicesFor(std::size_t n)
{
    return QVParallel::piecesFor(n, kParallelSortRows, kMostSortSlices);
}

// Runs work(from, to) over [0, n) in `slices` slices, side by side.
void forEachSliceOfRows(std::size_t n, int slices, const std::function<void(std::size_t, std::size_t)> &work)
{
    QVParallel::forEach(slices, [&](int k) {
        work(n * std::size_t(k) / std::size_t(slices), n * std::size_t(k + 1) / std::size_t(slices));
    });
}

void radixSortByKey(KeyedRow *items, KeyedRow *scratch, std::size_t n, int slices = 1)
{
    if (n < 2)
        return;
    slices = std::max(1, slices);
    const auto sliceBegin = [&](int k) { return n * std::size_t(k) / std::size_t(slices); };
    // Per slice and digit: first the counts of the rows as they came, which
    // tell the digits every key shares; then, for each pass, the counts of
    // the slice's rows as they stand before it.
    std::vector<DigitCounts> counts(std::size_t(slices) * kDigits);
    QVParallel::forEach(slices, [&](int k) {
        DigitCounts *own = counts.data() + std::size_t(k) * kDigits;
        for (unsigned d = 0; d < kDigits; ++d)
            own[d].fill(0);
        for (std::size_t i = sliceBegin(k); i < sliceBegin(k + 1); ++i) {
            const std::uint64_t key = items[i].key;
            for (unsigned d = 0; d < kDigits; ++d)
                ++own[d][(key >> (kDigitBits * d)) & kDigitMask];
        }
    });
    std::vector<DigitCounts> places(static_cast<std::size_t>(slices));
    KeyedRow *from = items;
    KeyedRow *to = scratch;
    bool firstPass = true;
    for (unsigned d = 0; d < kDigits; ++d) {
        const unsigned shift = kDigitBits * d;
        const std::uint64_t shared = (from[0].key >> shift) & kDigitMask;
        quint32 sharing = 0;
        for (int k = 0; k < slices; ++k)
            sharing += counts[std::size_t(k) * kDigits + d][shared];
        if (sharing == n)
            continue;
        if (!firstPass && slices > 1) {
            // Earlier passes moved the rows between slices.
            QVParallel::forEach(slices, [&](int k) {
                DigitCounts &own = counts[std::size_t(k) * kDigits + d];
                own.fill(0);
                for (std::size_t i = sliceBegin(k); i < sliceBegin(k + 1); ++i)
                    ++own[(from[i].key >> shift) & kDigitMask];
            });
        }
        quint32 sum = 0;
        for (std::size_t digit = 0; digit < places[0].size(); ++digit) {
            for (int k = 0; k < slices; ++k) {
                places[std::size_t(k)][digit] = sum;
                sum += counts[std::size_t(k) * kDigits + d][digit];
            }
        }
        QVParallel::forEach(slices, [&](int k) {
            DigitCounts &place = places[std::size_t(k)];
            for (std::size_t i = sliceBegin(k); i < sliceBegin(k + 1); ++i)
                to[place[(from[i].key >> shift) & kDigitMask]++] = from[i];
        });
        std::swap(from, to);
        firstPass = false;
    }
    if (from != items)
        std::copy(from, from + n, items);
}

// Rows from which a run of equal beginnings is sorted by the radix sort:
// below, filling and adding up its tables of counts costs more than
// comparing the rows' keys.
constexpr std::size_t kRadixSortRows = std::size_t(1) << 10;

// Sorts a run of rows by key, rows of equal keys by row, as the radix sort
// leaves the rows of a run, which come in the order of their rows.
void sortRunByKey(KeyedRow *items, KeyedRow *scratch, std::size_t n, int slices)
{
    if (n >= kRadixSortRows) {
        radixSortByKey(items, scratch, n, slices);
        return;
    }
    std::sort(items, items + n, [](const KeyedRow &a, const KeyedRow &b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
}

// The longest plain beginning a row keeps, so that it fits in a byte; the
// byte's last value marks a text whose key is kept aside.
constexpr std::size_t kMostPlainBeginning = 254;
constexpr quint8 kKeyKeptAside = 255;

// How the rows of a text column are sorted: by chunks of their texts' keys,
// read as the sort needs them; chunks order as the texts do, a text that
// ends before another that goes on, and a chunk whose last unit is 0
// belongs to a text whose key has ended.
//
// The folded order alone (QVColumnOrder): three units of the folded key a
// chunk, each one more than its unit and 0 past the end. `plain` is a plain
// beginning of the text (QVColumnOrder::plainBeginning): the key's units
// there are the text's own, folded, and only what follows is decomposed.
// Texts whose keys end alike are equal.
struct FoldedKeys
{
    static constexpr unsigned kUnitsPerChunk = 3;
    static constexpr std::uint64_t kLastUnitMask = 0x1FFFF;
    static constexpr bool kEndedKeysAreEqual = true;

    const QVStringArray &strings;
    quint8 *plainOfRow;

    std::uint64_t chunk(quint32 row, quint32 offset) const
    {
        quint32 length = 0;
        const char16_t *text = strings.charactersAtLocationIoLength(row, &length);
        std::array<char16_t, kUnitsPerChunk> units{};
        const std::size_t count =
            QVColumnOrder::keyUnitsFrom(text, length, plainOfRow[row], offset, units.data(), kUnitsPerChunk);
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < kUnitsPerChunk; ++i) {
            key <<= 17;
            if (i < count)
                key |= std::uint64_t(units[i]) + 1;
        }
        return key;
    }
    // Notes a row's plain beginning and answers its first chunk; one slice
    // of rows at a time, side by side.
    std::uint64_t first(quint32 row, int)
    {
        quint32 length = 0;
        const char16_t *text = strings.charactersAtLocationIoLength(row, &length);
        plainOfRow[row] = quint8(QVColumnOrder::plainBeginning(text, length, kMostPlainBeginning));
        return chunk(row, 0);
    }
    void firstDone() {}
    int compare(quint32 a, quint32 b) const
    {
        return QVColumnOrder::compareFolded(strings.stringViewAtLocation(a), strings.stringViewAtLocation(b));
    }
};

// The collation: two weights a chunk (QVTextCollation; weights are never
// 0, 0 stands past the end). Most texts' keys are read from the
// collation's table as the sort needs them; the key of a text the table
// cannot weigh is made once, by the library, and kept aside. Texts whose
// keys end alike are put in the folded order, equal when it says so.
struct CollatedKeys
{
    static constexpr unsigned kUnitsPerChunk = 2;
    static constexpr std::uint64_t kLastUnitMask = 0xFFFFFFFF;
    static constexpr bool kEndedKeysAreEqual = false;

    const QVTextCollation &collation;
    const QVStringArray &strings;
    quint8 *plainOfRow;
    // The keys kept aside, by slice while the first chunks are read, then
    // found by row.
    struct Aside
    {
        std::vector<std::uint32_t> units;
        std::vector<std::pair<quint32, std::uint32_t>> rows; // row, first unit
    };
    std::vector<Aside> aside;
    std::unordered_map<quint32, std::pair<const std::uint32_t *, std::uint32_t>> keptAside;

    CollatedKeys(const QVTextCollation &collation, const QVStringArray &strings, quint8 *plainOfRow, int slices)
        : collation(collation), strings(strings), plainOfRow(plainOfRow), aside(std::size_t(std::max(slices, 1)))
    {
    }

    // A chunk of up to two weights, 0 past the key's end.
    static std::uint64_t packed(const std::array<std::uint32_t, kUnitsPerChunk> &units, std::size_t count)
    {
        return count == 0 ? 0 : (std::uint64_t(units[0]) << 32) | (count > 1 ? units[1] : 0);
    }

    std::uint64_t chunk(quint32 row, quint32 offset) const
    {
        std::array<std::uint32_t, kUnitsPerChunk> units{};
        std::size_t count = 0;
        if (plainOfRow[row] == kKeyKeptAside) {
            const auto &[key, length] = keptAside.at(row);
            for (; count < kUnitsPerChunk && offset + count < length; ++count)
                units[count] = key[offset + count];
        } else {
            quint32 length = 0;
            const char16_t *text = strings.charactersAtLocationIoLength(row, &length);
            count = collation.keyUnitsFrom(text, length, plainOfRow[row], offset, units.data(), kUnitsPerChunk);
        }
        return packed(units, count);
    }
    std::uint64_t first(quint32 row, int slice)
    {
        quint32 length = 0;
        const char16_t *text = strings.charactersAtLocationIoLength(row, &length);
        const std::size_t plain = collation.plainBeginning(text, length, kMostPlainBeginning);
        if (plain == length || collation.readsFromTable(text, length)) {
            plainOfRow[row] = quint8(plain);
            std::array<std::uint32_t, kUnitsPerChunk> units{};
            const std::size_t count = collation.keyUnitsFrom(text, length, plain, 0, units.data(), kUnitsPerChunk);
            return packed(units, count);
        }
        Aside &own = aside[std::size_t(slice)];
        const std::uint32_t at = std::uint32_t(own.units.size());
        collation.appendKey(text, length, own.units);
        own.units.push_back(0);
        own.rows.emplace_back(row, at);
        plainOfRow[row] = kKeyKeptAside;
        const std::uint32_t *key = own.units.data() + at;
        return (std::uint64_t(key[0]) << 32) | key[1];
    }
    void firstDone()
    {
        for (const Aside &own : aside)
            for (const auto &[row, at] : own.rows) {
                const std::uint32_t *key = own.units.data() + at;
                std::uint32_t length = 0;
                while (key[length] != 0)
                    ++length;
                keptAside.emplace(row, std::make_pair(key, length));
            }
    }
    int compare(quint32 a, quint32 b) const
    {
        const quint8 pa = plainOfRow[a];
        const quint8 pb = plainOfRow[b];
        if (pa != kKeyKeptAside && pb != kKeyKeptAside) {
            // Most texts differ within their plain beginnings, whose letters
            // weigh one unit each.
            quint32 la = 0;
            quint32 lb = 0;
            const char16_t *ta = strings.charactersAtLocationIoLength(a, &la);
            const char16_t *tb = strings.charactersAtLocationIoLength(b, &lb);
            const quint32 common = std::min(pa, pb);
            for (quint32 i = 0; i < common; ++i) {
                const std::uint32_t x = collation.singleWeight(ta[i]);
                const std::uint32_t y = collation.singleWeight(tb[i]);
                if (x != y)
                    return x < y ? -1 : 1;
            }
            // Two plain texts, one the other's beginning: the shorter's
            // letters end first.
            if (pa == la && pb == lb && la != lb)
                return la < lb ? -1 : 1;
        }
        return QVColumnOrder::compareText(collation, strings.stringViewAtLocation(a),
                                          strings.stringViewAtLocation(b));
    }
};

// Puts the rows of a run whose keys ended alike in the folded order, rows
// of equal texts by row, each tied to the next equal one.
void orderByFoldedTexts(const QVStringArray &strings, KeyedRow *first, KeyedRow *last)
{
    const auto fold = [&](quint32 a, quint32 b) {
        return QVColumnOrder::compareFolded(strings.stringViewAtLocation(a), strings.stringViewAtLocation(b));
    };
    std::sort(first, last, [&](const KeyedRow &a, const KeyedRow &b) {
        const int c = fold(a.row, b.row);
        return c != 0 ? c < 0 : a.row < b.row;
    });
    for (KeyedRow *k = first; k < last; ++k)
        k->tie = k + 1 < last && fold(k->row, k[1].row) == 0 ? 1 : 0;
}

// Rows a thread numbers the texts of, at least, when a column is indexed
// by its distinct texts.
constexpr quint64 kDistinctSliceRows = 1 << 17;

// The index of a text column holding few distinct texts (names, towns,
// categories) made from those texts: each distinct text is found once by
// hashing, the distinct ones are put in order, and the rows are placed by
// the rank of their text, rows of texts that compare equal by row, as the
// general build places them. False, having written nothing, for a short
// column or one of many distinct texts, which the general build takes.
// `entriesRoom()` gives the entries to write, once the rows are ranked.
// With a collation, the distinct texts are weighed once each and put in
// order by their keys; without, in the folded order alone.
bool indexByDistinctTexts(const QVStringArray &strings, quint32 n, const QVTextCollation *collation,
                          const std::function<qint32 *()> &entriesRoom, void *room, std::size_t roomBytes)
{
    constexpr quint32 kMinimumRows = 4096;
    if (n < kMinimumRows)
        return false;
    const size_t limit = std::max<size_t>(256, n / 16);
    // In the room of the sorts when it has some already, else in room of its own.
    LargeRoom<quint32> ownIds;
    quint32 *idOfRow = static_cast<quint32 *>(room);
    if (!room || roomBytes < sizeof(quint32) * std::size_t(n)) {
        ownIds = largeRoom<quint32>(n);
        idOfRow = ownIds.get();
    }
    // Slices of rows side by side, each numbering the texts it meets; the
    // texts are then numbered once for all, and each slice's numbers made
    // those.
    struct Slice
    {
        std::vector<std::u16string_view> texts; // by the slice's own number
        std::vector<quint32> ids;               // the shared number of each
    };
    const int slices = QVParallel::piecesFor(n, kDistinctSliceRows, 8);
    std::vector<Slice> found(static_cast<std::size_t>(slices));
    // A slice gives up at its share of the most texts: a column of many
    // distinct texts is then given up after as many rows in all as one
    // thread would have read. (A column of fewer, spread over the slices,
    // may be given up too, and built in the general way.)
    const size_t sliceLimit = std::max<size_t>(256, limit / size_t(slices));
    std::atomic<bool> tooMany{false};
    const auto sliceBegin = [&](int k) { return std::size_t(n) * std::size_t(k) / std::size_t(slices); };
    QVParallel::forEach(slices, [&](int k) {
        const std::size_t from = sliceBegin(k);
        const std::size_t to = sliceBegin(k + 1);
        Slice &slice = found[std::size_t(k)];
        std::unordered_map<std::u16string_view, quint32> ids;
        for (std::size_t row = from; row < to; ++row) {
            quint32 length = 0;
            const char16_t *text = strings.charactersAtLocationIoLength(quint32(row), &length);
            const auto [at, added] =
                ids.try_emplace(std::u16string_view(text, length), quint32(slice.texts.size()));
            if (added) {
                if (slice.texts.size() == sliceLimit ||
                    ((row & 4095) == 0 && tooMany.load(std::memory_order_relaxed))) {
                    tooMany = true;
                    return;
                }
                slice.texts.push_back(at->first);
            }
            idOfRow[row] = at->second;
        }
    });
    if (tooMany)
        return false;
    std::unordered_map<std::u16string_view, quint32> ids;
    std::vector<std::u16string_view> texts;
    for (Slice &slice : found) {
        slice.ids.reserve(slice.texts.size());
        for (const std::u16string_view text : slice.texts) {
            const auto [at, added] = ids.try_emplace(text, quint32(texts.size()));
            if (added) {
                if (texts.size() == limit)
                    return false;
                texts.push_back(text);
            }
            slice.ids.push_back(at->second);
        }
    }
    QVParallel::forEach(slices, [&](int k) {
        const std::vector<quint32> &shared = found[std::size_t(k)].ids;
        for (std::size_t row = sliceBegin(k); row < sliceBegin(k + 1); ++row)
            idOfRow[row] = shared[idOfRow[row]];
    });
    std::vector<std::uint32_t> keyUnits;
    std::vector<std::size_t> keyAt;
    if (collation) {
        keyAt.reserve(texts.size() + 1);
        for (const std::u16string_view text : texts) {
            keyAt.push_back(keyUnits.size());
            collation->appendKey(text.data(), text.size(), keyUnits);
        }
        keyAt.push_back(keyUnits.size());
    }
    const auto compare = [&](quint32 a, quint32 b) {
        if (collation) {
            const std::uint32_t *ka = keyUnits.data() + keyAt[a];
            const std::uint32_t *kb = keyUnits.data() + keyAt[b];
            const std::size_t la = keyAt[a + 1] - keyAt[a];
            const std::size_t lb = keyAt[b + 1] - keyAt[b];
            const auto [x, y] = std::mismatch(ka, ka + la, kb, kb + lb);
            if (x != ka + la || y != kb + lb)
                return x == ka + la ? -1 : (y == kb + lb ? 1 : (*x < *y ? -1 : 1));
        }
        return QVColumnOrder::compareFolded(texts[a].data(), texts[a].size(), texts[b].data(), texts[b].size());
    };
    std::vector<quint32> order(texts.size());
    for (quint32 k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return compare(a, b) < 0; });
    // Texts that compare equal share a rank.
    std::vector<quint32> rankOfId(texts.size());
    quint32 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && compare(order[k - 1], order[k]) != 0)
            ++rank;
        rankOfId[order[k]] = rank;
    }
    // Counting sort by rank, rows in their order within a rank; every
    // entry but the last of its rank ties with the next.
    std::vector<quint32> next(size_t(rank) + 2, 0);
    for (quint32 row = 0; row < n; ++row)
        ++next[rankOfId[idOfRow[row]] + 1];
    for (size_t r = 1; r < next.size(); ++r)
        next[r] += next[r - 1];
    std::vector<quint32> ends(next.begin() + 1, next.end());
    qint32 *entries = entriesRoom();
    for (quint32 row = 0; row < n; ++row) {
        const quint32 r = rankOfId[idOfRow[row]];
        const quint32 place = next[r]++;
        entries[place] = qint32(row << 1) | (place + 1 < ends[r] ? 1 : 0);
    }
    return true;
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
        return QVColumnOrder::compareText(textCollation(), probe.text, mStrings->stringViewAtLocation(row));
    return QVColumnOrder::compareKeys(probe.key, keyOfRow(row));
}

int QVColumn::compareRows(quint32 a, quint32 b) const
{
    if (mType == Text)
        return qvSign(QVColumnOrder::compareText(textCollation(), mStrings->stringViewAtLocation(a),
                                                 mStrings->stringViewAtLocation(b)));
    return QVColumnOrder::compareKeys(keyOfRow(a), keyOfRow(b));
}

// Moves stored row `row`, whose entry is at index position b (negative: not
// in the index), to the place of its value; among equal values the rows
// stand in stored order, so that the index of the same values is the same
// whatever edits led to it. Every tie bit stays exact.
void QVColumn::placeRowInIndex(quint32 row, qint32 b)
{
    std::vector<qint32> &rowPositions = positions();
    const qint64 n = mSortedIndex.numberOfItems();
    const Probe v = probeOfRow(row);
    qint32 *e = indexEntries();
    const auto equalValue = [&](qint64 k) { return compareProbeWithRow(v, quint32(e[k]) >> 1) == 0; };
    // Where the row goes relative to entry k: by value, then by stored row.
    const auto cmp = [&](qint64 k) {
        const quint32 other = quint32(e[k]) >> 1;
        const int c = compareProbeWithRow(v, other);
        return c != 0 ? c : (row < other ? -1 : 1);
    };
    // The first entry of [lo, hi) that the row goes before; hi when none.
    const auto firstAfter = [&](qint64 lo, qint64 hi) {
        while (lo < hi) {
            const qint64 mid = lo + (hi - lo) / 2;
            if (cmp(mid) < 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };

    qint64 place;
    qint64 first;
    qint64 last;
    if (b >= 0) {
        // The equal partner before us is leaving.
        if (b > 0 && (e[b - 1] & 1) && !(e[b] & 1))
            e[b - 1] &= ~1;
        if (b > 0 && cmp(b - 1) < 0) {
            place = firstAfter(0, b - 1);
            std::memmove(e + place + 1, e + place, size_t(b - place) * sizeof(qint32));
            first = place;
            last = b;
        } else if (b + 1 < n && cmp(b + 1) > 0) {
            place = firstAfter(b + 2, n) - 1;
            std::memmove(e + b, e + b + 1, size_t(place - b) * sizeof(qint32));
            first = b;
            last = place;
        } else {
            place = first = last = b;
        }
    } else {
        place = firstAfter(0, n);
        mSortedIndex.insertRowAtLocation(quint32(place));
        e = indexEntries();
        first = place;
        last = n;
        if (rowPositions.size() <= row)
            rowPositions.resize(row + 1, -1);
    }
    const qint64 count = b >= 0 ? n : n + 1;
    e[place] = qint32(row << 1);
    if (place + 1 < count && equalValue(place + 1))
        e[place] |= 1;
    if (place > 0) {
        // A value between two equal ones equals them: the entry before
        // ties with us exactly when it ties with anything after it.
        if (equalValue(place - 1))
            e[place - 1] |= 1;
        else
            e[place - 1] &= ~1;
    }
    for (qint64 k = first; k <= last; ++k)
        rowPositions[quint32(e[k]) >> 1] = qint32(k);
}

const std::vector<qint32> &QVColumn::readyPositions() const
{
    // An index sorted again forgets its positions.
    readyIndex();
    if (mPositionsMade.load(std::memory_order_acquire))
        return mPositions;
    const std::lock_guard<std::mutex> lock(mPositionsMaking);
    if (!mPositionsMade.load(std::memory_order_relaxed)) {
        const QVIntegerArray &index = readyIndex();
        const quint32 count = index.numberOfItems();
        mPositions.assign(count, -1);
        const qint32 *entries = index.constData();
        for (quint32 k = 0; k < count; ++k) {
            const quint32 row = quint32(entries[k]) >> 1;
            if (row < count)
                mPositions[row] = qint32(k);
        }
        mPositionsMade.store(true, std::memory_order_release);
    }
    return mPositions;
}

void QVColumn::makeDeferredIndex() const
{
    const std::lock_guard<std::mutex> lock(mIndexMaking);
    // Columns live in shared pointers to non-const objects: the deferred
    // sort is part of reading, as making the inverse table is.
    if (mIndexDeferred.load(std::memory_order_relaxed) || collationChanged())
        const_cast<QVColumn *>(this)->rebuildIndex();
}

void QVColumn::endAppendingRowsDeferringIndex()
{
    if (!mAppending)
        return;
    mAppending = false;
    forgetPositions();
    mIndexDeferred.store(true, std::memory_order_release);
}

void QVColumn::forgetPositions()
{
    mPositionsMade.store(false, std::memory_order_relaxed);
    std::vector<qint32>().swap(mPositions);
}

namespace {

// Sorts the rows of a text column by the units of their keys (the Keys
// above), read from the texts as the sort needs them; short runs by
// comparing the texts. Long columns are passed over in slices side by side.
template <typename Keys>
void sortTextRows(Keys &keys, const QVStringArray &strings, KeyedRow *items, KeyedRow *scratch, quint32 n,
                  int slices)
{
    slices = std::max(slices, 1);
    QVParallel::forEach(slices, [&](int k) {
        const std::size_t from = std::size_t(n) * std::size_t(k) / std::size_t(slices);
        const std::size_t to = std::size_t(n) * std::size_t(k + 1) / std::size_t(slices);
        for (std::size_t row = from; row < to; ++row)
            items[row] = {keys.first(quint32(row), k), quint32(row), 0};
    });
    keys.firstDone();
    struct Run
    {
        quint32 begin;
        quint32 end;
        quint32 offset; // units already known equal
    };
    constexpr quint32 kShortRun = 24;
    // Sorts a run by its next units, pushing the runs of equal beginnings
    // it leaves on `runs`; a short run by comparison.
    const auto sortRun = [&](const Run &run, std::vector<Run> &runs) {
        KeyedRow *first = items + run.begin;
        KeyedRow *last = items + run.end;
        if (run.end - run.begin < kShortRun) {
            std::sort(first, last, [&](const KeyedRow &a, const KeyedRow &b) {
                const int c = keys.compare(a.row, b.row);
                return c != 0 ? c < 0 : a.row < b.row;
            });
            for (KeyedRow *k = first; k + 1 < last; ++k)
                k->tie = keys.compare(k->row, k[1].row) == 0 ? 1 : 0;
            return;
        }
        const int runSlices = sortSlicesFor(run.end - run.begin);
        // The whole column's first units came with its rows.
        if (run.offset > 0) {
            forEachSliceOfRows(run.end - run.begin, runSlices, [&](std::size_t from, std::size_t to) {
                for (KeyedRow *k = first + from; k < first + to; ++k)
                    k->key = keys.chunk(k->row, run.offset);
            });
        }
        sortRunByKey(first, scratch + run.begin, run.end - run.begin, runSlices);
        for (KeyedRow *k = first; k < last;) {
            KeyedRow *same = k + 1;
            while (same < last && same->key == k->key)
                ++same;
            if (same - k > 1) {
                if ((k->key & Keys::kLastUnitMask) == 0) { // keys that ended alike
                    if constexpr (Keys::kEndedKeysAreEqual) {
                        for (KeyedRow *t = k; t + 1 < same; ++t)
                            t->tie = 1;
                    } else {
                        orderByFoldedTexts(strings, k, same);
                    }
                } else {
                    runs.push_back({quint32(k - items), quint32(same - items), run.offset + Keys::kUnitsPerChunk});
                }
            }
            k = same;
        }
    };
    // Long runs are sorted one after another, each in slices side by side;
    // the shorter runs they leave are disjoint, and sorted side by side,
    // each whole by one thread. Either way a run ends sorted alike.
    std::vector<Run> runs;
    std::vector<Run> shortRuns;
    if (n > 1)
        runs.push_back({0, n, 0});
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        if (run.end - run.begin < kParallelSortRows && slices > 1)
            shortRuns.push_back(run);
        else
            sortRun(run, runs);
    }
    std::atomic<std::size_t> nextRun{0};
    QVParallel::forEach(shortRuns.size() > 1 ? slices : 1, [&](int) {
        std::vector<Run> own;
        for (std::size_t k = nextRun++; k < shortRuns.size(); k = nextRun++) {
            own.push_back(shortRuns[k]);
            while (!own.empty()) {
                const Run run = own.back();
                own.pop_back();
                sortRun(run, own);
            }
        }
    });
}

} // namespace

// One sort of all the rows in the column's order, equal values by row, with
// the tie bits found on the way. Numbers and dates: a radix sort of their
// order-preserving keys. Texts: a radix sort by the first units of their
// keys (QVColumnOrder), then each run of equal beginnings by the next units,
// and so on; short runs by comparison.
QVColumn::SortingRoom::~SortingRoom()
{
    QVLargePages::release(mItems);
}

void QVColumn::SortingRoom::reserve(std::size_t bytes)
{
    if (bytes <= mBytes)
        return;
    QVLargePages::release(mItems);
    mItems = nullptr;
    mBytes = 0;
    mItems = QVLargePages::allocate(bytes);
    mBytes = bytes;
}

void QVColumn::rebuildIndex(SortingRoom *room)
{
    mCollation = &QVTextCollation::running();
    sortIndexEntries(room, mCollation);
    forgetPositions();
    // Last, so that a reader that sees the index made sees all of it.
    mIndexDeferred.store(false, std::memory_order_release);
}

void QVColumn::sortContenuInFoldedOrder()
{
    if (mAppending)
        return;
    sortIndexEntries(nullptr, nullptr);
    forgetPositions();
    // Read again, the index is sorted in the running language's collation.
    mCollation = nullptr;
    mIndexDeferred.store(false, std::memory_order_release);
}

const QVTextCollation &QVColumn::textCollation() const
{
    return mCollation ? *mCollation : QVTextCollation::running();
}

bool QVColumn::collationChanged() const
{
    return mType == Text && mCollation != &QVTextCollation::running();
}

void QVColumn::sortIndexEntries(SortingRoom *room, const QVTextCollation *collation)
{
    const quint32 n = mNombre;
    // The entries are made once the sort is done and its scratch room gone,
    // so that builds running side by side hold less at once.
    const auto entriesRoom = [this, n] {
        mSortedIndex.setLength(n);
        return static_cast<qint32 *>(mSortedIndex.pointerToLocation(0));
    };
    if (mType == Text && indexByDistinctTexts(*mStrings, n, collation, entriesRoom, room ? room->mItems : nullptr,
                                              room ? room->mBytes : 0))
        return;
    // The rows and their keys lie in the caller's room, or in room of their
    // own; the scratch of the sort is its own, given back before the entries
    // are made, so that builds running side by side hold less at once (a
    // room kept between builds holds no more than a build holds then).
    LargeRoom<KeyedRow> ownItems;
    KeyedRow *itemsRoom = nullptr;
    if (room) {
        room->reserve(sizeof(KeyedRow) * std::max<quint32>(n, 1));
        itemsRoom = static_cast<KeyedRow *>(room->mItems);
    } else {
        ownItems = largeRoom<KeyedRow>(n);
        itemsRoom = ownItems.get();
    }
    LargeRoom<KeyedRow> ownScratch = largeRoom<KeyedRow>(n);
    KeyedRow *scratchRoom = ownScratch.get();
    // Indexed as the room's own arrays are.
    struct RoomView
    {
        KeyedRow *room;
        KeyedRow &operator[](std::size_t k) const { return room[k]; }
        KeyedRow *get() const { return room; }
    };
    const RoomView items{itemsRoom};
    const RoomView scratch{scratchRoom};
    // Long columns are sorted and passed over in slices side by side.
    const int slices = sortSlicesFor(n);
    if (mType == Text) {
        // The plain beginning of each row's text, found with the first units
        // of its key in the one pass that reads every text: most texts are
        // plain all along, and their keys are then read as they stand.
        const LargeRoom<quint8> plainOfRow = largeRoom<quint8>(n);
        if (collation) {
            CollatedKeys keys(*collation, *mStrings, plainOfRow.get(), slices);
            sortTextRows(keys, *mStrings, items.get(), scratch.get(), n, slices);
        } else {
            FoldedKeys keys{*mStrings, plainOfRow.get()};
            sortTextRows(keys, *mStrings, items.get(), scratch.get(), n, slices);
        }
    } else {
        forEachSliceOfRows(n, slices, [&](std::size_t from, std::size_t to) {
            for (std::size_t row = from; row < to; ++row)
                items[row] = {keyOfRow(quint32(row)), quint32(row), 0};
        });
        radixSortByKey(items.get(), scratch.get(), n, slices);
        forEachSliceOfRows(n, slices, [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to && k + 1 < n; ++k)
                items[k].tie = items[k].key == items[k + 1].key ? 1 : 0;
        });
    }
    ownScratch.reset();
    qint32 *entries = entriesRoom();
    forEachSliceOfRows(n, slices, [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            entries[k] = qint32(items[k].row << 1) | qint32(items[k].tie);
    });
}

QVIntegerArray QVColumn::getMainIndexInAscendingOrder(bool ascending) const
{
    QVIntegerArray result;
    result.setIntegers(readyIndex().integers());
    const quint32 n = result.numberOfItems();
    if (!ascending && n > 1) {
        auto *entries = static_cast<qint32 *>(result.pointerToLocation(0));
        std::reverse(entries, entries + n);
        // Equal values keep their rows in stored order in either direction:
        // each run of them is turned back, its tie bits left in place (an
        // entry's bit now says it equals the entry before it).
        quint32 k = 0;
        while (k < n) {
            quint32 end = k + 1;
            while (end < n && (entries[end] & 1))
                ++end;
            for (quint32 i = k, j = end - 1; i < j; ++i, --j) {
                const qint32 bitI = entries[i] & 1;
                const qint32 bitJ = entries[j] & 1;
                const qint32 rowI = entries[i] & ~1;
                entries[i] = (entries[j] & ~1) | bitI;
                entries[j] = rowI | bitJ;
            }
            k = end;
        }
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
    const qint32 *entries = readyIndex().constData();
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
                                                              bool ascending, QVProgress *progress) const
{
    const quint32 count = working.numberOfItems();
    if (progress)
        progress->setTotal(count);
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
    // The entries passed, told a stride at a time.
    constexpr quint32 kStride = 1 << 14;
    quint32 told = 0;
    for (;;) {
        if (progress && start >= told + kStride) {
            progress->advance(start - told);
            told = start;
            if (progress->isCancelled())
                return true;
        }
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
        // Rows of equal ranks stay in stored order in either direction.
        std::sort(scratch.begin(), scratch.end(), [ascending](const Pair &a, const Pair &b) {
            if (a.rank != b.rank)
                return ascending ? a.rank < b.rank : a.rank > b.rank;
            return a.row < b.row;
        });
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
    if (progress && count > told)
        progress->advance(count - told);
    return !tieLeft;
}

// One linear pass: every entry names a row, no row twice (its position in
// the inverse table, when that is made, points back at the entry), and
// consecutive entries are in order, equal values by stored row, with the
// tie bit set exactly between equal values. Numbers and dates compare by the
// same keys the index is built from.
bool QVColumn::isIndexConsistent() const
{
    if (mAppending)
        return true;
    constexpr quint32 kAhead = 32; // entries looked at ahead of the pass
    const quint32 n = mNombre;
    const QVIntegerArray &index = readyIndex();
    if (index.numberOfItems() != n || mContenu->numberOfItems() != n)
        return false;
    if (n == 0)
        return !mPositionsMade.load(std::memory_order_acquire) || mPositions.empty();
    const qint32 *entries = index.constData();
    if (mPositionsMade.load(std::memory_order_acquire)) {
        // The inverse table, when made, must point back at every entry.
        if (mPositions.size() != n)
            return false;
        const qint32 *positions = mPositions.data();
        // The index visits the rows in value order, at random places of the
        // value buffers: the values a few entries ahead are asked for early
        // so that the pass is not one cache miss after another.
        for (quint32 k = 0; k < n; ++k) {
            if (k + kAhead < n)
                __builtin_prefetch(positions + std::min(quint32(entries[k + kAhead]) >> 1, n - 1));
            const qint32 entry = entries[k];
            if (entry < 0 || quint32(entry >> 1) >= n || positions[entry >> 1] != qint32(k))
                return false;
        }
    } else {
        // Else a bit a row tells that each row comes once, without making it.
        std::vector<bool> named(n, false);
        for (quint32 k = 0; k < n; ++k) {
            const qint32 entry = entries[k];
            if (entry < 0 || quint32(entry >> 1) >= n || named[quint32(entry) >> 1])
                return false;
            named[quint32(entry) >> 1] = true;
        }
    }
    if (entries[n - 1] & 1)
        return false;
    if (mType == Text) {
        for (quint32 k = 0; k < std::min(n, 2 * kAhead); ++k)
            mStrings->prefetchOffset(quint32(entries[k]) >> 1);
        QStringView previous = mStrings->stringViewAtLocation(quint32(entries[0]) >> 1);
        for (quint32 k = 1; k < n; ++k) {
            if (k + 2 * kAhead < n)
                mStrings->prefetchOffset(quint32(entries[k + 2 * kAhead]) >> 1);
            if (k + kAhead < n)
                mStrings->prefetchRecord(quint32(entries[k + kAhead]) >> 1);
            const QStringView next = mStrings->stringViewAtLocation(quint32(entries[k]) >> 1);
            const int c = QVColumnOrder::compareText(textCollation(), previous, next);
            if (c > 0 || (c == 0) != bool(entries[k - 1] & 1) || (c == 0 && entries[k - 1] > entries[k]))
                return false;
            previous = next;
        }
        return true;
    }
    const double *values = mType == Number ? mDoubles->constData() : mDates->constData();
    std::uint64_t previous = keyOfRow(quint32(entries[0]) >> 1);
    for (quint32 k = 1; k < n; ++k) {
        if (k + kAhead < n)
            __builtin_prefetch(values + (quint32(entries[k + kAhead]) >> 1));
        const std::uint64_t next = keyOfRow(quint32(entries[k]) >> 1);
        if (previous > next || (previous == next) != bool(entries[k - 1] & 1) ||
            (previous == next && entries[k - 1] > entries[k]))
            return false;
        previous = next;
    }
    return true;
}
