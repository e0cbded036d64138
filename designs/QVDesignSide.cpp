#include "designs/QVDesignSide.h"

#include "appearance/QVAmbianceManager.h"
#include "controls/QVFlowLayout.h"
#include "controls/QVSplitView.h"
#include "designs/QVDesignPages.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVLabelGraphicView.h"
#include "designs/QVViewerPageControls.h"
#include "document/QVListDocument.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "model/QVSheet.h"
#include "platform/QVNotificationCenter.h"
#include "window/QVDocumentHost.h"
#include "window/QVDocumentPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString sideText(const QVDesignSide::Text &text)
{
    return QVDesignEditorBar::text(text.key, text.french);
}
} // namespace

QVDesignSide::QVDesignSide(QVDocumentHost &document, const Setup &setup)
    : QObject(&document), mDocument(document), mSetup(setup)
{
    document.setProperty(setup.property, QVariant::fromValue(static_cast<QObject *>(this)));
    mController = new QVDesignController(document, setup.kind, this);
    document.setDesignController(viewerType(), mController);
}

QVDesignSide::~QVDesignSide()
{
    if (mInspector)
        mInspector->hide();
}

QComboBox *QVDesignSide::formatPopUpButton() const
{
    return mFormatPopUpButton;
}

QToolButton *QVDesignSide::orientationButton() const
{
    return mOrientationButton;
}

quint32 QVDesignSide::viewerType() const
{
    return QVDesignController::familyOfKind(mSetup.kind);
}

quint32 QVDesignSide::editorType() const
{
    return QVDesignController::editorTypeOfKind(mSetup.kind);
}

std::shared_ptr<QVDesign> QVDesignSide::listDesign() const
{
    const QVList &list = mDocument.listDocument().list();
    if (mSetup.kind == QVDesignController::Kind::Label)
        return list.currentLabel();
    return list.currentSheet();
}

void QVDesignSide::installPages(QVDesignController::Kind kind,
                                std::function<QVDesignSide *(QVDocumentHost &document)> sideOf)
{
    const quint32 family = QVDesignController::familyOfKind(kind);
    QVDocumentHost::setDisplayPageFactory(family, [sideOf](QVDocumentHost &document) {
        QVDesignSide *side = sideOf(document);
        QVDocumentPage page;
        page.widget = side->viewerPage();
        page.focusView = side->mViewer.view;
        QPointer<QVDesignSide> self(side);
        page.enter = [self] {
            if (self)
                self->viewerLoad();
        };
        page.leave = [](bool) {};
        QVDesignPages::Viewer viewer;
        viewer.view = side->mViewer.view;
        viewer.controls = side->mPageControls;
        viewer.pageIndex = [self] { return self ? self->mViewer.pageIndex() : 0; };
        viewer.pageCount = [self] { return self ? self->mViewer.pageCount() : 0; };
        viewer.print = [self] {
            if (self)
                self->mViewer.print();
        };
        viewer.toggleRuler = [self] {
            if (self)
                self->mViewer.toggleRuler();
        };
        viewer.toggleBorder = [self] {
            if (self)
                self->mViewer.toggleBorder();
        };
        QVDesignPages::setUpViewerPage(page, viewer);
        return page;
    });
    QVDocumentHost::setDisplayPageFactory(
        QVDesignController::editorTypeOfKind(kind), [sideOf](QVDocumentHost &document) {
            QVDesignSide *side = sideOf(document);
            QVDesignPages::Editor editor;
            editor.owner = side;
            editor.widget = side->editorPage();
            editor.lowerSplit = side->mEditorSplit;
            editor.lowerPaneHeight = side->mSetup.paneHeight;
            editor.canvas = side->mCanvas;
            editor.load = [side] { side->editorLoad(); };
            editor.save = [side] { side->editorSave(); };
            editor.release = [side] { side->editorRelease(); };
            QVDocumentPage page = QVDesignPages::editorPage(std::move(editor));
            if (side->mSetup.paneKey) {
                page.lowerPaneKey = QString::fromLatin1(side->mSetup.paneKey);
                page.lowerPaneDefaultHeight = side->mSetup.paneDefaultHeight;
            }
            return page;
        });
    // Leaving the pages with a changed design asks to keep it; the designs
    // browser uses, makes and deletes designs through the same commands.
    QVDocumentHost::setDesignFamilyFactory(
        family, [sideOf](QVDocumentHost &document) { return sideOf(document)->designFamily(); });
}

// --- pages

void QVDesignSide::buildPages(QVLabelGraphicView &canvas, QVLabelGraphicScrollView &canvasScrollView,
                              Viewer viewer)
{
    mViewer = std::move(viewer);
    buildEditorPage(canvas, canvasScrollView);
    buildViewerPage();
    connect(&mDocument.listDocument(), &QVListDocument::changed, this, &QVDesignSide::documentDidChange);
    // The designs browser selects the current design's rows only while it
    // is unchanged.
    connect(mController, &QVDesignController::dirtyDidChange, this,
            [this](bool) { mDocument.designListsDidChange(viewerType(), false); });
    QPointer<QVDesignSide> self(this);
    mPreferencesObserver = QVNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVLabelGraphicView::kEditorPreferencesDidChangeNotification), nullptr,
        [self](const QVNotification &) {
            if (self)
                self->editorPreferencesDidChange();
        });
}

void QVDesignSide::buildEditorPage(QVLabelGraphicView &canvas, QVLabelGraphicScrollView &scrollView)
{
    using B = QVDesignEditorBar;
    mEditorPage = new QWidget;
    auto *column = new QVBoxLayout(mEditorPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(mEditorPage);
    if (mSetup.editorBarName)
        bar->setObjectName(QString::fromLatin1(mSetup.editorBarName));
    // The buttons go on in a second row in a narrow window rather than
    // overlapping.
    auto *row = new QVFlowLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);
    addEditorControls(bar, row);

    mFormatPopUpButton = new QComboBox(bar);
    if (mSetup.formatPopUpName)
        mFormatPopUpButton->setObjectName(QString::fromLatin1(mSetup.formatPopUpName));
    mFormatPopUpButton->setToolTip(sideText(mSetup.formatTip));
    // As wide as the longest page's name: the bar goes on in a second row
    // rather than cutting it.
    mFormatPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mFormatPopUpButton->setFocusPolicy(Qt::NoFocus);
    // The orientation button shows the page upright or on its side; its
    // word is for those who cannot see the picture.
    mOrientationButton =
        B::toolButton(bar, B::text("Label_Editor_Orientation", "Orientation"), sideText(mSetup.orientationTip));
    if (mSetup.orientationButtonName)
        mOrientationButton->setObjectName(QString::fromLatin1(mSetup.orientationButtonName));
    mOrientationButton->setAccessibleName(mOrientationButton->text());
    mOrientationButton->setCheckable(true);
    showOrientation(false);
    row->addWidget(mFormatPopUpButton);
    row->addWidget(mOrientationButton);
    row->addSpacing(8);

    mCanvas = &canvas;
    canvas.setDocument(&mDocument, &mDocument);
    canvas.setController(mController);
    mBar = new QVDesignEditorBar(mDocument, *mController, canvas, mSetup.tokens, bar);
    mBar->addButtons(row);
    column->addWidget(bar);

    mEditorSplit = new QVSplitView(Qt::Vertical, mEditorPage);
    mEditorSplit->addWidget(&scrollView);
    mInspectorPlace = new QWidget(mEditorSplit);
    if (mSetup.inspectorPlaceName)
        mInspectorPlace->setObjectName(QString::fromLatin1(mSetup.inspectorPlaceName));
    // The inspector's panel leaves its place before the place goes.
    connect(mInspectorPlace, &QObject::destroyed, this, [this] {
        if (mInspector)
            mInspector->hide();
    });
    (new QVBoxLayout(mInspectorPlace))->setContentsMargins(0, 0, 0, 0);
    mEditorSplit->addWidget(mInspectorPlace);
    column->addWidget(mEditorSplit, 1);

    connect(&scrollView, &QVLabelGraphicScrollView::scaleChosen, &canvas, &QVLabelGraphicView::setScale);
    connect(&scrollView, &QVLabelGraphicScrollView::didScroll, &canvas, [this] {
        if (QVLabelGraphic *editing = mCanvas->editingGraphic())
            editing->setBounds(editing->bounds());
    });
    connect(mFormatPopUpButton, &QComboBox::activated, this, [this](int index) {
        if (mFormatUpdating)
            return;
        const QVariant format = mFormatPopUpButton->itemData(index);
        if (format.isValid())
            mController->changeFormat(format.toMap(), true);
    });
    connect(mController, &QVDesignController::graphicsDidChange, &canvas, qOverload<>(&QWidget::update));
    connect(mController, &QVDesignController::pageDidChange, this, &QVDesignSide::designPageDidChange);
}

void QVDesignSide::buildViewerPage()
{
    mViewerPage = new QWidget;
    auto *column = new QVBoxLayout(mViewerPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(mViewerPage);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    QPointer<QVDesignSide> self(this);
    QVViewerPageControls::Viewer viewer;
    viewer.pageIndex = [self] { return self ? self->mViewer.pageIndex() : 0; };
    viewer.pageCount = [self] { return self ? self->mViewer.pageCount() : 0; };
    viewer.showPage = [self](qint64 page) {
        if (self)
            self->mViewer.showPage(page);
    };
    viewer.reload = [self] {
        if (self)
            self->mViewer.reloadPage();
    };
    viewer.print = [self] {
        if (self)
            self->mViewer.print();
    };
    mPageControls = new QVViewerPageControls(bar, viewer, sideText(mSetup.printTip));
    mPageControls->addPageControls(row);
    addViewerControls(bar, row);
    row->addWidget(mPageControls->printButton());
    column->addWidget(bar);
    addViewerNotices(mViewerPage, column);

    mViewer.view->setDocument(&mDocument, &mDocument);
    column->addWidget(mViewer.scrollView, 1);
}

void QVDesignSide::addEditorControls(QWidget *, QLayout *) {}

void QVDesignSide::addViewerControls(QWidget *, QHBoxLayout *) {}

void QVDesignSide::addViewerNotices(QWidget *, QVBoxLayout *) {}

void QVDesignSide::viewerPageItemsDidChange(qint64 pageCount, qint64 pageIndex)
{
    if (mPageControls)
        mPageControls->updatePageItems(pageCount, pageIndex);
}

// --- the editor

void QVDesignSide::editorInit()
{
    if (mEditorInited)
        return;
    mEditorInited = true;
    mCanvas->applyUserDefaults();
    // The inspector under the editor: the design's page, the graphics.
    mInspector = makeInspector();
}

void QVDesignSide::editorLoad()
{
    editorInit();
    mEditorDesign = listDesign();
    loadEditor();
    editorSelectionDidChange();
    mCanvas->cursorTimerStart();
    mEditorLoaded = true;
    editorDidLoad();
}

void QVDesignSide::editorDidLoad() {}

void QVDesignSide::editorSave()
{
    if (mEditorLoaded)
        mController->editorSave();
}

void QVDesignSide::editorRecord()
{
    if (mEditorLoaded)
        mController->editorRecord();
    if (mInspector)
        mInspector->update();
}

void QVDesignSide::editorRelease()
{
    mController->editorRelease();
    mCanvas->cursorTimerStop();
    mEditorLoaded = false;
    mEditorDesign.reset();
}

void QVDesignSide::endCanvasEditing(bool stop)
{
    if (stop)
        mCanvas->cursorTimerStop();
    mCanvas->endEditing();
    mCanvas->clearSelectionWithoutUndo();
}

void QVDesignSide::updateInspector()
{
    if (mInspector)
        mInspector->update();
}

void QVDesignSide::editorSelectionDidChange()
{
    mBar->selectionDidChange();
}

void QVDesignSide::updateFormatPopUpButton()
{
    if (!mFormatPopUpButton)
        return;
    mFormatUpdating = true;
    fillFormatPopUp(*mFormatPopUpButton);
    mFormatUpdating = false;
}

void QVDesignSide::showOrientation(bool landscape)
{
    if (!mOrientationButton)
        return;
    const QIcon image = QVAmbianceManager::sharedManager().iconWithName(
        landscape ? QStringLiteral("QVLabelLandscape.tiff") : QStringLiteral("QVLabelPortrait.tiff"));
    mOrientationButton->setIcon(image);
    mOrientationButton->setToolButtonStyle(image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    mOrientationButton->setChecked(landscape);
}

void QVDesignSide::designPageDidChange()
{
    updateFormatPopUpButton();
    updateOrientationButton();
}

// --- the viewer

void QVDesignSide::viewerLoad()
{
    if (!mViewerInited) {
        mViewerInited = true;
        mViewer.applyDefaults();
    }
    loadViewer();
}

void QVDesignSide::viewerUpdate()
{
    if (mDocument.qvDisplayType() == viewerType())
        viewerLoad();
}

// --- the document's changes

void QVDesignSide::documentDidChange(const QVDocumentChange &change)
{
    switch (change.kind) {
    case QVDocumentChange::List:
    case QVDocumentChange::Task:
        editorFollowsCurrentDesign();
        currentDesignMayHaveChanged();
        listDidChange();
        break;
    case QVDocumentChange::Cells:
    case QVDocumentChange::Rows:
    case QVDocumentChange::Columns:
    case QVDocumentChange::SortSearch:
        listDidChange();
        break;
    case QVDocumentChange::Style:
    case QVDocumentChange::Presentation:
        if (mSetup.drawsListStyle)
            listDidChange();
        break;
    default:
        break;
    }
}

void QVDesignSide::listDidChange()
{
    viewerUpdate();
}

void QVDesignSide::currentDesignMayHaveChanged() {}

void QVDesignSide::editorFollowsCurrentDesign()
{
    // A task (used, applied, undone) brought another design: the editor
    // leaves its work in the design it was editing, which the task's undo
    // gives back, and shows the new one.
    const std::shared_ptr<QVDesign> current = listDesign();
    if (!mEditorLoaded || mEditorDesign == current)
        return;
    if (mEditorDesign)
        mController->editorSaveInto(*mEditorDesign);
    if (mDocument.qvDisplayType() == editorType())
        editorLoad();
    else
        mEditorDesign = current;
}

void QVDesignSide::editorPreferencesDidChange()
{
    if (mEditorInited) {
        mCanvas->applyUserDefaults();
        mCanvas->updateInspector();
    }
    if (mViewerInited)
        mViewer.applyDefaults();
}
