#pragma once
// Import by document type: the type names the document types give files,
// which kind of file each one is, and the plain conversion of a text file
// into titled columns of text in one call. The list itself is built from the
// table by the caller; earlier-product list files go to their own reader.
//
// The conversion is deliberately plain: the first line gives the column
// titles, every following line a row, fields cut at every separator (no
// quotes). Line ends are made LF first; then each pair of LF counts as one,
// so one blank line between rows is ignored and two leave one empty row.

#include "platform/QVError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString kQVText1Format = QStringLiteral("QVTEXT1Format");
inline const QString kQVText2Format = QStringLiteral("QVTEXT2Format");
inline const QString kQVCSVFormat = QStringLiteral("QVCSVFormat");
inline const QString kQVXLSFormat = QStringLiteral("QVXLSFormat");
inline const QString kQVXMLFormat = QStringLiteral("QVXMLFormat");
inline const QString kQVVCFFormat = QStringLiteral("QVVCFFormat");
inline const QString kQVCorvanel3Format = QStringLiteral("Corvanel 3");

class QVConvertFiles
{
public:
    enum class FileKind
    {
        Unknown,
        Corvanel3,
        Text, // tab-separated
        CSV,  // ";"-separated
        Spreadsheet,
        XML,
        VCard,
    };
    static FileKind fileKindForType(const QString &typeName);

    // Text columns: the trimmed titles, and rows of exactly as many texts
    // (untrimmed; "" where a line had fewer fields).
    struct Table
    {
        QStringList titles;
        QList<QStringList> rows;
    };

    // The table of a text or CSV file, or the texts an earlier-product list
    // shows, in its displayed order. Nothing, with the error, for empty bytes
    // (FileEmptyError), a spreadsheet or XML file (SpreadsheetFileError,
    // XMLFileError), an unreadable earlier-product file and any other kind
    // (FileUnreadableError: vCard files have a reader of their own).
    static std::optional<Table> makeTableFrom(const QByteArray &data, const QString &typeName,
                                              QVError *error = nullptr, const QString &filePath = {});
    static std::optional<Table> makeTableFromText(const QByteArray &data, QVError *error = nullptr,
                                                  const QString &filePath = {});
    static std::optional<Table> makeTableFromCSV(const QByteArray &data, QVError *error = nullptr,
                                                 const QString &filePath = {});
    // Nothing, with FileEmptyError, when the text has no line.
    static std::optional<Table> makeTableFromTextInFieldSeparator(const QByteArray &data,
                                                                  const QString &separator,
                                                                  QVError *error = nullptr,
                                                                  const QString &filePath = {});

    // The text of imported bytes (QVTextCodec::encodingOfImportedData, the
    // mark dropped, invalid sequences of a marked Unicode file as U+FFFD)
    // with every CR LF and CR made LF.
    static QString textOfData(const QByteArray &data);
    // The lines of such a text: each pair of LF made one in a single pass,
    // the LF at the end removed, then cut at LF. Empty for a text of line
    // ends only.
    static QStringList linesOfText(const QString &text);
};
