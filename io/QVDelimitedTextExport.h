#pragma once
// Writes the displayed list as delimited text: the visible columns (in the
// order the caller gives, locked columns first in the document), a title
// row if asked, the displayed rows in display order, break rows if asked,
// the total row if asked, each value as its column's formatter shows it,
// but for the years of dates, always written in full.
//
// The text reads back into the same cells: a field that holds the
// separator, a double quote or a line break is quoted, its quotes doubled;
// rows end with this system's line end (LF), except the last one; a row
// that would be blank (one empty column) is written as "" so that it is
// not lost.
// Characters the chosen encoding cannot hold are written as "?" and
// reported; a file that cannot be written is an error.
//
// The classic file type and creator codes have no counterpart on this
// system's files and are not written.

#include "platform/QVError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QVFormatter;
class QVList;
class QVProgress;

class QVDelimitedTextExport
{
public:
    // The encodings offered, by their number in the export settings.
    enum Encoding : int
    {
        MacOSRoman = 0,
        ISOLatin1 = 1,
        UTF8 = 2,
        UTF16 = 3, // with a byte-order mark
    };

    struct Options
    {
        QString separator = QStringLiteral(";"); // ";" or a tab
        int encoding = MacOSRoman;               // any other number: MacOSRoman
        bool header = false;
        bool breaks = false;
        bool total = false; // the document shows a total row and it is wanted
        // Visible column indexes in the order written; empty: every visible
        // column in the presentation's order.
        QList<quint32> columns;
    };

    // Answers the texts of break rows and of the total row, once breaks and
    // totals are computed; without one, the list's own values are written.
    class RowTexts
    {
    public:
        virtual ~RowTexts() = default;
        // The field of visible column c on the break row shown at p (entry < 0).
        virtual QString textOfBreakRow(quint32 p, qint32 entry, quint32 c) const = 0;
        virtual QString textOfTotalRow(quint32 c) const = 0;
    };

    struct Report
    {
        // Characters the encoding could not hold, each once, in order of
        // appearance, and how many were replaced in all.
        QStringList unencodableCharacters;
        qsizetype unencodableCount = 0;
        // Where they were: the lines of the file (from 1, in order, as a
        // text editor counts them: a field holding a line break spans
        // more than one), the title line and the total line among them.
        bool inTitleRow = false;
        QList<quint64> lines;
        bool inTotalRow = false;
    };

    // The separator, a quote or a line break makes the field quoted, and so
    // does a first character that another program would take for the start
    // of a formula ("=", "+", "-", "@") or drop (a tab, a carriage return).
    // Quoted, its quotes are doubled. Every delimited text the program
    // writes (the export, the text of copied cells) quotes its fields so.
    static QString quotedField(const QString &field, const QString &separator);
    static void appendField(QString &text, QStringView field, QStringView separator);
    // The rows of fields of a text written so: split at the separator and
    // at line ends (CR LF, LF or CR) outside quoted fields. A field is
    // quoted when it begins with a quote that a quote followed by the
    // separator, a line end or the end of the text closes; its doubled
    // quotes are one quote each, and separators and line ends inside it are
    // its own. Any other field is read as it stands.
    static QList<QStringList> recordsOfText(QStringView text, QChar separator);
    // Line breaks become spaces, blanks at both ends are removed.
    static QString flattenedTitle(const QString &title);
    // The formatter a column's values are written with: the column's own,
    // but a date's writes its years in full where it shows two digits, so
    // that every date the text holds reads back as the same day.
    static std::shared_ptr<QVFormatter> writtenFormatter(const std::shared_ptr<QVFormatter> &shown);

    static QString textOfList(const QVList &list, const Options &options, const RowTexts *rowTexts = nullptr);
    static QByteArray bytesOfText(QStringView text, int encoding, Report *report = nullptr);
    static quint32 codecEncoding(int encoding);

    // Writes the file whole or not at all; false with FileUnwritableError
    // (and the path) when it cannot be written. With a progress: its total
    // is the number of displayed rows and one step more for the writing of
    // the file, which is replaced only after that step. False, the error
    // left as it was, when the progress is cancelled: the file is then left
    // untouched.
    static bool writeList(const QVList &list, const QString &path, const Options &options,
                          const RowTexts *rowTexts = nullptr, Report *report = nullptr,
                          QVError *error = nullptr, QVProgress *progress = nullptr);
};
