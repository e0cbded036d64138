// The commands of the list block's options: the sheet editor's contextual
// menu and the inspector's list facette send them with the block.
#include "sheets/QVDocumentSheet.h"

#include "document/QVListDocument.h"
#include "graphics/QVLabelGraphic.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "sheets/QVSheetListOptions.h"
#include "window/QVDocumentHost.h"

#include <QPointer>

void QVDocumentSheet::listOptionInGraphics(QVDocumentHost &document, int option, quint32 value,
                                           const QList<QVLabelGraphicPtr> &graphics)
{
    if (graphics.isEmpty())
        return;
    const auto which = QVSheetListOptions::Option(option);
    QVUndoManager &undo = document.listDocument().undoManager();
    // The sheet editor's buttons and menus, when the window has them.
    const auto refresh = [host = QPointer<QVDocumentHost>(&document)] {
        if (QVDocumentSheet *side = host ? of(*host) : nullptr)
            side->editorSelectionDidChange();
    };
    // One step: the buttons follow the block again when it is undone.
    undo.beginUndoGrouping();
    undo.registerUndo(refresh, &document);
    for (const QVLabelGraphicPtr &graphic : graphics)
        if (graphic && !graphic->isLocked() && graphic->hasListParameters())
            graphic->changeListParameters(
                QVSheetListOptions::withOption(graphic->listParameters(), which, value), true);
    refresh();
    undo.endUndoGrouping();
    undo.setActionName(QVLocalizedString(QString::fromLatin1(QVSheetListOptions::undoNameKey(which))));
}
