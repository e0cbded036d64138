#pragma once
// A field as a mapping sheet shows it: whole when a cell can show it, else
// its beginning and an ellipsis. A field of megabytes (a note pasted whole,
// a line without separators) would otherwise be laid out in full, line
// breaks and all, each time the cell is painted or measured; the import
// itself always takes the whole value.

#include <QString>
#include <QStringView>

// Far more than the widest cell shows, and far less than what takes time to
// lay out.
inline constexpr qsizetype kQVShownTextLength = 1000;

inline QString qvShownText(QString text)
{
    if (text.size() <= kQVShownTextLength)
        return text;
    qsizetype cut = kQVShownTextLength;
    // Not between the two halves of a character outside the basic plane.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    // A new string: the long one's room is let go with it.
    QString shown = QStringView(text).left(cut).toString();
    shown.append(QChar(0x2026));
    return shown;
}
