/*
 * Gives a document its sheet pages, an editor and a viewer, on top of the shared QVDesignSide.
 * installPages registers a factory that finds or creates the document's one side, and the
 * constructor builds both views and hooks them to the controller and the document. The current
 * sheet is the shared state: its design format and print settings drive the format pop-up, the
 * orientation button and the editor's page, and are read afresh at each update. On loading the
 * editor the format goes in first, because the default list block is measured on the page it sets.
 * Changes to the list or to the page then refresh the viewer and, while it is on display, the
 * editor.
 */
#include "sheets/QVDocumentSheet.h"

#include "designs/QVDesignController.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVPrintOperation.h"
#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelList.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVFormats.h"
#include "model/QVList.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "platform/QVPrintInfo.h"
#include "platform/QVUndoManager.h"
#include "sheets/QVGraphicViewInspectorList.h"
#include "sheets/QVGraphicViewInspectorSheetProperties.h"
#include "sheets/QVSheetEditorGraphicView.h"
#include "sheets/QVSheetPage.h"
#include "sheets/QVSheetPrintOperation.h"
#include "sheets/QVSheetViewerGraphicView.h"
#include "window/QVDocumentHost.h"

#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QSizeF>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
// The constructor hands this name to the base, and of() looks the side up on the document under
// it; both must use the same one.
const char *kSheetSideProperty = "QVDocumentSheet";
} // namespace

// The base gets its settings first, as one set of designated values; the views are made in the
// body and handed over through buildPages, with the viewer's callbacks for its defaults and for
// printing.
QVDocumentSheet::QVDocumentSheet(QVDocumentHost &document)
    : QVDesignSide(document,
                   {.kind = QVDesignController::Kind::Sheet,
                    .property = kSheetSideProperty,
                    .tokens = QVDesignEditorBar::Tokens::Functions,
                    .formatTip = {"Sheet_Editor_Format_Tip", "Format de la fiche"},
                    .orientationTip = {"Sheet_Editor_Orientation_Tip",
                                       "L’orientation de la fiche vient de son format d’impression"},
                    .printTip = {"Sheet_Viewer_Print_Tip", "Imprimer les fiches"},
                    // The inspector's facettes are taller than the fixed pane (a
                    // shape's fill, frame, shadow, opacity and turn): the pane opens
                    // tall enough for them and its divider moves.
                    .paneHeight = 178,
                    .paneKey = "QVSheetEditor - Inspector Height",
                    .paneDefaultHeight = 370,
                    .editorBarName = "mSheetEditorBar",
                    .formatPopUpName = "mSheetFormatPopUpButton",
                    .orientationButtonName = "mSheetOrientationButton",
                    .inspectorPlaceName = "mSheetEditorSubView1",
                    .drawsListStyle = true})
{
    mSheetGraphicView = new QVSheetEditorGraphicView;
    mSheetGraphicScrollView = new QVSheetEditorGraphicScrollView(mSheetGraphicView);
    mSheetViewerGraphicView = new QVSheetViewerGraphicView;
    mSheetViewerGraphicScrollView = new QVSheetViewerGraphicScrollView(mSheetViewerGraphicView);
    buildPages(*mSheetGraphicView, *mSheetGraphicScrollView,
               viewerOf(
                   *mSheetViewerGraphicView, *mSheetViewerGraphicScrollView,
                   [viewer = mSheetViewerGraphicView] { viewer->applyViewerDefaults(); },
                   [this] { printDocument(); }));
    connect(mController, &QVDesignController::selectionDidChange, this,
            &QVDocumentSheet::editorSelectionDidChange);
    // The document keeps the callback below and may outlive this side; the QPointer turns null
    // when the side is destroyed, and the callback then does nothing.
    QPointer<QVDocumentSheet> self(this);
    document.setSheetPageDidChange([self] {
        if (!self)
            return;
        self->adjustSheetGraphicViewFromFormat();
        self->updateOrientationButton();
    });
}

QVDocumentSheet *QVDocumentSheet::of(const QVDocumentHost &document)
{
    // Null when the property is unset or holds an object of another class.
    return qobject_cast<QVDocumentSheet *>(document.property(kSheetSideProperty).value<QObject *>());
}

void QVDocumentSheet::installInspectorFacettes()
{
    QVGraphicViewInspector::registerFacette(QVGraphicViewInspectorFacette::kSheetProperties, [] {
        return std::make_unique<QVGraphicViewInspectorSheetProperties>();
    });
    QVGraphicViewInspector::registerFacette(QVGraphicViewInspectorFacette::kList,
                                            [] { return std::make_unique<QVGraphicViewInspectorList>(); });
}

void QVDocumentSheet::installPages()
{
    // The facettes are registered before the pages, so they are known by the time a document
    // builds an inspector.
    installInspectorFacettes();
    QVDesignSide::installPages(QVDesignController::Kind::Sheet,
                               [](QVDocumentHost &document) -> QVDesignSide * {
                                   // Reuses the side the document already has; a second one would
                                   // build its views and connections again.
                                   QVDocumentSheet *side = of(document);
                                   return side ? side : new QVDocumentSheet(document);
                               });
}

std::unique_ptr<QVGraphicViewInspector> QVDocumentSheet::makeInspector()
{
    return designs().makeInspector(*mSheetGraphicView, *mController, inspectorPlace());
}

QVDesignFamily QVDocumentSheet::designFamily()
{
    // The family's action may be called after this side is gone, so it holds a guarded pointer and
    // not a bare `this`.
    QPointer<QVDocumentSheet> self(this);
    return designs().family(mController, [self] {
        if (self)
            self->newSheet();
    });
}

// --- the editor's page controls

void QVDocumentSheet::fillFormatPopUp(QComboBox &popUp)
{
    // The stored formats of a whole page (a sheet is one page; the label
    // sheets are the label editor's); the sheet's selected by its name, else
    // the one of the print settings' paper, else the first: a format no
    // longer stored is not offered again.
    const QSignalBlocker quiet(&popUp);
    // The blocker lasts until the method returns, so clearing, filling and selecting are not
    // signalled as a choice of format.
    popUp.clear();
    const QVSheetPtr &sheet = mDocument.listDocument().list().currentSheet();
    const std::optional<QVariantMap> format = sheet ? sheet->designFormat() : std::nullopt;
    const QString name = format ? format->value(QString(QVFormats::kNameKey)).toString() : QString();
    // Without a sheet the size stays empty, onPaper refuses every format and the choice falls to
    // the first row.
    const QSizeF paper = sheet ? sheet->sheetPrintInfo().paperSize() : QSizeF();
    const auto onPaper = [&paper](const QVariantMap &stored) {
        const QSizeF page(stored.value(QString(QVFormats::kPageSizeHKey)).toDouble(),
                          stored.value(QString(QVFormats::kPageSizeVKey)).toDouble());
        // Within a point, either way round.
        const auto near = [](const QSizeF &a, const QSizeF &b) {
            return std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
        };
        // A stored page of 595 by 842 fits a paper of 842 by 595 through the transposed
        // comparison.
        return !paper.isEmpty() && (near(page, paper) || near(page.transposed(), paper));
    };
    const auto wholePage = [](const QVariantMap &stored) {
        // A stored label count decides alone. Without one the count is across times down: 1 by 1
        // is a whole page, 2 by 1 is not, and with both missing the product is 0 and the format is
        // left out.
        const QVariant count = stored.value(QString(QVFormats::kLabelNumberKey));
        if (count.isValid())
            return count.toInt() == 1;
        return stored.value(QString(QVFormats::kLabelNumberHKey)).toInt() *
                   stored.value(QString(QVFormats::kLabelNumberVKey)).toInt() ==
               1;
    };
    QVFormats &store = QVFormats::sharedManager();
    store.loadFormats();
    // Rows of the pop-up, not places in the store: count() is read before addItem, so it is the
    // row about to be added, and skipped label formats don't shift it.
    int match = -1;
    int samePaper = -1;
    for (const QVariant &item : store.mutableFormats()) {
        const QVariantMap stored = item.toMap();
        if (!wholePage(stored))
            continue;
        QString title = stored.value(QString(QVFormats::kNameKey)).toString();
        // Compared before the placeholder title is put in, so a nameless format can't match by
        // name. With duplicate names the first wins.
        if (match < 0 && !title.isEmpty() && title == name)
            match = popUp.count();
        if (samePaper < 0 && onPaper(stored))
            samePaper = popUp.count();
        if (title.isEmpty())
            title = QVDesignEditorBar::text("Sans titre", "Sans titre");
        popUp.addItem(title, stored);
    }
    // With match 3 and samePaper 1 row 3 is chosen; with match -1 and samePaper 2, row 2; with
    // both -1, max gives row 0. An empty pop-up gets -1, no selection.
    popUp.setCurrentIndex(popUp.count() > 0 ? std::max(match >= 0 ? match : samePaper, 0) : -1);
    popUp.setEnabled(popUp.count() > 0);
}

void QVDocumentSheet::updateOrientationButton()
{
    QToolButton *button = orientationButton();
    if (!button)
        return;
    const QVSheetPtr &sheet = mDocument.listDocument().list().currentSheet();
    showOrientation(sheet && sheet->sheetPrintInfo().orientation() == QVPrintInfo::Landscape);
    // The button only shows the orientation, which comes from the sheet's print settings, so it is
    // disabled at each update.
    button->setEnabled(false);
}

// --- the editor

void QVDocumentSheet::loadEditor()
{
    // The page controls and the page format come before editorLoad, and the list block last:
    // labelBounds, on which a default block is placed, depends on the format set here.
    updateFormatPopUpButton();
    updateOrientationButton();
    adjustSheetGraphicViewFromFormat();
    mSheetGraphicView->clearSelectionWithoutUndo();
    mController->editorLoad();
    // The editor always holds a list block: a sheet without one gets one
    // over the printable area. It is no step of the user's to undo, nor a
    // change to ask about: the viewer draws the same block for a sheet
    // without one, and leaving or saving the editor stores it in the design.
    std::shared_ptr<QVLabelList> block = mSheetGraphicView->listGraphic();
    if (!block) {
        block = QVSheetPage::defaultListBlock(mSheetGraphicView->labelBounds());
        block->setGraphicView(mSheetGraphicView);
        QVUndoManager &undo = mDocument.listDocument().undoManager();
        // Registration must be turned on again on every path out of this stretch, or the user's
        // later edits would not be recorded for undo.
        undo.disableUndoRegistration();
        // Passes on the editor's present dirty state, so that adding the block does not count as
        // an edit.
        mController->insertGraphicAtIndex(block, 0, mController->isEditorDirty());
        undo.enableUndoRegistration();
    }
    block->loadTableView();
}

void QVDocumentSheet::editorDidLoad()
{
    if (QVGraphicViewInspector *shown = inspector())
        shown->update();
}

void QVDocumentSheet::sheetEditorUpdate()
{
    // Nothing to refresh while another page is on display: loadEditor loads the block's table
    // itself.
    if (mDocument.qvDisplayType() != QVDisplayType::SheetEditor)
        return;
    if (const std::shared_ptr<QVLabelList> block = mSheetGraphicView->listGraphic())
        block->loadTableView();
    mSheetGraphicView->update();
}

void QVDocumentSheet::adjustSheetGraphicViewFromFormat()
{
    // Without a current sheet the view gets no format and orientation 0, so a former sheet's page
    // does not linger.
    const QVSheetPtr &sheet = mDocument.listDocument().list().currentSheet();
    const std::optional<QVariantMap> format = sheet ? sheet->designFormat() : std::nullopt;
    const quint32 orientation = sheet ? sheet->designOrientation() : 0;
    mSheetGraphicView->setLabelFormatInLabelOrientation(format, orientation);
    mSheetGraphicView->updateInspector();
    // The viewer is refreshed here too, so callers that change the page need not do it themselves.
    viewerUpdate();
}

void QVDocumentSheet::editorSelectionDidChange()
{
    QVDesignSide::editorSelectionDidChange();
    mSheetGraphicView->updateInspector();
}

void QVDocumentSheet::listDidChange()
{
    viewerUpdate();
    sheetEditorUpdate();
}

// --- the viewer

void QVDocumentSheet::loadViewer()
{
    // Pages count from 1: an index of 0 loads page 1, while 3 stays on page 3.
    mSheetViewerGraphicView->load(std::max<quint32>(1, mSheetViewerGraphicView->pageIndex()));
}

void QVDocumentSheet::printDocument()
{
    QVSheetPrintOperation::print_op_sheetgraphicview(mDocument, &mDocument.mainWindow());
}
