#pragma once
// What the Edit commands of the document exchange with the window without
// any window class: the clipboard's contents as bytes and text, and the
// settings of the find and replace bar.
#include <QByteArray>
#include <QString>

#include <memory>

class QVTableSelections;

// The cells of a copy, as the window puts them on the clipboard: the private
// type and `text` as tab-separated text and as plain text. A copy keeps its
// cells as `selections` and archives them only when asked (cellsData), as
// the clipboard asks when another program reads the type: archiving a large
// copy costs far more than making it. Reading the clipboard gives `cells`,
// the bytes of the type (empty when it is absent), or, from this program's
// own copy, the `selections` themselves.
struct QVClipboardContents
{
    static constexpr QLatin1StringView kCellsPboardType{"CorvanelCellsPboardType"};

    QByteArray cells;
    QString text;
    std::shared_ptr<const QVTableSelections> selections;

    // The bytes of the private type: `cells`, else the archive of `selections`.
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
