#include "io/QVDelimitedTextExport.h"

#include "io/QVColumnTextSource.h"
#include "io/QVExportFile.h"
#include "io/QVOrderedPieces.h"
#include "io/QVTextCodec.h"
#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVLocalDays.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "values/QVDateArray.h"
#include "values/QVDateFormatter.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFormatter.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace {

// A field beginning with one of these is taken for a formula by
// spreadsheets (or loses its first blank): quoted, it reads as text there
// and comes back whole here.
bool leadsLikeAFormula(char16_t c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// A signed number ("-12,50", "+1 234.5" with no-break spaces) is no formula
// anywhere: it goes out as the cell shows it.
bool isSignedNumber(QStringView field)
{
    if (field.size() < 2 || (field.front() != u'-' && field.front() != u'+'))
        return false;
    bool digit = false;
    for (const QChar c : field.sliced(1)) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digit = true;
        else if (u != u',' && u != u'.' && u != 0x00A0 && u != 0x202F)
            return false;
    }
    return digit;
}

// Reading a delimited file trims the blanks around a field that is not
// quoted: a field beginning or ending with one is quoted to come back whole.
inline bool isBlank(QChar c)
{
    // Printable ASCII, most edges, is told apart without the table.
    const char16_t u = c.unicode();
    return !(u > u' ' && u < 0x80) && c.isSpace();
}

inline bool blankAtAnEdge(QStringView field)
{
    return !field.isEmpty() && (isBlank(field.front()) || isBlank(field.back()));
}

bool needsQuotes(QStringView field, QStringView separator)
{
    if (!field.isEmpty() && leadsLikeAFormula(field.front().unicode()) && !isSignedNumber(field))
        return true;
    if (blankAtAnEdge(field))
        return true;
    // A one-character separator (the usual one) is looked for in the same pass.
    const char16_t single = separator.size() == 1 ? separator.front().unicode() : u'"';
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\r' || u == u'\n' || u == 0x2028 || u == single)
            return true;
    }
    return separator.size() > 1 && field.contains(separator);
}

} // namespace

void QVDelimitedTextExport::appendField(QString &text, QStringView field, QStringView separator)
{
    if (!needsQuotes(field, separator)) {
        text += field;
        return;
    }
    text += u'"';
    for (const QChar c : field) {
        if (c == u'"')
            text += u'"';
        text += c;
    }
    text += u'"';
}

QString QVDelimitedTextExport::quotedField(const QString &field, const QString &separator)
{
    if (!needsQuotes(field, separator))
        return field;
    QString quoted;
    appendField(quoted, field, separator);
    return quoted;
}

QList<QStringList> QVDelimitedTextExport::recordsOfText(QStringView text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    const qsizetype n = text.size();
    const auto endsField = [&](qsizetype at) {
        return at == n || text[at] == separator || text[at] == u'\n' || text[at] == u'\r';
    };
    qsizetype i = 0;
    for (;;) {
        bool read = false;
        if (i < n && text[i] == u'"') {
            QString content;
            for (qsizetype j = i + 1; j < n; ++j) {
                if (text[j] != u'"') {
                    content += text[j];
                } else if (j + 1 < n && text[j + 1] == u'"') {
                    content += u'"';
                    ++j;
                } else {
                    // Closed only where the field ends; anything else
                    // makes the field one that is not quoted.
                    if (endsField(j + 1)) {
                        row.append(content);
                        i = j + 1;
                        read = true;
                    }
                    break;
                }
            }
        }
        if (!read) {
            qsizetype j = i;
            while (!endsField(j))
                ++j;
            row.append(text.sliced(i, j - i).toString());
            i = j;
        }
        if (i == n)
            break;
        if (text[i] == separator) {
            ++i;
            continue;
        }
        // A line end: CR LF is one.
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
        rows.append(row);
        row.clear();
        if (i == n)
            return rows;
    }
    rows.append(row);
    return rows;
}

QVFormatterPtr QVDelimitedTextExport::writtenFormatter(const QVFormatterPtr &shown)
{
    if (const auto *dates = dynamic_cast<const QVDateFormatter *>(shown.get()))
        return dates->writingWholeYears();
    return shown;
}

QString QVDelimitedTextExport::flattenedTitle(const QString &title)
{
    QString flat = title;
    for (QChar &c : flat) {
        if (c == u'\r' || c == u'\n' || c == QChar(0x2028))
            c = u' ';
    }
    return flat.trimmed();
}

namespace {

// Lines are separated by this system's line end.
constexpr char16_t kLineEnd = u'\n';

// Lines of the text, each one after a line end but the first of the whole
// text.
class LineWriter
{
public:
    LineWriter(QString &text, QStringView separator, bool atStart)
        : mText(text), mSeparator(separator), mFirstLine(atStart)
    {
    }
    void beginLine()
    {
        if (!mFirstLine)
            mText += kLineEnd;
        mFirstLine = false;
        mLineStart = mText.size();
        mFields = 0;
    }
    void addField(QStringView field)
    {
        if (mFields++ > 0)
            mText += mSeparator;
        QVDelimitedTextExport::appendField(mText, field, mSeparator);
    }
    // A blank line would not read back as a row.
    void endLine()
    {
        if (mText.size() == mLineStart)
            mText += QStringLiteral("\"\"");
    }
    qsizetype lineLength() const { return mText.size() - mLineStart; }
    bool wroteLine() const { return !mFirstLine; }

private:
    QString &mText;
    QStringView mSeparator;
    bool mFirstLine;
    qsizetype mLineStart = 0;
    int mFields = 0;
};

// Adds what a part of the text could not encode to what the whole could not.
void addCharacters(QVDelimitedTextExport::Report &into, const QVDelimitedTextExport::Report &part)
{
    into.unencodableCount += part.unencodableCount;
    for (const QString &character : part.unencodableCharacters) {
        if (!into.unencodableCharacters.contains(character))
            into.unencodableCharacters.append(character);
    }
}

// The narrow and the figure spaces that group digits are written as the
// no-break space in an encoding that holds only that one (ISO Latin 1, Mac
// OS Roman): an amount keeps its look instead of a "?". The text is copied
// into `held` only when it holds one of them.
QStringView textExportHeldSpaces(QStringView text, quint32 codec, QString &held)
{
    constexpr char16_t kNarrow = 0x202F, kFigure = 0x2007, kNoBreak = 0x00A0;
    if (codec == QVTextCodec::UTF8 || codec == QVTextCodec::UTF16)
        return text;
    const auto narrowOrFigure = [](QChar c) { return c.unicode() == kNarrow || c.unicode() == kFigure; };
    if (std::none_of(text.begin(), text.end(), narrowOrFigure))
        return text;
    static const QChar noBreak(kNoBreak);
    if (!QVTextCodec::canEncode(QStringView(&noBreak, 1), codec))
        return text;
    held = text.toString();
    for (QChar &c : held) {
        if (narrowOrFigure(c) && !QVTextCodec::canEncode(QStringView(&c, 1), codec))
            c = noBreak;
    }
    return held;
}

// Whether the encoding holds every character of a line: looked at only
// where the line holds a character past ASCII (a lone surrogate, in the
// Unicode encodings).
bool encodesWhole(QStringView line, quint32 codec)
{
    bool wide = false, surrogate = false;
    for (const QChar c : line) {
        if (c.unicode() >= 0x80) {
            wide = true;
            surrogate = surrogate || c.isSurrogate();
        }
    }
    if (!wide || ((codec == QVTextCodec::UTF8 || codec == QVTextCodec::UTF16) && !surrogate))
        return true;
    QString held;
    return QVTextCodec::canEncode(textExportHeldSpaces(line, codec, held), codec);
}

// How many line breaks a written line holds inside its quoted fields, as a
// text editor counts them (CR LF is one): the lines it spans, less one.
template <typename Unit> quint64 textExportBreaksInLine(const Unit *at, qsizetype size)
{
    quint64 breaks = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (at[i] == Unit('\n'))
            ++breaks;
        else if (at[i] == Unit('\r') && (i + 1 == size || at[i + 1] != Unit('\n')))
            ++breaks;
    }
    return breaks;
}

quint64 textExportLinesOf(QStringView text)
{
    return text.isEmpty() ? 0 : 1 + textExportBreaksInLine(text.utf16(), text.size());
}

// Where a slice of rows holds characters its encoding lacks: the lines, from
// the slice's first (from 0), and how many lines the slice wrote.
struct ReplacedInSlice
{
    std::vector<quint64> at;
    quint64 lines = 0;
};

// The slices' lines as the file's, from 1, after `before` lines.
void addSliceLines(QList<quint64> &into, quint64 &before, const ReplacedInSlice &slice)
{
    for (const quint64 at : slice.at)
        into.append(before + at + 1);
    before += slice.lines;
}

// Lines written straight as UTF-8 bytes, for the UTF-8 export: each field is
// encoded where it is read, with no text of the lines made first. The bytes
// are those the text of LineWriter gives once encoded (bytesOfText), a lone
// surrogate written as the replacement character and told in the report as
// the encoding tells it.
class UTF8LineWriter
{
public:
    // Appends to `bytes`; finish() gives it its length.
    UTF8LineWriter(QByteArray &bytes, QStringView separator, QVDelimitedTextExport::Report &report)
        : mBytes(bytes), mSeparator(separator), mReport(report)
    {
        mSeparatorBytes = QVDelimitedTextExport::bytesOfText(separator, QVDelimitedTextExport::UTF8);
        mSingleSeparator = separator.size() == 1 ? separator.front().unicode() : u'"';
        mSeparatorBreaks = mSeparatorBytes.contains('\r') || mSeparatorBytes.contains('\n');
        // The bytes are written through a cursor over the room the array
        // holds, its length set once at the end.
        const qsizetype used = mBytes.size();
        mBytes.resize(std::max(mBytes.capacity(), used + kLeastRoom));
        mOut = mBytes.data() + used;
        mEnd = mBytes.data() + mBytes.size();
    }
    ~UTF8LineWriter() { finish(); }
    void finish()
    {
        if (mOut)
            mBytes.resize(mOut - mBytes.constData());
        mOut = mEnd = nullptr;
    }
    // Room for `bytes` more in all, from here on.
    void reserve(qsizetype bytes)
    {
        if (mEnd - mOut < bytes)
            grow(bytes);
    }

    void beginLine()
    {
        room(1);
        if (!mFirstLine)
            *mOut++ = char(kLineEnd);
        mFirstLine = false;
        mLineStart = mOut - mBytes.constData();
        mFields = 0;
        mBreakInLine = false;
    }
    void addField(QStringView field)
    {
        // At most three bytes a unit (a pair of surrogates makes four, a
        // doubled quote two), the quotes and the separator.
        room(3 * field.size() + 2 + mSeparatorBytes.size());
        if (mFields++ > 0)
            writeSeparator();
        char *const start = mOut;
        if ((field.isEmpty() || !leadsLikeAFormula(field.front().unicode()) || isSignedNumber(field)) &&
            !blankAtAnEdge(field) && encode(field, false))
            return;
        // A field that must be quoted: written again, quoted.
        mOut = start;
        *mOut++ = '"';
        encode(field, true);
        *mOut++ = '"';
    }
    void endLine()
    {
        room(2);
        if (mOut - mBytes.constData() == mLineStart) {
            *mOut++ = '"';
            *mOut++ = '"';
        }
    }
    // A field's bytes as addField would write them.
    void addEncodedField(const char *bytes, qsizetype size)
    {
        room(size + mSeparatorBytes.size());
        if (mFields++ > 0)
            writeSeparator();
        std::memcpy(mOut, bytes, size_t(size));
        mOut += size;
    }
    qsizetype lineLength() const { return (mOut - mBytes.constData()) - mLineStart; }
    qsizetype size() const { return mOut - mBytes.constData(); }
    // Only a quoted field or the separator can hold a line break: the line
    // is looked through only then.
    quint64 breaksInLine() const
    {
        if (!mBreakInLine && !mSeparatorBreaks)
            return 0;
        return textExportBreaksInLine(mBytes.constData() + mLineStart, lineLength());
    }

private:
    static constexpr qsizetype kLeastRoom = 4096;

    void room(qsizetype bytes)
    {
        if (mEnd - mOut < bytes)
            grow(bytes);
    }
    void writeSeparator()
    {
        // The usual separator is one byte.
        if (mSeparatorBytes.size() == 1) {
            *mOut++ = mSeparatorBytes.front();
            return;
        }
        std::memcpy(mOut, mSeparatorBytes.constData(), size_t(mSeparatorBytes.size()));
        mOut += mSeparatorBytes.size();
    }
    void grow(qsizetype bytes)
    {
        const qsizetype used = mOut - mBytes.constData();
        mBytes.resize(std::max(used + bytes, 2 * mBytes.size()));
        mOut = mBytes.data() + used;
        mEnd = mBytes.data() + mBytes.size();
    }

    // The UTF-8 of the text at the cursor; unquoted, false (the cursor left
    // anywhere) at a character that asks for quotes. Quoted, each quote is
    // doubled.
    bool encode(QStringView text, bool quoted)
    {
        char *out = mOut;
        const char16_t *in = text.utf16();
        const char16_t *end = in + text.size();
        while (in < end) {
            // Four units at a time while they are ASCII that needs nothing.
            while (end - in >= 4) {
                quint64 units;
                std::memcpy(&units, in, sizeof units);
                if ((units & kWideUnits) != 0 || hasUnit(units, u'"') || hasUnit(units, u'\r') ||
                    hasUnit(units, u'\n') || hasUnit(units, mSingleSeparator))
                    break;
                out[0] = char(units);
                out[1] = char(units >> 16);
                out[2] = char(units >> 32);
                out[3] = char(units >> 48);
                out += 4;
                in += 4;
            }
            if (in == end)
                break;
            const char16_t c = *in++;
            if (c < 0x80) {
                if (c == u'"' || c == u'\r' || c == u'\n' || c == mSingleSeparator) {
                    if (!quoted)
                        return false;
                    if (c == u'"')
                        *out++ = '"';
                    else if (c == u'\r' || c == u'\n')
                        mBreakInLine = true;
                }
                *out++ = char(c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && in < end && QChar::isLowSurrogate(*in)) {
                const char32_t u = QChar::surrogateToUcs4(c, *in++);
                *out++ = char(0xF0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                // U+FFFD, as the encoder writes it; told once written.
                *out++ = char(0xEF);
                *out++ = char(0xBF);
                *out++ = char(0xBD);
                if (quoted || !needsQuotes(text, mSeparator))
                    noteLoneSurrogate(c);
            } else {
                if (c == 0x2028 && !quoted)
                    return false;
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
        // A separator of several characters is looked for apart.
        if (!quoted && mSeparator.size() > 1 && text.contains(mSeparator))
            return false;
        mOut = out;
        return true;
    }

    // Four UTF-16 units read as one word: whether one is past ASCII, and
    // whether one is `unit` (an ASCII unit, in a word of ASCII units).
    static constexpr quint64 kWideUnits = 0xFF80FF80FF80FF80ull;
    static bool hasUnit(quint64 units, char16_t unit)
    {
        constexpr quint64 kOnes = 0x0001000100010001ull;
        const quint64 x = units ^ (kOnes * unit);
        return ((x - kOnes) & ~x & 0x8000800080008000ull) != 0;
    }

    // What the encoding reports of the character.
    void noteLoneSurrogate(char16_t c)
    {
        QVDelimitedTextExport::Report part;
        QVDelimitedTextExport::bytesOfText(QStringView(&c, 1), QVDelimitedTextExport::UTF8, &part);
        addCharacters(mReport, part);
    }

    QByteArray &mBytes;
    QStringView mSeparator;
    QByteArray mSeparatorBytes;
    char16_t mSingleSeparator = u'"';
    bool mSeparatorBreaks = false;
    bool mBreakInLine = false;
    QVDelimitedTextExport::Report &mReport;
    char *mOut = nullptr;
    char *mEnd = nullptr;
    bool mFirstLine = true;
    qsizetype mLineStart = 0;
    int mFields = 0;
};

// The text in pieces of whole lines, in order: the title row, slices of the
// rows, the total row. Joined by line ends, the pieces that are not empty
// make the text; a piece with lines is never empty.
// Where a slice's lines go as they are written, a chunk at a time (piece
// index, text); the chunk is emptied after each call and its room reused.
using ChunkSink = std::function<void(size_t, QStringView)>;

// A chunk of a slice's text handed on once it reaches this many characters:
// small enough to stay in the cache, large enough to make encoding cheap.
constexpr qsizetype kChunkCharacters = qsizetype(1) << 16;

// Slices written side by side at most.
constexpr int kMostSlices = 16;

// The visible columns written, in order.
QList<quint32> writtenColumns(const QVList &list, const QVDelimitedTextExport::Options &options)
{
    QList<quint32> columns = options.columns;
    if (columns.isEmpty()) {
        for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
            columns.append(c);
    }
    return columns;
}

// A value as the column's formatter writes it.
QString valueText(const QVList &list, const QVariant &value, quint32 c)
{
    if (!value.isValid())
        return QString();
    const QVFormatterPtr formatter =
        QVDelimitedTextExport::writtenFormatter(list.formatterOfColumnAtIndex(c));
    return formatter ? formatter->stringForObjectValue(value) : value.toString();
}

// The title row; an empty text without one.
QString titleLine(const QVList &list, const QList<quint32> &columns, QStringView separator)
{
    QString text;
    LineWriter writer(text, separator, true);
    writer.beginLine();
    for (const quint32 c : columns)
        writer.addField(QVDelimitedTextExport::flattenedTitle(list.titleOfColumnAtIndex(c)));
    writer.endLine();
    return text;
}

QString totalLine(const QVList &list, const QList<quint32> &columns, QStringView separator,
                  const QVDelimitedTextExport::RowTexts *rowTexts)
{
    QString text;
    LineWriter writer(text, separator, true);
    writer.beginLine();
    for (const quint32 c : columns) {
        if (rowTexts) {
            writer.addField(rowTexts->textOfTotalRow(c));
        } else {
            const QVIdentifierPtr identifier = list.identifierForVisibleColumnAtIndex(c);
            writer.addField(identifier ? valueText(list, list.totalForIdentifier(*identifier), c)
                                       : QString());
        }
    }
    writer.endLine();
    return text;
}

// A day's field as the UTF-8 lines write it, made once for all the cells
// of the day and held in a slot of its own, so that a cell's field is one
// read where the day's text would be another and its encoding a third.
struct EncodedDay
{
    static constexpr quint8 kNone = 0xFF; // written as any field
    quint8 size = kNone;
    char bytes[15];
};

// The encoded fields of a source's day texts; none for other sources.
std::vector<EncodedDay> encodedDays(const QVColumnTextSource &source, QStringView separator)
{
    std::vector<EncodedDay> days(source.dayTexts.size());
    if (days.empty())
        return days;
    QByteArray bytes;
    QVDelimitedTextExport::Report report;
    std::vector<std::pair<qsizetype, qsizetype>> at(days.size(), {0, -1});
    {
        UTF8LineWriter writer(bytes, separator, report);
        for (size_t d = 0; d < days.size(); ++d) {
            const QString &text = source.dayTexts[d];
            writer.beginLine();
            const qsizetype start = writer.size();
            const qsizetype replaced = report.unencodableCount;
            writer.addField(text);
            // A field with a line break or a character told in the report
            // is written as any other, for the lines to be counted and told.
            if (report.unencodableCount == replaced && writer.breaksInLine() == 0 &&
                writer.lineLength() <= qsizetype(sizeof EncodedDay::bytes))
                at[d] = {start, writer.lineLength()};
        }
    }
    for (size_t d = 0; d < days.size(); ++d) {
        if (at[d].second < 0)
            continue;
        days[d].size = quint8(at[d].second);
        std::memcpy(days[d].bytes, bytes.constData() + at[d].first, size_t(at[d].second));
    }
    return days;
}

// Rows written in an order of their own wait for memory at each cell: its
// place is asked for this many rows ahead, and what it points to this many.
constexpr quint32 kCellsAhead = 16;
constexpr quint32 kTextsAhead = 8;

// Writes slices of the displayed rows. Reading the list and formatting
// values change nothing in it, so slices are written side by side.
class RowsWriter
{
public:
    RowsWriter(const QVList &list, const QVDelimitedTextExport::Options &options, QList<quint32> columns,
               const QVDelimitedTextExport::RowTexts *rowTexts, const ChunkSink &sink)
        : mList(list), mOptions(options), mColumns(std::move(columns)), mRowTexts(rowTexts), mSink(sink),
          mCodec(QVDelimitedTextExport::codecEncoding(options.encoding))
    {
        mSources.reserve(size_t(mColumns.size()));
        for (const quint32 c : std::as_const(mColumns)) {
            const QVColumnPatternPtr pattern = list.columnPatternAtIndex(c);
            const QVColumnPtr column = pattern ? list.columnWithIdentifier(pattern->identifier()) : nullptr;
            mFormatters.push_back(pattern ? QVDelimitedTextExport::writtenFormatter(pattern->formatter())
                                          : QVFormatterPtr());
            mSources.push_back(column ? QVColumnTextSource::of(*column, mFormatters.back().get())
                                      : QVColumnTextSource());
        }
        if (mCodec == QVTextCodec::UTF8) {
            for (const QVColumnTextSource &source : mSources)
                mEncodedDays.push_back(encodedDays(source, mOptions.separator));
        }
    }

    // The displayed rows [first, end) into `text`, grown in place: a line at
    // a time would copy every field twice more. With a sink, the text is
    // handed on in chunks and left empty: the slice's whole text is never
    // held, which spares faulting in twice the output's size of fresh
    // memory. A step per row; false when the job was cancelled. The rows
    // holding a character the encoding lacks go to `unencodable`.
    bool writeSlice(size_t piece, QString &text, quint32 first, quint32 end, QVProgressSteps &steps,
                    ReplacedInSlice *unencodable = nullptr) const
    {
        LineWriter writer(text, mOptions.separator, true);
        bool reserved = mSink != nullptr;
        if (mSink)
            text.reserve(kChunkCharacters + kChunkCharacters / 4);
        QString number; // the text of one number, its room kept from cell to cell
        for (quint32 p = first; p < end; ++p) {
            if (!steps.step())
                return false;
            prefetchRows(p, end);
            const qint32 entry = mList.whereIsRecordedDisplayedRow(p);
            if (entry < 0 && !mOptions.breaks)
                continue;
            writer.beginLine();
            if (entry >= 0)
                writeDataRow(writer, entry, number);
            else
                writeBreakRow(writer, p, entry);
            writer.endLine();
            if (unencodable) {
                const QStringView line = QStringView(text).last(writer.lineLength());
                if (!encodesWhole(line, mCodec))
                    unencodable->at.push_back(unencodable->lines);
                unencodable->lines += 1 + textExportBreaksInLine(line.utf16(), line.size());
            }
            if (mSink && text.size() >= kChunkCharacters) {
                mSink(piece, text);
                text.truncate(0);
            }
            // Room for the rest, guessed from the first row.
            if (!reserved) {
                reserved = true;
                text.reserve(text.size() + (writer.lineLength() + 1) * qsizetype(end - p) * 11 / 10);
            }
        }
        if (mSink) {
            if (!text.isEmpty())
                mSink(piece, text);
            text = QString();
        }
        return true;
    }

    // The same rows straight into UTF-8 bytes, appended to `bytes`; what
    // could not be encoded goes to `report`.
    bool writeSliceUTF8(QByteArray &bytes, QVDelimitedTextExport::Report &report, quint32 first, quint32 end,
                        QVProgressSteps &steps, ReplacedInSlice &unencodable) const
    {
        // A piece's room given again is the right size already.
        bool reserved = bytes.capacity() > 0;
        UTF8LineWriter writer(bytes, mOptions.separator, report);
        QString number;
        for (quint32 p = first; p < end; ++p) {
            if (!steps.step())
                return false;
            prefetchRows(p, end);
            const qint32 entry = mList.whereIsRecordedDisplayedRow(p);
            if (entry < 0 && !mOptions.breaks)
                continue;
            const qsizetype replaced = report.unencodableCount;
            writer.beginLine();
            if (entry >= 0)
                writeDataRowUTF8(writer, quint32(entry), number);
            else
                writeBreakRow(writer, p, entry);
            writer.endLine();
            if (report.unencodableCount != replaced)
                unencodable.at.push_back(unencodable.lines);
            unencodable.lines += 1 + writer.breaksInLine();
            // Room for the rest, guessed from the first row.
            if (!reserved) {
                reserved = true;
                writer.reserve((writer.lineLength() + 1) * qsizetype(end - p) * 11 / 10);
            }
        }
        writer.finish();
        return true;
    }

private:
    template <typename Writer> void writeDataRow(Writer &writer, qint32 entry, QString &number) const
    {
        const auto at = quint32(entry);
        for (const QVColumnTextSource &source : mSources)
            writer.addField(source.textAt(at, number));
    }

    void writeDataRowUTF8(UTF8LineWriter &writer, quint32 entry, QString &number) const
    {
        for (size_t k = 0; k < mSources.size(); ++k) {
            const QVColumnTextSource &source = mSources[k];
            const std::vector<EncodedDay> &days = mEncodedDays[k];
            if (!days.empty() && entry < source.dayOfEntry.size()) {
                const qint32 day = source.dayOfEntry[entry];
                if (day >= 0 && days[size_t(day)].size != EncodedDay::kNone) {
                    writer.addEncodedField(days[size_t(day)].bytes, days[size_t(day)].size);
                    continue;
                }
            }
            writer.addField(source.textAt(entry, number));
        }
    }

    // Asks for the cells of the rows some way after p before they are read.
    void prefetchRows(quint32 p, quint32 end) const
    {
        if (p + kCellsAhead < end) {
            const qint32 entry = mList.whereIsRecordedDisplayedRow(p + kCellsAhead);
            if (entry >= 0) {
                for (const QVColumnTextSource &source : mSources)
                    source.prefetchCell(quint32(entry));
            }
        }
        if (p + kTextsAhead < end) {
            const qint32 entry = mList.whereIsRecordedDisplayedRow(p + kTextsAhead);
            if (entry < 0)
                return;
            const auto at = quint32(entry);
            for (size_t k = 0; k < mSources.size(); ++k) {
                const QVColumnTextSource &source = mSources[k];
                if (k < mEncodedDays.size() && !mEncodedDays[k].empty()) {
                    if (at < source.dayOfEntry.size() && source.dayOfEntry[at] >= 0)
                        __builtin_prefetch(mEncodedDays[k].data() + source.dayOfEntry[at]);
                } else {
                    source.prefetchText(at);
                }
            }
        }
    }

    template <typename Writer> void writeBreakRow(Writer &writer, quint32 p, qint32 entry) const
    {
        for (const quint32 c : mColumns) {
            if (mRowTexts) {
                writer.addField(mRowTexts->textOfBreakRow(p, entry, c));
            } else {
                const QVColumnPtr column = mList.columnAtIndex(c);
                writer.addField(column ? valueText(mList, mList.objectValueForColumnRow(*column, p), c)
                                       : QString());
            }
        }
    }

    const QVList &mList;
    const QVDelimitedTextExport::Options &mOptions;
    QList<quint32> mColumns;
    const QVDelimitedTextExport::RowTexts *mRowTexts;
    const ChunkSink &mSink;
    quint32 mCodec;
    std::vector<QVFormatterPtr> mFormatters; // what the sources write with, by column
    std::vector<QVColumnTextSource> mSources;
    std::vector<std::vector<EncodedDay>> mEncodedDays; // per source, for UTF-8
};

// The pieces of the text; with a progress, a step per displayed row, and
// the pieces left part written when it is cancelled.
std::vector<QString> linePieces(const QVList &list, const QVDelimitedTextExport::Options &options,
                                const QVDelimitedTextExport::RowTexts *rowTexts,
                                QVProgress *progress = nullptr, QVDelimitedTextExport::Report *report = nullptr)
{
    const QList<quint32> columns = writtenColumns(list, options);
    std::vector<QString> pieces;
    if (options.header)
        pieces.push_back(titleLine(list, columns, options.separator));

    // Large lists are written in slices of rows side by side, each into its
    // own text.
    const quint32 rows = list.numberOfDisplayedRows();
    const int slices = QVParallel::piecesFor(quint64(rows) * quint64(std::max<qsizetype>(1, columns.size())),
                                             50000, kMostSlices);
    const size_t firstSlice = pieces.size();
    pieces.resize(firstSlice + size_t(slices));
    const ChunkSink sink;
    const RowsWriter writer(list, options, columns, rowTexts, sink);
    const quint32 per = (rows + quint32(slices) - 1) / quint32(slices);
    std::vector<ReplacedInSlice> unencodable(report ? size_t(slices) : 0);
    QVParallel::forEach(slices, [&](int t) {
        const quint32 first = std::min(rows, per * quint32(t));
        const quint32 end = std::min(rows, first + per);
        QVProgressSteps steps(progress, std::max<qint64>(1, (end - first) / 100));
        writer.writeSlice(firstSlice + size_t(t), pieces[firstSlice + size_t(t)], first, end, steps,
                          report ? &unencodable[size_t(t)] : nullptr);
    });
    if (QVProgress::isCancelled(progress))
        return pieces;

    if (options.total)
        pieces.push_back(totalLine(list, columns, options.separator, rowTexts));
    if (report) {
        const quint32 codec = QVDelimitedTextExport::codecEncoding(options.encoding);
        quint64 before = options.header ? textExportLinesOf(pieces.front()) : 0;
        report->inTitleRow = options.header && !encodesWhole(pieces.front(), codec);
        if (report->inTitleRow)
            report->lines.append(1);
        for (const ReplacedInSlice &slice : unencodable)
            addSliceLines(report->lines, before, slice);
        report->inTotalRow = options.total && !encodesWhole(pieces.back(), codec);
        if (report->inTotalRow)
            report->lines.append(before + 1);
    }
    return pieces;
}

} // namespace

namespace {

// The pieces that are not empty, joined by line ends.
QString joinedPieces(std::vector<QString> &pieces)
{
    qsizetype size = qsizetype(pieces.size());
    for (const QString &piece : pieces)
        size += piece.size();
    QString text;
    text.reserve(size);
    for (QString &piece : pieces) {
        if (piece.isEmpty())
            continue;
        if (!text.isEmpty())
            text += kLineEnd;
        text += piece;
        piece = QString();
    }
    return text;
}

} // namespace

QString QVDelimitedTextExport::textOfList(const QVList &list, const Options &options,
                                          const RowTexts *rowTexts)
{
    std::vector<QString> pieces = linePieces(list, options, rowTexts);
    return joinedPieces(pieces);
}

quint32 QVDelimitedTextExport::codecEncoding(int encoding)
{
    switch (encoding) {
    case ISOLatin1:
        return QVTextCodec::ISOLatin1;
    case UTF8:
        return QVTextCodec::UTF8;
    case UTF16:
        return QVTextCodec::UTF16;
    default:
        return QVTextCodec::MacOSRoman;
    }
}

QByteArray QVDelimitedTextExport::bytesOfText(QStringView text, int encoding, Report *report)
{
    const quint32 codec = codecEncoding(encoding);
    QString held;
    text = textExportHeldSpaces(text, codec, held);
    qsizetype unencodable = 0;
    QByteArray bytes = QVTextCodec::encode(text, codec, &unencodable);
    if (report) {
        report->unencodableCount = unencodable;
        report->unencodableCharacters.clear();
        if (unencodable > 0) {
            QSet<uint> seen;
            for (const uint code : text.toUcs4()) {
                if (seen.contains(code))
                    continue;
                seen.insert(code);
                const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                if (!QVTextCodec::canEncode(character, codec))
                    report->unencodableCharacters.append(character);
            }
        }
    }
    return bytes;
}

namespace {

// Writes the pieces that are not empty, a line end between two, and
// replaces the file with them; the file is left as it was on failure and
// when the job is cancelled.
bool writePieces(QVExportFile &file, const std::vector<QByteArray> &pieces, const QByteArray &lineEnd,
                 bool *cancelled, QVError *error)
{
    if (!file.open(error))
        return false;
    QIODevice &device = file.device();
    bool written = true;
    bool first = true;
    for (size_t k = 0; written && k < pieces.size(); ++k) {
        // A piece without lines leaves no bytes and no line end.
        if (pieces[k].isEmpty())
            continue;
        if (!first)
            written = device.write(lineEnd) == lineEnd.size();
        first = false;
        written = written && device.write(pieces[k]) == pieces[k].size();
    }
    return file.finish(written, cancelled, error);
}

} // namespace

namespace {

// Rows of a slice written in order: about this many cells a slice, so that
// a slice's bytes stay small while threads take turns writing them.
constexpr quint64 kCellsPerOrderedSlice = 1 << 17;

// The text in an encoding that writes each character alone, formatted in
// slices of rows side by side and written slice after slice as they are
// made: the title row, the rows, the total row, a line end between two
// pieces that are not empty. The file is left as it was on failure and
// when the job is cancelled.
bool writeInOrder(const QVList &list, QVExportFile &file, const QVDelimitedTextExport::Options &options,
                  const QVDelimitedTextExport::RowTexts *rowTexts, QVDelimitedTextExport::Report *report,
                  QVProgress *progress, bool *cancelled, QVError *error)
{
    using Report = QVDelimitedTextExport::Report;
    const QList<quint32> columns = writtenColumns(list, options);
    const QString title = options.header ? titleLine(list, columns, options.separator) : QString();
    const QString total = options.total ? totalLine(list, columns, options.separator, rowTexts) : QString();
    const quint32 rows = list.numberOfDisplayedRows();
    const quint64 cells = quint64(rows) * quint64(std::max<qsizetype>(1, columns.size()));
    const int threads = QVParallel::piecesFor(cells, 50000, kMostSlices);
    const int slices = int(std::max<quint64>(
        1, std::min(quint64(rows), std::max(quint64(threads), cells / kCellsPerOrderedSlice))));
    const quint32 per = quint32((quint64(rows) + quint64(slices) - 1) / quint64(slices));

    // Pieces: the title row, the slices, the total row.
    const int first = options.header ? 1 : 0;
    const int count = first + slices + (options.total ? 1 : 0);
    std::vector<QByteArray> sliceBytes(static_cast<size_t>(count));
    std::vector<Report> reports(static_cast<size_t>(count));
    std::vector<ReplacedInSlice> unencodable(static_cast<size_t>(count));
    const auto addEncoded = [&](size_t k, QStringView text) {
        Report part;
        sliceBytes[k] += QVDelimitedTextExport::bytesOfText(text, options.encoding, &part);
        addCharacters(reports[k], part);
    };
    const ChunkSink sink = addEncoded;
    const RowsWriter writer(list, options, columns, rowTexts, sink);
    // UTF-8 is written straight from the cells.
    const bool utf8 = QVDelimitedTextExport::codecEncoding(options.encoding) == QVTextCodec::UTF8;
    const auto make = [&](int k, QByteArray &bytes) {
        // The piece is made in the room it is given.
        sliceBytes[size_t(k)] = std::move(bytes);
        if (k < first) {
            addEncoded(size_t(k), title);
        } else if (k - first < slices) {
            const quint32 from = std::min(rows, per * quint32(k - first));
            const quint32 end = std::min(rows, from + per);
            QVProgressSteps steps(progress, std::max<qint64>(1, (end - from) / 100));
            if (utf8) {
                if (!writer.writeSliceUTF8(sliceBytes[size_t(k)], reports[size_t(k)], from, end, steps,
                                           unencodable[size_t(k)]))
                    return false;
            } else {
                QString text;
                if (!writer.writeSlice(size_t(k), text, from, end, steps, &unencodable[size_t(k)]))
                    return false;
            }
        } else {
            addEncoded(size_t(k), total);
        }
        bytes = std::move(sliceBytes[size_t(k)]);
        return true;
    };
    if (!file.open(error))
        return false;
    QIODevice &device = file.device();
    const QByteArray lineEnd = QVDelimitedTextExport::bytesOfText(QString(kLineEnd), options.encoding);
    bool wroteOne = false;
    const auto use = [&](int, QByteArray &bytes) {
        // A piece without lines leaves no bytes and no line end.
        if (bytes.isEmpty())
            return true;
        if (wroteOne && device.write(lineEnd) != lineEnd.size())
            return false;
        wroteOne = true;
        return device.write(bytes) == bytes.size();
    };
    const bool written = QVOrderedPieces::run(count, threads, 2 * threads, make, use);
    if (!file.finish(written, cancelled, error))
        return false;
    if (report) {
        *report = Report();
        for (const Report &part : reports)
            addCharacters(*report, part);
        quint64 before = options.header ? textExportLinesOf(title) : 0;
        report->inTitleRow = options.header && reports.front().unencodableCount > 0;
        if (report->inTitleRow)
            report->lines.append(1);
        for (int k = first; k < first + slices; ++k)
            addSliceLines(report->lines, before, unencodable[size_t(k)]);
        report->inTotalRow = options.total && reports.back().unencodableCount > 0;
        if (report->inTotalRow)
            report->lines.append(before + 1);
    }
    return true;
}

} // namespace

bool QVDelimitedTextExport::writeList(const QVList &list, const QString &path, const Options &options,
                                      const RowTexts *rowTexts, Report *report, QVError *error,
                                      QVProgress *progress)
{
    QVExportFile file(path, progress, qint64(list.numberOfDisplayedRows()));
    bool cancelled = false;
    if (codecEncoding(options.encoding) != QVTextCodec::UTF16) {
        // The other encodings write each character alone: the text is
        // written as it is formatted, never joined.
        QVError failure;
        if (!writeInOrder(list, file, options, rowTexts, report, progress, &cancelled, &failure)) {
            if (error && !cancelled)
                *error = failure;
            return false;
        }
        return true;
    }
    // UTF-16 has its byte-order mark once, before the whole text.
    Report where;
    std::vector<QString> texts = linePieces(list, options, rowTexts, progress, &where);
    if (QVProgress::isCancelled(progress))
        return false;
    const std::vector<QByteArray> pieces{bytesOfText(joinedPieces(texts), options.encoding, report)};
    if (report) {
        report->inTitleRow = where.inTitleRow;
        report->lines = std::move(where.lines);
        report->inTotalRow = where.inTotalRow;
    }
    QVError failure;
    if (!writePieces(file, pieces, bytesOfText(QString(kLineEnd), options.encoding), &cancelled, &failure)) {
        if (error && !cancelled)
            *error = failure;
        return false;
    }
    return true;
}
