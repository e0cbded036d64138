// Using, saving, reverting and deleting record sheets: the commands shared
// with the labels (QVDesignCommands), around the sheet editor, its viewer
// and the sheets browser.
#include "sheets/QVDocumentSheet.h"

#include "designs/QVDesignController.h"
#include "designs/QVGraphicViewInspector.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "sheets/QVSheetEditorGraphicView.h"
#include "window/QVDocumentHost.h"

QVDesignCommands<QVSheet> &QVDocumentSheet::designs()
{
    if (!mDesigns) {
        QVDesignCommands<QVSheet>::Hooks hooks;
        setEditorHooks(hooks);
        hooks.reload = [this] {
            // Loading the editor takes the page too; otherwise the views
            // take the new design's page, the viewer its pages.
            if (mDocument.qvDisplayType() == QVDisplayType::SheetEditor)
                editorLoad();
            else
                adjustSheetGraphicViewFromFormat();
            mController->graphicsDidChange();
        };
        mDesigns = std::make_unique<QVDesignCommands<QVSheet>>(mDocument, *this, std::move(hooks));
    }
    return *mDesigns;
}

void QVDocumentSheet::useSheet(const QVSheetPtr &design)
{
    designs().use(design);
}

void QVDocumentSheet::newSheet()
{
    auto design = std::make_shared<QVSheet>();
    // A new sheet is laid out on the current one's paper.
    if (const QVSheetPtr &current = mDocument.listDocument().list().currentSheet())
        design->setSheetPrintInfo(&current->sheetPrintInfo());
    design->setSheetGraphics(QVDesign::Graphics());
    designs().useNewDesign(design);
}

void QVDocumentSheet::revertSheet()
{
    designs().revert();
}

bool QVDocumentSheet::canRevertCurrentSheet() const
{
    return const_cast<QVDocumentSheet *>(this)->designs().canRevert();
}

void QVDocumentSheet::saveSheet()
{
    designs().save();
}

void QVDocumentSheet::recordSheet()
{
    designs().record();
}

bool QVDocumentSheet::commitSaveSheet(const QString &name, quint32 flags)
{
    return designs().commitSave(name, flags);
}

bool QVDocumentSheet::canDeleteCurrentSheet() const
{
    return const_cast<QVDocumentSheet *>(this)->designs().canDeleteCurrent();
}

void QVDocumentSheet::deleteCurrentSheet()
{
    designs().deleteCurrent();
}

void QVDocumentSheet::deleteSheet(const QVSheetPtr &design)
{
    designs().deleteDesign(design);
}
