#pragma once
// What the Edit commands of the document exchange with the window without
// any window class: the clipboard's contents as bytes and text, and the
// settings of the find and replace bar.
#include <QByteArray>
#include <QString>

// The cells of a copy, as the window puts them on the clipboard: `cells`
// under the private type, `text` as tab-separated text and as plain text.
// Reading the clipboard gives back whichever it holds (`cells` empty when
// the private type is absent).
struct QVClipboardContents
{
    static constexpr QLatin1StringView kCellsPboardType{"CorvanelCellsPboardType"};

    QByteArray cells;
    QString text;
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
