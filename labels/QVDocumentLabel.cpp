#include "labels/QVDocumentLabel.h"

#include "controls/QVSplitView.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextView.h"
#include "graphics/QVLabelTriangle.h"
#include "graphics/QVLabelTriangleRight.h"
#include "labels/QVDesignController.h"
#include "labels/QVGetPoseNumber.h"
#include "labels/QVLabelGraphicScrollView.h"
#include "labels/QVLabelGraphicView.h"
#include "labels/QVLabelViewerGraphicView.h"
#include "labels/QVPrintOperation.h"
#include "model/QVColumn.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocument.h"
#include "window/QVDocumentPage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString labelText(const char *key, const char *french)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key),
                                                                  QString::fromUtf8(french));
}

QToolButton *labelToolButton(QWidget *parent, const QString &text, const QString &tip,
                             const QString &icon = {})
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    if (!icon.isEmpty())
        button->setIcon(QIcon::fromTheme(icon));
    button->setToolButtonStyle(icon.isEmpty() || QIcon::fromTheme(icon).isNull() ? Qt::ToolButtonTextOnly
                                                                                 : Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

const char *kLabelSideProperty = "QVDocumentLabel";
} // namespace

QVDocumentLabel::QVDocumentLabel(QVDocument &document) : QObject(&document), mDocument(document)
{
    document.setProperty(kLabelSideProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    mController = new QVDesignController(document, QVDesignController::Kind::Label, this);
    document.setDesignController(3, mController);
    buildEditorPage();
    buildViewerPage();
    // The document's Print command prints the label viewer's pages in type 3.
    QPointer<QVDocumentLabel> printing(this);
    document.registerPrinter(3, [printing](std::function<void(bool)> done) {
        if (printing)
            printing->printDocument(std::move(done));
        else if (done)
            done(false);
    });
    connect(&document.listDocument(), &QVListDocument::changed, this, &QVDocumentLabel::documentDidChange);
    // The labels browser selects the current design's rows only while it
    // is unchanged.
    connect(mController, &QVDesignController::dirtyDidChange, this,
            [this](bool) { mDocument.designListsDidChange(3, false); });
    QPointer<QVDocumentLabel> self(this);
    mPreferencesObserver = QVNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVLabelGraphicView::kEditorPreferencesDidChangeNotification), nullptr,
        [self](const QVNotification &) {
            if (self)
                self->editorPreferencesDidChange();
        });
}

QVDocumentLabel::~QVDocumentLabel() = default;

QVDocumentLabel *QVDocumentLabel::of(const QVDocument &document)
{
    return qobject_cast<QVDocumentLabel *>(document.property(kLabelSideProperty).value<QObject *>());
}

void QVDocumentLabel::installPages()
{
    QVDocument::setDisplayPageFactory(3, [](QVDocument &document) {
        QVDocumentLabel *side = of(document);
        if (!side)
            side = new QVDocumentLabel(document);
        QVDocumentPage page;
        page.widget = side->viewerPage();
        page.focusView = &side->labelViewerGraphicView();
        QPointer<QVDocumentLabel> self(side);
        page.enter = [self] {
            if (self)
                self->labelViewerLoad();
        };
        page.leave = [](bool) {};
        page.fillMenuState = [self](QVMenuState &state) {
            if (!self)
                return;
            const QVLabelViewerGraphicView &viewer = self->labelViewerGraphicView();
            state.viewerPage = qint32(std::min<qint64>(viewer.pageIndex(), INT_MAX));
            state.viewerPageCount = qint32(std::min<qint64>(viewer.pageNumber(), INT_MAX));
            state.rulersVisible = viewer.rulersVisible();
            state.borderDrawn = viewer.borderDraw();
        };
        page.perform = [self](QVMenuCommand command) {
            if (!self)
                return false;
            QVLabelViewerGraphicView &viewer = self->labelViewerGraphicView();
            switch (command) {
            case QVMenuCommand::MoveToNextPage:
                self->labelViewerGoToPage(viewer.pageIndex() + 1);
                return true;
            case QVMenuCommand::MoveToPreviousPage:
                self->labelViewerGoToPage(viewer.pageIndex() - 1);
                return true;
            case QVMenuCommand::MoveToBeginningOfDocument:
                self->labelViewerGoToPage(1);
                return true;
            case QVMenuCommand::MoveToEndOfDocument:
                self->labelViewerGoToPage(viewer.pageNumber());
                return true;
            case QVMenuCommand::PrintDocument:
                self->printDocument();
                return true;
            case QVMenuCommand::ToggleRuler:
                viewer.toggleRuler();
                return true;
            case QVMenuCommand::ToggleBorder:
                viewer.toggleBorder();
                return true;
            default:
                return false;
            }
        };
        return page;
    });
    QVDocument::setDisplayPageFactory(4, [](QVDocument &document) {
        QVDocumentLabel *side = of(document);
        if (!side)
            side = new QVDocumentLabel(document);
        QVDocumentPage page;
        page.widget = side->editorPage();
        page.lowerSplit = side->mEditorSplit;
        page.lowerPaneHeight = 180;
        page.focusView = &side->labelGraphicView();
        QPointer<QVDocumentLabel> self(side);
        page.enter = [self] {
            if (self)
                self->labelEditorLoad();
        };
        page.leave = [self](bool save) {
            if (!self)
                return;
            self->labelGraphicView().cursorTimerStop();
            if (save)
                self->labelEditorSave();
            self->labelEditorRelease();
        };
        page.fillMenuState = [self](QVMenuState &state) {
            if (!self)
                return;
            const QVLabelGraphicView &canvas = self->labelGraphicView();
            state.graphicCanCut = canvas.canCut();
            state.graphicCanDelete = canvas.canDelete();
            state.graphicCanCopy = !canvas.selectedGraphics().isEmpty();
            state.graphicCanPaste = canvas.canPaste();
            state.graphicHasGraphics = !canvas.graphics().isEmpty();
            state.rulersVisible = canvas.rulersVisible();
            state.gridShown = canvas.gridShow();
            state.borderDrawn = canvas.borderDraw();
        };
        page.perform = [self](QVMenuCommand command) {
            if (!self)
                return false;
            QVLabelGraphicView &canvas = self->labelGraphicView();
            // Text being edited in place takes the clipboard's commands.
            if (canvas.editingGraphic() && canvas.editorView() && canvas.editorView()->hasFocus() &&
                (command == QVMenuCommand::Cut || command == QVMenuCommand::Copy ||
                 command == QVMenuCommand::Paste || command == QVMenuCommand::SelectAll))
                return false;
            switch (command) {
            case QVMenuCommand::Cut:
                canvas.cut();
                return true;
            case QVMenuCommand::Copy:
                canvas.copy();
                return true;
            case QVMenuCommand::Paste:
                canvas.paste();
                return true;
            case QVMenuCommand::Delete:
            case QVMenuCommand::Clear:
                canvas.deleteSelection();
                return true;
            case QVMenuCommand::SelectAll:
                canvas.selectAll();
                return true;
            case QVMenuCommand::DeselectAll:
                canvas.clearSelection();
                return true;
            case QVMenuCommand::ToggleRuler:
                canvas.toggleRuler();
                return true;
            case QVMenuCommand::ToggleGrid:
                canvas.toggleGrid();
                return true;
            case QVMenuCommand::ToggleBorder:
                canvas.toggleBorder();
                return true;
            default:
                return false;
            }
        };
        return page;
    });
    // Leaving the labels with a changed design asks to keep it.
    QVDocument::setDesignFamilyFactory(3, [](QVDocument &document) {
        QVDocumentLabel *side = of(document);
        if (!side)
            side = new QVDocumentLabel(document);
        QPointer<QVDocumentLabel> self(side);
        QVDesignController::FamilyCommands commands;
        commands.save = [self](const QString &name, quint32 flags) {
            if (self)
                self->commitSaveLabel(name, flags);
        };
        commands.askName = [self] {
            if (self)
                self->saveLabel();
        };
        commands.revert = [self] {
            if (self)
                self->revertLabel();
        };
        QVDesignFamily family = QVDesignController::designFamily(side->mController, std::move(commands));
        family.use = [self](const std::shared_ptr<QVDesign> &design) {
            if (self)
                self->useLabel(std::dynamic_pointer_cast<QVLabel>(design));
        };
        family.newDesign = [self] {
            if (self)
                self->newLabel();
        };
        family.deleteDesign = [self](const std::shared_ptr<QVDesign> &design) {
            if (self)
                self->deleteLabel(std::dynamic_pointer_cast<QVLabel>(design));
        };
        return family;
    });
}

// --- the editor's page

void QVDocumentLabel::buildEditorPage()
{
    mEditorPage = new QWidget;
    auto *column = new QVBoxLayout(mEditorPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget(mEditorPage);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    mLabelFormatPopUpButton = new QComboBox(bar);
    mLabelFormatPopUpButton->setToolTip(labelText("Label_Editor_Format_Tip", "Format des étiquettes"));
    mLabelFormatPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mLabelFormatPopUpButton->setFocusPolicy(Qt::NoFocus);
    mLabelOrientationButton =
        labelToolButton(bar, labelText("Label_Editor_Orientation", "Orientation"),
                        labelText("Label_Editor_Orientation_Tip", "Tourner l'étiquette"),
                        QStringLiteral("object-rotate-right"));
    mLabelOrientationButton->setCheckable(true);

    mGraphicButton = labelToolButton(bar, labelText("Label_Editor_New_Graphic", "Nouvel objet"),
                                     labelText("Label_Editor_New_Graphic_Tip", "Ajouter un objet"),
                                     QStringLiteral("list-add"));
    mGraphicButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mGraphicButton->setPopupMode(QToolButton::InstantPopup);
    auto *graphicMenu = new QMenu(mGraphicButton);
    const std::pair<const char *, const char *> kinds[] = {
        {"text", "Texte"},    {"rect", "Rectangle"}, {"recr", "Rectangle arrondi"},
        {"circ", "Ovale"},    {"tria", "Triangle"},  {"trir", "Triangle rectangle"},
        {"poly", "Polygone"}, {"line", "Ligne"},     {"imag", "Image…"}};
    for (const auto &[tag, french] : kinds) {
        QAction *action = graphicMenu->addAction(labelText(
            QStringLiteral("Label_Editor_Graphic_%1").arg(QString::fromLatin1(tag)).toUtf8().constData(),
            french));
        action->setData(QString::fromLatin1(tag));
        connect(action, &QAction::triggered, this,
                [this, tag = QString::fromLatin1(tag)] { labelCreateGraphic(tag); });
    }
    mGraphicButton->setMenu(graphicMenu);

    mTokenButton = labelToolButton(bar, labelText("Label_Editor_Columns", "Rubriques"),
                                   labelText("Label_Editor_Columns_Tip", "Insérer une rubrique de la liste"));
    mTokenButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mTokenButton->setPopupMode(QToolButton::InstantPopup);
    auto *tokenMenu = new QMenu(mTokenButton);
    connect(tokenMenu, &QMenu::aboutToShow, this,
            [this, tokenMenu] { labelEditorUpdateTokenMenu(tokenMenu); });
    mTokenButton->setMenu(tokenMenu);

    mAlignButton = labelToolButton(bar, labelText("Label_Editor_Align", "Aligner"),
                                   labelText("Label_Editor_Align_Tip", "Aligner les objets"));
    mAlignButton->setPopupMode(QToolButton::InstantPopup);
    auto *alignMenu = new QMenu(mAlignButton);
    const std::pair<const char *, const char *> aligns[] = {
        {"alignLeftEdges:", "Bords gauches"},
        {"alignRightEdges:", "Bords droits"},
        {"alignTopEdges:", "Bords supérieurs"},
        {"alignBottomEdges:", "Bords inférieurs"},
        {"alignHorizontalCenters:", "Centres horizontaux"},
        {"alignVerticalCenters:", "Centres verticaux"},
        {"makeSameWidth:", "Même largeur"},
        {"makeSameHeight:", "Même hauteur"}};
    for (const auto &[action, french] : aligns) {
        QAction *item = alignMenu->addAction(labelText(action, french));
        const QString name = QString::fromLatin1(action);
        connect(item, &QAction::triggered, this, [this, name] {
            QVLabelGraphicView &c = *mLabelGraphicView;
            if (name == QLatin1String("alignLeftEdges:"))
                c.alignLeftEdges();
            else if (name == QLatin1String("alignRightEdges:"))
                c.alignRightEdges();
            else if (name == QLatin1String("alignTopEdges:"))
                c.alignTopEdges();
            else if (name == QLatin1String("alignBottomEdges:"))
                c.alignBottomEdges();
            else if (name == QLatin1String("alignHorizontalCenters:"))
                c.alignHorizontalCenters();
            else if (name == QLatin1String("alignVerticalCenters:"))
                c.alignVerticalCenters();
            else if (name == QLatin1String("makeSameWidth:"))
                c.makeSameWidth();
            else if (name == QLatin1String("makeSameHeight:"))
                c.makeSameHeight();
        });
    }
    mAlignButton->setMenu(alignMenu);

    mVerticalAlignButton =
        labelToolButton(bar, labelText("Label_Editor_Vertical_Align", "Position du texte"),
                        labelText("Label_Editor_Vertical_Align_Tip", "Position verticale du texte"));
    mVerticalAlignButton->setPopupMode(QToolButton::InstantPopup);
    auto *verticalMenu = new QMenu(mVerticalAlignButton);
    const std::pair<quint32, const char *> verticals[] = {{0, "En haut"}, {2, "Au milieu"}, {1, "En bas"}};
    for (const auto &[code, french] : verticals) {
        QAction *item = verticalMenu->addAction(labelText(
            QStringLiteral("Label_Editor_Vertical_Align_%1").arg(code).toUtf8().constData(), french));
        item->setCheckable(true);
        item->setData(code);
        connect(item, &QAction::triggered, this, [this, code] { mController->verticalAlignSelection(code); });
    }
    mVerticalAlignButton->setMenu(verticalMenu);

    mBringToFrontButton = labelToolButton(bar, labelText("Label_Editor_Front", "Devant"),
                                          labelText("Label_Editor_Front_Tip", "Mettre au premier plan"));
    mSendToBackButton = labelToolButton(bar, labelText("Label_Editor_Back", "Derrière"),
                                        labelText("Label_Editor_Back_Tip", "Mettre à l'arrière-plan"));
    mGroupButton = labelToolButton(bar, labelText("Label_Editor_Group", "Grouper"),
                                   labelText("Label_Editor_Group_Tip", "Grouper les objets"));
    mUngroupButton = labelToolButton(bar, labelText("Label_Editor_Ungroup", "Dégrouper"),
                                     labelText("Label_Editor_Ungroup_Tip", "Dégrouper"));
    mLockButton = labelToolButton(bar, labelText("Label_Editor_Lock", "Verrouiller"),
                                  labelText("Label_Editor_Lock_Tip", "Verrouiller les objets"));
    mUnlockButton = labelToolButton(bar, labelText("Label_Editor_Unlock", "Déverrouiller"),
                                    labelText("Label_Editor_Unlock_Tip", "Déverrouiller les objets"));

    row->addWidget(mLabelFormatPopUpButton);
    row->addWidget(mLabelOrientationButton);
    row->addSpacing(8);
    row->addWidget(mGraphicButton);
    row->addWidget(mTokenButton);
    row->addSpacing(8);
    row->addWidget(mAlignButton);
    row->addWidget(mVerticalAlignButton);
    row->addWidget(mBringToFrontButton);
    row->addWidget(mSendToBackButton);
    row->addWidget(mGroupButton);
    row->addWidget(mUngroupButton);
    row->addWidget(mLockButton);
    row->addWidget(mUnlockButton);
    row->addStretch(1);
    column->addWidget(bar);

    mLabelGraphicView = new QVLabelGraphicView;
    mLabelGraphicView->setDocument(&mDocument);
    mLabelGraphicView->setController(mController);
    mLabelGraphicScrollView = new QVLabelGraphicScrollView(mLabelGraphicView);
    mEditorSplit = new QVSplitView(Qt::Vertical, mEditorPage);
    mEditorSplit->addWidget(mLabelGraphicScrollView);
    mLabelEditorSubView1 = new QWidget(mEditorSplit);
    mLabelEditorSubView1->setObjectName(QStringLiteral("mLabelEditorSubView1"));
    mEditorSplit->addWidget(mLabelEditorSubView1);
    column->addWidget(mEditorSplit, 1);

    connect(mLabelGraphicScrollView, &QVLabelGraphicScrollView::scaleChosen, mLabelGraphicView,
            &QVLabelGraphicView::setScale);
    connect(mLabelGraphicScrollView, &QVLabelGraphicScrollView::didScroll, mLabelGraphicView, [this] {
        if (QVLabelGraphic *editing = mLabelGraphicView->editingGraphic())
            editing->setBounds(editing->bounds());
    });
    connect(mLabelFormatPopUpButton, &QComboBox::activated, this, [this](int index) {
        if (mFormatUpdating)
            return;
        const QVariant format = mLabelFormatPopUpButton->itemData(index);
        if (format.isValid())
            mController->changeFormat(format.toMap(), true);
    });
    connect(mLabelOrientationButton, &QToolButton::clicked, this, [this] {
        const QVDesign *design = mController->currentDesign();
        if (design)
            mController->changeOrientation(design->designOrientation() == 0 ? 1 : 0, true);
    });
    connect(mBringToFrontButton, &QToolButton::clicked, mLabelGraphicView, &QVLabelGraphicView::bringToFront);
    connect(mSendToBackButton, &QToolButton::clicked, mLabelGraphicView, &QVLabelGraphicView::sendToBack);
    connect(mGroupButton, &QToolButton::clicked, mController, &QVDesignController::groupSelection);
    connect(mUngroupButton, &QToolButton::clicked, mController, &QVDesignController::ungroupSelection);
    connect(mLockButton, &QToolButton::clicked, this, [this] { mController->lockSelection(true); });
    connect(mUnlockButton, &QToolButton::clicked, this, [this] { mController->lockSelection(false); });
    connect(mController, &QVDesignController::selectionDidChange, this,
            &QVDocumentLabel::labelGrapicViewSelectionDidChange);
    connect(mController, &QVDesignController::graphicsDidChange, mLabelGraphicView,
            qOverload<>(&QWidget::update));
    connect(mController, &QVDesignController::pageDidChange, this, [this] {
        updateLabelFormatPopUpButton();
        updateLabelOrientationButton();
        adjustLabelGraphicViewFromFormat();
        labelViewerAdjustGraphicViewFromFormat();
    });
    labelGrapicViewSelectionDidChange();
}

void QVDocumentLabel::buildViewerPage()
{
    mViewerPage = new QWidget;
    auto *column = new QVBoxLayout(mViewerPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(mViewerPage);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    mPagePreviousButton =
        labelToolButton(bar, QStringLiteral("◀"), labelText("Label_Viewer_Previous_Tip", "Page précédente"),
                        QStringLiteral("go-previous"));
    mPageNumberButton = new QPushButton(bar);
    mPageNumberButton->setFlat(true);
    mPageNumberButton->setFocusPolicy(Qt::NoFocus);
    mPageIndexText = new QLineEdit(bar);
    mPageIndexText->setFixedWidth(60);
    mPageIndexText->setValidator(new QIntValidator(mPageIndexText));
    mPageIndexText->hide();
    mPageNextButton =
        labelToolButton(bar, QStringLiteral("▶"), labelText("Label_Viewer_Next_Tip", "Page suivante"),
                        QStringLiteral("go-next"));
    mRepeatButton =
        labelToolButton(bar, labelText("Label_Viewer_Repeat", "Répétitions…"),
                        labelText("Label_Viewer_Repeat_Tip", "Nombre de répétitions et première position"));
    mRepeatButton->setCheckable(true);
    mPrintButton = labelToolButton(bar, labelText("Label_Viewer_Print", "Imprimer…"),
                                   labelText("Label_Viewer_Print_Tip", "Imprimer les étiquettes"),
                                   QStringLiteral("document-print"));
    mPrintButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    row->addStretch(1);
    row->addWidget(mPagePreviousButton);
    row->addWidget(mPageNumberButton);
    row->addWidget(mPageIndexText);
    row->addWidget(mPageNextButton);
    row->addStretch(1);
    row->addWidget(mRepeatButton);
    row->addWidget(mPrintButton);
    column->addWidget(bar);

    mLabelViewerGraphicView = new QVLabelViewerGraphicView;
    mLabelViewerGraphicView->setDocument(&mDocument);
    mLabelViewerGraphicScrollView = new QVLabelGraphicScrollView(mLabelViewerGraphicView);
    column->addWidget(mLabelViewerGraphicScrollView, 1);

    connect(mLabelViewerGraphicScrollView, &QVLabelGraphicScrollView::scaleChosen, mLabelViewerGraphicView,
            &QVLabelViewerGraphicView::setScale);
    connect(mLabelViewerGraphicView, &QVLabelViewerGraphicView::pageItemsDidChange, this,
            &QVDocumentLabel::labelViewerUpdatePageItems);
    connect(mLabelViewerGraphicView, &QVLabelViewerGraphicView::poseStartRequested, this,
            &QVDocumentLabel::setPoseStartPos);
    connect(mPageNextButton, &QToolButton::clicked, this, &QVDocumentLabel::labelViewerPageNextButtonAction);
    connect(mPagePreviousButton, &QToolButton::clicked, this,
            &QVDocumentLabel::labelViewerPagePreviousButtonAction);
    connect(mPageNumberButton, &QPushButton::clicked, this, [this] {
        if (mPageIndexText->isVisible()) {
            mLabelViewerGraphicView->loadPage();
            return;
        }
        mPageNumberButton->setText(labelText("Aller a la page :", "Aller à la page :"));
        mPagePreviousButton->hide();
        mPageNextButton->hide();
        mPageIndexText->setText(QString::number(mLabelViewerGraphicView->pageIndex()));
        mPageIndexText->show();
        mPageIndexText->setFocus();
        mPageIndexText->selectAll();
    });
    connect(mPageIndexText, &QLineEdit::returnPressed, this, [this] {
        const qint64 v = mPageIndexText->text().toLongLong();
        // 0 goes to the first page, a negative number or one past the end
        // to the last.
        labelViewerGoToPage(v == 0 ? 1 : (v < 0 ? mLabelViewerGraphicView->pageNumber() : v));
    });
    connect(mRepeatButton, &QToolButton::clicked, this, &QVDocumentLabel::labelViewerRepeatButtonAction);
    connect(mPrintButton, &QToolButton::clicked, this, [this] { printDocument(); });
    mLabelViewerGraphicView->displayRowForLabel = [this](qint32 row) {
        Q_UNUSED(row);
        mDocument.qvSetDisplayType(QVDisplayType::List);
    };
}

// --- life cycle

void QVDocumentLabel::labelEditorLoad()
{
    if (!mEditorInited) {
        mEditorInited = true;
        mLabelGraphicView->applyUserDefaults();
    }
    mEditorDesign = mDocument.listDocument().list().currentLabel();
    mController->editorLoad();
    updateLabelFormatPopUpButton();
    updateLabelOrientationButton();
    adjustLabelGraphicViewFromFormat();
    labelGrapicViewSelectionDidChange();
    mLabelGraphicView->cursorTimerStart();
    mEditorLoaded = true;
}

void QVDocumentLabel::labelEditorSave()
{
    if (!mEditorLoaded)
        return;
    mController->editorSave();
    // The format chosen in the pop-up is the design's; an empty or unknown
    // name keeps the design's own.
}

void QVDocumentLabel::labelEditorRecord()
{
    if (mEditorLoaded)
        mController->editorRecord();
}

void QVDocumentLabel::labelEditorRelease()
{
    mController->editorRelease();
    mLabelGraphicView->cursorTimerStop();
    mEditorLoaded = false;
}

void QVDocumentLabel::labelViewerAdjustGraphicViewFromFormat()
{
    const QVDesign *design = mController->currentDesign();
    mLabelViewerGraphicView->setLabelFormatInLabelOrientation(design ? design->designFormat() : std::nullopt,
                                                              design ? design->designOrientation() : 0);
}

void QVDocumentLabel::labelViewerLoad()
{
    if (!mViewerInited) {
        mViewerInited = true;
        mLabelViewerGraphicView->applyUserDefaults();
    }
    mPosesDesign = mDocument.listDocument().list().currentLabel();
    labelViewerAdjustGraphicViewFromFormat();
    mLabelViewerGraphicView->load(std::max<qint64>(1, mLabelViewerGraphicView->pageIndex()));
    mRepeatButton->setChecked(isRepeatOn());
}

void QVDocumentLabel::labelViewerUpdate()
{
    if (mDocument.qvDisplayType() == QVDisplayType::LabelViewer)
        labelViewerLoad();
}

// --- editor controls

void QVDocumentLabel::updateLabelFormatPopUpButton()
{
    mFormatUpdating = true;
    mLabelFormatPopUpButton->clear();
    const QVDesign *design = mController->currentDesign();
    const QString name = design && design->designFormat()
                             ? design->designFormat()->value(QVFormats::kNameKey).toString()
                             : QString();
    QVFormats &store = QVFormats::sharedManager();
    store.loadFormats();
    const QVariantList formats = store.mutableFormats();
    int match = -1;
    for (const QVariant &item : formats) {
        const QVariantMap format = item.toMap();
        QString title = format.value(QVFormats::kNameKey).toString();
        if (match < 0 && !title.isEmpty() && title == name)
            match = mLabelFormatPopUpButton->count();
        if (title.isEmpty())
            title = labelText("Sans titre", "Sans titre");
        mLabelFormatPopUpButton->addItem(title, format);
    }
    if (match >= 0) {
        mLabelFormatPopUpButton->setCurrentIndex(match);
    } else if (!name.isEmpty() && design && design->designFormat()) {
        mLabelFormatPopUpButton->insertItem(0, name, *design->designFormat());
        mLabelFormatPopUpButton->insertSeparator(1);
        mLabelFormatPopUpButton->setCurrentIndex(0);
    } else if (mLabelFormatPopUpButton->count() > 0) {
        mLabelFormatPopUpButton->setCurrentIndex(0);
    }
    mFormatUpdating = false;
}

void QVDocumentLabel::adjustLabelGraphicViewFromFormat()
{
    const QVDesign *design = mController->currentDesign();
    std::optional<QVariantMap> format = design ? design->designFormat() : std::nullopt;
    if ((!format || format->isEmpty()) && mLabelFormatPopUpButton->currentIndex() >= 0)
        format = mLabelFormatPopUpButton->currentData().toMap();
    mLabelGraphicView->setLabelFormatInLabelOrientation(format, design ? design->designOrientation() : 0);
}

void QVDocumentLabel::updateLabelOrientationButton()
{
    const QVDesign *design = mController->currentDesign();
    mLabelOrientationButton->setChecked(design && design->designOrientation() != 0);
}

void QVDocumentLabel::labelGrapicViewSelectionDidChange()
{
    const QList<QVLabelGraphicPtr> &selection = mLabelGraphicView->selectedGraphics();
    const qsizetype n = mController->graphics().size();
    const qsizetype k = selection.size();
    mSendToBackButton->setEnabled(n > 1 && k >= 1 && k < n);
    mBringToFrontButton->setEnabled(n > 1 && k >= 1 && k < n);
    mAlignButton->setEnabled(n > 1 && k >= 2);
    bool vertical = false;
    std::optional<quint32> current;
    bool mixed = false;
    for (const QVLabelGraphicPtr &g : selection) {
        if (g->isLocked() || !g->canVerticalAlign())
            continue;
        vertical = true;
        if (current && *current != g->verticalAlign())
            mixed = true;
        current = g->verticalAlign();
    }
    mVerticalAlignButton->setEnabled(vertical);
    for (QAction *item : mVerticalAlignButton->menu()->actions())
        item->setChecked(vertical && !mixed && current && item->data().toUInt() == *current);
    const bool anyUnlocked =
        std::any_of(selection.begin(), selection.end(), [](const auto &g) { return !g->isLocked(); });
    const bool anyLocked =
        std::any_of(selection.begin(), selection.end(), [](const auto &g) { return g->isLocked(); });
    if (k == 1) {
        const QVLabelGraphicPtr &g = selection.first();
        mLockButton->setEnabled(g->canLock() && !g->isLocked());
        mUnlockButton->setEnabled(g->canLock() && g->isLocked());
        mGroupButton->setEnabled(false);
        mUngroupButton->setEnabled(g->isGrouped() && !g->isLocked());
    } else {
        mLockButton->setEnabled(k >= 2 && anyUnlocked);
        mUnlockButton->setEnabled(k >= 2 && anyLocked);
        mGroupButton->setEnabled(k >= 2 && std::all_of(selection.begin(), selection.end(), [](const auto &g) {
                                     return !g->isLocked() && g->canGroup();
                                 }));
        mUngroupButton->setEnabled(false);
    }
}

void QVDocumentLabel::labelEditorUpdateTokenMenu(QMenu *menu)
{
    menu->clear();
    const QVList &list = mDocument.listDocument().list();
    std::vector<QVColumnPtr> columns = list.columns();
    std::stable_sort(columns.begin(), columns.end(), [](const QVColumnPtr &a, const QVColumnPtr &b) {
        return QString::localeAwareCompare(a->titre(), b->titre()) < 0;
    });
    for (const QVColumnPtr &column : columns) {
        const QString title = QVStringAdditions::qvFlattenedColumnName(column->titre());
        QAction *item = menu->addAction(title);
        const QString identifier = column->identifier();
        connect(item, &QAction::triggered, this,
                [this, identifier, title] { mLabelGraphicView->createTextTokenColumn(identifier, title); });
    }
}

void QVDocumentLabel::labelCreateGraphic(const QString &tag)
{
    mLabelGraphicView->clearSelection();
    QVLabelGraphicPtr graphic;
    if (tag == QLatin1String("rect"))
        graphic = std::make_shared<QVLabelRectangle>();
    else if (tag == QLatin1String("recr"))
        graphic = std::make_shared<QVLabelRectangleRounded>();
    else if (tag == QLatin1String("circ"))
        graphic = std::make_shared<QVLabelCircle>();
    else if (tag == QLatin1String("tria"))
        graphic = std::make_shared<QVLabelTriangle>();
    else if (tag == QLatin1String("trir"))
        graphic = std::make_shared<QVLabelTriangleRight>();
    else if (tag == QLatin1String("poly"))
        graphic = std::make_shared<QVLabelPolygon>();
    else if (tag == QLatin1String("line"))
        graphic = std::make_shared<QVLabelLine>();
    else if (tag == QLatin1String("text"))
        graphic = std::make_shared<QVLabelText>();
    if (tag == QLatin1String("imag")) {
        QStringList patterns;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
        auto *dialog = new QFileDialog(&mDocument.mainWindow(),
                                       labelText("Label_Editor_Choose_Image", "Choisir une image"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(labelText("Label_Editor_Images", "Images") + QStringLiteral(" (") +
                              patterns.join(u' ') + u')');
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
            const QRectF visible = mLabelGraphicView->visibleRect();
            mLabelGraphicView->makeNewImageFromContentsOfFile(path, visible.topLeft() + QPointF(20, 20));
        });
        dialog->open();
        return;
    }
    if (!graphic)
        return;
    mLabelGraphicView->createGraphic(graphic);
    if (auto *text = dynamic_cast<QVLabelText *>(graphic.get());
        text && text->editor() && text->editor()->document()->isEmpty()) {
        text->editor()->insertPlainText(labelText("Label_Editor_New_Text", "Texte"));
        text->editor()->selectAll();
    }
}

// --- viewer controls

void QVDocumentLabel::labelViewerUpdatePageItems(qint64 count, qint64 index)
{
    mPageIndexText->hide();
    if (count > 0) {
        QString title = labelText("Page %d sur %d", "Page %d sur %d");
        const qsizetype first = title.indexOf(QLatin1String("%d"));
        if (first >= 0)
            title.replace(first, 2, QString::number(index));
        const qsizetype second = title.indexOf(QLatin1String("%d"));
        if (second >= 0)
            title.replace(second, 2, QString::number(count));
        mPageNumberButton->setText(title);
        mPageNumberButton->setEnabled(count > 1);
        mPagePreviousButton->show();
        mPageNextButton->show();
        mPagePreviousButton->setEnabled(index > 1);
        mPageNextButton->setEnabled(index < count);
    } else {
        mPageNumberButton->setText(labelText("Aucune page", "Aucune page"));
        mPageNumberButton->setEnabled(false);
        mPagePreviousButton->setEnabled(false);
        mPageNextButton->setEnabled(false);
    }
    mPrintButton->setEnabled(count > 0);
}

void QVDocumentLabel::labelViewerGoToPage(qint64 page)
{
    QVLabelViewerGraphicView &viewer = *mLabelViewerGraphicView;
    if (viewer.pageNumber() == 0)
        return;
    viewer.setPageIndex(std::clamp<qint64>(page, 1, viewer.pageNumber()));
    viewer.loadPage();
}

void QVDocumentLabel::labelViewerPageNextButtonAction()
{
    QVLabelViewerGraphicView &viewer = *mLabelViewerGraphicView;
    const bool alt = QVKeyState::current().keyboardModifiers() & Qt::AltModifier;
    labelViewerGoToPage(alt ? viewer.pageNumber() : viewer.pageIndex() + 1);
}

void QVDocumentLabel::labelViewerPagePreviousButtonAction()
{
    QVLabelViewerGraphicView &viewer = *mLabelViewerGraphicView;
    const bool alt = QVKeyState::current().keyboardModifiers() & Qt::AltModifier;
    labelViewerGoToPage(alt ? 1 : viewer.pageIndex() - 1);
}

bool QVDocumentLabel::isRepeatOn() const
{
    return mLabelViewerGraphicView->poseNumber() != 1 || mLabelViewerGraphicView->poseStart() != 1;
}

void QVDocumentLabel::setPoseStartPos(quint32 position)
{
    position = position ? position : 1;
    if (mLabelViewerGraphicView->poseStart() != position) {
        mLabelViewerGraphicView->setPoseStart(position);
        mLabelViewerGraphicView->load();
    }
    mRepeatButton->setChecked(isRepeatOn());
}

void QVDocumentLabel::setPoseNumberAndStart(quint32 number, quint32 start)
{
    number = number ? number : 1;
    start = start ? start : 1;
    QVLabelViewerGraphicView &viewer = *mLabelViewerGraphicView;
    if (viewer.poseNumber() != number || viewer.poseStart() != start) {
        viewer.setPoseNumber(number);
        viewer.setPoseStart(start);
        viewer.load();
    }
    mRepeatButton->setChecked(isRepeatOn());
}

void QVDocumentLabel::printDocument(std::function<void(bool)> done)
{
    QVPrintOperation::print_op_labelgraphicview(mLabelViewerGraphicView,
                                                &mDocument.listDocument().editableList(),
                                                &mDocument.mainWindow(), std::move(done));
}

void QVDocumentLabel::documentDidChange(const QVDocumentChange &change)
{
    switch (change.kind) {
    case QVDocumentChange::List:
    case QVDocumentChange::Task:
        currentLabelMayHaveChanged();
        labelViewerUpdate();
        break;
    case QVDocumentChange::Cells:
    case QVDocumentChange::Rows:
    case QVDocumentChange::SortSearch:
        labelViewerUpdate();
        break;
    default:
        break;
    }
}

void QVDocumentLabel::currentLabelMayHaveChanged()
{
    const QVLabelPtr current = mDocument.listDocument().list().currentLabel();
    // A task (used, applied, undone) brought another design: the editor
    // leaves its work in the design it was editing, which the task's undo
    // gives back, and shows the new one; the viewer starts again at the
    // first pose.
    if (mEditorLoaded && mEditorDesign != current) {
        if (mEditorDesign)
            mController->editorSaveInto(*mEditorDesign);
        if (mDocument.qvDisplayType() == QVDisplayType::LabelEditor)
            labelEditorLoad();
        else
            mEditorDesign = current;
    }
    if (mPosesDesign != current) {
        mPosesDesign = current;
        mLabelViewerGraphicView->setPoseNumber(1);
        mLabelViewerGraphicView->setPoseStart(1);
        if (mRepeatButton)
            mRepeatButton->setChecked(isRepeatOn());
    }
}

void QVDocumentLabel::editorPreferencesDidChange()
{
    if (mEditorInited) {
        mLabelGraphicView->applyUserDefaults();
        mLabelGraphicView->updateInspector();
    }
    if (mViewerInited)
        mLabelViewerGraphicView->applyUserDefaults();
}

void QVDocumentLabel::labelViewerRepeatButtonAction()
{
    mRepeatButton->setChecked(true);
    QVLabelViewerGraphicView &viewer = *mLabelViewerGraphicView;
    // Before any layout, the start may go up to the format's labels per page.
    quint32 maximum = viewer.labelNumber();
    if (maximum == 0 && viewer.labelFormat())
        maximum = QVLabelPageFormat::fromFormat(*viewer.labelFormat()).perPage();
    QPointer<QVDocumentLabel> self(this);
    QVGetPoseNumber::getSheetForWindow(
        &mDocument.mainWindow(), mDocument.sheetPresenter(), viewer.poseNumber(), viewer.poseStart(),
        std::max<quint32>(maximum, 1), [self](const QVariantMap &info, int code) {
            if (!self)
                return;
            if (code != 0)
                self->setPoseNumberAndStart(
                    info.value(QString::fromLatin1(QVGetPoseNumber::kPoseNumberKey)).toUInt(),
                    info.value(QString::fromLatin1(QVGetPoseNumber::kPoseStartKey)).toUInt());
            self->mRepeatButton->setChecked(self->isRepeatOn());
        });
}
