#include "labels/QVDocumentLabel.h"

#include "controls/QVFlowLayout.h"
#include "controls/QVSplitView.h"
#include "designs/QVDesignController.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVDesignPages.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVLabelGraphicScrollView.h"
#include "designs/QVLabelGraphicView.h"
#include "designs/QVPrintOperation.h"
#include "designs/QVViewerPageControls.h"
#include "document/QVComponentMenus.h"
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
#include "labels/QVGetPoseNumber.h"
#include "labels/QVGraphicViewInspectorLabelProperties.h"
#include "labels/QVLabelFieldColumnsSheet.h"
#include "labels/QVLabelPrintOperation.h"
#include "labels/QVLabelViewerGraphicView.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVColumn.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "table/QVTableView.h"
#include "values/QVIntegerArray.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentHost.h"
#include "window/QVDocumentPage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
QString labelText(const char *key, const char *french)
{
    return QVDesignEditorBar::text(key, french);
}

QToolButton *labelToolButton(QWidget *parent, const QString &text, const QString &tip,
                             const QString &icon = {})
{
    return QVDesignEditorBar::toolButton(parent, text, tip, icon);
}

const char *kLabelSideProperty = "QVDocumentLabel";

// Whether two page formats lay the same labels out: sizes within half a
// point, the same counts and shape.
bool sameLabelSheet(const QVariantMap &a, const QVariantMap &b)
{
    for (const QLatin1StringView key : QVFormats::sizeKeys())
        if (std::abs(QVFormats::valueOf(a, key) - QVFormats::valueOf(b, key)) > 0.5)
            return false;
    for (const QLatin1StringView key : {QVFormats::kLabelNumberHKey, QVFormats::kLabelNumberVKey})
        if (a.value(key).toInt() != b.value(key).toInt())
            return false;
    const auto form = [](const QVariantMap &format) {
        const quint32 code = format.value(QVFormats::kLabelFormKey).toUInt();
        return code == 0 ? QVFormats::kFormRectangle : code;
    };
    return form(a) == form(b);
}

// The title of a format of no stored name: its labels' size and count.
QString ownFormatTitle(const QVariantMap &format)
{
    const QLocale locale;
    const auto cm = [&](QLatin1StringView key) {
        return locale.toString(QVFormats::valueOf(format, key) * 2.54 / 72, 'f', 2);
    };
    return qvFormat(labelText("Label_Editor_Own_Format", "%@ × %@ cm (%@ × %@)"),
                    {cm(QVFormats::kLabelSizeHKey), cm(QVFormats::kLabelSizeVKey),
                     format.value(QVFormats::kLabelNumberHKey).toInt(),
                     format.value(QVFormats::kLabelNumberVKey).toInt()});
}
} // namespace

QVDocumentLabel::QVDocumentLabel(QVDocumentHost &document) : QObject(&document), mDocument(document)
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
    connect(mController, &QVDesignController::dirtyDidChange, this, [this](bool) {
        mDocument.designListsDidChange(3, false);
        updateLabelMenu();
    });
    // The design's graphics changed from the viewer (fields pointed at
    // columns, and the undo of it): the labels show it.
    connect(mController, &QVDesignController::graphicsDidChange, this, &QVDocumentLabel::labelViewerUpdate);
    QPointer<QVDocumentLabel> self(this);
    // The store of page formats changed (the preferences): the format
    // pop-up, or the viewer's pages, follow it.
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString(QVFormats::kDidChangeNotification), nullptr, [self](const QVNotification &) {
            if (!self)
                return;
            if (self->mDocument.qvDisplayType() == QVDisplayType::LabelEditor) {
                self->updateLabelFormatPopUpButton();
                self->mLabelGraphicView->updateInspector();
            } else
                self->labelViewerUpdate();
        });
    mPreferencesObserver = QVNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVLabelGraphicView::kEditorPreferencesDidChangeNotification), nullptr,
        [self](const QVNotification &) {
            if (self)
                self->editorPreferencesDidChange();
        });
}

QVDocumentLabel::~QVDocumentLabel()
{
    if (mInspector)
        mInspector->hide();
}

QToolButton *QVDocumentLabel::bringToFrontButton() const
{
    return mBar->bringToFrontButton();
}
QToolButton *QVDocumentLabel::sendToBackButton() const
{
    return mBar->sendToBackButton();
}
QVActionButton *QVDocumentLabel::alignButton() const
{
    return mBar->alignButton();
}
QToolButton *QVDocumentLabel::groupButton() const
{
    return mBar->groupButton();
}
QToolButton *QVDocumentLabel::ungroupButton() const
{
    return mBar->ungroupButton();
}
QToolButton *QVDocumentLabel::lockButton() const
{
    return mBar->lockButton();
}
QToolButton *QVDocumentLabel::unlockButton() const
{
    return mBar->unlockButton();
}
QVActionMenuButton *QVDocumentLabel::tokenButton() const
{
    return mBar->tokenButton();
}
QVActionButton *QVDocumentLabel::maskButton() const
{
    return mBar->maskButton();
}
QToolButton *QVDocumentLabel::unmaskButton() const
{
    return mBar->unmaskButton();
}
QPushButton *QVDocumentLabel::pageNumberButton() const
{
    return mPageControls->pageNumberButton();
}
QToolButton *QVDocumentLabel::pagePreviousButton() const
{
    return mPageControls->previousButton();
}
QToolButton *QVDocumentLabel::pageNextButton() const
{
    return mPageControls->nextButton();
}
QToolButton *QVDocumentLabel::printButton() const
{
    return mPageControls->printButton();
}

QVDocumentLabel *QVDocumentLabel::of(const QVDocumentHost &document)
{
    return qobject_cast<QVDocumentLabel *>(document.property(kLabelSideProperty).value<QObject *>());
}

void QVDocumentLabel::installInspectorFacettes()
{
    QVGraphicViewInspector::registerFacette(QVGraphicViewInspectorFacette::kLabelProperties, [] {
        return std::make_unique<QVGraphicViewInspectorLabelProperties>();
    });
}

void QVDocumentLabel::installPages()
{
    installInspectorFacettes();
    QVDocumentHost::setDisplayPageFactory(3, [](QVDocumentHost &document) {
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
        QVDesignPages::Viewer viewer;
        viewer.view = &side->labelViewerGraphicView();
        viewer.controls = side->mPageControls;
        viewer.pageIndex = [self] { return self ? self->labelViewerGraphicView().pageIndex() : 0; };
        viewer.pageCount = [self] { return self ? self->labelViewerGraphicView().pageNumber() : 0; };
        viewer.print = [self] {
            if (self)
                self->printDocument();
        };
        viewer.toggleRuler = [self] {
            if (self)
                self->labelViewerGraphicView().toggleRuler();
        };
        viewer.toggleBorder = [self] {
            if (self)
                self->labelViewerGraphicView().toggleBorder();
        };
        QVDesignPages::setUpViewerPage(page, viewer);
        return page;
    });
    QVDocumentHost::setDisplayPageFactory(4, [](QVDocumentHost &document) {
        QVDocumentLabel *side = of(document);
        if (!side)
            side = new QVDocumentLabel(document);
        QVDesignPages::Editor editor;
        editor.owner = side;
        editor.widget = side->editorPage();
        editor.lowerSplit = side->mEditorSplit;
        editor.lowerPaneHeight = 180;
        editor.canvas = &side->labelGraphicView();
        editor.load = [side] { side->labelEditorLoad(); };
        editor.save = [side] { side->labelEditorSave(); };
        editor.release = [side] { side->labelEditorRelease(); };
        return QVDesignPages::editorPage(std::move(editor));
    });
    // Leaving the labels with a changed design asks to keep it.
    QVDocumentHost::setDesignFamilyFactory(3, [](QVDocumentHost &document) {
        QVDocumentLabel *side = of(document);
        if (!side)
            side = new QVDocumentLabel(document);
        QPointer<QVDocumentLabel> self(side);
        return side->designs().family(side->mController, [self] {
            if (self)
                self->newLabel();
        });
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
    // The buttons go on in a second row in a narrow window rather than
    // overlapping.
    auto *row = new QVFlowLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);
    mLabelEditorNamePopUpButton = new QToolButton(bar);
    mLabelEditorNamePopUpButton->setObjectName(QStringLiteral("mLabelEditorNamePopUpButton"));
    mLabelEditorNamePopUpButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mLabelEditorNamePopUpButton->setPopupMode(QToolButton::InstantPopup);
    mLabelEditorNamePopUpButton->setFocusPolicy(Qt::NoFocus);
    auto *designs = new QMenu(mLabelEditorNamePopUpButton);
    designs->setProperty("qvTag", int(QVComponentMenus::LabelMenuTag));
    mLabelEditorNamePopUpButton->setMenu(designs);
    connect(designs, &QMenu::aboutToShow, this, &QVDocumentLabel::updateLabelMenu);
    mLabelFormatPopUpButton = new QComboBox(bar);
    mLabelFormatPopUpButton->setToolTip(labelText("Label_Editor_Format_Tip", "Format des étiquettes"));
    // As wide as the longest page's name: the bar goes on in a second row
    // rather than cutting it.
    mLabelFormatPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mLabelFormatPopUpButton->setFocusPolicy(Qt::NoFocus);
    mLabelOrientationButton =
        labelToolButton(bar, labelText("Label_Editor_Orientation", "Orientation"),
                        labelText("Label_Editor_Orientation_Tip", "Tourner l'étiquette"),
                        QStringLiteral("object-rotate-right"));
    mLabelOrientationButton->setCheckable(true);

    row->addWidget(mLabelEditorNamePopUpButton);
    row->addWidget(mLabelFormatPopUpButton);
    row->addWidget(mLabelOrientationButton);
    row->addSpacing(8);
    mLabelGraphicView = new QVLabelGraphicView;
    mLabelGraphicView->setDocument(&mDocument, &mDocument);
    mLabelGraphicView->setController(mController);
    mBar = new QVDesignEditorBar(mDocument, *mController, *mLabelGraphicView,
                                 QVDesignEditorBar::Tokens::Columns, bar);
    mBar->addButtons(row);
    column->addWidget(bar);
    mLabelGraphicScrollView = new QVLabelGraphicScrollView(mLabelGraphicView);
    mEditorSplit = new QVSplitView(Qt::Vertical, mEditorPage);
    mEditorSplit->addWidget(mLabelGraphicScrollView);
    mLabelEditorSubView1 = new QWidget(mEditorSplit);
    mLabelEditorSubView1->setObjectName(QStringLiteral("mLabelEditorSubView1"));
    // The inspector's panel leaves its place before the place goes.
    connect(mLabelEditorSubView1, &QObject::destroyed, this, [this] {
        if (mInspector)
            mInspector->hide();
    });
    (new QVBoxLayout(mLabelEditorSubView1))->setContentsMargins(0, 0, 0, 0);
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
    QPointer<QVDocumentLabel> self(this);
    QVViewerPageControls::Viewer viewer;
    viewer.pageIndex = [self] { return self ? self->mLabelViewerGraphicView->pageIndex() : 0; };
    viewer.pageCount = [self] { return self ? self->mLabelViewerGraphicView->pageNumber() : 0; };
    viewer.showPage = [self](qint64 page) {
        if (!self)
            return;
        self->mLabelViewerGraphicView->setPageIndex(page);
        self->mLabelViewerGraphicView->loadPage();
    };
    viewer.reload = [self] {
        if (self)
            self->mLabelViewerGraphicView->loadPage();
    };
    viewer.print = [self] {
        if (self)
            self->printDocument();
    };
    mPageControls =
        new QVViewerPageControls(bar, viewer, labelText("Label_Viewer_Print_Tip", "Imprimer les étiquettes"));
    mRepeatButton =
        labelToolButton(bar, labelText("Label_Viewer_Repeat", "Répétitions…"),
                        labelText("Label_Viewer_Repeat_Tip", "Nombre de répétitions et première position"));
    mRepeatButton->setCheckable(true);
    mPageControls->addPageControls(row);
    row->addWidget(mRepeatButton);
    row->addWidget(mPageControls->printButton());
    column->addWidget(bar);
    // The notice of fields that name no column, and its button.
    mNoFieldBar = new QWidget(mViewerPage);
    mNoFieldBar->setAutoFillBackground(true);
    QPalette notice = mNoFieldBar->palette();
    notice.setColor(QPalette::Window, QColor(255, 244, 206));
    notice.setColor(QPalette::WindowText, QColor(70, 50, 0));
    mNoFieldBar->setPalette(notice);
    auto *noticeRow = new QHBoxLayout(mNoFieldBar);
    noticeRow->setContentsMargins(0, 0, 10, 0);
    mNoFieldNotice = new QLabel(mNoFieldBar);
    mNoFieldNotice->setObjectName(QStringLiteral("mNoFieldNotice"));
    mNoFieldNotice->setWordWrap(true);
    mNoFieldNotice->setContentsMargins(10, 6, 10, 6);
    noticeRow->addWidget(mNoFieldNotice, 1);
    mChooseColumnsButton =
        new QPushButton(labelText("Label_Viewer_Choose_Columns", "Choisir les colonnes…"), mNoFieldBar);
    mChooseColumnsButton->setObjectName(QStringLiteral("mChooseColumnsButton"));
    noticeRow->addWidget(mChooseColumnsButton);
    connect(mChooseColumnsButton, &QPushButton::clicked, this, &QVDocumentLabel::chooseFieldColumns);
    mNoFieldBar->hide();
    column->addWidget(mNoFieldBar);

    mLabelViewerGraphicView = new QVLabelViewerGraphicView;
    mLabelViewerGraphicView->setDocument(&mDocument, &mDocument);
    mLabelViewerGraphicScrollView = new QVLabelGraphicScrollView(mLabelViewerGraphicView);
    column->addWidget(mLabelViewerGraphicScrollView, 1);

    connect(mLabelViewerGraphicScrollView, &QVLabelGraphicScrollView::scaleChosen, mLabelViewerGraphicView,
            &QVLabelViewerGraphicView::setScale);
    connect(mLabelViewerGraphicView, &QVLabelViewerGraphicView::pageItemsDidChange, this,
            &QVDocumentLabel::labelViewerUpdatePageItems);
    connect(mLabelViewerGraphicView, &QVLabelViewerGraphicView::poseStartRequested, this,
            &QVDocumentLabel::setPoseStartPos);
    connect(mRepeatButton, &QToolButton::clicked, this, &QVDocumentLabel::labelViewerRepeatButtonAction);
    mLabelViewerGraphicView->displayRowForLabel = [this](qint32 row) { displayRowForLabel(row); };
}

// --- life cycle

void QVDocumentLabel::labelEditorInit()
{
    if (mEditorInited)
        return;
    mEditorInited = true;
    mLabelGraphicView->applyUserDefaults();
    // The inspector under the editor: the label's page, the graphics.
    mInspector = designs().makeInspector(*mLabelGraphicView, *mController, mLabelEditorSubView1);
}

void QVDocumentLabel::bindUnboundFields()
{
    // The fields of a built-in design name no column until the list has
    // one of their titles.
    const QVList &list = mDocument.listDocument().list();
    if (const QVLabelPtr &design = list.currentLabel())
        QVLabelText::bindColumnTokensByTitle(*design, list, QVLabelText::TokenBinding::Unbound);
}

void QVDocumentLabel::labelEditorLoad()
{
    labelEditorInit();
    bindUnboundFields();
    mEditorDesign = mDocument.listDocument().list().currentLabel();
    mController->editorLoad();
    updateLabelFormatPopUpButton();
    updateLabelOrientationButton();
    adjustLabelGraphicViewFromFormat();
    labelGrapicViewSelectionDidChange();
    mLabelGraphicView->cursorTimerStart();
    mEditorLoaded = true;
    updateLabelMenu();
    mLabelGraphicView->updateInspector();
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
    bindUnboundFields();
    mPosesDesign = mDocument.listDocument().list().currentLabel();
    labelViewerAdjustGraphicViewFromFormat();
    mLabelViewerGraphicView->load(std::max<qint64>(1, mLabelViewerGraphicView->pageIndex()));
    mRepeatButton->setChecked(isRepeatOn());
    updateNoFieldNotice();
}

QStringList QVDocumentLabel::fieldsNamingNoColumn() const
{
    const QVList &list = mDocument.listDocument().list();
    const QVLabelPtr &design = list.currentLabel();
    return design ? QVLabelText::columnFieldsOf(*design, list).unmatched : QStringList();
}

void QVDocumentLabel::updateNoFieldNotice()
{
    const QVList &list = mDocument.listDocument().list();
    const QVLabelPtr &design = list.currentLabel();
    const QVLabelText::ColumnFields fields =
        design ? QVLabelText::columnFieldsOf(*design, list) : QVLabelText::ColumnFields();
    const bool blank = !fields.titles.isEmpty() && !fields.anyNamesAColumn;
    const auto quote = [](const QStringList &titles) {
        QStringList quoted;
        for (const QString &title : titles)
            quoted << labelText("Label_Viewer_Field_Quoted", "«\u00A0%@\u00A0»")
                          .replace(QStringLiteral("%@"), title);
        return quoted.join(QStringLiteral(", "));
    };
    if (blank) {
        // Fields that met no column of their title here show as unknown
        // columns: the stored design this one comes from still names them.
        QStringList titles = fields.titles;
        QVLabelPtr stored =
            QVBuiltInLabels::sharedManager().labelWithNameInLabelID(design->labelName(), design->labelID());
        if (!stored)
            stored = QVPreferredLabels::sharedManager().labelWithNameInLabelID(design->labelName(),
                                                                               design->labelID());
        if (stored) {
            const QStringList own = QVLabelText::columnFieldsOf(*stored, list).titles;
            if (!own.isEmpty())
                titles = own;
        }
        mNoFieldNotice->setText(
            labelText("Label_Viewer_No_Field_Matches",
                      "Aucun champ de ce décor ne correspond à une colonne de la liste : %@. Les étiquettes "
                      "resteront vides tant qu’une colonne ne porte pas le titre d’un champ.")
                .replace(QStringLiteral("%@"), quote(titles)));
    } else if (!fields.unmatched.isEmpty()) {
        // Some lines of every label would print nothing: say which.
        mNoFieldNotice->setText(labelText("Label_Viewer_Some_Fields_Match_No_Column",
                                          "Ces champs du décor ne correspondent à aucune colonne de la liste "
                                          ": %@. Ils resteront vides sur les étiquettes.")
                                    .replace(QStringLiteral("%@"), quote(fields.unmatched)));
    }
    const bool shown = blank || !fields.unmatched.isEmpty();
    mChooseColumnsButton->setVisible(shown && !fields.unmatched.isEmpty() && !list.columns().empty());
    mNoFieldBar->setVisible(shown);
}

void QVDocumentLabel::chooseFieldColumns()
{
    const QStringList fields = fieldsNamingNoColumn();
    if (fields.isEmpty())
        return;
    QPointer<QVDocumentLabel> self(this);
    QVLabelFieldColumnsSheet::getSheetForWindow(&mDocument.mainWindow(), mDocument.sheetPresenter(), fields,
                                                mDocument.listDocument().list(),
                                                [self](const QHash<QString, QString> &chosen, bool accepted) {
                                                    if (self && accepted)
                                                        self->commitFieldColumns(chosen);
                                                });
}

bool QVDocumentLabel::commitFieldColumns(const QHash<QString, QString> &columnOfTitle)
{
    const QVList &list = mDocument.listDocument().list();
    const QVLabelPtr &design = list.currentLabel();
    if (!design || columnOfTitle.isEmpty())
        return false;
    // Copies of the design's graphics take the columns; the design gets
    // them as one step, which undo takes back.
    QList<QVLabelGraphicPtr> copies;
    QVDesign::Graphics graphics;
    for (const QVCodingPtr &item : design->labelGraphics().value_or(QVDesign::Graphics())) {
        const auto graphic = std::dynamic_pointer_cast<QVLabelGraphic>(item);
        if (!graphic) {
            graphics.append(item);
            continue;
        }
        QVLabelGraphicPtr copy = graphic->mutableCopyGraphic();
        copies.append(copy);
        graphics.append(copy);
    }
    if (!QVLabelText::pointFieldsAtColumns(copies, list, columnOfTitle))
        return false;
    mController->changeDesignGraphics(graphics, true, "Label_Editor_Undo_Field_Columns");
    return true;
}

void QVDocumentLabel::labelViewerUpdate()
{
    if (mDocument.qvDisplayType() == QVDisplayType::LabelViewer)
        labelViewerLoad();
}

// --- editor controls

void QVDocumentLabel::updateLabelMenu()
{
    if (!mLabelEditorNamePopUpButton || mDocument.qvDisplayType() != QVDisplayType::LabelEditor)
        return;
    QMenu *menu = mLabelEditorNamePopUpButton->menu();
    QVDocumentCommands &commands = mDocument.commands();
    commands.fillComponentMenu(menu, QVComponentMenus::LabelMenuTag,
                               QVComponentMenus::SaveItem | QVComponentMenus::DeleteItem);
    commands.validateMenu(*menu);
    // The pop-up shows the entry of the current design: the changed one
    // on top when there is one.
    QString title;
    for (const QAction *item : menu->actions())
        if (item->isChecked()) {
            title = item->text();
            break;
        }
    mLabelEditorNamePopUpButton->setText(title.isEmpty() ? untitledName() : title);
}

void QVDocumentLabel::updateLabelFormatPopUpButton()
{
    mFormatUpdating = true;
    const QVDesign *design = mController->currentDesign();
    fillLabelFormatPopUp(*mLabelFormatPopUpButton, design ? design->designFormat() : std::nullopt);
    mFormatUpdating = false;
}

void QVDocumentLabel::fillLabelFormatPopUp(QComboBox &popUp, const std::optional<QVariantMap> &designFormat)
{
    const QSignalBlocker quiet(&popUp);
    popUp.clear();
    const QString name = designFormat ? designFormat->value(QVFormats::kNameKey).toString() : QString();
    QVFormats &store = QVFormats::sharedManager();
    store.loadFormats();
    const QVariantList formats = store.mutableFormats();
    int match = -1;
    for (const QVariant &item : formats) {
        const QVariantMap format = item.toMap();
        QString title = format.value(QVFormats::kNameKey).toString();
        if (match < 0 && !title.isEmpty() && title == name)
            match = popUp.count();
        if (title.isEmpty())
            title = labelText("Sans titre", "Sans titre");
        popUp.addItem(title, format);
    }
    // A design whose format has no name, or a name the store no longer
    // holds, shows the stored format of the same sheet of labels, else its
    // own: never the name of another format.
    if (match < 0 && designFormat)
        for (int i = 0; i < formats.size() && match < 0; ++i)
            if (sameLabelSheet(formats.at(i).toMap(), *designFormat))
                match = i;
    if (match >= 0) {
        popUp.setCurrentIndex(match);
    } else if (designFormat && !designFormat->isEmpty()) {
        popUp.insertItem(0, name.isEmpty() ? ownFormatTitle(*designFormat) : name, *designFormat);
        popUp.insertSeparator(1);
        popUp.setCurrentIndex(0);
    } else if (popUp.count() > 0) {
        popUp.setCurrentIndex(0);
    }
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
    mBar->selectionDidChange();
}

void QVDocumentLabel::labelEditorUpdateTokenMenu(QMenu *menu)
{
    mBar->updateTokenMenu(menu);
}

void QVDocumentLabel::labelCreateGraphic(const QString &tag)
{
    mBar->createGraphic(tag);
}

// --- viewer controls

void QVDocumentLabel::labelViewerUpdatePageItems(qint64 count, qint64 index)
{
    mPageControls->updatePageItems(count, index);
}

void QVDocumentLabel::labelViewerGoToPage(qint64 page)
{
    mPageControls->goToPage(page);
}

void QVDocumentLabel::labelViewerPageNextButtonAction()
{
    mPageControls->next();
}

void QVDocumentLabel::labelViewerPagePreviousButtonAction()
{
    mPageControls->previous();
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

void QVDocumentLabel::displayRowForLabel(qint32 storedRow)
{
    mDocument.qvSetDisplayType(QVDisplayType::List);
    QVListDocument &core = mDocument.listDocument();
    const QVIntegerArray &rows = core.list().currentRows();
    for (quint32 displayed = 0; displayed < rows.numberOfItems(); ++displayed) {
        if (rows.intAtLocation(displayed) != storedRow)
            continue;
        // The label's row, selected whole and scrolled into view.
        QVDocumentSelection selection;
        selection.cells = {QRect(0, int(displayed), int(core.numberOfGridColumns()), 1)};
        core.selectAndAnnounce(selection);
        mDocument.tableView().scrollRowToVisible(qint32(displayed));
        return;
    }
}

void QVDocumentLabel::printDocument(std::function<void(bool)> done)
{
    const QStringList fields = fieldsNamingNoColumn();
    if (fields.isEmpty() || mLabelViewerGraphicView->pageNumber() == 0) {
        QVLabelPrintOperation::print_op_labelgraphicview(mLabelViewerGraphicView->renderer(), &mDocument,
                                                         &mDocument.mainWindow(), std::move(done));
        return;
    }
    // Labels that would print without some of their lines: the person
    // hears which before the paper is used.
    QStringList quoted;
    for (const QString &title : fields)
        quoted << labelText("Label_Viewer_Field_Quoted", "«\u00A0%@\u00A0»")
                      .replace(QStringLiteral("%@"), title);
    QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Warning,
        labelText("Label_Print_Fields_Match_No_Column_Title", "Certains champs n’imprimeront rien"),
        labelText(
            "Label_Viewer_Some_Fields_Match_No_Column",
            "Ces champs du décor ne correspondent à aucune colonne de la liste : %@. Ils resteront vides "
            "sur les étiquettes.")
            .replace(QStringLiteral("%@"), quoted.join(QStringLiteral(", "))),
        labelText("Label_Print_Anyway", "Imprimer"), labelText("Annuler", "Annuler"),
        labelText("Label_Viewer_Choose_Columns", "Choisir les colonnes…"));
    alert.cancelReturn = QVAlert::AlternateReturn;
    QPointer<QVDocumentLabel> self(this);
    mDocument.sheetPresenter().beginAlert(alert, [self, done = std::move(done)](int code) {
        if (self && code == QVAlert::DefaultReturn) {
            QVLabelPrintOperation::print_op_labelgraphicview(self->mLabelViewerGraphicView->renderer(),
                                                             &self->mDocument, &self->mDocument.mainWindow(),
                                                             done);
            return;
        }
        if (self && code == QVAlert::OtherReturn)
            self->chooseFieldColumns();
        if (done)
            done(false);
    });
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
    case QVDocumentChange::Columns:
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
