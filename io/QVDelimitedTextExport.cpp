#include "io/QVDelimitedTextExport.h"

#include "io/QVTextCodec.h"
#include "model/QVList.h"

#include <QSaveFile>
#include <QSet>

QString QVDelimitedTextExport::quotedField(const QString &field, const QString &separator)
{
    const bool needsQuotes = (!separator.isEmpty() && field.contains(separator)) || field.contains(u'"') ||
                             field.contains(u'\r') || field.contains(u'\n') || field.contains(QChar(0x2028));
    if (!needsQuotes)
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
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

QString QVDelimitedTextExport::textOfList(const QVList &list, const Options &options,
                                          const RowTexts *rowTexts)
{
    QList<quint32> columns = options.columns;
    if (columns.isEmpty()) {
        for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
            columns.append(c);
    }
    QStringList lines;
    const auto addLine = [&](const QStringList &fields) {
        QString line;
        for (qsizetype k = 0; k < fields.size(); ++k) {
            if (k > 0)
                line += options.separator;
            line += quotedField(fields[k], options.separator);
        }
        // A blank line would not read back as a row.
        if (line.isEmpty())
            line = QStringLiteral("\"\"");
        lines.append(line);
    };

    if (options.header) {
        QStringList titles;
        for (const quint32 c : columns)
            titles.append(flattenedTitle(list.titleOfColumnAtIndex(c)));
        addLine(titles);
    }

    const auto valueText = [&](const QVariant &value, quint32 c) {
        const QVFormatterPtr formatter = list.formatterOfColumnAtIndex(c);
        if (!value.isValid())
            return QString();
        return formatter ? formatter->stringForObjectValue(value) : value.toString();
    };

    for (quint32 p = 0; p < list.numberOfDisplayedRows(); ++p) {
        const qint32 entry = list.whereIsRecordedDisplayedRow(p);
        if (entry < 0 && !options.breaks)
            continue;
        QStringList fields;
        for (const quint32 c : columns) {
            if (entry < 0) {
                if (rowTexts) {
                    fields.append(rowTexts->textOfBreakRow(p, entry, c));
                } else {
                    const QVColumnPtr column = list.columnAtIndex(c);
                    fields.append(column ? valueText(list.objectValueForColumnRow(*column, p), c)
                                         : QString());
                }
            } else {
                fields.append(list.stringForRowColumn(p, c));
            }
        }
        addLine(fields);
    }

    if (options.total) {
        QStringList fields;
        for (const quint32 c : columns) {
            if (rowTexts) {
                fields.append(rowTexts->textOfTotalRow(c));
            } else {
                const QVIdentifierPtr identifier = list.identifierForVisibleColumnAtIndex(c);
                fields.append(identifier ? valueText(list.totalForIdentifier(*identifier), c) : QString());
            }
        }
        addLine(fields);
    }
    return lines.join(u'\r');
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
