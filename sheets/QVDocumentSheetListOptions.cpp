// The commands of the list block's options: the sheet editor's contextual
// menu and the inspector's list facette send them with the block.
#include "window/QVDocument.h"

#include "document/QVListDocument.h"
#include "graphics/QVLabelGraphic.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "sheets/QVSheetListOptions.h"

void QVDocument::sheetListOptionInGraphics(int option, quint32 value,
                                           const QList<QVLabelGraphicPtr> &graphics)
{
    if (graphics.isEmpty())
        return;
    const auto which = QVSheetListOptions::Option(option);
    QVUndoManager &undo = mDocument->undoManager();
    const auto refresh = [this] {
        if (mSheetSelectionDidChange)
            mSheetSelectionDidChange();
    };
    // One step: the buttons follow the block again when it is undone.
    undo.beginUndoGrouping();
    undo.registerUndo(refresh, this);
    for (const QVLabelGraphicPtr &graphic : graphics)
        if (graphic && !graphic->isLocked() && graphic->hasListParameters())
            graphic->changeListParameters(
                QVSheetListOptions::withOption(graphic->listParameters(), which, value), true);
    refresh();
    undo.endUndoGrouping();
    undo.setActionName(QVLocalizedString(QString::fromLatin1(QVSheetListOptions::undoNameKey(which))));
}
