// Copy, cut and paste between the tables and the clipboard: the headless
// document makes and reads the cells; this puts them on the clipboard and
// reports a paste it refuses.
#include "window/QVCellsMimeData.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"

#include "document/QVListDocument.h"
#include "values/gui/QVSheetPresenter.h"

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
    if (!mDocument.endEditing())
        return;
    putOnClipboard(mDocument.listDocument().copyCells());
}

void QVDocumentCommands::cut()
{
    putOnClipboard(mDocument.listDocument().cutCells());
}

void QVDocumentCommands::paste()
{
    QVError error;
    if (mDocument.listDocument().pasteCells(clipboardContents(), std::nullopt, &error) || error.isNull())
        return;
    mDocument.sheetPresenter().beginAlert(QVAlert::applicationAlert(error.localizedDescription()), {});
}

bool QVDocumentCommands::clipboardCanPaste() const
{
    return mDocument.listDocument().canPaste(clipboardContents());
}
