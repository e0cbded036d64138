#pragma once
// Writes the displayed list as HTML: one page with its style sheet inside,
// or a small site (a folder holding the page, named after the folder with
// the extension "html", its style sheet inside too, and the "Images" of its
// reliefs). The page's own title is empty. Without the row of column
// titles, a spacer paragraph stands above the table, whose groups are
// ruled and whose first row is empty. Every title and value is
// HTML-escaped, the control characters a page cannot hold written as
// character references; a score column shows its score as stars, a
// check-box column the check sign where the box is checked and a space
// elsewhere.
//
// The page reproduces the table as the grid shows it. Every cell carries a
// class pair of one number (the cell "td" + n, its paragraph "p" + n); the
// numbers run per column in nine runs of H classes, H being the number of
// written columns: the titles (1 to H), ordinary rows (H+1 to 2H), two runs
// the style sheet defines and no row uses, alternate rows (4H+1 to 5H), the
// total row, running sums, subtotals and empty lines (8H+1 to 9H). The style
// sheet gives each class what its column and its row kind show in the
// list's current style: fonts, text and background colours (a column's own
// over the row kind's), alignments, the grid's lines, the header's and the
// row kinds' lines, text ease, the alternate rows' colour, opacity and
// frequency, and the table's contour.
//
// A site also holds the reliefs of its header and of its total, running-sum,
// subtotal and empty-line rows, one PNG image per cell in its "Images"
// folder ("tete_1.png", named after the cell's class), laid under the cell:
// the drawing belongs to the window layers, which hand the writer a
// function that draws one.
//
// The page is written as it is made, a piece of rows at a time while the
// next pieces are made side by side, so that writing a page holds a few
// megabytes of it whatever its size. It is written whole or not at all (a
// temporary file renamed into place). A site is built in a new folder
// beside the target and put in place by renames. It replaces only a site
// the export made (a folder with the ".site" extension holding its page,
// named after the folder, and nothing else but the images of "Images" and
// the "style.css" an earlier export kept beside its page, none of them a
// link): that one is moved aside first and removed only once the new one is in
// place, so a failure never loses what was there. A link, or any other
// file or folder, at the target is left as it is and the export refused.
// Every failed write is reported.

#include "io/QVDelimitedTextExport.h"
#include "platform/QVError.h"
#include "platform/QVFoundationValues.h"

#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class QVList;
class QVProgress;

class QVHTMLExport
{
public:
    // The runs of classes, in their order; a cell's class is
    // runStart(run, H) + its column's position.
    enum Run : int
    {
        HeaderRun = 0,
        DataRun = 1,
        SecondDataRun = 2,
        ThirdDataRun = 3,
        AlternateRun = 4,
        TotalRun = 5,
        RunningSumRun = 6,
        SubtotalRun = 7,
        EmptyLineRun = 8,
    };
    static int runStart(Run run, int columns) { return int(run) * columns + 1; }

    // The relief of a cell of a row kind whose style names one: what to
    // draw under that cell. Each cell has its own, as its column's width
    // and colour make it.
    struct Relief
    {
        QString kind; // "tete", "total", "cumul", "sous_total" or "ligne_vide"
        Run run = HeaderRun;
        int cell = 1; // the cell's class number: the image is fileName()
        quint32 code = 0;
        QVColorValue color; // the colour it is drawn in
        double alpha = 1;   // 0 to 1
        // The column's own colour, drawn under a strip.
        std::optional<QVColorValue> background;
        double width = 0;  // the cell's width in the page, in pixels
        double height = 0; // the row's height in the page, in pixels
        // Shaded from side to side ("Eclaircie Est" and "Ouest"), or the
        // column's colour shaded: drawn as wide as the cell, where the
        // others are strips repeated across it.
        bool acrossTheCell() const { return code == 0x30001 || code == 0x30002 || code == 0xA0004; }
        QString fileName() const { return kind + u'_' + QString::number(cell) + QStringLiteral(".png"); }
    };
    // The heights of the rows as the grid lays them out, in pixels; 0: made
    // from the fonts.
    struct Heights
    {
        double header = 0;
        int headerLines = 1;
        double row = 0;
        double total = 0;
        double runningSum = 0;
        double subtotal = 0;
        double emptyLine = 0;
    };
    // The reliefs of the cells of the list's current style, the header's
    // first, each kind's in column order, for the columns and heights of
    // the options.
    static QList<Relief> reliefsOfList(const QVList &list);
    // The PNG image of a relief; empty when nothing is drawn.
    using ReliefDrawer = std::function<QByteArray(const Relief &)>;

    // The family the system names a font by, from the family part of its
    // stored name ("DejaVuSans" gives "DejaVu Sans"); empty when the system
    // knows no such family. The window layers, which see the system's
    // fonts, give one; without it the name is written as it stands.
    using FamilyFinder = std::function<QString(const QString &)>;

    struct Options
    {
        bool header = true; // column titles
        bool breaks = false;
        bool total = false;
        bool site = false; // a folder with the page and its "Images"
        QList<quint32> columns;
        Heights heights;
        // Site only: draws the reliefs into "Images"; none drawn without it.
        ReliefDrawer drawRelief;
        FamilyFinder systemFamily;
        // About how many bytes of rows a piece of the page holds while it is
        // written; 0: kPieceBytes.
        qsizetype pieceBytes = 0;
    };
    static constexpr qsizetype kPieceBytes = qsizetype(1) << 20;
    static QList<Relief> reliefsOfList(const QVList &list, const Options &options);

    // What the style sheet and the rows share, worked out once from the
    // list's current style.
    struct Page
    {
        QString rules;          // the style sheet
        int alternateEvery = 0; // every n-th data row takes the alternate run; 0: none
        bool dataBold = false;  // data texts, by the list's text font
        bool dataItalic = false;
        bool headerBold = false; // the titles, the total and the break kinds, by their fonts
        bool totalBold = false;
        bool runningSumBold = false;
        bool subtotalBold = false;
        int borderWidth = 1; // the table's contour
        QString borderColor;
    };
    // `reliefs`: the cells whose images are in the site's "Images" folder.
    static Page pageOfList(const QVList &list, const Options &options, const QList<Relief> &reliefs = {});

    static QString escaped(QStringView text);
    static QString styleSheetOfList(const QVList &list);
    static QString styleSheetOfList(const QVList &list, const Options &options);
    // The whole page made in one pass, as UTF-8 and as text: what writeList
    // writes, for the callers that want it in memory.
    static QByteArray htmlBytesOfList(const QVList &list, const Options &options,
                                      const QVDelimitedTextExport::RowTexts *rowTexts = nullptr);
    static QString htmlOfList(const QVList &list, const Options &options,
                              const QVDelimitedTextExport::RowTexts *rowTexts = nullptr);
    // Writes the page to an open device as it is made; false when a write
    // fails or the job is cancelled.
    static bool writePage(QIODevice &device, const QVList &list, const Options &options,
                          const QVDelimitedTextExport::RowTexts *rowTexts = nullptr,
                          QVProgress *progress = nullptr);
    // The page's name in a site folder: the folder's name, less a ".site"
    // extension, with the extension "html".
    static QString pageNameOfSite(const QString &folder);
    // Writes the page (or the site folder) at `path`; false with the error
    // (the file that could not be written and the system's reason).
    static bool writeList(const QVList &list, const QString &path, const Options &options,
                          const QVDelimitedTextExport::RowTexts *rowTexts = nullptr, QVError *error = nullptr,
                          QVProgress *progress = nullptr);
};
