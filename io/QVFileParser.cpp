#include "io/QVFileParser.h"

#include "io/QVChunkQueue.h"
#include "io/QVConvertFiles.h"
#include "io/QVFileLineIndex.h"
#include "io/QVTextCodec.h"
#include "io/QVTextPatterns.h"
#include "platform/QVLargePages.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "values/QVMacRoman.h"
#include "values/QVStringEncodingSniffer.h"
#include "values/QVTextFolding.h"

#include <QFile>
#include <QStringDecoder>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Offsets are 32-bit: larger files are refused.
constexpr qsizetype kMaxWorkingSize = qsizetype(std::numeric_limits<quint32>::max()) - 1;

// Files from this size on are worked on by several threads where the work
// splits, in chunks of at least a megabyte, more of them than threads.
constexpr qsizetype kParallelBytes = 4 << 20;
constexpr qsizetype kLeastChunkBytes = 1 << 20;

// The threads and chunks of a pass over `bytes` of a file.
struct Chunks
{
    int threads;
    int count;
};

Chunks chunksFor(qsizetype bytes)
{
    const int threads = QVParallel::piecesFor(quint64(bytes), quint64(kParallelBytes), 8);
    return {threads, QVChunkQueue::chunksFor(threads, quint64(bytes), quint64(kLeastChunkBytes))};
}

using QVTextPatterns::findChar;
using QVTextPatterns::findPattern;
using QVTextPatterns::Pattern;

// Splits one record into fields, calling `sink.plain(begin, end)` for an
// unquoted field and `sink.quoted(begin, end, doubled, tailBegin, tailEnd)`
// for a quoted one (its text between the quotes, whether it holds doubled
// quotes, and what follows the closing quote up to the separator). The byte
// and the UTF-16 forms run this same code, so counting fields over the bytes
// and splitting a decoded line always agree.
template <typename Ch, typename Sink>
void splitFields(const Ch *pos, const Ch *end, const Pattern<Ch> &sep, const Pattern<Ch> &quote,
                 bool skipSpaces, Sink &sink)
{
    for (;;) {
        const Ch *fieldBegin = pos;
        if (quote.n > 0) {
            const Ch *q = pos;
            if (skipSpaces) {
                while (q < end && (*q == Ch(' ') || *q == Ch(0))) // a zero byte reads as a space
                    ++q;
            }
            if (quote.matchAt(q, end)) {
                const Ch *contentBegin = q + quote.n;
                const Ch *c = contentBegin;
                const Ch *close = nullptr;
                bool doubled = false;
                while ((c = findChar(c, end, quote.p[0])) != end) {
                    if (!quote.matchAt(c, end)) {
                        ++c;
                    } else if (quote.matchAt(c + quote.n, end)) {
                        doubled = true;
                        c += 2 * quote.n;
                    } else {
                        close = c;
                        break;
                    }
                }
                if (close) {
                    const Ch *tail = close + quote.n;
                    const Ch *s = findPattern(tail, end, sep);
                    sink.quoted(contentBegin, close, doubled, tail, s);
                    if constexpr (requires { sink.done(); }) {
                        if (sink.done())
                            return;
                    }
                    if (s == end)
                        return;
                    pos = s + sep.n;
                    continue;
                }
                // Never closed: the quote is dropped and the rest read as plain text.
                fieldBegin = contentBegin;
            }
        }
        const Ch *s = findPattern(fieldBegin, end, sep);
        sink.plain(fieldBegin, s);
        if constexpr (requires { sink.done(); }) {
            if (sink.done())
                return;
        }
        if (s == end)
            return;
        pos = s + sep.n;
    }
}

// The first `c` from `s` on, `end` when there is none: sixteen bytes at a
// time, inline, for the short fields of most lines, where a call to memchr
// costs more than the search.
inline const char *findByte(const char *s, const char *end, char c)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    while (end - s >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)))
            return s + __builtin_ctz(unsigned(mask));
        s += 16;
    }
#endif
    while (s < end && *s != c)
        ++s;
    return s;
}

// Where field `count` of a record begins, the fields before it passed
// exactly as splitFields passes them, for a one-byte separator and a quote
// of at most one byte (none when null); null when the record has fewer
// fields. Spares the sink calls and searches of splitFields for each field
// passed over, which a reader picking one field per line pays on every line.
const char *skipFields(const char *pos, const char *end, char sep, const char *quote, bool skipSpaces,
                       qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k) {
        const char *fieldBegin = pos;
        if (quote) {
            const char *q = pos;
            if (skipSpaces) {
                while (q < end && (*q == ' ' || *q == 0))
                    ++q;
            }
            if (q < end && *q == *quote) {
                const char *c = q + 1;
                const char *close = nullptr;
                while ((c = findChar(c, end, *quote)) != end) {
                    if (c + 1 < end && c[1] == *quote) {
                        c += 2;
                    } else {
                        close = c;
                        break;
                    }
                }
                // After the closing quote; never closed, the quote is text.
                fieldBegin = close ? close + 1 : q + 1;
            }
        }
        const char *s = findByte(fieldBegin, end, sep);
        if (s == end)
            return nullptr;
        pos = s + 1;
    }
    return pos;
}

struct CountingSink
{
    qsizetype count = 0;
    void plain(const char *, const char *) { ++count; }
    void quoted(const char *, const char *, bool, const char *, const char *) { ++count; }
};

struct CollectingSink
{
    QStringList &fields;
    QStringView quote;

    void plain(const char16_t *b, const char16_t *e)
    {
        fields.append(QVStringAdditions::trimBlanks(QStringView(b, e)));
    }
    // A quoted field keeps every character between its quotes, tabs and
    // line ends at its edges included: the quotes say where it begins and
    // ends. Blanks after the closing quote are the separator's.
    void quoted(const char16_t *b, const char16_t *e, bool doubled, const char16_t *tb, const char16_t *te)
    {
        const QStringView tail =
            QStringView(tb, te).trimmed().isEmpty() ? QStringView() : QStringView(tb, te);
        if (!doubled && tail.isEmpty()) {
            fields.append(b == e ? QStringLiteral("") : QStringView(b, e).toString());
            return;
        }
        QString text;
        text.reserve((e - b) + (te - tb));
        QStringView content(b, e);
        if (doubled) {
            // Each doubled quote is one quote.
            qsizetype from = 0;
            for (;;) {
                const qsizetype at = content.indexOf(quote, from);
                if (at < 0) {
                    text.append(content.sliced(from));
                    break;
                }
                text.append(content.sliced(from, at - from + quote.size()));
                from = at + 2 * quote.size();
            }
        } else {
            text.append(content);
        }
        // Text after the closing quote joins the field, less its trailing blanks.
        qsizetype kept = tail.size();
        while (kept > 0 && tail[kept - 1].isSpace())
            --kept;
        text.append(tail.first(kept));
        fields.append(text);
    }
};

// Collects one field of the line only, by its position.
struct PickingSink
{
    CollectingSink collecting;
    qsizetype wanted = 0;
    qsizetype at = 0;

    void plain(const char16_t *b, const char16_t *e)
    {
        if (at++ == wanted)
            collecting.plain(b, e);
    }
    void quoted(const char16_t *b, const char16_t *e, bool doubled, const char16_t *tb, const char16_t *te)
    {
        if (at++ == wanted)
            collecting.quoted(b, e, doubled, tb, te);
    }
};

quint8 guessOpenerBit(const QString &separator)
{
    return separator.size() == 1 && separator[0].unicode() < 0x80
               ? QVFileLineIndex::guessOpenerBit(uchar(separator[0].unicode()))
               : QVFileLineIndex::kOtherOpener;
}

// A separator that holds a space cannot let spaces run before a quote.
bool skipsSpacesBeforeQuote(QStringView separator, QStringView quote)
{
    return !separator.contains(u' ') && !quote.startsWith(u' ');
}

// Zero bytes and line breaks stay in the working bytes as the file writes
// them; a decoded line shows a zero byte as a space, and a line break kept
// inside a quoted field (CR LF from Windows, a CR alone from an old Mac) as
// LF: a cell holds one form of line break whatever the file's.
void tidyDecodedLine(const char *bytes, qsizetype length, QString &line)
{
    if (std::memchr(bytes, 0, size_t(length)) != nullptr)
        line.replace(QChar(u'\0'), QChar(u' '));
    if (std::memchr(bytes, '\r', size_t(length)) == nullptr)
        return;
    char16_t *const units = reinterpret_cast<char16_t *>(line.data());
    const qsizetype n = line.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (units[i] != u'\r') {
            units[kept++] = units[i];
            continue;
        }
        units[kept++] = u'\n';
        if (i + 1 < n && units[i + 1] == u'\n')
            ++i;
    }
    line.truncate(kept);
}

} // namespace

QVFileParser::QVFileParser(const QByteArray &data, const QString &fileType, const QString &filePath)
    : mDataInitial(data), mFileType(fileType), mFilePath(filePath)
{
}

std::optional<QByteArray> QVFileParser::readFileData(const QString &path, QVError *error)
{
    QFile file(path);
    const auto fail = [&](int code = QVError::FileUnreadableError) -> std::optional<QByteArray> {
        if (error)
            *error = QVError::withFilePath(code, path);
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.exists() ? QVError::FileUnreadableError : QVError::FileDoesntExistError);
    const qint64 size = file.size();
    if (file.isSequential() || size <= 0 || size > kMaxWorkingSize) {
        // Read as it comes; load() refuses what is too large.
        QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return fail();
        return data;
    }
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    QVLargePages::advise(data.data(), size_t(size));
    // Large files are read in slices side by side: the pages of the buffer
    // are first touched, and the file's copied in, by several threads.
    const Chunks chunks = chunksFor(qsizetype(size));
    const int slices = chunks.count;
    const int handle = file.handle();
    std::vector<qint64> got(size_t(slices), 0);
    std::atomic<bool> failed{false};
    QVChunkQueue::forEach(chunks.threads, slices, [&](int k) {
        const qint64 from = size * k / slices;
        const qint64 to = size * (k + 1) / slices;
        qint64 &done = got[size_t(k)];
        while (from + done < to) {
            const ssize_t n =
                ::pread(handle, data.data() + from + done, size_t(to - from - done), off_t(from + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed = true;
            if (n <= 0)
                break; // the file shrank since its size was asked
            done += n;
        }
    });
    if (failed)
        return fail();
    // Up to the first slice that came short.
    qint64 whole = 0;
    for (int k = 0; k < slices; ++k) {
        whole += got[size_t(k)];
        if (got[size_t(k)] < size * (k + 1) / slices - size * k / slices)
            break;
    }
    data.truncate(qsizetype(whole));
    return data;
}

QVError QVFileParser::errorWithCode(int code) const
{
    return mFilePath.isEmpty() ? QVError(code) : QVError::withFilePath(code, mFilePath);
}

bool QVFileParser::load(QVError *error, QVProgress *progress)
{
    const auto fail = [&](int code) {
        if (error)
            *error = errorWithCode(code);
        return false;
    };
    // The passes over a large file each take a moment: the bar moves at the
    // end of each, and a cancel is heard there.
    constexpr qint64 kPasses = 6;
    if (progress)
        progress->setTotal(kPasses);
    const auto passed = [progress] {
        if (progress)
            progress->advance();
        return !QVProgress::isCancelled(progress);
    };
    if (mDataInitial.size() > kMaxWorkingSize)
        return fail(QVError::FileUnreadableError);
    loadFileEncoding();
    if (!loadDatas())
        return fail(QVError::FileUnreadableError);
    if (!passed())
        return false;
    loadFieldsDelimiter();
    if (!passed())
        return false;
    // The first index marks fields after any of the separators the guess
    // may choose; once the separator is known, the lines are indexed again
    // when quotes matter.
    mFieldsSeparator = QString();
    loadLines();
    if (!passed())
        return false;
    // A file without lines is an empty list under a text type; under any
    // other, nothing tells how it would split.
    if (!loadFieldsSeparator())
        return fail(mDataLinesCount == 0 ? QVError::FileEmptyError : QVError::FileUnreadableError);
    if (!passed())
        return false;
    // The second index can only differ where the first opened a quoted field
    // after a separator other than the one chosen: the chosen one's field
    // starts are among the first index's, so with no such quote both
    // indexes open the same quoted fields and end the same lines.
    const quint8 chosen = guessOpenerBit(mFieldsSeparator);
    if (!mFieldsDelimiter.isEmpty() &&
        (chosen == QVFileLineIndex::kOtherOpener || (mGuessQuoteOpeners & ~chosen) != 0))
        loadLines();
    if (!passed())
        return false;
    computeFieldsCount();
    passed();
    return true;
}

bool QVFileParser::loadFileEncoding()
{
    mFileEncoding = QVTextCodec::MacOSRoman;
    mFileUnicodeSwapped = false;
    mFileUnicodeHeader = false;
    mMarkLength = 0;
    const quint32 found = QVTextCodec::encodingOfImportedData(mDataInitial, &mMarkLength);
    if (found == QVTextCodec::UTF8)
        mWellFormedUTF8 = true;
    switch (found) {
    case QVTextCodec::UTF16BigEndian:
    case QVTextCodec::UTF16LittleEndian:
        // Without a mark, the byte order its zero bytes told is the encoding.
        mFileEncoding = mMarkLength > 0 ? quint32(QVTextCodec::UTF16) : found;
        break;
    case QVTextCodec::UTF32BigEndian:
    case QVTextCodec::UTF32LittleEndian:
        mFileEncoding = QVTextCodec::UTF32;
        break;
    default:
        mFileEncoding = found;
        break;
    }
    mFileUnicodeHeader = mFileEncoding == QVTextCodec::UTF16 || mFileEncoding == QVTextCodec::UTF32;
    mFileUnicodeSwapped =
        mFileUnicodeHeader && (found == QVTextCodec::UTF16BigEndian || found == QVTextCodec::UTF32BigEndian);
    return true;
}

bool QVFileParser::looksLikeBinary() const
{
    return QVTextCodec::holdsUnexplainedNulBytes(mDataInitial);
}

bool QVFileParser::validateFileEncoding(quint32 encoding) const
{
    if (encoding == QVTextCodec::UTF16)
        return mFileUnicodeHeader && mMarkLength == 2;
    if (encoding == QVTextCodec::UTF32)
        return mFileUnicodeHeader && mMarkLength == 4;
    switch (encoding) {
    case QVTextCodec::MacOSRoman:
    case QVTextCodec::ISOLatin1:
        return true; // every byte has a character
    case QVTextCodec::UTF8:
        return isWellFormedUTF8();
    default:
        return QVTextCodec::canDecode(mDataInitial, encoding);
    }
}

bool QVFileParser::loadDatas()
{
    mDataOffset = 0;
    if (QVTextCodec::keepsASCIIBytes(mFileEncoding)) {
        // The file's own bytes, shared rather than copied: lines are cut
        // from them where they stand.
        mWorkingEncoding = mFileEncoding;
        mData = mDataInitial;
        if (mFileEncoding == QVTextCodec::UTF8 && mData.startsWith("\xEF\xBB\xBF"))
            mDataOffset = 3;
        switch (mFileEncoding) {
        case QVTextCodec::MacOSRoman:
        case QVTextCodec::ISOLatin1:
            mAllLinesDecode = true;
            break;
        case QVTextCodec::UTF8:
            mAllLinesDecode = isWellFormedUTF8();
            break;
        default:
            mAllLinesDecode = QVTextCodec::canDecode(mData, mFileEncoding);
            break;
        }
    } else {
        // Encodings whose characters may hold the bytes of line ends, quotes
        // or separators are read as a whole into UTF-8, which the lines are
        // then cut from; sequences that do not decode become U+FFFD.
        mWorkingEncoding = QVTextCodec::UTF8;
        QByteArrayView source(mDataInitial);
        quint32 decoding = mFileEncoding;
        const bool wide = mFileEncoding == QVTextCodec::UTF32;
        if (mFileEncoding == QVTextCodec::UTF16 || wide) {
            const qsizetype unit = wide ? 4 : 2;
            const bool marked = mFileUnicodeHeader && mMarkLength == unit;
            if (marked)
                source = source.sliced(mMarkLength);
            // Without a mark, the order of the machines the files came from.
            if (wide)
                decoding = marked && mFileUnicodeSwapped ? QVTextCodec::UTF32BigEndian
                                                         : QVTextCodec::UTF32LittleEndian;
            else
                decoding = marked && mFileUnicodeSwapped ? QVTextCodec::UTF16BigEndian
                                                         : QVTextCodec::UTF16LittleEndian;
            source = source.first(source.size() / unit * unit);
        }
        mData = QVTextCodec::decodeLossy(source, decoding).toUtf8();
        mAllLinesDecode = true;
    }
    if (mData.size() > kMaxWorkingSize) {
        mData.clear();
        return false;
    }
    return true;
}

bool QVFileParser::isWellFormedUTF8() const
{
    if (!mWellFormedUTF8)
        mWellFormedUTF8 = QVStringEncodingSniffer::isWellFormedUTF8(mDataInitial);
    return *mWellFormedUTF8;
}

bool QVFileParser::loadFieldsDelimiter()
{
    // A quote counts when it begins the text or follows a tab, a line end,
    // ";" or "," (spaces between them allowed); at each tab an odd count
    // loses one. Any count left means the file quotes its fields.
    // That count alone misses the quoted fields of a tab-separated file,
    // the program's own export among them: each tab takes back the quote
    // of the field before it. So a field that is quoted whole (a quote
    // opens it, doubled quotes inside, and a quote closes it right before a
    // separator, a line end or the end of the file) means it as well.
    qint64 counter = 0;
    const auto *bytes = reinterpret_cast<const uchar *>(mData.constData());
    const qsizetype n = mData.size();
    bool fieldStart = true; // only spaces since the start, a line end or a separator
    // The whole quoted field, looked for alongside the count.
    bool wholeStart = true; // as fieldStart, outside a quoted field
    bool inside = false;    // within a field a quote opened
    bool doubled = false;   // the quote before was the first of a doubled one
    const auto endsField = [&](qsizetype at) {
        return at >= n || bytes[at] == '\t' || bytes[at] == ';' || bytes[at] == ',' || bytes[at] == '\n' ||
               bytes[at] == '\r';
    };
    for (qsizetype i = mDataOffset; i < n; ++i) {
        const uchar c = bytes[i];
        if (doubled) {
            doubled = false;
        } else if (inside) {
            if (c == '"') {
                if (i + 1 < n && bytes[i + 1] == '"') {
                    doubled = true;
                } else if (endsField(i + 1)) {
                    counter = std::max<qint64>(counter, 1);
                    break;
                } else {
                    inside = false;
                    wholeStart = false;
                }
            }
        } else if (c == '"') {
            inside = wholeStart;
        } else if (c == '\t' || c == '\n' || c == '\r' || c == ';' || c == ',') {
            wholeStart = true;
        } else if (c != ' ' && c != 0) {
            wholeStart = false;
        }
        if (c == '"') {
            if (fieldStart)
                ++counter;
            fieldStart = false;
        } else if (c == '\t') {
            if (counter & 1)
                --counter;
            fieldStart = true;
        } else if (c == '\n' || c == '\r' || c == ';' || c == ',') {
            fieldStart = true;
        } else if (c != ' ' && c != 0) {
            fieldStart = false;
        }
        // A tab only takes back a count left odd, to the even one below:
        // from two on, the count never falls under two again.
        if (counter >= 2)
            break;
    }
    mFieldsDelimiter = counter > 0 ? QStringLiteral("\"") : QStringLiteral("");
    return true;
}

QByteArray QVFileParser::encodedForWorkingBytes(const QString &text, bool *ok) const
{
    qsizetype missing = 0;
    QByteArray bytes = QVTextCodec::encode(text, mWorkingEncoding, &missing);
    *ok = missing == 0 && !text.isEmpty();
    return bytes;
}

bool QVFileParser::loadLines()
{
    releaseFieldStarts();
    QVFileLineIndex::Settings settings;
    settings.data = QByteArrayView(mData);
    settings.offset = mDataOffset;
    // Field starts: after the separator once it is known, else after any of
    // the separators the guess may choose.
    settings.guessing = mFieldsSeparator.isNull();
    if (!settings.guessing) {
        bool ok = false;
        settings.separator = encodedForWorkingBytes(mFieldsSeparator, &ok);
        if (!ok)
            settings.separator.clear(); // a separator the text cannot hold never occurs in it
    }
    bool quoteOk = false;
    settings.quote = encodedForWorkingBytes(mFieldsDelimiter, &quoteOk);
    if (!quoteOk)
        settings.quote.clear();
    settings.skipSpaces = skipsSpacesBeforeQuote(mFieldsSeparator, mFieldsDelimiter);

    QVFileLineIndex index;
    index.build(settings);
    mDataLinesStarts = std::move(index.starts);
    mDataLinesEnds = std::move(index.ends);
    mDataLinesTidied = std::move(index.tidied);
    mDataLinesCount = mDataLinesStarts.numberOfItems();
    mFieldCR = index.fieldCR;
    mGuessQuoteOpeners = index.quoteOpeners;
    return true;
}

bool QVFileParser::lineDecodes(quint32 index) const
{
    if (index >= mDataLinesCount)
        return false;
    if (mAllLinesDecode)
        return true;
    const quint32 start = mDataLinesStarts.intAtLocation(index);
    const QByteArrayView bytes(mData.constData() + start, mDataLinesEnds.intAtLocation(index) - start);
    if (mWorkingEncoding == QVTextCodec::UTF8)
        return QVStringEncodingSniffer::isWellFormedUTF8(bytes);
    return QVTextCodec::canDecode(bytes, mWorkingEncoding);
}

QString QVFileParser::lineAtIndex(quint32 index) const
{
    if (index >= mDataLinesCount)
        return {};
    const quint32 start = mDataLinesStarts.intAtLocation(index);
    const char *bytes = mData.constData() + start;
    const qsizetype length = mDataLinesEnds.intAtLocation(index) - start;
    QString line;
    switch (mWorkingEncoding) {
    case QVTextCodec::UTF8: {
        if (!mAllLinesDecode && !QVStringEncodingSniffer::isWellFormedUTF8(QByteArrayView(bytes, length)))
            return {};
        // A line may begin with U+FEFF, which QString::fromUtf8 would drop.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        line = decoder.decode(QByteArrayView(bytes, length));
        break;
    }
    case QVTextCodec::MacOSRoman:
        QVMacRoman::decodeAppend(bytes, length, line);
        break;
    case QVTextCodec::ISOLatin1:
        line = QString::fromLatin1(bytes, length);
        break;
    default:
        if (auto decoded = QVTextCodec::decode(QByteArrayView(bytes, length), mWorkingEncoding))
            line = std::move(*decoded);
        else
            return {};
        break;
    }
    if (mDataLinesTidied.at(index))
        tidyDecodedLine(bytes, length, line);
    return line;
}

QStringList QVFileParser::fieldsAtLine(quint32 index) const
{
    QStringList fields;
    fieldsAtLine(index, fields);
    return fields;
}

void QVFileParser::fieldsAtLine(quint32 index, QStringList &fields) const
{
    fields.clear();
    if (mFieldsSeparator.isEmpty())
        return;
    const QString line = lineAtIndex(index);
    if (line.isEmpty())
        return;
    const auto *text = reinterpret_cast<const char16_t *>(line.constData());
    const Pattern<char16_t> sep{reinterpret_cast<const char16_t *>(mFieldsSeparator.constData()),
                                mFieldsSeparator.size()};
    const Pattern<char16_t> quote{reinterpret_cast<const char16_t *>(mFieldsDelimiter.constData()),
                                  mFieldsDelimiter.size()};
    CollectingSink sink{fields, mFieldsDelimiter};
    splitFields(text, text + line.size(), sep, quote,
                skipsSpacesBeforeQuote(mFieldsSeparator, mFieldsDelimiter), sink);
}

std::optional<QString> QVFileParser::fieldAtLine(quint32 index, qsizetype field) const
{
    if (mFieldsSeparator.isEmpty() || field < 0)
        return std::nullopt;
    if (const std::optional<std::optional<QString>> picked = utf8FieldAtLine(index, field))
        return *picked;
    const QString line = lineAtIndex(index);
    if (line.isEmpty())
        return std::nullopt;
    const auto *text = reinterpret_cast<const char16_t *>(line.constData());
    const Pattern<char16_t> sep{reinterpret_cast<const char16_t *>(mFieldsSeparator.constData()),
                                mFieldsSeparator.size()};
    const Pattern<char16_t> quote{reinterpret_cast<const char16_t *>(mFieldsDelimiter.constData()),
                                  mFieldsDelimiter.size()};
    QStringList picked;
    PickingSink sink{CollectingSink{picked, mFieldsDelimiter}, field};
    splitFields(text, text + line.size(), sep, quote,
                skipsSpacesBeforeQuote(mFieldsSeparator, mFieldsDelimiter), sink);
    if (picked.isEmpty())
        return std::nullopt;
    return picked.first();
}

// UTF-8 lines with an ASCII separator and quote split on their bytes as
// their decoded text does (no byte of a multi-byte character is ASCII), so
// only the field wanted is decoded. Nothing when that does not hold, or when
// the line holds what its decoding would tidy (a CR, a zero byte).
std::optional<QVFileParser::FieldRange> QVFileParser::utf8FieldRange(quint32 index, qsizetype field) const
{
    if (mWorkingEncoding != QVTextCodec::UTF8 || !mAllLinesDecode || index >= mDataLinesCount ||
        mFieldsSeparator.isEmpty() || field < 0)
        return std::nullopt;
    // Made by the last computeFieldsCount; stale ones are not used.
    // Texts sharing their characters are equal without comparing them:
    // this runs once per cell.
    const auto same = [](const QString &a, const QString &b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    if (!mAsciiPatternsOk || !same(mAsciiPatternsFor.first, mFieldsSeparator) ||
        !same(mAsciiPatternsFor.second, mFieldsDelimiter))
        return std::nullopt;
    FieldRange range;
    const quint32 start = mDataLinesStarts.intAtLocation(index);
    const char *begin = mData.constData() + start;
    const qsizetype length = mDataLinesEnds.intAtLocation(index) - start;
    if (length == 0)
        return range;
    if (mDataLinesTidied.at(index))
        return std::nullopt;

    struct RangeSink
    {
        FieldRange &range;
        qsizetype wanted = 0;
        qsizetype at = 0;
        void plain(const char *from, const char *to)
        {
            if (at++ == wanted) {
                range.found = true;
                range.b = from;
                range.e = to;
            }
        }
        void quoted(const char *from, const char *to, bool twice, const char *tailFrom, const char *tailTo)
        {
            if (at++ == wanted) {
                range.found = range.isQuoted = true;
                range.doubled = twice;
                range.b = from;
                range.e = to;
                range.tb = tailFrom;
                range.te = tailTo;
            }
        }
        bool done() const { return range.found; }
    } sink{range, field};
    const char *from = begin;
    const char *end = begin + length;
    if (mFieldStartsPerLine > 0) {
        const quint8 *steps = mFieldStarts.get() + size_t(index) * size_t(mFieldStartsPerLine);
        if (steps[0] != kLineUnmapped) {
            if (field > mFieldStartsPerLine)
                return range;
            qsizetype at = 0;
            for (qsizetype k = 0; k < field; ++k) {
                if (steps[k] == kFieldAbsent)
                    return range;
                at += steps[k];
            }
            // A field that does not open with the quote (after the spaces
            // passed before one) is plain text up to the separator: it ends
            // just before the next field begins, or with the line when it
            // is the line's last, as splitFields would find it.
            const char *fieldBegin = begin + at;
            const char *opening = fieldBegin;
            if (mSkipsSpaces && !mFieldsDelimiter.isEmpty()) {
                while (opening < end && (*opening == ' ' || *opening == '\0'))
                    ++opening;
            }
            if (mFieldsDelimiter.isEmpty() || opening == end || *opening != mQuoteBytes[0]) {
                range.found = true;
                range.b = fieldBegin;
                range.e = field < mFieldStartsPerLine && steps[field] != kFieldAbsent
                              ? fieldBegin + steps[field] - 1
                              : end;
                return range;
            }
            sink.wanted = 0;
            splitFields(begin + at, end, Pattern<char>{mSepBytes.data(), 1},
                        Pattern<char>{mQuoteBytes.data(), mFieldsDelimiter.size()}, mSkipsSpaces, sink);
            return range;
        }
    }
    if (mFieldsSeparator.size() == 1 && mFieldsDelimiter.size() <= 1 && field > 0) {
        // From the last checkpoint before the field, if the line has one.
        qsizetype skip = field;
        if (const qsizetype k = std::min(field / kFieldCheckpointStride, mCheckpointsPerLine); k > 0) {
            const quint32 at = mFieldCheckpoints[size_t(index) * size_t(mCheckpointsPerLine) + size_t(k - 1)];
            if (at == kNoCheckpoint)
                return range;
            from = mData.constData() + at;
            skip = field - k * kFieldCheckpointStride;
        }
        if (skip > 0) {
            from = skipFields(from, end, mSepBytes[0],
                              mFieldsDelimiter.isEmpty() ? nullptr : mQuoteBytes.data(), mSkipsSpaces, skip);
            if (!from)
                return range;
        }
        sink.wanted = 0;
    }
    splitFields(from, end, Pattern<char>{mSepBytes.data(), mFieldsSeparator.size()},
                Pattern<char>{mQuoteBytes.data(), mFieldsDelimiter.size()}, mSkipsSpaces, sink);
    return range;
}

std::optional<std::optional<QString>> QVFileParser::utf8FieldAtLine(quint32 index, qsizetype field) const
{
    const std::optional<FieldRange> range = utf8FieldRange(index, field);
    if (!range)
        return std::nullopt;
    if (!range->found)
        return std::optional<QString>();
    // Decoded as whole lines are: a U+FEFF stays a character.
    const auto decode = [](const char *from, const char *to) {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        return QString(decoder.decode(QByteArrayView(from, to - from)));
    };
    QStringList picked;
    CollectingSink collecting{picked, mFieldsDelimiter};
    const QString text = decode(range->b, range->e);
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    if (!range->isQuoted) {
        collecting.plain(units, units + text.size());
    } else {
        const QString tail = decode(range->tb, range->te);
        const auto *tailUnits = reinterpret_cast<const char16_t *>(tail.constData());
        collecting.quoted(units, units + text.size(), range->doubled, tailUnits, tailUnits + tail.size());
    }
    return std::optional<QString>(picked.first());
}

bool QVFileParser::holdsWorkingBytesAlone()
{
    mDataInitial = QByteArray();
    // Shared with nothing: no copy of the bytes is held elsewhere, which
    // giving their memory back would empty too.
    mWorkingBytesAlone = !mData.isEmpty() && mData.isDetached();
    return mWorkingBytesAlone;
}

void QVFileParser::giveBackLines(quint32 from, quint32 to) const
{
    if (!mWorkingBytesAlone || from >= to || from >= mDataLinesCount)
        return;
    const qsizetype begin = mDataLinesStarts.intAtLocation(from);
    const qsizetype end = to < mDataLinesCount ? qsizetype(mDataLinesStarts.intAtLocation(to)) : mData.size();
    if (end > begin)
        QVLargePages::giveBack(mData.constData() + begin, size_t(end - begin));
}

QVFileParser::FieldBytes QVFileParser::fieldBytesAtLine(quint32 index, qsizetype field,
                                                        QByteArrayView *bytes) const
{
    const std::optional<FieldRange> range = utf8FieldRange(index, field);
    if (!range)
        return FieldBytes::NotPlain;
    if (!range->found)
        return FieldBytes::Absent;
    // A quoted field reads as its text between the quotes only without
    // doubled quotes and without text after the closing one.
    if (range->isQuoted && (range->doubled || range->tb != range->te))
        return FieldBytes::NotPlain;
    // ASCII white space decodes to characters that trimming takes away.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // A quoted field is not trimmed: one that begins or ends with what
    // trimming would take is read whole by fieldAtLine.
    if (range->isQuoted && range->b != range->e) {
        const auto spaceAt = [](const char *from, const char *to) {
            const QString character = QString::fromUtf8(from, to - from);
            return character.size() == 1 && character.front().isSpace();
        };
        const char *last = range->e - 1;
        while (last > range->b && (uchar(*last) & 0xC0) == 0x80)
            --last;
        const char *firstEnd = range->b + 1;
        while (firstEnd < range->e && (uchar(*firstEnd) & 0xC0) == 0x80)
            ++firstEnd;
        if (blank(*range->b) || blank(range->e[-1]) ||
            (uchar(*range->b) >= 0x80 && spaceAt(range->b, firstEnd)) ||
            (uchar(*last) >= 0x80 && spaceAt(last, range->e)))
            return FieldBytes::NotPlain;
    }
    const char *b = range->b;
    const char *e = range->e;
    while (b < e && blank(*b))
        ++b;
    while (e > b && blank(e[-1]))
        --e;
    *bytes = QByteArrayView(b, e - b);
    return FieldBytes::Found;
}

void QVFileParser::fieldBytesOfLines(quint32 from, quint32 to, qsizetype field, FieldBytes *kinds,
                                     QByteArrayView *bytes) const
{
    const auto same = [](const QString &a, const QString &b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    // The field starts apply to every line utf8FieldRange reads off the
    // bytes; elsewhere, line by line.
    const bool mapped = mWorkingEncoding == QVTextCodec::UTF8 && mAllLinesDecode && field >= 0 &&
                        !mFieldsSeparator.isEmpty() && mAsciiPatternsOk && mFieldStartsPerLine > 0 &&
                        same(mAsciiPatternsFor.first, mFieldsSeparator) &&
                        same(mAsciiPatternsFor.second, mFieldsDelimiter);
    to = std::min(to, std::max(from, mDataLinesCount));
    if (!mapped) {
        for (quint32 line = from; line < to; ++line)
            kinds[line - from] = fieldBytesAtLine(line, field, &bytes[line - from]);
        return;
    }
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const char *data = mData.constData();
    const quint32 *starts = mDataLinesStarts.constData();
    const quint32 *ends = mDataLinesEnds.constData();
    const char *tidied = mDataLinesTidied.constData();
    const qsizetype per = mFieldStartsPerLine;
    const bool quotes = !mFieldsDelimiter.isEmpty();
    const char quote = mQuoteBytes[0];
    for (quint32 line = from; line < to; ++line) {
        FieldBytes &kind = kinds[line - from];
        const char *begin = data + starts[line];
        const char *end = data + ends[line];
        if (begin == end) {
            kind = FieldBytes::Absent;
            continue;
        }
        if (tidied[line]) {
            kind = FieldBytes::NotPlain;
            continue;
        }
        const quint8 *steps = mFieldStarts.get() + size_t(line) * size_t(per);
        if (steps[0] == kLineUnmapped) {
            kind = fieldBytesAtLine(line, field, &bytes[line - from]);
            continue;
        }
        if (field > per) {
            kind = FieldBytes::Absent;
            continue;
        }
        qsizetype at = 0;
        bool absent = false;
        for (qsizetype k = 0; k < field; ++k) {
            if (steps[k] == kFieldAbsent) {
                absent = true;
                break;
            }
            at += steps[k];
        }
        if (absent) {
            kind = FieldBytes::Absent;
            continue;
        }
        const char *b = begin + at;
        if (quotes) {
            // A field that may open with the quote is read as utf8FieldRange reads it.
            const char *opening = b;
            if (mSkipsSpaces) {
                while (opening < end && (*opening == ' ' || *opening == '\0'))
                    ++opening;
            }
            if (opening != end && *opening == quote) {
                kind = fieldBytesAtLine(line, field, &bytes[line - from]);
                continue;
            }
        }
        const char *e = field < per && steps[field] != kFieldAbsent ? b + steps[field] - 1 : end;
        while (b < e && blank(*b))
            ++b;
        while (e > b && blank(e[-1]))
            --e;
        bytes[line - from] = QByteArrayView(b, e - b);
        kind = FieldBytes::Found;
    }
}

bool QVFileParser::fieldBytesOfLine(quint32 index, std::vector<FieldSpan> &fields, size_t most) const
{
    fields.clear();
    // Where utf8FieldRange reads fields off the bytes.
    const auto same = [](const QString &a, const QString &b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    if (mWorkingEncoding != QVTextCodec::UTF8 || !mAllLinesDecode || index >= mDataLinesCount ||
        mFieldsSeparator.isEmpty() || !mAsciiPatternsOk || !same(mAsciiPatternsFor.first, mFieldsSeparator) ||
        !same(mAsciiPatternsFor.second, mFieldsDelimiter) || mDataLinesTidied.at(index))
        return false;
    const quint32 start = mDataLinesStarts.intAtLocation(index);
    const char *begin = mData.constData() + start;
    const char *end = mData.constData() + mDataLinesEnds.intAtLocation(index);
    if (begin == end)
        return true;
    struct SpanSink
    {
        std::vector<FieldSpan> &fields;
        size_t most;
        bool done() const { return fields.size() >= most; }
        // As fieldBytesAtLine trims: ASCII white space decodes to
        // characters that trimming takes away.
        void add(const char *b, const char *e, bool found)
        {
            const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
            while (b < e && blank(*b))
                ++b;
            while (e > b && blank(e[-1]))
                --e;
            fields.push_back({QByteArrayView(b, e - b), found});
        }
        void plain(const char *b, const char *e) { add(b, e, true); }
        void quoted(const char *b, const char *e, bool doubled, const char *tb, const char *te)
        {
            // Its text between the quotes only without doubled quotes and
            // without text after the closing one.
            add(b, e, !doubled && tb == te);
        }
    } sink{fields, most};
    splitFields(begin, end, Pattern<char>{mSepBytes.data(), mFieldsSeparator.size()},
                Pattern<char>{mQuoteBytes.data(), mFieldsDelimiter.size()}, mSkipsSpaces, sink);
    return true;
}

qsizetype QVFileParser::countFieldsOfLine(quint32 index, const QString &separator) const
{
    if (separator.isEmpty() || !lineDecodes(index))
        return 0;
    bool sepOk = false, quoteOk = false;
    const QByteArray sepBytes = encodedForWorkingBytes(separator, &sepOk);
    const QByteArray quoteBytes = encodedForWorkingBytes(mFieldsDelimiter, &quoteOk);
    if (!sepOk)
        return 1;
    const char *begin = mData.constData() + mDataLinesStarts.intAtLocation(index);
    const char *end = mData.constData() + mDataLinesEnds.intAtLocation(index);
    if (sepBytes.size() == 1 && (!quoteOk || quoteBytes.size() == 1))
        return countGuessedFields(begin, end, sepBytes[0], quoteOk ? quoteBytes[0] : '\0');
    CountingSink sink;
    splitFields(begin, end, Pattern<char>{sepBytes.constData(), sepBytes.size()},
                Pattern<char>{quoteBytes.constData(), quoteOk ? quoteBytes.size() : 0},
                skipsSpacesBeforeQuote(separator, mFieldsDelimiter), sink);
    return sink.count;
}

qsizetype QVFileParser::countGuessedFields(const char *begin, const char *end, char separator, char quote)
{
    // While the separator is being guessed, a quote opens a field after any
    // separator the guess may choose, not only after the one tried: a note
    // quoted in a ";" text may hold tabs, and those tabs are no separators
    // of the text. What a quoted field holds is skipped whole.
    qsizetype count = 1;
    bool fieldStart = true;
    bool inside = false;
    for (const char *p = begin; p < end; ++p) {
        const char c = *p;
        if (inside) {
            if (c == quote) {
                if (p + 1 < end && p[1] == quote)
                    ++p; // a doubled quote is one of the field's characters
                else
                    inside = false;
            }
            continue;
        }
        if (c == separator) {
            ++count;
            fieldStart = true;
        } else if (QVFileLineIndex::guessOpenerBit(uchar(c)) != QVFileLineIndex::kOtherOpener) {
            fieldStart = true;
        } else if (quote != '\0' && c == quote && fieldStart) {
            inside = true;
            fieldStart = false;
        } else if (c != ' ') {
            fieldStart = false;
        }
    }
    return count;
}

bool QVFileParser::splitsSomeLine(const QString &separator) const
{
    for (quint32 line = 0; line < mDataLinesCount; ++line)
        if (countFieldsOfLine(line, separator) >= 2)
            return true;
    return false;
}

bool QVFileParser::loadFieldsSeparator()
{
    mFieldsSeparator = QString();
    if (mFileType == kQVText1Format || mFileType == kQVText2Format)
        mFieldsSeparator = QStringLiteral("\t");
    else if (mFileType == kQVCSVFormat)
        mFieldsSeparator = QStringLiteral(";");
    if (mDataLinesCount > 5)
        guessSeparatorFromMiddleLines();
    else if (!mFieldsSeparator.isNull() && !splitsSomeLine(mFieldsSeparator))
        guessSeparatorFromEveryLine();
    return !mFieldsSeparator.isNull();
}

namespace {

// The separators a guess tries, in order. The vertical bar comes last: few
// texts hold one unless it separates their fields.
QStringList separatorCandidates()
{
    return {QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral(","), QStringLiteral("|")};
}

} // namespace

void QVFileParser::guessSeparatorFromMiddleLines()
{
    // The middle line and its two neighbours must split alike, in at least
    // two fields; the type's separator is tried first.
    const quint32 middle = mDataLinesCount / 2;
    QStringList candidates;
    if (!mFieldsSeparator.isNull())
        candidates.append(mFieldsSeparator);
    candidates << separatorCandidates();
    for (const QString &candidate : std::as_const(candidates)) {
        const qsizetype count = countFieldsOfLine(middle, candidate);
        if (count >= 2 && countFieldsOfLine(middle - 1, candidate) == count &&
            countFieldsOfLine(middle + 1, candidate) == count) {
            mFieldsSeparator = candidate;
            return;
        }
    }
}

void QVFileParser::guessSeparatorFromEveryLine()
{
    // Too few lines for the middle ones to tell, and none of the type's
    // separator: a short comma-separated file opened as ";"-separated text.
    // Another separator wins when it splits every line alike, in at least
    // two fields.
    if (mDataLinesCount == 0)
        return;
    for (const QString &candidate : separatorCandidates()) {
        if (candidate == mFieldsSeparator)
            continue;
        const qsizetype count = countFieldsOfLine(0, candidate);
        bool alike = count >= 2;
        for (quint32 line = 1; alike && line < mDataLinesCount; ++line)
            alike = countFieldsOfLine(line, candidate) == count;
        if (alike) {
            mFieldsSeparator = candidate;
            return;
        }
    }
}

void QVFileParser::prepareAsciiPatterns()
{
    const auto isAscii = [](const QString &text) {
        return text.size() <= 8 &&
               std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    mAsciiPatternsFor = {mFieldsSeparator, mFieldsDelimiter};
    mAsciiPatternsOk = isAscii(mFieldsSeparator) && isAscii(mFieldsDelimiter);
    for (qsizetype k = 0; mAsciiPatternsOk && k < mFieldsSeparator.size(); ++k)
        mSepBytes[size_t(k)] = char(mFieldsSeparator[k].unicode());
    for (qsizetype k = 0; mAsciiPatternsOk && k < mFieldsDelimiter.size(); ++k)
        mQuoteBytes[size_t(k)] = char(mFieldsDelimiter[k].unicode());
    mSkipsSpaces = skipsSpacesBeforeQuote(mFieldsSeparator, mFieldsDelimiter);
}

bool QVFileParser::computeFieldsCount()
{
    prepareAsciiPatterns();
    releaseFieldStarts();
    mFieldsCount = 0;
    mFieldCheckpoints = {};
    mCheckpointsPerLine = 0;
    if (mFieldsSeparator.isEmpty())
        return true;
    bool sepOk = false, quoteOk = false;
    const QByteArray sepBytes = encodedForWorkingBytes(mFieldsSeparator, &sepOk);
    const QByteArray quoteBytes = encodedForWorkingBytes(mFieldsDelimiter, &quoteOk);
    const Pattern<char> sep{sepBytes.constData(), sepOk ? sepBytes.size() : 0};
    const Pattern<char> quote{quoteBytes.constData(), quoteOk ? quoteBytes.size() : 0};
    const bool skipSpaces = skipsSpacesBeforeQuote(mFieldsSeparator, mFieldsDelimiter);
    const char *data = mData.constData();
    const quint32 *starts = mDataLinesStarts.constData();
    const quint32 *ends = mDataLinesEnds.constData();
    // A one-byte separator and quote: the fields passed over as skipFields
    // passes them, which splitFields' own passing equals, without a call
    // to find each separator.
    const bool skipping = sep.n == 1 && quote.n <= 1;
    const auto widestOf = [&](quint32 from, quint32 to) {
        qsizetype widest = 0;
        for (quint32 line = from; line < to; ++line) {
            if (!mAllLinesDecode && !lineDecodes(line))
                continue;
            if (skipping) {
                const char *end = data + ends[line];
                qsizetype count = 1;
                for (const char *pos = data + starts[line];
                     (pos = skipFields(pos, end, sep.p[0], quote.n ? quote.p : nullptr, skipSpaces, 1));)
                    ++count;
                widest = std::max(widest, count);
                continue;
            }
            CountingSink sink;
            splitFields(data + starts[line], data + ends[line], sep, quote, skipSpaces, sink);
            widest = std::max(widest, sink.count);
        }
        return widest;
    };
    // Large files are counted in slices, several at once.
    const Chunks chunks = chunksFor(mData.size());
    const int slices = chunks.count;
    std::vector<qsizetype> widest(size_t(slices), 0);
    QVChunkQueue::forEach(chunks.threads, slices, [&](int k) {
        widest[size_t(k)] = widestOf(quint32(quint64(mDataLinesCount) * quint64(k) / quint64(slices)),
                                     quint32(quint64(mDataLinesCount) * quint64(k + 1) / quint64(slices)));
    });
    mFieldsCount = quint32(*std::max_element(widest.begin(), widest.end()));
    prepareFieldCheckpoints();
    return true;
}

void QVFileParser::prepareFieldCheckpoints()
{
    // Only where utf8FieldRange skips fields on the bytes, for lines of
    // many fields.
    if (mWorkingEncoding != QVTextCodec::UTF8 || !mAllLinesDecode || !mAsciiPatternsOk ||
        mFieldsSeparator.size() != 1 || mFieldsDelimiter.size() > 1 ||
        mFieldsCount <= 2 * kFieldCheckpointStride)
        return;
    const qsizetype per = (qsizetype(mFieldsCount) - 1) / kFieldCheckpointStride;
    mFieldCheckpoints.assign(size_t(mDataLinesCount) * size_t(per), kNoCheckpoint);
    const char *data = mData.constData();
    const char *quote = mFieldsDelimiter.isEmpty() ? nullptr : mQuoteBytes.data();
    const auto checkLines = [&](quint32 from, quint32 to) {
        for (quint32 line = from; line < to; ++line) {
            const char *pos = data + mDataLinesStarts.intAtLocation(line);
            const char *end = data + mDataLinesEnds.intAtLocation(line);
            quint32 *checkpoints = mFieldCheckpoints.data() + size_t(line) * size_t(per);
            for (qsizetype k = 0; k < per && pos; ++k) {
                pos = skipFields(pos, end, mSepBytes[0], quote, mSkipsSpaces, kFieldCheckpointStride);
                if (pos)
                    checkpoints[k] = quint32(pos - data);
            }
        }
    };
    const Chunks chunks = chunksFor(mData.size());
    const int slices = chunks.count;
    QVChunkQueue::forEach(chunks.threads, slices, [&](int k) {
        checkLines(quint32(quint64(mDataLinesCount) * quint64(k) / quint64(slices)),
                   quint32(quint64(mDataLinesCount) * quint64(k + 1) / quint64(slices)));
    });
    mCheckpointsPerLine = per;
}

bool QVFileParser::prepareFieldStarts() const
{
    releaseFieldStarts();
    const auto same = [](const QString &a, const QString &b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    // Only where utf8FieldRange reads fields off the bytes, one-byte
    // separator and quote.
    if (mWorkingEncoding != QVTextCodec::UTF8 || !mAllLinesDecode || !mAsciiPatternsOk ||
        !same(mAsciiPatternsFor.first, mFieldsSeparator) ||
        !same(mAsciiPatternsFor.second, mFieldsDelimiter) || mFieldsSeparator.size() != 1 ||
        mFieldsDelimiter.size() > 1 || mFieldsCount < 2 || mDataLinesCount == 0)
        return false;
    if (qsizetype(mFieldsCount) > kMostMappedFields)
        return false;
    const qsizetype per = qsizetype(mFieldsCount) - 1;
    const size_t cells = size_t(mDataLinesCount) * size_t(per);
    mFieldStarts = std::shared_ptr<quint8[]>(static_cast<quint8 *>(QVLargePages::allocate(cells)),
                                             [](quint8 *steps) { QVLargePages::release(steps); });
    const char *data = mData.constData();
    const char *quote = mFieldsDelimiter.isEmpty() ? nullptr : mQuoteBytes.data();
    const char sep = mSepBytes[0];
    const auto mapLines = [&](quint32 from, quint32 to) {
        for (quint32 line = from; line < to; ++line) {
            const char *begin = data + mDataLinesStarts.intAtLocation(line);
            const char *end = data + mDataLinesEnds.intAtLocation(line);
            quint8 *steps = mFieldStarts.get() + size_t(line) * size_t(per);
            const char *pos = begin;
            for (qsizetype k = 0; k < per; ++k) {
                const char *next = pos ? skipFields(pos, end, sep, quote, mSkipsSpaces, 1) : nullptr;
                if (next && next - pos >= kFieldAbsent) {
                    steps[0] = kLineUnmapped;
                    break;
                }
                steps[k] = next ? quint8(next - pos) : kFieldAbsent;
                pos = next;
            }
        }
    };
    const Chunks chunks = chunksFor(mData.size());
    const int slices = chunks.count;
    QVChunkQueue::forEach(chunks.threads, slices, [&](int k) {
        mapLines(quint32(quint64(mDataLinesCount) * quint64(k) / quint64(slices)),
                 quint32(quint64(mDataLinesCount) * quint64(k + 1) / quint64(slices)));
    });
    mFieldStartsPerLine = per;
    return true;
}

void QVFileParser::releaseFieldStarts() const
{
    mFieldStarts.reset();
    mFieldStartsPerLine = 0;
}

void QVFileParser::setFileEncoding(quint32 encoding)
{
    mFileEncoding = encoding;
    loadDatas();
    loadLines();
    computeFieldsCount();
}

void QVFileParser::setFieldsSeparator(const QString &separator)
{
    mFieldsSeparator = separator;
    if (!mFieldsDelimiter.isEmpty())
        loadLines();
    computeFieldsCount();
}

void QVFileParser::setFieldsDelimiter(const QString &delimiter)
{
    mFieldsDelimiter = delimiter;
    loadLines();
    computeFieldsCount();
}
