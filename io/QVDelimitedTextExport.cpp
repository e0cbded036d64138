#include "io/QVDelimitedTextExport.h"

#include "io/QVTextCodec.h"
#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"

#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

bool needsQuotes(QStringView field, QStringView separator)
{
    for (const QChar c : field) {
        if (c == u'"' || c == u'\r' || c == u'\n' || c == QChar(0x2028))
            return true;
    }
    return !separator.isEmpty() && field.contains(separator);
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

QString QVDelimitedTextExport::textOfList(const QVList &list, const Options &options,
                                          const RowTexts *rowTexts)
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
    struct Source
    {
        const QVColumn *column = nullptr;
        const QVFormatter *formatter = nullptr;
    };
    std::vector<Source> sources;
    sources.reserve(size_t(columns.size()));
    for (const quint32 c : columns) {
        const QVColumnPatternPtr pattern = list.columnPatternAtIndex(c);
        const QVColumnPtr column = pattern ? list.columnWithIdentifier(pattern->identifier()) : nullptr;
        sources.push_back({column.get(), column ? pattern->formatter().get() : nullptr});
    }
    const auto dataText = [](const Source &source, qint32 entry) {
        if (!source.column || quint32(entry) >= source.column->nombre())
            return QString();
        if (!source.formatter)
            return source.column->objectValueAtLocation(quint32(entry)).toString();
        return source.column->stringValueAtLocationFormatter(quint32(entry), source.formatter);
    };

    // The displayed rows [first, end) into `text`, grown in place: a line
    // at a time would copy every field twice more.
    const auto writeRows = [&](QString &text, bool atStart, quint32 first, quint32 end) {
        LineWriter writer(text, separator, atStart);
        bool reserved = false;
        for (quint32 p = first; p < end; ++p) {
            const qint32 entry = list.whereIsRecordedDisplayedRow(p);
            if (entry < 0 && !options.breaks)
                continue;
            writer.beginLine();
            if (entry >= 0) {
                for (const Source &source : sources)
                    writer.addField(dataText(source, entry));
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
            // Room for the rest, guessed from the first row.
            if (!reserved) {
                reserved = true;
                text.reserve(text.size() + (writer.lineLength() + 1) * qsizetype(end - p) * 11 / 10);
            }
        }
        return writer.wroteLine();
    };

    QString text;
    bool atStart = true;
    if (options.header) {
        LineWriter writer(text, separator, atStart);
        writer.beginLine();
        for (const quint32 c : columns)
            writer.addField(flattenedTitle(list.titleOfColumnAtIndex(c)));
        writer.endLine();
        atStart = false;
    }

    // Large lists are written in slices of rows side by side, each into its
    // own text, then joined in order. Reading the list and formatting
    // values change nothing in it.
    const quint32 rows = list.numberOfDisplayedRows();
    const int threads = quint64(rows) * quint64(std::max<qsizetype>(1, columns.size())) >= 50000
                            ? std::clamp(QThread::idealThreadCount(), 1, 16)
                            : 1;
    if (threads == 1) {
        atStart = !writeRows(text, atStart, 0, rows) && atStart;
    } else {
        std::vector<QString> slices(static_cast<size_t>(threads));
        std::vector<char> wrote(static_cast<size_t>(threads), 0);
        std::vector<std::thread> workers;
        const quint32 per = (rows + quint32(threads) - 1) / quint32(threads);
        for (int t = 1; t < threads; ++t) {
            const quint32 first = std::min(rows, per * quint32(t));
            const quint32 end = std::min(rows, first + per);
            workers.emplace_back([&, t, first, end] { wrote[t] = writeRows(slices[t], true, first, end); });
        }
        wrote[0] = writeRows(slices[0], true, 0, std::min(rows, per));
        for (std::thread &worker : workers)
            worker.join();
        qsizetype size = text.size() + threads;
        for (const QString &slice : slices)
            size += slice.size();
        text.reserve(size);
        for (int t = 0; t < threads; ++t) {
            if (!wrote[t])
                continue;
            if (!atStart)
                text += u'\r';
            text += slices[t];
            slices[t] = QString();
            atStart = false;
        }
    }

    if (options.total) {
        LineWriter writer(text, separator, atStart);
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

QByteArray QVDelimitedTextExport::bytesOfText(const QString &text, int encoding, Report *report)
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
    const QByteArray bytes = bytesOfText(textOfList(list, options, rowTexts), options.encoding, report);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QVError::withFilePath(QVError::FileUnwritableError, path);
        return false;
    }
    return true;
}
