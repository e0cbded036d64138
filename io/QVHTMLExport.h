#pragma once
// Writes the displayed list as HTML: one page with its style sheet inside,
// or a small site (a folder holding "index.html" and "style.css"). Every
// title and value is HTML-escaped; a score column shows its score as stars.
// The style sheet is made from the list's current style: the paragraph
// rules of the page (font, colours) and the rules of header, data, break
// and total cells.
//
// A site also holds the reliefs of its header, break and total rows, drawn
// into PNG images of its "Images" folder and named by the style sheet: the
// drawing belongs to the window layers, which hand the writer a function
// that draws one.
//
// A page is written whole or not at all (a temporary file renamed into
// place). A site is built in a new folder beside the target and put in
// place by renames: an existing folder at the target is moved aside first
// and removed only once the new one is in place, so a failure never loses
// what was there. Every failed write is reported.

#include "io/QVDelimitedTextExport.h"
#include "platform/QVError.h"
#include "platform/QVFoundationValues.h"

#include <QString>

#include <functional>

class QVList;
class QVProgress;

class QVHTMLExport
{
public:
    // A row kind whose style names a relief: what to draw, and where the
    // style sheet uses it.
    struct Relief
    {
        QString kind;     // "tete", "sous_total", "cumul" or "total": the image is kind + "_1.png"
        QString selector; // the cells it lies under
        quint32 code = 0;
        QVColorValue color; // the kind's background colour
        double alpha = 1;   // its alpha, 0 to 1
        // Shaded from side to side ("Eclaircie Est" and "Ouest"): drawn as
        // wide as a cell and stretched over it, where the others are
        // strips repeated across it.
        bool acrossTheCell() const { return code == 0x30001 || code == 0x30002; }
    };
    // The reliefs of the list's current style, header first.
    static QList<Relief> reliefsOfList(const QVList &list);
    // The PNG image of a relief; empty when nothing is drawn.
    using ReliefDrawer = std::function<QByteArray(const Relief &)>;

    struct Options
    {
        QString title;      // the page's title and heading; the file name when empty
        bool header = true; // column titles
        bool breaks = false;
        bool total = false;
        bool site = false; // a folder with "index.html" and "style.css"
        QList<quint32> columns;
        // Site only: draws the reliefs into "Images"; none drawn without it.
        ReliefDrawer drawRelief;
    };

    static QString escaped(QStringView text);
    static QString styleSheetOfList(const QVList &list);
    // The rules that lay the reliefs' images (by their file names) under
    // their cells.
    static QString reliefRules(const QList<Relief> &reliefs);
    static QString htmlOfList(const QVList &list, const Options &options,
                              const QVDelimitedTextExport::RowTexts *rowTexts = nullptr,
                              QVProgress *progress = nullptr);
    // Writes the page (or the site folder) at `path`; false with the error.
    static bool writeList(const QVList &list, const QString &path, const Options &options,
                          const QVDelimitedTextExport::RowTexts *rowTexts = nullptr, QVError *error = nullptr,
                          QVProgress *progress = nullptr);
};
