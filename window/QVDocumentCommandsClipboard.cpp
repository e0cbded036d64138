// Copy, cut and paste between the tables and the clipboard: the headless
// document makes and reads the cells; this puts them on the clipboard, and
// the document window pastes them (a large paste behind the progress sheet,
// a refused one told).
#include "window/QVCellsMimeData.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"

#include "document/QVListDocument.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

void putOnClipboard(std::optional<QVClipboardContents> contents)
{
    if (contents)
        QGuiApplication::clipboard()->setMimeData(new QVCellsMimeData(std::move(*contents)));
}

QVClipboardContents clipboardContents()
{
    return QVCellsMimeData::contentsOf(QGuiApplication::clipboard()->mimeData());
}

} // namespace

void QVDocumentCommands::copy()
{
    mDocument.copyCells(putOnClipboard);
}

void QVDocumentCommands::cut()
{
    mDocument.cutCells(putOnClipboard);
}

void QVDocumentCommands::paste()
{
    mDocument.pasteCells(clipboardContents());
}

bool QVDocumentCommands::clipboardCanPaste() const
{
    return mDocument.listDocument().canPaste(clipboardContents());
}
