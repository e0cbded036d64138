/*
 * Turns the bytes of an imported file into titled columns of text, choosing the way by the
 * document type's name. Tab and semicolon files share one path and differ only in the separator:
 * the bytes are decoded, line ends made alike, lines cut, then fields split and fitted to the
 * title line. A Corvanel 3 file is first built into a list, whose shown texts are copied out cell
 * by cell. No state is kept between calls, and a failure comes back as an empty optional, with the
 * error filled in when the caller gave one.
 */
#include "io/QVConvertFiles.h"

#include "io/QVCorvanel3Import.h"
#include "io/QVTextCodec.h"
#include "model/QVList.h"
#include "values/QVTextFolding.h"

namespace {

void setError(QVError *error, int code, const QString &filePath)
{
    if (error)
        *error = filePath.isEmpty() ? QVError(code) : QVError::withFilePath(code, filePath);
}

} // namespace

QVConvertFiles::FileKind QVConvertFiles::fileKindForType(const QString &typeName)
{
    if (typeName == kQVCorvanel3Format)
        return FileKind::Corvanel3;
    if (typeName == kQVText1Format || typeName == kQVText2Format)
        return FileKind::Text;
    if (typeName == kQVCSVFormat)
        return FileKind::CSV;
    if (typeName == kQVXLSFormat)
        return FileKind::Spreadsheet;
    if (typeName == kQVXMLFormat)
        return FileKind::XML;
    if (typeName == kQVVCFFormat)
        return FileKind::VCard;
    return FileKind::Unknown;
}

std::optional<QVConvertFiles::Table> QVConvertFiles::makeTableFrom(const QByteArray &data,
                                                                   const QString &typeName, QVError *error,
                                                                   const QString &filePath)
{
    // Tested before the kind, so an empty spreadsheet reports FileEmptyError and not
    // SpreadsheetFileError.
    if (data.isEmpty()) {
        setError(error, QVError::FileEmptyError, filePath);
        return std::nullopt;
    }
    switch (fileKindForType(typeName)) {
    case FileKind::Text:
        return makeTableFromText(data, error, filePath);
    case FileKind::CSV:
        return makeTableFromCSV(data, error, filePath);
    case FileKind::Spreadsheet:
        setError(error, QVError::SpreadsheetFileError, filePath);
        return std::nullopt;
    case FileKind::XML:
        setError(error, QVError::XMLFileError, filePath);
        return std::nullopt;
    case FileKind::Corvanel3: {
        // The earlier product's list, as the texts its columns show.
        const std::unique_ptr<QVList> list = QVCorvanel3Import::makeListFromCorvanel3(data);
        // Leaves the switch, not the function, to reach the FileUnreadableError shared with the
        // kinds that have no conversion here.
        if (!list)
            break;
        Table table;
        const quint32 columns = list->numberOfVisibleColumns();
        for (quint32 c = 0; c < columns; ++c)
            table.titles.append(list->titleOfColumnAtIndex(c));
        for (quint32 p = 0; p < list->numberOfDisplayedRows(); ++p) {
            QStringList row;
            for (quint32 c = 0; c < columns; ++c)
                row.append(list->stringForRowColumn(p, c));
            table.rows.append(std::move(row));
        }
        return table;
    }
    case FileKind::VCard:
    case FileKind::Unknown:
        break;
    }
    setError(error, QVError::FileUnreadableError, filePath);
    return std::nullopt;
}

std::optional<QVConvertFiles::Table> QVConvertFiles::makeTableFromText(const QByteArray &data, QVError *error,
                                                                       const QString &filePath)
{
    return makeTableFromTextInFieldSeparator(data, QStringLiteral("\t"), error, filePath);
}

std::optional<QVConvertFiles::Table> QVConvertFiles::makeTableFromCSV(const QByteArray &data, QVError *error,
                                                                      const QString &filePath)
{
    return makeTableFromTextInFieldSeparator(data, QStringLiteral(";"), error, filePath);
}

std::optional<QVConvertFiles::Table>
QVConvertFiles::makeTableFromTextInFieldSeparator(const QByteArray &data, const QString &separator,
                                                  QVError *error, const QString &filePath)
{
    const QStringList lines = linesOfText(textOfData(data));
    // Bytes that are not empty can still end here, for instance a file holding only "\r\n".
    if (lines.isEmpty()) {
        setError(error, QVError::FileEmptyError, filePath);
        return std::nullopt;
    }
    Table table;
    const auto split = [&separator](const QString &line) {
        // QString::split with an empty separator would cut between the characters, so the whole
        // line is taken as one field instead.
        return separator.isEmpty() ? QStringList{line} : line.split(separator);
    };
    for (const QString &title : split(lines.first()))
        table.titles.append(QVStringAdditions::trimBlanks(title));
    // The title line sets the width. With two titles, a line "1;2;3" keeps "1" and "2", and a line
    // "1" gets an empty second text.
    const qsizetype columns = table.titles.size();
    table.rows.reserve(lines.size() - 1);
    for (qsizetype l = 1; l < lines.size(); ++l) {
        QStringList row = split(lines[l]);
        if (row.size() > columns)
            row.resize(columns);
        while (row.size() < columns)
            row.append(QStringLiteral(""));
        table.rows.append(std::move(row));
    }
    return table;
}

QString QVConvertFiles::textOfData(const QByteArray &data)
{
    qsizetype markLength = 0;
    const quint32 encoding = QVTextCodec::encodingOfImportedData(data, &markLength);
    QByteArrayView bytes = QByteArrayView(data).sliced(markLength);
    QString text = QVTextCodec::decodeLossy(bytes, encoding);
    // The pairs go first: if each CR were replaced beforehand, "\r\n\r\n" would become four LF,
    // and linesOfText would leave an empty row for it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QStringList QVConvertFiles::linesOfText(const QString &text)
{
    QString halved;
    halved.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        halved.append(text[i]);
        // The skipped LF is not looked at again, so a run of LF shrinks to half, rounded up: two
        // become one, three or four become two.
        if (text[i] == u'\n' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
    }
    while (halved.endsWith(u'\n'))
        halved.chop(1);
    // Splitting an empty string gives one empty line, which the caller would take for a title
    // line.
    if (halved.isEmpty())
        return {};
    return halved.split(u'\n');
}
