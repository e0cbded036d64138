#include "sheets/QVDocumentSheet.h"

#include "controls/QVFlowLayout.h"
#include "controls/QVSplitView.h"
#include "designs/QVDesignController.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVDesignPages.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVPrintOperation.h"
#include "designs/QVViewerPageControls.h"
#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelList.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVFormats.h"
#include "model/QVList.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVPrintInfo.h"
#include "platform/QVUndoManager.h"
#include "sheets/QVGraphicViewInspectorList.h"
#include "sheets/QVGraphicViewInspectorSheetProperties.h"
#include "sheets/QVSheetEditorGraphicView.h"
#include "sheets/QVSheetPage.h"
#include "sheets/QVSheetPrintOperation.h"
#include "sheets/QVSheetViewerGraphicView.h"
#include "window/QVDocumentHost.h"
#include "window/QVDocumentPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QSizeF>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
const char *kSheetSideProperty = "QVDocumentSheet";
// The inspector's pane under the sheet editor: its least height, the
// height it opens at, and where the height given it last is kept.
constexpr int kSheetEditorPaneHeight = 178;
constexpr int kSheetEditorPaneDefaultHeight = 370;
constexpr const char *kSheetEditorPaneKey = "QVSheetEditor - Inspector Height";
} // namespace

QVDocumentSheet::QVDocumentSheet(QVDocumentHost &document) : QObject(&document), mDocument(document)
{
    document.setProperty(kSheetSideProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    mController = new QVDesignController(document, QVDesignController::Kind::Sheet, this);
    document.setDesignController(5, mController);
    buildEditorPage();
    buildViewerPage();
    QPointer<QVDocumentSheet> self(this);
    document.setSheetPageDidChange([self] {
        if (!self)
            return;
        self->adjustSheetGraphicViewFromFormat();
        self->updateSheetOrientationButton();
    });
    connect(&document.listDocument(), &QVListDocument::changed, this, &QVDocumentSheet::documentDidChange);
    // The sheets browser selects the current design's rows only while it
    // is unchanged.
    connect(mController, &QVDesignController::dirtyDidChange, this,
            [this](bool) { mDocument.designListsDidChange(5, false); });
    mPreferencesObserver = QVNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVLabelGraphicView::kEditorPreferencesDidChangeNotification), nullptr,
        [self](const QVNotification &) {
            if (self)
                self->editorPreferencesDidChange();
        });
}

QVDocumentSheet::~QVDocumentSheet()
{
    if (mInspector)
        mInspector->hide();
}

QVDocumentSheet *QVDocumentSheet::of(const QVDocumentHost &document)
{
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
    installInspectorFacettes();
    const auto sideOf = [](QVDocumentHost &document) {
        QVDocumentSheet *side = of(document);
        return side ? side : new QVDocumentSheet(document);
    };
    QVDocumentHost::setDisplayPageFactory(5, [sideOf](QVDocumentHost &document) {
        QVDocumentSheet *side = sideOf(document);
        QVDocumentPage page;
        page.widget = side->viewerPage();
        page.focusView = &side->sheetViewerGraphicView();
        QPointer<QVDocumentSheet> self(side);
        page.enter = [self] {
            if (self)
                self->sheetViewerLoad();
        };
        page.leave = [](bool) {};
        QVDesignPages::Viewer viewer;
        viewer.view = &side->sheetViewerGraphicView();
        viewer.controls = side->mPageControls;
        viewer.pageIndex = [self] { return self ? qint64(self->sheetViewerGraphicView().pageIndex()) : 0; };
        viewer.pageCount = [self] { return self ? qint64(self->sheetViewerGraphicView().pageNumber()) : 0; };
        viewer.print = [self] {
            if (self)
                self->printDocument();
        };
        viewer.toggleRuler = [self] {
            if (self)
                self->sheetViewerGraphicView().toggleRuler();
        };
        viewer.toggleBorder = [self] {
            if (self)
                self->sheetViewerGraphicView().toggleBorder();
        };
        QVDesignPages::setUpViewerPage(page, viewer);
        return page;
    });
    QVDocumentHost::setDisplayPageFactory(6, [sideOf](QVDocumentHost &document) {
        QVDocumentSheet *side = sideOf(document);
        QVDesignPages::Editor editor;
        editor.owner = side;
        editor.widget = side->editorPage();
        editor.lowerSplit = side->mEditorSplit;
        editor.lowerPaneHeight = kSheetEditorPaneHeight;
        editor.canvas = &side->sheetGraphicView();
        editor.load = [side] { side->sheetEditorLoad(); };
        editor.save = [side] { side->sheetEditorSave(); };
        editor.release = [side] { side->sheetEditorRelease(); };
        QVDocumentPage page = QVDesignPages::editorPage(std::move(editor));
        // The inspector's facettes are taller than the fixed pane (a shape's
        // fill, frame, shadow, opacity and turn): the pane opens tall enough
        // for them and its divider moves.
        page.lowerPaneKey = QString::fromLatin1(kSheetEditorPaneKey);
        page.lowerPaneDefaultHeight = kSheetEditorPaneDefaultHeight;
        return page;
    });
    // Leaving the sheets with a changed design asks to keep it; the sheets
    // browser uses, makes and deletes sheets through the same commands.
    QVDocumentHost::setDesignFamilyFactory(5, [sideOf](QVDocumentHost &document) {
        QVDocumentSheet *side = sideOf(document);
        QPointer<QVDocumentSheet> self(side);
        return side->designs().family(side->mController, [self] {
            if (self)
                self->newSheet();
        });
    });
}

// --- pages

void QVDocumentSheet::buildEditorPage()
{
    using B = QVDesignEditorBar;
    mEditorPage = new QWidget;
    auto *column = new QVBoxLayout(mEditorPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(mEditorPage);
    bar->setObjectName(QStringLiteral("mSheetEditorBar"));
    // Its buttons go on in a second row when the window is too narrow for
    // them, as the label editor's do, rather than running under each other.
    auto *row = new QVFlowLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);

    // The page pop-up and the orientation button, as the label editor's.
    mSheetFormatPopUpButton = new QComboBox(bar);
    mSheetFormatPopUpButton->setObjectName(QStringLiteral("mSheetFormatPopUpButton"));
    mSheetFormatPopUpButton->setToolTip(B::text("Sheet_Editor_Format_Tip", "Format de la fiche"));
    mSheetFormatPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mSheetFormatPopUpButton->setFocusPolicy(Qt::NoFocus);
    mSheetOrientationButton = B::toolButton(
        bar, B::text("Label_Editor_Orientation", "Orientation"),
        B::text("Sheet_Editor_Orientation_Tip", "L’orientation de la fiche vient de son format d’impression"),
        QStringLiteral("object-rotate-right"));
    mSheetOrientationButton->setObjectName(QStringLiteral("mSheetOrientationButton"));
    mSheetOrientationButton->setCheckable(true);
    row->addWidget(mSheetFormatPopUpButton);
    row->addWidget(mSheetOrientationButton);
    row->addSpacing(8);

    mSheetGraphicView = new QVSheetEditorGraphicView;
    mSheetGraphicView->setDocument(&mDocument, &mDocument);
    mSheetGraphicView->setController(mController);
    mBar = new QVDesignEditorBar(mDocument, *mController, *mSheetGraphicView, B::Tokens::Functions, bar);
    mBar->addButtons(row);
    column->addWidget(bar);

    mSheetGraphicScrollView = new QVSheetEditorGraphicScrollView(mSheetGraphicView);
    mEditorSplit = new QVSplitView(Qt::Vertical, mEditorPage);
    mEditorSplit->addWidget(mSheetGraphicScrollView);
    mSheetEditorSubView1 = new QWidget(mEditorSplit);
    mSheetEditorSubView1->setObjectName(QStringLiteral("mSheetEditorSubView1"));
    // The inspector's panel leaves its place before the place goes.
    connect(mSheetEditorSubView1, &QObject::destroyed, this, [this] {
        if (mInspector)
            mInspector->hide();
    });
    auto *inspectorPlace = new QVBoxLayout(mSheetEditorSubView1);
    inspectorPlace->setContentsMargins(0, 0, 0, 0);
    mEditorSplit->addWidget(mSheetEditorSubView1);
    column->addWidget(mEditorSplit, 1);

    connect(mSheetGraphicScrollView, &QVLabelGraphicScrollView::scaleChosen, mSheetGraphicView,
            &QVLabelGraphicView::setScale);
    connect(mSheetGraphicScrollView, &QVLabelGraphicScrollView::didScroll, mSheetGraphicView, [this] {
        if (QVLabelGraphic *editing = mSheetGraphicView->editingGraphic())
            editing->setBounds(editing->bounds());
    });
    connect(mController, &QVDesignController::graphicsDidChange, mSheetGraphicView,
            qOverload<>(&QWidget::update));
    connect(mController, &QVDesignController::selectionDidChange, this,
            &QVDocumentSheet::sheetGrapicViewSelectionDidChange);
    connect(mSheetFormatPopUpButton, &QComboBox::activated, this, [this](int index) {
        if (mFormatUpdating)
            return;
        const QVariant format = mSheetFormatPopUpButton->itemData(index);
        if (format.isValid())
            mController->changeFormat(format.toMap(), true);
    });
    connect(mController, &QVDesignController::pageDidChange, this, [this] {
        updateSheetFormatPopUpButton();
        updateSheetOrientationButton();
    });
}

void QVDocumentSheet::updateSheetFormatPopUpButton()
{
    if (!mSheetFormatPopUpButton)
        return;
    // The stored formats of a whole page (a sheet is one page; the label
    // sheets are the label editor's); the sheet's selected by its name, else
    // the one of the print settings' paper, else the first: a format no
    // longer stored is not offered again.
    mFormatUpdating = true;
    QComboBox &popUp = *mSheetFormatPopUpButton;
    const QSignalBlocker quiet(&popUp);
    popUp.clear();
    const QVSheetPtr &sheet = mDocument.listDocument().list().currentSheet();
    const std::optional<QVariantMap> format = sheet ? sheet->designFormat() : std::nullopt;
    const QString name = format ? format->value(QString(QVFormats::kNameKey)).toString() : QString();
    const QSizeF paper = sheet ? sheet->sheetPrintInfo().paperSize() : QSizeF();
    const auto onPaper = [&paper](const QVariantMap &stored) {
        const QSizeF page(stored.value(QString(QVFormats::kPageSizeHKey)).toDouble(),
                          stored.value(QString(QVFormats::kPageSizeVKey)).toDouble());
        // Within a point, either way round.
        const auto near = [](const QSizeF &a, const QSizeF &b) {
            return std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
        };
        return !paper.isEmpty() && (near(page, paper) || near(page.transposed(), paper));
    };
    const auto wholePage = [](const QVariantMap &stored) {
        const QVariant count = stored.value(QString(QVFormats::kLabelNumberKey));
        if (count.isValid())
            return count.toInt() == 1;
        return stored.value(QString(QVFormats::kLabelNumberHKey)).toInt() *
                   stored.value(QString(QVFormats::kLabelNumberVKey)).toInt() ==
               1;
    };
    QVFormats &store = QVFormats::sharedManager();
    store.loadFormats();
    int match = -1;
    int samePaper = -1;
    for (const QVariant &item : store.mutableFormats()) {
        const QVariantMap stored = item.toMap();
        if (!wholePage(stored))
            continue;
        QString title = stored.value(QString(QVFormats::kNameKey)).toString();
        if (match < 0 && !title.isEmpty() && title == name)
            match = popUp.count();
        if (samePaper < 0 && onPaper(stored))
            samePaper = popUp.count();
        if (title.isEmpty())
            title = QVDesignEditorBar::text("Sans titre", "Sans titre");
        popUp.addItem(title, stored);
    }
    popUp.setCurrentIndex(popUp.count() > 0 ? std::max(match >= 0 ? match : samePaper, 0) : -1);
    popUp.setEnabled(popUp.count() > 0);
    mFormatUpdating = false;
}

void QVDocumentSheet::updateSheetOrientationButton()
{
    if (!mSheetOrientationButton)
        return;
    const QVSheetPtr &sheet = mDocument.listDocument().list().currentSheet();
    mSheetOrientationButton->setChecked(sheet &&
                                        sheet->sheetPrintInfo().orientation() == QVPrintInfo::Landscape);
    mSheetOrientationButton->setEnabled(false);
}

void QVDocumentSheet::buildViewerPage()
{
    using B = QVDesignEditorBar;
    mViewerPage = new QWidget;
    auto *column = new QVBoxLayout(mViewerPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(mViewerPage);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);

    QPointer<QVDocumentSheet> self(this);
    QVViewerPageControls::Viewer viewer;
    viewer.pageIndex = [self] { return self ? qint64(self->mSheetViewerGraphicView->pageIndex()) : 0; };
    viewer.pageCount = [self] { return self ? qint64(self->mSheetViewerGraphicView->pageNumber()) : 0; };
    viewer.showPage = [self](qint64 page) {
        if (!self)
            return;
        self->mSheetViewerGraphicView->setPageIndex(quint32(page));
        self->mSheetViewerGraphicView->loadPage();
    };
    viewer.reload = [self] {
        if (self)
            self->mSheetViewerGraphicView->loadPage();
    };
    viewer.print = [self] {
        if (self)
            self->printDocument();
    };
    mPageControls =
        new QVViewerPageControls(bar, viewer, B::text("Sheet_Viewer_Print_Tip", "Imprimer les fiches"));
    mPageControls->addPageControls(row);
    row->addWidget(mPageControls->printButton());
    column->addWidget(bar);

    mSheetViewerGraphicView = new QVSheetViewerGraphicView;
    mSheetViewerGraphicView->setDocument(&mDocument, &mDocument);
    mSheetViewerGraphicScrollView = new QVSheetViewerGraphicScrollView(mSheetViewerGraphicView);
    column->addWidget(mSheetViewerGraphicScrollView, 1);
    connect(mSheetViewerGraphicScrollView, &QVLabelGraphicScrollView::scaleChosen, mSheetViewerGraphicView,
            &QVLabelGraphicView::setScale);
    connect(mSheetViewerGraphicView, &QVSheetViewerGraphicView::pageItemsDidChange, mPageControls,
            &QVViewerPageControls::updatePageItems);
}

// --- the editor

void QVDocumentSheet::sheetEditorInit()
{
    if (mSheetEditorInited)
        return;
    mSheetEditorInited = true;
    mSheetGraphicView->applyUserDefaults();
    mInspector = designs().makeInspector(*mSheetGraphicView, *mController, mSheetEditorSubView1);
}

void QVDocumentSheet::sheetEditorLoad()
{
    sheetEditorInit();
    mEditorDesign = mDocument.listDocument().list().currentSheet();
    updateSheetFormatPopUpButton();
    updateSheetOrientationButton();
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
        undo.disableUndoRegistration();
        mController->insertGraphicAtIndex(block, 0, mController->isEditorDirty());
        undo.enableUndoRegistration();
    }
    block->loadTableView();
    sheetGrapicViewSelectionDidChange();
    mSheetGraphicView->cursorTimerStart();
    mSheetEditorLoaded = true;
    if (mInspector)
        mInspector->update();
}

void QVDocumentSheet::sheetEditorSave()
{
    if (mSheetEditorLoaded)
        mController->editorSave();
}

void QVDocumentSheet::sheetEditorRecord()
{
    if (mSheetEditorLoaded)
        mController->editorRecord();
    if (mInspector)
        mInspector->update();
}

void QVDocumentSheet::sheetEditorRelease()
{
    mController->editorRelease();
    mSheetGraphicView->cursorTimerStop();
    mSheetEditorLoaded = false;
    mEditorDesign.reset();
}

void QVDocumentSheet::sheetEditorUpdate()
{
    if (mDocument.qvDisplayType() != QVDisplayType::SheetEditor)
        return;
    if (const std::shared_ptr<QVLabelList> block = mSheetGraphicView->listGraphic())
        block->loadTableView();
    mSheetGraphicView->update();
}

void QVDocumentSheet::adjustSheetGraphicViewFromFormat()
{
    const QVSheetPtr &sheet = mDocument.listDocument().list().currentSheet();
    const std::optional<QVariantMap> format = sheet ? sheet->designFormat() : std::nullopt;
    const quint32 orientation = sheet ? sheet->designOrientation() : 0;
    mSheetGraphicView->setLabelFormatInLabelOrientation(format, orientation);
    mSheetGraphicView->updateInspector();
    sheetViewerUpdate();
}

void QVDocumentSheet::sheetGrapicViewSelectionDidChange()
{
    mBar->selectionDidChange();
    mSheetGraphicView->updateInspector();
}

// --- the viewer

void QVDocumentSheet::sheetViewerLoad()
{
    if (!mSheetViewerInited) {
        mSheetViewerInited = true;
        mSheetViewerGraphicView->applyViewerDefaults();
    }
    mSheetViewerGraphicView->load(std::max<quint32>(1, mSheetViewerGraphicView->pageIndex()));
}

void QVDocumentSheet::sheetViewerUpdate()
{
    if (mDocument.qvDisplayType() == QVDisplayType::SheetViewer)
        sheetViewerLoad();
}

void QVDocumentSheet::printDocument()
{
    QVSheetPrintOperation::print_op_sheetgraphicview(mDocument, &mDocument.mainWindow());
}

void QVDocumentSheet::documentDidChange(const QVDocumentChange &change)
{
    switch (change.kind) {
    case QVDocumentChange::List:
    case QVDocumentChange::Task:
        currentSheetMayHaveChanged();
        sheetViewerUpdate();
        sheetEditorUpdate();
        break;
    case QVDocumentChange::Cells:
    case QVDocumentChange::Rows:
    case QVDocumentChange::Columns:
    case QVDocumentChange::SortSearch:
    case QVDocumentChange::Style:
    case QVDocumentChange::Presentation:
        sheetViewerUpdate();
        sheetEditorUpdate();
        break;
    default:
        break;
    }
}

void QVDocumentSheet::currentSheetMayHaveChanged()
{
    // A task (used, applied, undone) brought another sheet: the editor
    // leaves its work in the sheet it was editing, which the task's undo
    // gives back, and shows the new one.
    const QVSheetPtr current = mDocument.listDocument().list().currentSheet();
    if (!mSheetEditorLoaded || mEditorDesign == current)
        return;
    if (mEditorDesign)
        mController->editorSaveInto(*mEditorDesign);
    sheetEditorLoad();
}

void QVDocumentSheet::editorPreferencesDidChange()
{
    if (mSheetEditorInited) {
        mSheetGraphicView->applyUserDefaults();
        mSheetGraphicView->updateInspector();
    }
    if (mSheetViewerInited)
        mSheetViewerGraphicView->applyViewerDefaults();
}
