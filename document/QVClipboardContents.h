#pragma once
// What the Edit commands of the document exchange with the window without
// any window class: the clipboard's contents as bytes and text.
#include "document/QVCopiedCells.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <memory>

// The cells of a copy, as the window puts them on the clipboard: the private
// type and the copy's text as tab-separated text and as plain text. A copy
// keeps its cells as `copied` (their text with them) and archives them only
// when asked (cellsData), as the clipboard asks when another program reads
// the type: archiving a large copy costs far more than making it. Reading
// the clipboard gives `cells`, the bytes of the type (empty when it is
// absent), and `text`, or, from this program's own copy, the `copied` cells
// themselves.
struct QVClipboardContents
{
    static constexpr QLatin1StringView kCellsPboardType{"CorvanelCellsPboardType"};

    QByteArray cells;
    QString text; // another program's
    std::shared_ptr<const QVCopiedCells> copied;

    // The tab-separated text: the copy's, else `text`.
    QString tabSeparatedText() const { return copied ? copied->text() : text; }

    // The bytes of the private type: `cells`, else the archive of `copied`
    // (a QVTableSelections).
    QByteArray cellsData() const;
};
