#include "io/QVFileLineIndex.h"

#include "io/QVChunkQueue.h"
#include "io/QVTextPatterns.h"
#include "platform/QVParallel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using QVTextPatterns::Pattern;

namespace {

// How often a quote that is never closed makes the indexer read its record
// again with that quote as plain text; past that, quotes are plain text for
// the rest of the text, which keeps the indexing linear on any input.
constexpr int kMaxUnclosedQuoteRetries = 16;

// Texts from this size on are indexed in slices side by side, slices of at
// least a megabyte, more of them than threads.
constexpr qsizetype kParallelIndexBytes = 4 << 20;
constexpr qsizetype kLeastSliceBytes = 1 << 20;

// The lines of one slice of the text, written straight into its room in
// the index's own arrays; lines past the room go to vectors of its own.
struct Slice
{
    qsizetype from = 0;    // where its first line begins (or where it found none)
    qsizetype next = 0;    // where the line after its last begins: the next slice's start
    bool unclosed = false; // met a quote never closed (slices read side by side stop there)
    bool fieldCR = false;
    quint8 openers = 0;
    // Its room: `room` lines from `first` in the arrays.
    size_t first = 0;
    size_t room = 0;
    size_t count = 0; // lines, in the room and past it
    std::vector<quint32> moreStarts;
    std::vector<quint32> moreEnds;
    std::vector<char> moreTidied;

    void restart()
    {
        const size_t keepFirst = first;
        const size_t keepRoom = room;
        *this = Slice();
        first = keepFirst;
        room = keepRoom;
    }
};

// The arrays the slices write their lines into.
struct Rooms
{
    quint32 *starts;
    quint32 *ends;
    char *tidied;
};

class LineScanner
{
public:
    explicit LineScanner(const QVFileLineIndex::Settings &settings)
        : mData(settings.data.data()), mSize(settings.data.size()), mGuessing(settings.guessing),
          mSeparator(settings.separator), mQuoteBytes(settings.quote), mSkipSpaces(settings.skipSpaces)
    {
        if (mGuessing) {
            mSeparatorFirst['\t'] = mSeparatorFirst[';'] = mSeparatorFirst[','] = mSeparatorFirst['|'] = true;
        } else if (!mSeparator.isEmpty()) {
            mSeparatorFirst[uchar(mSeparator[0])] = true;
        }
        mSepLength = std::max<qsizetype>(mSeparator.size(), 1);
        mQuote = Pattern<char>{mQuoteBytes.constData(), mQuoteBytes.size()};
        mStops = mSeparatorFirst;
        mStops['\n'] = mStops['\r'] = true;
        mStops[0] = true; // zero bytes mark their line
        // The stops as a list too, for the scan sixteen bytes at a time,
        // the first one repeated to fill it.
        int stops = 0;
        for (int c = 0; c < 256 && stops <= kMostWideStops; ++c) {
            if (mStops[size_t(c)]) {
                if (stops < kMostWideStops)
                    mWideStops[size_t(stops)] = char(c);
                ++stops;
            }
        }
        mScansWide = stops <= kMostWideStops;
        for (int k = std::min(stops, kMostWideStops); k < kMostWideStops; ++k)
            mWideStops[size_t(k)] = mWideStops[0];
        // A zero byte in the separator or quote is skipped with them: every line is marked then.
        mZeroInPatterns = mSeparator.contains('\0') || mQuoteBytes.contains('\0');
    }

    // The lines that begin from `from` (a line start, or line ends before
    // one) on, until a line would begin at `stopAt` or later. With
    // `retries`, a quote never closed has its record read again with the
    // quote as plain text, as a whole text's index does; without, the slice
    // stops there, marked.
    void scan(Slice &slice, const Rooms &rooms, qsizetype from, qsizetype stopAt, bool retries) const
    {
        slice.from = from;
        quint32 *roomStarts = rooms.starts + slice.first;
        quint32 *roomEnds = rooms.ends + slice.first;
        char *roomTidied = rooms.tidied + slice.first;
        const auto *bytes = reinterpret_cast<const uchar *>(mData);
        const char *end = mData + mSize;
        const qsizetype n = mSize;
        bool tracking = mQuote.n > 0;
        std::vector<qsizetype> plainQuotes; // quotes never closed, read as text
        int retryCount = 0;
        qsizetype i = from;
        qsizetype lineStart = -1;
        bool atFieldStart = true;
        quint8 opener = 0; // what began the current field: a line start (0) or a separator's bit
        bool tidied = mZeroInPatterns;
        const auto endLine = [&](qsizetype at) {
            if (slice.count < slice.room) {
                roomStarts[slice.count] = quint32(lineStart);
                roomEnds[slice.count] = quint32(at);
                roomTidied[slice.count] = char(tidied);
            } else {
                slice.moreStarts.push_back(quint32(lineStart));
                slice.moreEnds.push_back(quint32(at));
                slice.moreTidied.push_back(char(tidied));
            }
            ++slice.count;
        };
        while (i < n) {
            const uchar c = bytes[i];
            if (c == '\n' || c == '\r') {
                // CR LF, CR and LF alike; the blank line between CR and LF is no line.
                if (lineStart >= 0) {
                    endLine(i);
                    lineStart = -1;
                }
                ++i;
                continue;
            }
            if (lineStart < 0) {
                if (i >= stopAt) {
                    slice.next = i;
                    return;
                }
                lineStart = i;
                atFieldStart = true;
                opener = 0;
                tidied = mZeroInPatterns;
            }
            if (c == 0)
                tidied = true;
            if (mSeparatorFirst[c] &&
                (mSeparator.size() <= 1 ||
                 Pattern<char>{mSeparator.constData(), mSeparator.size()}.matchAt(mData + i, end))) {
                atFieldStart = true;
                opener = mGuessing ? QVFileLineIndex::guessOpenerBit(c) : QVFileLineIndex::kOtherOpener;
                i += mSepLength;
                continue;
            }
            if (atFieldStart) {
                if ((c == ' ' || c == 0) && mSkipSpaces) {
                    ++i;
                    continue;
                }
                atFieldStart = false;
                const bool quoteHere = tracking && mQuote.matchAt(mData + i, end);
                if (quoteHere)
                    slice.openers |= opener;
                if (quoteHere && !std::binary_search(plainQuotes.begin(), plainQuotes.end(), i)) {
                    // A quoted field: runs to its closing quote, line ends included.
                    const char *c0 = mData + i + mQuote.n;
                    if (const char *close = QVTextPatterns::closingQuote(c0, end, mQuote)) {
                        if (std::memchr(c0, '\n', size_t(close - c0)) ||
                            std::memchr(c0, '\r', size_t(close - c0))) {
                            slice.fieldCR = true;
                            tidied = true;
                        }
                        if (std::memchr(c0, 0, size_t(close - c0)))
                            tidied = true;
                        i = (close - mData) + mQuote.n;
                        continue;
                    }
                    if (!retries) {
                        slice.unclosed = true;
                        return;
                    }
                    // Never closed: read the record again with this quote as text.
                    if (++retryCount > kMaxUnclosedQuoteRetries)
                        tracking = false;
                    else
                        plainQuotes.push_back(i);
                    i = lineStart;
                    lineStart = -1;
                    continue;
                }
            }
            ++i;
            i = nextStop(bytes, i, n);
        }
        if (lineStart >= 0)
            endLine(n);
        slice.next = n;
    }

private:
    // The first byte from `i` on that is a stop; `n` when none is.
    qsizetype nextStop(const uchar *bytes, qsizetype i, qsizetype n) const
    {
#if defined(__SSE2__)
        if (mScansWide) {
            const __m128i s0 = _mm_set1_epi8(mWideStops[0]), s1 = _mm_set1_epi8(mWideStops[1]),
                          s2 = _mm_set1_epi8(mWideStops[2]), s3 = _mm_set1_epi8(mWideStops[3]),
                          s4 = _mm_set1_epi8(mWideStops[4]), s5 = _mm_set1_epi8(mWideStops[5]),
                          s6 = _mm_set1_epi8(mWideStops[6]), s7 = _mm_set1_epi8(mWideStops[7]);
            while (i + 16 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
                const __m128i hits = _mm_or_si128(
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, s0), _mm_cmpeq_epi8(v, s1)),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, s2), _mm_cmpeq_epi8(v, s3))),
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, s4), _mm_cmpeq_epi8(v, s5)),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, s6), _mm_cmpeq_epi8(v, s7))));
                if (const int mask = _mm_movemask_epi8(hits))
                    return i + __builtin_ctz(unsigned(mask));
                i += 16;
            }
        }
#endif
        while (i < n && !mStops[bytes[i]])
            ++i;
        return i;
    }

    static constexpr int kMostWideStops = 8;
    std::array<char, kMostWideStops> mWideStops{};
    bool mScansWide = false;
    const char *mData;
    qsizetype mSize;
    bool mGuessing;
    QByteArray mSeparator;
    QByteArray mQuoteBytes;
    bool mSkipSpaces;
    std::array<bool, 256> mSeparatorFirst{};
    std::array<bool, 256> mStops{};
    qsizetype mSepLength = 1;
    Pattern<char> mQuote;
    bool mZeroInPatterns = false;
};

// The first place from `at` (past the text's first byte) on where a line
// may begin: a byte that is no line end, after one; the end of the text when
// there is none.
qsizetype lineStartFrom(const char *data, qsizetype size, qsizetype at)
{
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    while (at < size && !(isBreak(data[at - 1]) && !isBreak(data[at])))
        ++at;
    return std::min(at, size);
}

// Lines the first megabyte suggests for `bytes` of text.
qsizetype expectedLinesOf(const char *data, qsizetype size, qsizetype offset, qsizetype bytes)
{
    const qsizetype sample = std::min<qsizetype>(size - offset, 1 << 20);
    if (sample <= 0 || bytes <= 0)
        return 0;
    const qsizetype breaks = std::count(data + offset, data + offset + sample, '\n');
    return std::min<qsizetype>(qsizetype(double(bytes) / double(sample) * double(breaks) * 9 / 8),
                               std::numeric_limits<quint32>::max() / 2);
}

} // namespace

void QVFileLineIndex::build(const Settings &settings, int slices)
{
    const char *data = settings.data.data();
    const qsizetype size = settings.data.size();
    const qsizetype offset = std::min(settings.offset, size);
    const LineScanner scanner(settings);
    const qsizetype length = size - offset;
    int threads = slices;
    if (slices <= 0) {
        threads = QVParallel::piecesFor(quint64(length), quint64(kParallelIndexBytes), 8);
        slices = QVChunkQueue::chunksFor(threads, quint64(length), quint64(kLeastSliceBytes));
    }
    std::vector<Slice> parts(size_t(std::max(1, slices)));
    bool whole = slices <= 1 || length < 2;
    // The arrays, with room for the lines each slice is thought to hold
    // (for a whole pass, all of it for its one slice).
    const auto makeRooms = [&](const std::vector<qsizetype> &lines) {
        size_t total = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            // A text holds at most one line more than its line breaks.
            parts[k].first = total;
            parts[k].room =
                std::min(size_t(lines[k]) + 1, size_t(std::numeric_limits<quint32>::max() / 2) - total);
            total += parts[k].room;
        }
        starts.setLength(quint32(std::max<size_t>(total, 1)));
        ends.setLength(quint32(std::max<size_t>(total, 1)));
        tidied.resize(qsizetype(std::max<size_t>(total, 1)));
        return Rooms{static_cast<quint32 *>(starts.pointerToLocation(0)),
                     static_cast<quint32 *>(ends.pointerToLocation(0)), tidied.data()};
    };
    Rooms rooms{};
    if (!whole) {
        // Where each slice is thought to begin, in order.
        std::vector<qsizetype> begins(parts.size() + 1, size);
        begins[0] = offset;
        for (size_t k = 1; k < parts.size(); ++k)
            begins[k] = lineStartFrom(
                data, size, std::max({begins[k - 1], offset + 1, offset + length * qsizetype(k) / slices}));
        std::vector<qsizetype> lines(parts.size());
        for (size_t k = 0; k < parts.size(); ++k)
            lines[k] = expectedLinesOf(data, size, offset, begins[k + 1] - begins[k]);
        rooms = makeRooms(lines);
        QVChunkQueue::forEach(threads, slices, [&](int k) {
            scanner.scan(parts[size_t(k)], rooms, begins[size_t(k)], begins[size_t(k) + 1], false);
        });
        // Each slice must begin where the one before it ended.
        qsizetype expected = offset;
        for (size_t k = 0; k < parts.size() && !whole; ++k) {
            if (parts[k].from != expected) {
                parts[k].restart();
                scanner.scan(parts[k], rooms, expected, begins[k + 1], false);
            }
            whole = parts[k].unclosed;
            expected = parts[k].next;
        }
    }
    if (whole) {
        parts.assign(1, Slice());
        rooms = makeRooms({expectedLinesOf(data, size, offset, length)});
        scanner.scan(parts[0], rooms, offset, size, true);
    }

    // The slices' lines brought together, in order.
    size_t total = 0;
    fieldCR = false;
    quoteOpeners = 0;
    for (const Slice &part : parts) {
        total += part.count;
        fieldCR = fieldCR || part.fieldCR;
        quoteOpeners |= part.openers;
    }
    const bool overflowed =
        std::any_of(parts.begin(), parts.end(), [](const Slice &part) { return part.count > part.room; });
    if (overflowed) {
        // Some slice held more lines than its room (a guess too low): the
        // rooms cannot all move down in place, so the lines are gathered first.
        std::vector<quint32> allStarts, allEnds;
        std::vector<char> allTidied;
        allStarts.reserve(total);
        allEnds.reserve(total);
        allTidied.reserve(total);
        for (const Slice &part : parts) {
            const size_t inRoom = std::min(part.count, part.room);
            allStarts.insert(allStarts.end(), rooms.starts + part.first, rooms.starts + part.first + inRoom);
            allEnds.insert(allEnds.end(), rooms.ends + part.first, rooms.ends + part.first + inRoom);
            allTidied.insert(allTidied.end(), rooms.tidied + part.first, rooms.tidied + part.first + inRoom);
            allStarts.insert(allStarts.end(), part.moreStarts.begin(), part.moreStarts.end());
            allEnds.insert(allEnds.end(), part.moreEnds.begin(), part.moreEnds.end());
            allTidied.insert(allTidied.end(), part.moreTidied.begin(), part.moreTidied.end());
        }
        starts.setLength(quint32(total));
        ends.setLength(quint32(total));
        tidied.resize(qsizetype(total));
        if (total > 0) {
            std::memcpy(starts.pointerToLocation(0), allStarts.data(), total * sizeof(quint32));
            std::memcpy(ends.pointerToLocation(0), allEnds.data(), total * sizeof(quint32));
            std::memcpy(tidied.data(), allTidied.data(), total);
        }
        return;
    }
    // Each slice's lines moved down after the lines before it.
    size_t at = 0;
    for (const Slice &part : parts) {
        if (part.count > 0 && at != part.first) {
            std::memmove(rooms.starts + at, rooms.starts + part.first, part.count * sizeof(quint32));
            std::memmove(rooms.ends + at, rooms.ends + part.first, part.count * sizeof(quint32));
            std::memmove(rooms.tidied + at, rooms.tidied + part.first, part.count);
        }
        at += part.count;
    }
    starts.setLength(quint32(total));
    ends.setLength(quint32(total));
    tidied.resize(qsizetype(total));
}
