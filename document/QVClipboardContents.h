#pragma once
// What the Edit commands of the document exchange with the window without
// any window class: the clipboard's contents as bytes and text, and the
// settings of the find and replace bar.
#include <QByteArray>
#include <QDateTime>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One copied cell: the text it showed, and its number and date where it has
// them. A cell of text reads its number or date from its text when a paste
// or the archive wants one (`readsText`), not when it is copied.
struct QVCopiedCell
{
    QString text;
    std::optional<double> number;
    QDateTime date;
    bool readsText = false;
};

// The cells of a copy as they were when copied: its rectangles, in order,
// and the cells of each rectangle row by row, one after the other.
struct QVCopiedCells
{
    std::vector<QRect> rects;
    std::vector<QVCopiedCell> cells;
};

// The cells of a copy, as the window puts them on the clipboard: the private
// type and `text` as tab-separated text and as plain text. A copy keeps its
// cells as `copied` and archives them only when asked (cellsData), as the
// clipboard asks when another program reads the type: archiving a large
// copy costs far more than making it. Reading the clipboard gives `cells`,
// the bytes of the type (empty when it is absent), or, from this program's
// own copy, the `copied` cells themselves.
struct QVClipboardContents
{
    static constexpr QLatin1StringView kCellsPboardType{"CorvanelCellsPboardType"};

    QByteArray cells;
    QString text;
    std::shared_ptr<const QVCopiedCells> copied;

    // The bytes of the private type: `cells`, else the archive of `copied`
    // (a QVTableSelections).
    QByteArray cellsData() const;
};

// The find and replace bar's settings. Modes: 0 the cell text equals the
// find text, 1 begins with it, 2 ends with it, 3 contains it.
struct QVFindOptions
{
    enum Mode : quint32
    {
        Equals = 0,
        BeginsWith = 1,
        EndsWith = 2,
        Contains = 3
    };

    QString findText;
    QString replaceText;
    quint32 mode = Equals;
    bool caseInsensitive = true;
};
