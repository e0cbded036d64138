#pragma once
// What the export sheet edits: the kind of file (text separated by ";" or
// by tabs, one HTML page, an HTML site folder), the text's encoding, and
// whether the column titles, the break rows and the total row are written;
// with the path the save panel gave. The document applies it with the
// writers' own options (textOptions, htmlOptions).
//
// Two stored forms: the info dictionary the sheet hands the document
// ("QVFilePath", "QVFormat", "QVEncoding", "QVHeader", "QVBreak",
// "QVTotal", all numbers but the path), and the choices remembered in the
// user defaults for the next export (keys "QVGetExportFile - ..."), stored
// only when an export is confirmed. A value out of range in either reads
// as the choice's default.

#include "io/QVDelimitedTextExport.h"
#include "io/QVHTMLExport.h"

#include <QString>
#include <QVariantMap>

class QVExportOptions
{
public:
    // The formats by their number in both stored forms (and the tags of
    // the sheet's format items).
    enum Format : int
    {
        SemicolonText = 0,
        TabText = 1,
        HTMLPage = 2,
        HTMLSite = 3,
    };

    // The first export's choices: ";" text in UTF-8 (this system's usual
    // encoding), no titles, no break rows, no total.
    QString path;
    int format = SemicolonText;
    int encoding = QVDelimitedTextExport::UTF8; // QVDelimitedTextExport::Encoding
    bool header = false;
    bool breaks = false;
    bool total = false;

    bool isText() const { return format == SemicolonText || format == TabText; }
    // ";" or a tab for the text formats; nothing for HTML.
    QString separator() const;
    // The file name extension the save panel proposes: "csv", "txt",
    // "html", and "site" for a site's folder.
    static QString extensionOfFormat(int format);
    // The name of an encoding of the text formats, as the sheet offers it.
    static QString titleOfEncoding(int encoding);
    QString extension() const { return extensionOfFormat(format); }

    // The writers' options. `hasRowTotal`: the document shows a total row
    // (the total is written only then).
    QVDelimitedTextExport::Options textOptions(bool hasRowTotal) const;
    QVHTMLExport::Options htmlOptions(bool hasRowTotal) const;

    // The info dictionary, and the options it holds.
    static constexpr const char *kPathKey = "QVFilePath";
    static constexpr const char *kFormatKey = "QVFormat";
    static constexpr const char *kEncodingKey = "QVEncoding";
    static constexpr const char *kHeaderKey = "QVHeader";
    static constexpr const char *kBreakKey = "QVBreak";
    static constexpr const char *kTotalKey = "QVTotal";
    QVariantMap info() const;
    static QVExportOptions fromInfo(const QVariantMap &info);

    // The choices remembered in the user defaults (the path is not), and
    // remembering these.
    static constexpr const char *kDefaultsPrefix = "QVGetExportFile - ";
    static QVExportOptions remembered();
    void remember() const;
    // The text format last confirmed, which an HTML format leaves as it
    // was: the separator the sheet shows when text is chosen again.
    static int rememberedTextFormat();

    bool operator==(const QVExportOptions &) const = default;
};
