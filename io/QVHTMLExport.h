#pragma once
// Writes the displayed list as HTML: one page with its style sheet inside,
// or a small site (a folder holding "index.html" and "style.css"). Every
// title and value is HTML-escaped; a score column shows its score as stars.
// The style sheet is made from the list's current style: the paragraph
// rules of the page (font, colours) and the rules of header, data, break
// and total cells.
//
// A page is written whole or not at all (a temporary file renamed into
// place). A site is built in a new folder beside the target and put in
// place by renames: an existing folder at the target is moved aside first
// and removed only once the new one is in place, so a failure never loses
// what was there. Every failed write is reported.

#include "io/QVDelimitedTextExport.h"
#include "platform/QVError.h"

#include <QString>

class QVList;
class QVProgress;

class QVHTMLExport
{
public:
    struct Options
    {
        QString title;      // the page's title and heading; the file name when empty
        bool header = true; // column titles
        bool breaks = false;
        bool total = false;
        bool site = false; // a folder with "index.html" and "style.css"
        QList<quint32> columns;
    };

    static QString escaped(QStringView text);
    static QString styleSheetOfList(const QVList &list);
    static QString htmlOfList(const QVList &list, const Options &options,
                              const QVDelimitedTextExport::RowTexts *rowTexts = nullptr,
                              QVProgress *progress = nullptr);
    // Writes the page (or the site folder) at `path`; false with the error.
    static bool writeList(const QVList &list, const QString &path, const Options &options,
                          const QVDelimitedTextExport::RowTexts *rowTexts = nullptr, QVError *error = nullptr,
                          QVProgress *progress = nullptr);
};
