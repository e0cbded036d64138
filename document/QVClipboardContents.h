#pragma once
// What the Edit commands of the document exchange with the window without
// any window class: the clipboard's contents as bytes and text.
#include "document/QVCopiedCells.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <memory>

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
