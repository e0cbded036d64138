#include "io/QVDelimitedTextExport.h"

#include "io/QVTextCodec.h"
#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVLocalDays.h"
#include "values/QVDateArray.h"
#include "values/QVDateFormatter.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFormatter.h"

#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace {

bool needsQuotes(QStringView field, QStringView separator)
{
    // A one-character separator (the usual one) is looked for in the same pass.
    const char16_t single = separator.size() == 1 ? separator.front().unicode() : u'"';
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\r' || u == u'\n' || u == 0x2028 || u == single)
            return true;
    }
    return separator.size() > 1 && field.contains(separator);
}

// Appends the field, quoted when it must be.
void appendField(QString &text, QStringView field, QStringView separator)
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

} // namespace

QString QVDelimitedTextExport::quotedField(const QString &field, const QString &separator)
{
    if (!needsQuotes(field, separator))
        return field;
    QString quoted;
    appendField(quoted, field, separator);
    return quoted;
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

// Lines of the text, each one after a carriage return but the first of
// the whole text.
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
            mText += u'\r';
        mFirstLine = false;
        mLineStart = mText.size();
        mFields = 0;
    }
    void addField(QStringView field)
    {
        if (mFields++ > 0)
            mText += mSeparator;
        appendField(mText, field, mSeparator);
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

} // namespace

namespace {

// The text in pieces of whole lines, in order: the title row, slices of the
// rows, the total row. Joined by carriage returns, the pieces that are not
// empty make the text; a piece with lines is never empty.
// Where a slice's lines go as they are written, a chunk at a time (piece
// index, text); the chunk is emptied after each call and its room reused.
using ChunkSink = std::function<void(size_t, QStringView)>;

// A chunk of a slice's text handed on once it reaches this many characters:
// small enough to stay in the cache, large enough to make encoding cheap.
constexpr qsizetype kChunkCharacters = qsizetype(1) << 16;

// Slices written side by side at most, and so pieces at most (with the
// title and total rows).
constexpr int kMostSlices = 16;
constexpr size_t kMostPieces = size_t(kMostSlices) + 2;

std::vector<QString> linePieces(const QVList &list, const QVDelimitedTextExport::Options &options,
                                const QVDelimitedTextExport::RowTexts *rowTexts, const ChunkSink &sink = {})
{
    QList<quint32> columns = options.columns;
    if (columns.isEmpty()) {
        for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
            columns.append(c);
    }
    const QStringView separator = options.separator;

    const auto valueText = [&](const QVariant &value, quint32 c) {
        const QVFormatterPtr formatter = list.formatterOfColumnAtIndex(c);
        if (!value.isValid())
            return QString();
        return formatter ? formatter->stringForObjectValue(value) : value.toString();
    };

    // What a data row's field needs, looked up once: the stored values and
    // the formatter of each written column (what stringForRowColumn finds
    // again for every cell). Their owners outlive the writing.
    //
    // Three kinds of columns are written without a value and a text per cell:
    //  - texts shown as they stand, read in place from the column's buffer;
    //  - numbers under a number formatter, whose digits are added straight
    //    to the line;
    //  - dates under a format that shows only the day: each cell's local day
    //    is read off the buffer (QVLocalDays, no time-zone lookup per cell)
    //    and the day's text, made once through the formatter from a cell of
    //    that day, is shared by every cell of the day.
    struct Source
    {
        const QVColumn *column = nullptr;
        const QVFormatter *formatter = nullptr;
        const QVStringArray *texts = nullptr; // written as they stand
        const double *numbers = nullptr;
        const QVNumberFormatter *numberFormatter = nullptr;
        std::vector<qint32> dayOfEntry; // index in dayTexts; -1: written as any cell
        std::vector<QString> dayTexts;
    };
    std::vector<Source> sources;
    sources.reserve(size_t(columns.size()));
    for (const quint32 c : columns) {
        const QVColumnPatternPtr pattern = list.columnPatternAtIndex(c);
        const QVColumnPtr column = pattern ? list.columnWithIdentifier(pattern->identifier()) : nullptr;
        Source source;
        source.column = column.get();
        source.formatter = column ? pattern->formatter().get() : nullptr;
        // A formatter of another class may write values its own way.
        if (column && column->type() == QVColumn::Text &&
            (!source.formatter || (typeid(*source.formatter) == typeid(QVTextFormatter) &&
                                   static_cast<const QVTextFormatter *>(source.formatter)->textFormatType() ==
                                       QVTextFormatter::Unchanged))) {
            const auto *texts = dynamic_cast<const QVStringArray *>(column->contenu());
            if (texts && texts->numberOfItems() >= column->nombre())
                source.texts = texts;
        }
        if (column && source.formatter && column->type() == QVColumn::Number &&
            typeid(*source.formatter) == typeid(QVNumberFormatter)) {
            const auto *numbers = dynamic_cast<const QVDoubleArray *>(column->contenu());
            const auto *formatter = static_cast<const QVNumberFormatter *>(source.formatter);
            if (numbers && numbers->numberOfItems() >= column->nombre()) {
                source.numbers = numbers->constData();
                source.numberFormatter = formatter;
            }
        }
        if (column && source.formatter && column->type() == QVColumn::Date &&
            typeid(*source.formatter) == typeid(QVDateFormatter) &&
            static_cast<const QVDateFormatter *>(source.formatter)->showsOnlyTheDay()) {
            if (const auto *dates = dynamic_cast<const QVDateArray *>(column->contenu())) {
                const quint32 count = std::min(column->nombre(), dates->numberOfItems());
                const double *intervals = dates->constData();
                QVLocalDays days;
                std::unordered_map<qint64, qint32> known;
                source.dayOfEntry.assign(count, -1);
                for (quint32 entry = 0; entry < count; ++entry) {
                    const double interval = intervals[entry];
                    // The null date lies far before this range: it is written as
                    // the formatter has it.
                    if (!(std::fabs(interval) <= QVLocalDays::kWallClockRange))
                        continue;
                    const qint64 local = days.wallClockSecondsOf(interval);
                    const qint64 day = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
                    const auto [at, added] = known.try_emplace(day, qint32(source.dayTexts.size()));
                    if (added)
                        source.dayTexts.push_back(
                            column->stringValueAtLocationFormatter(entry, source.formatter));
                    source.dayOfEntry[entry] = at->second;
                }
            }
        }
        sources.push_back(std::move(source));
    }
    const auto dataText = [](const Source &source, qint32 entry) {
        if (!source.column || quint32(entry) >= source.column->nombre())
            return QString();
        if (!source.formatter)
            return source.column->objectValueAtLocation(quint32(entry)).toString();
        return source.column->stringValueAtLocationFormatter(quint32(entry), source.formatter);
    };

    // The displayed rows [first, end) into `text`, grown in place: a line
    // at a time would copy every field twice more. With a sink, the text is
    // handed on in chunks and left empty: the slice's whole text is never
    // held, which spares faulting in twice the output's size of fresh memory.
    const auto writeRows = [&](size_t piece, QString &text, bool atStart, quint32 first, quint32 end) {
        LineWriter writer(text, separator, atStart);
        bool reserved = sink != nullptr;
        if (sink)
            text.reserve(kChunkCharacters + kChunkCharacters / 4);
        QString number; // the text of one number, its room kept from cell to cell
        for (quint32 p = first; p < end; ++p) {
            const qint32 entry = list.whereIsRecordedDisplayedRow(p);
            if (entry < 0 && !options.breaks)
                continue;
            writer.beginLine();
            if (entry >= 0) {
                for (const Source &source : sources) {
                    if (source.texts && quint32(entry) < source.column->nombre()) {
                        quint32 length = 0;
                        const char16_t *units =
                            source.texts->charactersAtLocationIoLength(quint32(entry), &length);
                        writer.addField(QStringView(units, qsizetype(length)));
                    } else if (source.numbers && quint32(entry) < source.column->nombre()) {
                        number.truncate(0);
                        source.numberFormatter->appendStringForNumber(number, source.numbers[entry]);
                        writer.addField(number);
                    } else if (size_t(entry) < source.dayOfEntry.size() &&
                               source.dayOfEntry[size_t(entry)] >= 0) {
                        writer.addField(source.dayTexts[size_t(source.dayOfEntry[size_t(entry)])]);
                    } else {
                        writer.addField(dataText(source, entry));
                    }
                }
            } else {
                for (const quint32 c : columns) {
                    if (rowTexts) {
                        writer.addField(rowTexts->textOfBreakRow(p, entry, c));
                    } else {
                        const QVColumnPtr column = list.columnAtIndex(c);
                        writer.addField(column ? valueText(list.objectValueForColumnRow(*column, p), c)
                                               : QString());
                    }
                }
            }
            writer.endLine();
            if (sink && text.size() >= kChunkCharacters) {
                sink(piece, text);
                text.truncate(0);
            }
            // Room for the rest, guessed from the first row.
            if (!reserved) {
                reserved = true;
                text.reserve(text.size() + (writer.lineLength() + 1) * qsizetype(end - p) * 11 / 10);
            }
        }
        if (sink) {
            if (!text.isEmpty())
                sink(piece, text);
            text = QString();
        }
        return writer.wroteLine();
    };

    std::vector<QString> pieces;
    if (options.header) {
        QString text;
        LineWriter writer(text, separator, true);
        writer.beginLine();
        for (const quint32 c : columns)
            writer.addField(QVDelimitedTextExport::flattenedTitle(list.titleOfColumnAtIndex(c)));
        writer.endLine();
        pieces.push_back(std::move(text));
    }

    // Large lists are written in slices of rows side by side, each into its
    // own text. Reading the list and formatting values change nothing in it.
    const quint32 rows = list.numberOfDisplayedRows();
    const int threads = quint64(rows) * quint64(std::max<qsizetype>(1, columns.size())) >= 50000
                            ? std::clamp(QThread::idealThreadCount(), 1, kMostSlices)
                            : 1;
    const size_t firstSlice = pieces.size();
    pieces.resize(firstSlice + size_t(threads));
    std::vector<std::thread> workers;
    const quint32 per = (rows + quint32(threads) - 1) / quint32(threads);
    for (int t = 1; t < threads; ++t) {
        const quint32 first = std::min(rows, per * quint32(t));
        const quint32 end = std::min(rows, first + per);
        const size_t piece = firstSlice + size_t(t);
        workers.emplace_back([&, piece, first, end] { writeRows(piece, pieces[piece], true, first, end); });
    }
    writeRows(firstSlice, pieces[firstSlice], true, 0, std::min(rows, per));
    for (std::thread &worker : workers)
        worker.join();

    if (options.total) {
        QString text;
        LineWriter writer(text, separator, true);
        writer.beginLine();
        for (const quint32 c : columns) {
            if (rowTexts) {
                writer.addField(rowTexts->textOfTotalRow(c));
            } else {
                const QVIdentifierPtr identifier = list.identifierForVisibleColumnAtIndex(c);
                writer.addField(identifier ? valueText(list.totalForIdentifier(*identifier), c) : QString());
            }
        }
        writer.endLine();
        pieces.push_back(std::move(text));
    }
    return pieces;
}

} // namespace

QString QVDelimitedTextExport::textOfList(const QVList &list, const Options &options,
                                          const RowTexts *rowTexts)
{
    std::vector<QString> pieces = linePieces(list, options, rowTexts);
    qsizetype size = qsizetype(pieces.size());
    for (const QString &piece : pieces)
        size += piece.size();
    QString text;
    text.reserve(size);
    for (QString &piece : pieces) {
        if (piece.isEmpty())
            continue;
        if (!text.isEmpty())
            text += u'\r';
        text += piece;
        piece = QString();
    }
    return text;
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

bool QVDelimitedTextExport::writeList(const QVList &list, const QString &path, const Options &options,
                                      const RowTexts *rowTexts, Report *report, QVError *error)
{
    // UTF-16 has its byte-order mark once, before the whole text.
    if (codecEncoding(options.encoding) == QVTextCodec::UTF16) {
        const QByteArray bytes = bytesOfText(textOfList(list, options, rowTexts), options.encoding, report);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            if (error)
                *error = QVError::withFilePath(QVError::FileUnwritableError, path);
            return false;
        }
        return true;
    }

    // The other encodings write each character alone: each slice's lines
    // are encoded chunk by chunk as they are written, side by side, and the
    // pieces written one after the other, never joined.
    std::vector<QByteArray> encoded(kMostPieces);
    std::vector<Report> reports(kMostPieces);
    const auto addEncoded = [&](size_t k, QStringView text) {
        Report part;
        encoded[k] += bytesOfText(text, options.encoding, &part);
        reports[k].unencodableCount += part.unencodableCount;
        for (const QString &character : part.unencodableCharacters) {
            if (!reports[k].unencodableCharacters.contains(character))
                reports[k].unencodableCharacters.append(character);
        }
    };
    const std::vector<QString> pieces = linePieces(list, options, rowTexts, addEncoded);
    // The title and total rows come back as texts.
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (!pieces[k].isEmpty())
            addEncoded(k, pieces[k]);
    }
    if (report) {
        *report = Report();
        for (const Report &part : reports) {
            report->unencodableCount += part.unencodableCount;
            for (const QString &character : part.unencodableCharacters) {
                if (!report->unencodableCharacters.contains(character))
                    report->unencodableCharacters.append(character);
            }
        }
    }
    const QByteArray lineEnd = bytesOfText(QStringLiteral("\r"), options.encoding);
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    bool first = true;
    for (size_t k = 0; written && k < encoded.size(); ++k) {
        // A piece without lines leaves no bytes and no line end.
        if (encoded[k].isEmpty())
            continue;
        if (!first)
            written = file.write(lineEnd) == lineEnd.size();
        first = false;
        written = written && file.write(encoded[k]) == encoded[k].size();
    }
    if (!written || !file.commit()) {
        if (error)
            *error = QVError::withFilePath(QVError::FileUnwritableError, path);
        return false;
    }
    return true;
}
