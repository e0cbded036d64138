#include "io/QVFileLineIndex.h"

#include "io/QVTextPatterns.h"
#include "platform/QVParallel.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

using QVTextPatterns::Pattern;

namespace {

// How often a quote that is never closed makes the indexer read its record
// again with that quote as plain text; past that, quotes are plain text for
// the rest of the text, which keeps the indexing linear on any input.
constexpr int kMaxUnclosedQuoteRetries = 16;

// Texts from this size on are indexed in slices side by side.
constexpr qsizetype kParallelIndexBytes = 4 << 20;

// The lines of one slice of the text.
struct Slice
{
    qsizetype from = 0;    // where its first line begins (or where it found none)
    qsizetype next = 0;    // where the line after its last begins: the next slice's start
    bool unclosed = false; // met a quote never closed (slices read side by side stop there)
    bool fieldCR = false;
    quint8 openers = 0;
    std::vector<quint32> starts;
    std::vector<quint32> ends;
    std::vector<char> tidied;
};

class LineScanner
{
public:
    explicit LineScanner(const QVFileLineIndex::Settings &settings)
        : mData(settings.data.data()), mSize(settings.data.size()), mGuessing(settings.guessing),
          mSeparator(settings.separator), mQuoteBytes(settings.quote), mSkipSpaces(settings.skipSpaces)
    {
        if (mGuessing) {
            mSeparatorFirst['\t'] = mSeparatorFirst[';'] = mSeparatorFirst[','] = true;
        } else if (!mSeparator.isEmpty()) {
            mSeparatorFirst[uchar(mSeparator[0])] = true;
        }
        mSepLength = std::max<qsizetype>(mSeparator.size(), 1);
        mQuote = Pattern<char>{mQuoteBytes.constData(), mQuoteBytes.size()};
        mStops = mSeparatorFirst;
        mStops['\n'] = mStops['\r'] = true;
        mStops[0] = true; // zero bytes mark their line
        // A zero byte in the separator or quote is skipped with them: every line is marked then.
        mZeroInPatterns = mSeparator.contains('\0') || mQuoteBytes.contains('\0');
    }

    // The lines that begin from `from` (a line start, or line ends before
    // one) on, until a line would begin at `stopAt` or later. With
    // `retries`, a quote never closed has its record read again with the
    // quote as plain text, as a whole text's index does; without, the slice
    // stops there, marked.
    void scan(Slice &slice, qsizetype from, qsizetype stopAt, bool retries, qsizetype expectedLines) const
    {
        slice.from = from;
        slice.starts.reserve(size_t(expectedLines));
        slice.ends.reserve(size_t(expectedLines));
        slice.tidied.reserve(size_t(expectedLines));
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
            slice.starts.push_back(quint32(lineStart));
            slice.ends.push_back(quint32(at));
            slice.tidied.push_back(char(tidied));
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
            while (i < n && !mStops[bytes[i]])
                ++i;
        }
        if (lineStart >= 0)
            endLine(n);
        slice.next = n;
    }

private:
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
    if (slices <= 0)
        slices = QVParallel::piecesFor(quint64(size - offset), quint64(kParallelIndexBytes), 8);
    const qsizetype length = size - offset;
    std::vector<Slice> parts(size_t(std::max(1, slices)));
    bool whole = slices <= 1 || length < 2;
    if (!whole) {
        // Where each slice is thought to begin, in order.
        std::vector<qsizetype> begins(parts.size() + 1, size);
        begins[0] = offset;
        for (size_t k = 1; k < parts.size(); ++k)
            begins[k] = lineStartFrom(
                data, size, std::max({begins[k - 1], offset + 1, offset + length * qsizetype(k) / slices}));
        QVParallel::forEach(slices, [&](int k) {
            const qsizetype from = begins[size_t(k)];
            const qsizetype to = begins[size_t(k) + 1];
            scanner.scan(parts[size_t(k)], from, to, false, expectedLinesOf(data, size, offset, to - from));
        });
        // Each slice must begin where the one before it ended.
        qsizetype expected = offset;
        for (size_t k = 0; k < parts.size() && !whole; ++k) {
            if (parts[k].from != expected) {
                Slice again;
                scanner.scan(again, expected, begins[k + 1], false,
                             expectedLinesOf(data, size, offset, begins[k + 1] - expected));
                parts[k] = std::move(again);
            }
            whole = parts[k].unclosed;
            expected = parts[k].next;
        }
    }
    if (whole) {
        parts.assign(1, Slice());
        scanner.scan(parts[0], offset, size, true, expectedLinesOf(data, size, offset, length));
    }

    size_t total = 0;
    fieldCR = false;
    quoteOpeners = 0;
    for (const Slice &part : parts) {
        total += part.starts.size();
        fieldCR = fieldCR || part.fieldCR;
        quoteOpeners |= part.openers;
    }
    starts.setLength(quint32(total));
    ends.setLength(quint32(total));
    tidied.resize(qsizetype(total));
    size_t at = 0;
    for (const Slice &part : parts) {
        const size_t count = part.starts.size();
        if (count > 0) {
            std::memcpy(starts.pointerToLocation(quint32(at)), part.starts.data(), count * sizeof(quint32));
            std::memcpy(ends.pointerToLocation(quint32(at)), part.ends.data(), count * sizeof(quint32));
            std::memcpy(tidied.data() + at, part.tidied.data(), count);
        }
        at += count;
    }
}
