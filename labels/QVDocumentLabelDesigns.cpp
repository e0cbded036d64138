// Using, saving, reverting and deleting label designs: the commands shared
// with the record sheets (QVDesignCommands), around the label editor, its
// viewer's poses and the labels browser.
#include "labels/QVDocumentLabel.h"

#include "designs/QVDesignCommands.h"
#include "designs/QVDesignController.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVLabelGraphicView.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "labels/QVLabelViewerGraphicView.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "window/QVDocumentHost.h"

QString QVDocumentLabel::untitledName()
{
    return QVDesignController::untitledName();
}

bool QVDocumentLabel::isUntitled(const QVDesign *design)
{
    return QVDesignController::isUntitled(design);
}

// The hooks are set up once and kept for later calls, so they must read the document's state when
// they run, not when they are built. They capture this, which holds because mDesigns belongs to
// this object.
QVDesignCommands<QVLabel> &QVDocumentLabel::designs()
{
    if (!mDesigns) {
        QVDesignCommands<QVLabel>::Hooks hooks;
        setEditorHooks(hooks);
        hooks.reload = [this] {
            // The editor is reloaded only while it is on display; otherwise entering type 4 loads
            // the current label. The viewer and the controller are told in every display type.
            if (mDocument.qvDisplayType() == QVDisplayType::LabelEditor)
                editorLoad();
            viewerUpdate();
            mController->graphicsDidChange();
        };
        hooks.didUse = [this] {
            // A design used starts the viewer again at the first pose.
            labelViewerGraphicView().setPoseNumber(1);
            labelViewerGraphicView().setPoseStart(1);
            // Recording the design whose poses were just reset keeps it from being taken later for
            // one that another task brought.
            mPosesDesign = mDocument.listDocument().list().currentLabel();
        };
        mDesigns = std::make_unique<QVDesignCommands<QVLabel>>(mDocument, *this, std::move(hooks));
    }
    return *mDesigns;
}

void QVDocumentLabel::useLabel(const QVLabelPtr &design)
{
    designs().use(design);
}

// Only the page format is carried over, and the graphics are set to an empty collection. With no
// current label, the format stays as the QVLabel constructor left it.
void QVDocumentLabel::newLabel()
{
    auto design = std::make_shared<QVLabel>();
    // A new design is laid out on the current one's page.
    if (const QVLabelPtr &current = mDocument.listDocument().list().currentLabel())
        design->setLabelFormat(current->labelFormat());
    design->setLabelGraphics(QVDesign::Graphics());
    designs().useNewDesign(design);
}

void QVDocumentLabel::revertLabel()
{
    designs().revert();
}

bool QVDocumentLabel::canRevertCurrentLabel() const
{
    // The cast is needed because even this query may create mDesigns through the non-const
    // designs().
    return const_cast<QVDocumentLabel *>(this)->designs().canRevert();
}

void QVDocumentLabel::saveLabel()
{
    designs().save();
}

void QVDocumentLabel::recordLabel()
{
    designs().record();
}

bool QVDocumentLabel::commitSaveLabel(const QString &name, quint32 flags)
{
    return designs().commitSave(name, flags);
}

bool QVDocumentLabel::canDeleteCurrentLabel() const
{
    return const_cast<QVDocumentLabel *>(this)->designs().canDeleteCurrent();
}

void QVDocumentLabel::deleteCurrentLabel()
{
    designs().deleteCurrent();
}

void QVDocumentLabel::deleteLabel(const QVLabelPtr &design)
{
    designs().deleteDesign(design);
}
