/*
 * Runs the label side of a document: an editor page whose canvas shows the current design, and a
 * viewer page that lays the list's rows out as labels and prints them. The constructor makes both
 * views, hands them to the shared base class to build the pages, and connects changes of the
 * design, its graphics and the stored page formats to the updates they need. The editor's canvas
 * follows the format chosen in the pop-up, while the viewer follows the design's own. The
 * repetition number and the first position are kept in the viewer's view. Before viewing and
 * before printing, the design's fields are compared with the list's columns, so that the user
 * learns which will stay empty.
 */
#include "labels/QVDocumentLabel.h"

#include "designs/QVDesignController.h"
#include "designs/QVDesignEditorBar.h"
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

// The name of the document property through which of() finds this object again; the base class
// receives the same name in the constructor.
const char *kLabelSideProperty = "QVDocumentLabel";

// Whether two page formats lay the same labels out: sizes within half a
// point, the same counts and shape.
bool sameLabelSheet(const QVariantMap &a, const QVariantMap &b)
{
    // The tolerance absorbs rounding: widths of 200 and 200.4 points count as the same, 200 and
    // 200.6 do not.
    for (const QLatin1StringView key : QVFormats::sizeKeys())
        if (std::abs(QVFormats::valueOf(a, key) - QVFormats::valueOf(b, key)) > 0.5)
            return false;
    // The counts are whole numbers and have to agree exactly.
    for (const QLatin1StringView key : {QVFormats::kLabelNumberHKey, QVFormats::kLabelNumberVKey})
        if (a.value(key).toInt() != b.value(key).toInt())
            return false;
    const auto form = [](const QVariantMap &format) {
        const quint32 code = format.value(QVFormats::kLabelFormKey).toUInt();
        // A format with no shape, or with shape 0, counts as rectangular, so it matches one that
        // says so outright.
        return code == 0 ? QVFormats::kFormRectangle : code;
    };
    return form(a) == form(b);
}

// The title of a format of no stored name: its labels' size and count.
QString ownFormatTitle(const QVariantMap &format)
{
    const QLocale locale;
    const auto cm = [&](QLatin1StringView key) {
        // Sizes are in points, 72 to the inch of 2.54 cm, so 283.5 points show as 10.00, with the
        // decimal sign of the user's locale.
        return locale.toString(QVFormats::valueOf(format, key) * 2.54 / 72, 'f', 2);
    };
    return qvFormat(labelText("Label_Editor_Own_Format", "%@ × %@ cm (%@ × %@)"),
                    {cm(QVFormats::kLabelSizeHKey), cm(QVFormats::kLabelSizeVKey),
                     format.value(QVFormats::kLabelNumberHKey).toInt(),
                     format.value(QVFormats::kLabelNumberVKey).toInt()});
}
} // namespace

// The views are created before buildPages, which takes references to them. The connections come
// after it, because some of the controls they name, such as mRepeatButton, are made in the add…
// methods of this class.
QVDocumentLabel::QVDocumentLabel(QVDocumentHost &document)
    : QVDesignSide(document, {.kind = QVDesignController::Kind::Label,
                              .property = kLabelSideProperty,
                              .tokens = QVDesignEditorBar::Tokens::Columns,
                              .formatTip = {"Label_Editor_Format_Tip", "Format des étiquettes"},
                              .orientationTip = {"Label_Editor_Orientation_Tip", "Tourner l’étiquette"},
                              .printTip = {"Label_Viewer_Print_Tip", "Imprimer les étiquettes"},
                              .paneHeight = 180,
                              .inspectorPlaceName = "mLabelEditorSubView1"})
{
    mLabelGraphicView = new QVLabelGraphicView;
    mLabelGraphicScrollView = new QVLabelGraphicScrollView(mLabelGraphicView);
    mLabelViewerGraphicView = new QVLabelViewerGraphicView;
    mLabelViewerGraphicScrollView = new QVLabelGraphicScrollView(mLabelViewerGraphicView);
    buildPages(*mLabelGraphicView, *mLabelGraphicScrollView,
               viewerOf(
                   *mLabelViewerGraphicView, *mLabelViewerGraphicScrollView,
                   [viewer = mLabelViewerGraphicView] { viewer->applyUserDefaults(); },
                   [this] { printDocument(); }));
    // Turns between 0 and 1; any orientation other than 0 goes back to 0.
    connect(orientationButton(), &QToolButton::clicked, this, [this] {
        const QVDesign *design = mController->currentDesign();
        if (design)
            mController->changeOrientation(design->designOrientation() == 0 ? 1 : 0, true);
    });
    editorSelectionDidChange();
    // Saving or recording the editor gives the design the page its pop-up
    // shows.
    mController->setEditorFormat([this]() -> std::optional<QVariantMap> {
        const QComboBox *popUp = formatPopUpButton();
        // Without a selected item, or with one that carries no format, no format is given.
        if (!popUp || popUp->currentIndex() < 0)
            return std::nullopt;
        const QVariant format = popUp->currentData();
        return format.isValid() ? std::optional<QVariantMap>(format.toMap()) : std::nullopt;
    });
    connect(mLabelViewerGraphicView, &QVLabelViewerGraphicView::poseStartRequested, this,
            &QVDocumentLabel::setPoseStartPos);
    connect(mRepeatButton, &QToolButton::clicked, this, &QVDocumentLabel::labelViewerRepeatButtonAction);
    mLabelViewerGraphicView->displayRowForLabel = [this](qint32 row) { displayRowForLabel(row); };

    // The document's Print command prints the label viewer's pages in type 3.
    QPointer<QVDocumentLabel> printing(this);
    // The printer is registered with the document and may be called after this object is gone. The
    // callback is then still answered, with false, so that whoever waits for the end of printing
    // is not left hanging.
    document.registerPrinter(3, [printing](std::function<void(bool)> done) {
        if (printing)
            printing->printDocument(std::move(done));
        else if (done)
            done(false);
    });
    // The design pop-up's title shows whether the design changed.
    connect(mController, &QVDesignController::dirtyDidChange, this, [this](bool) { updateLabelMenu(); });
    // The design's graphics changed from the viewer (fields pointed at
    // columns, and the undo of it): the labels show it.
    connect(mController, &QVDesignController::graphicsDidChange, this, &QVDocumentLabel::viewerUpdate);
    QPointer<QVDocumentLabel> self(this);
    // The store of page formats changed (the preferences): the format
    // pop-up, or the viewer's pages, follow it.
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString(QVFormats::kDidChangeNotification), nullptr, [self](const QVNotification &) {
            if (!self)
                return;
            // Only the side on display is refreshed. In the editor the pop-up is filled again
            // first, then the inspector is updated.
            if (self->mDocument.qvDisplayType() == QVDisplayType::LabelEditor) {
                self->updateFormatPopUpButton();
                self->mLabelGraphicView->updateInspector();
            } else
                self->viewerUpdate();
        });
}

// This accessor and those that follow keep no pointer of their own: they ask the editor bar, or
// the page controls for the page and print buttons, at each call.
QToolButton *QVDocumentLabel::bringToFrontButton() const
{
    return editorBar().bringToFrontButton();
}
QToolButton *QVDocumentLabel::sendToBackButton() const
{
    return editorBar().sendToBackButton();
}
QVActionButton *QVDocumentLabel::alignButton() const
{
    return editorBar().alignButton();
}
QToolButton *QVDocumentLabel::groupButton() const
{
    return editorBar().groupButton();
}
QToolButton *QVDocumentLabel::ungroupButton() const
{
    return editorBar().ungroupButton();
}
QToolButton *QVDocumentLabel::lockButton() const
{
    return editorBar().lockButton();
}
QToolButton *QVDocumentLabel::unlockButton() const
{
    return editorBar().unlockButton();
}
QVActionMenuButton *QVDocumentLabel::tokenButton() const
{
    return editorBar().tokenButton();
}
QVActionButton *QVDocumentLabel::maskButton() const
{
    return editorBar().maskButton();
}
QToolButton *QVDocumentLabel::unmaskButton() const
{
    return editorBar().unmaskButton();
}
QPushButton *QVDocumentLabel::pageNumberButton() const
{
    return pageControls().pageNumberButton();
}
QToolButton *QVDocumentLabel::pagePreviousButton() const
{
    return pageControls().previousButton();
}
QToolButton *QVDocumentLabel::pageNextButton() const
{
    return pageControls().nextButton();
}
QToolButton *QVDocumentLabel::printButton() const
{
    return pageControls().printButton();
}

// Null when the document has no label side yet, or when the property holds an object of another
// class.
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

// The inspector's label facet is registered before the pages that may show it.
void QVDocumentLabel::installPages()
{
    installInspectorFacettes();
    QVDesignSide::installPages(QVDesignController::Kind::Label,
                               [](QVDocumentHost &document) -> QVDesignSide * {
                                   // Looking for an existing side first keeps a document from
                                   // getting a second one when the function is called again.
                                   QVDocumentLabel *side = of(document);
                                   return side ? side : new QVDocumentLabel(document);
                               });
}

std::unique_ptr<QVGraphicViewInspector> QVDocumentLabel::makeInspector()
{
    return designs().makeInspector(*mLabelGraphicView, *mController, inspectorPlace());
}

QVDesignFamily QVDocumentLabel::designFamily()
{
    // The function is handed out and may be called later, so it holds this object through a
    // guarded pointer.
    QPointer<QVDocumentLabel> self(this);
    return designs().family(mController, [self] {
        if (self)
            self->newLabel();
    });
}

// --- the pages' own controls

void QVDocumentLabel::addEditorControls(QWidget *bar, QLayout *row)
{
    mLabelEditorNamePopUpButton = new QToolButton(bar);
    mLabelEditorNamePopUpButton->setObjectName(QStringLiteral("mLabelEditorNamePopUpButton"));
    mLabelEditorNamePopUpButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mLabelEditorNamePopUpButton->setPopupMode(QToolButton::InstantPopup);
    mLabelEditorNamePopUpButton->setFocusPolicy(Qt::NoFocus);
    auto *designs = new QMenu(mLabelEditorNamePopUpButton);
    // The menu carries the same tag that updateLabelMenu passes when it asks for the label
    // designs.
    designs->setProperty("qvTag", int(QVComponentMenus::LabelMenuTag));
    mLabelEditorNamePopUpButton->setMenu(designs);
    // Filled at opening, so that it shows the designs of that moment.
    connect(designs, &QMenu::aboutToShow, this, &QVDocumentLabel::updateLabelMenu);
    row->addWidget(mLabelEditorNamePopUpButton);
}

// The constructor connects mRepeatButton right after buildPages, so the button has to exist by
// then.
void QVDocumentLabel::addViewerControls(QWidget *bar, QHBoxLayout *row)
{
    mRepeatButton =
        labelToolButton(bar, labelText("Label_Viewer_Repeat", "Répétitions…"),
                        labelText("Label_Viewer_Repeat_Tip", "Nombre de répétitions et première position"));
    // A click on a checkable button flips it by itself. The check is meant to show isRepeatOn(),
    // so the methods that handle the poses set it again after each change.
    mRepeatButton->setCheckable(true);
    row->addWidget(mRepeatButton);
}

void QVDocumentLabel::addViewerNotices(QWidget *page, QVBoxLayout *column)
{
    // The notice of fields that name no column, and its button.
    mNoFieldBar = new QWidget(page);
    // Without this the widget would not paint the background colour set below.
    mNoFieldBar->setAutoFillBackground(true);
    QPalette notice = mNoFieldBar->palette();
    // Background and text are set together, so that the light text of a dark theme does not end up
    // on the pale yellow.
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
    // Hidden until updateNoFieldNotice finds something to say.
    mNoFieldBar->hide();
    column->addWidget(mNoFieldBar);
}

// Both views take the new page, whichever of them is on display.
void QVDocumentLabel::designPageDidChange()
{
    QVDesignSide::designPageDidChange();
    adjustLabelGraphicViewFromFormat();
    labelViewerAdjustGraphicViewFromFormat();
}

// --- life cycle

void QVDocumentLabel::bindUnboundFields()
{
    // The fields of a built-in design name no column until the list has
    // one of their titles.
    const QVList &list = mDocument.listDocument().list();
    // loadEditor and loadViewer begin with this, so titles are compared with the columns the list
    // has at that moment.
    if (const QVLabelPtr &design = list.currentLabel())
        QVLabelText::bindColumnTokensByTitle(*design, list, QVLabelText::TokenBinding::Unbound);
}

// The order counts: the pop-up is filled before the canvas is adjusted, because
// adjustLabelGraphicViewFromFormat reads its current item.
void QVDocumentLabel::loadEditor()
{
    bindUnboundFields();
    mController->editorLoad();
    updateFormatPopUpButton();
    updateOrientationButton();
    adjustLabelGraphicViewFromFormat();
}

void QVDocumentLabel::editorDidLoad()
{
    updateLabelMenu();
    mLabelGraphicView->updateInspector();
}

void QVDocumentLabel::labelViewerAdjustGraphicViewFromFormat()
{
    // The viewer shows the design's own format, unlike the editor's canvas, which prefers the one
    // in the pop-up. Without a design it gets no format and orientation 0.
    const QVDesign *design = mController->currentDesign();
    mLabelViewerGraphicView->setLabelFormatInLabelOrientation(design ? design->designFormat() : std::nullopt,
                                                              design ? design->designOrientation() : 0);
}

void QVDocumentLabel::loadViewer()
{
    bindUnboundFields();
    // Remembers which design the poses belong to, for the comparison in
    // currentDesignMayHaveChanged.
    mPosesDesign = mDocument.listDocument().list().currentLabel();
    labelViewerAdjustGraphicViewFromFormat();
    // Stays on the page last shown; an index of 0, before any page was shown, becomes page 1.
    mLabelViewerGraphicView->load(std::max<qint64>(1, mLabelViewerGraphicView->pageIndex()));
    mRepeatButton->setChecked(isRepeatOn());
    updateNoFieldNotice();
}

// An empty answer means that there is nothing to warn about, which is also the case without a
// design. The column sheet and printing both start from it.
QStringList QVDocumentLabel::fieldsNamingNoColumn() const
{
    const QVList &list = mDocument.listDocument().list();
    const QVLabelPtr &design = list.currentLabel();
    return design ? QVLabelText::columnFieldsOf(*design, list).unmatched : QStringList();
}

// Distinguishes three cases. With fields Nom and Ville and neither naming a column, the whole
// label is blank and the first message shows. If only Ville finds none, the second message names
// it. If both find theirs, the bar is hidden.
void QVDocumentLabel::updateNoFieldNotice()
{
    const QVList &list = mDocument.listDocument().list();
    const QVLabelPtr &design = list.currentLabel();
    const QVLabelText::ColumnFields fields =
        design ? QVLabelText::columnFieldsOf(*design, list) : QVLabelText::ColumnFields();
    // True only when there are field titles, hence a design, which is why the block below uses the
    // design without testing it.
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
        // The built-in designs are searched first, then the user's preferred ones, both by name
        // and identifier.
        QVLabelPtr stored =
            QVBuiltInLabels::sharedManager().labelWithNameInLabelID(design->labelName(), design->labelID());
        if (!stored)
            stored = QVPreferredLabels::sharedManager().labelWithNameInLabelID(design->labelName(),
                                                                               design->labelID());
        if (stored) {
            const QStringList own = QVLabelText::columnFieldsOf(*stored, list).titles;
            // A stored design without fields would leave the sentence with an empty list, so the
            // titles found here are then kept.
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
    // The button needs both a field to point and a column to point it at; a list without columns
    // gets the notice alone.
    mChooseColumnsButton->setVisible(shown && !fields.unmatched.isEmpty() && !list.columns().empty());
    mNoFieldBar->setVisible(shown);
}

void QVDocumentLabel::chooseFieldColumns()
{
    const QStringList fields = fieldsNamingNoColumn();
    if (fields.isEmpty())
        return;
    // The answer comes after this method has returned, when the document may already be closed. A
    // cancelled sheet changes nothing.
    QPointer<QVDocumentLabel> self(this);
    QVLabelFieldColumnsSheet::getSheetForWindow(&mDocument.mainWindow(), mDocument.sheetPresenter(), fields,
                                                mDocument.listDocument().list(),
                                                [self](const QHash<QString, QString> &chosen, bool accepted) {
                                                    if (self && accepted)
                                                        self->commitFieldColumns(chosen);
                                                });
}

// Answers false, with the design as it was, when there is no design, no choice, or no field that
// pointFieldsAtColumns accepts to change. The map goes from the title of a field to the column
// chosen for it.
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
        // Items that are not graphics are passed on as they are and in their place, so the order
        // of the design is kept.
        if (!graphic) {
            graphics.append(item);
            continue;
        }
        QVLabelGraphicPtr copy = graphic->mutableCopyGraphic();
        // The copy goes into two lists: copies, whose fields are changed, and graphics, the full
        // content handed to the controller. They share the same objects, so the change shows in
        // both.
        copies.append(copy);
        graphics.append(copy);
    }
    // Up to here only the copies were touched, so giving up needs no undoing.
    if (!QVLabelText::pointFieldsAtColumns(copies, list, columnOfTitle))
        return false;
    mController->changeDesignGraphics(graphics, true, "Label_Editor_Undo_Field_Columns");
    return true;
}

// --- editor controls

void QVDocumentLabel::updateLabelMenu()
{
    // This is also called for every change of the controller's dirty state, even while the viewer
    // or the list is on display, where there is no title to update.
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
    // The first checked item wins. It is read only after the menu was filled and validated, since
    // the title has to reflect its final state.
    for (const QAction *item : menu->actions())
        if (item->isChecked()) {
            title = item->text();
            break;
        }
    // With no item checked, the button shows the untitled name rather than an empty title.
    mLabelEditorNamePopUpButton->setText(title.isEmpty() ? untitledName() : title);
}

void QVDocumentLabel::fillFormatPopUp(QComboBox &popUp)
{
    const QVDesign *design = mController->currentDesign();
    fillLabelFormatPopUp(popUp, design ? design->designFormat() : std::nullopt);
}

// Looks for the design's format by name, then by layout, and puts the design's own format on top
// when both fail. Each item carries its whole format as data, which the canvas and the saving of
// the editor read back.
void QVDocumentLabel::fillLabelFormatPopUp(QComboBox &popUp, const std::optional<QVariantMap> &designFormat)
{
    // Filling would otherwise emit index changes, as if the user had picked another format.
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
        // Compared before the placeholder title is put in, so a stored format without a name
        // cannot match by name. With two formats of the same name, the first is taken.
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
    // Each stored format added exactly one item, so an index in formats is also an index in the
    // pop-up.
    if (match >= 0) {
        popUp.setCurrentIndex(match);
    } else if (designFormat && !designFormat->isEmpty()) {
        // Placed before the stored formats with a separator between, which moves each of them down
        // by two: the one at 0 is now at 2.
        popUp.insertItem(0, name.isEmpty() ? ownFormatTitle(*designFormat) : name, *designFormat);
        popUp.insertSeparator(1);
        popUp.setCurrentIndex(0);
    } else if (popUp.count() > 0) {
        // A design without a format shows the first stored one, which the canvas then takes as
        // well.
        popUp.setCurrentIndex(0);
    }
}

void QVDocumentLabel::adjustLabelGraphicViewFromFormat()
{
    // The canvas shows the page the pop-up shows, which saving gives the
    // design; the design's own while the store offers none.
    const QVDesign *design = mController->currentDesign();
    std::optional<QVariantMap> format = design ? design->designFormat() : std::nullopt;
    const QComboBox *popUp = formatPopUpButton();
    // The validity test passes over an item that carries no format, so the design's own stays in
    // use.
    if (popUp && popUp->currentIndex() >= 0 && popUp->currentData().isValid())
        format = popUp->currentData().toMap();
    mLabelGraphicView->setLabelFormatInLabelOrientation(format, design ? design->designOrientation() : 0);
}

void QVDocumentLabel::updateOrientationButton()
{
    const QVDesign *design = mController->currentDesign();
    showOrientation(design && design->designOrientation() != 0);
}

void QVDocumentLabel::labelEditorUpdateTokenMenu(QMenu *menu)
{
    editorBar().updateTokenMenu(menu);
}

void QVDocumentLabel::labelCreateGraphic(const QString &tag)
{
    editorBar().createGraphic(tag);
}

// --- viewer controls

void QVDocumentLabel::labelViewerGoToPage(qint64 page)
{
    pageControls().goToPage(page);
}

void QVDocumentLabel::labelViewerPageNextButtonAction()
{
    pageControls().next();
}

void QVDocumentLabel::labelViewerPagePreviousButtonAction()
{
    pageControls().previous();
}

// On as soon as either value differs from 1: one copy of each label starting at position 4 counts
// as on.
bool QVDocumentLabel::isRepeatOn() const
{
    return mLabelViewerGraphicView->poseNumber() != 1 || mLabelViewerGraphicView->poseStart() != 1;
}

// Position 0 is taken as 1, as positions count from 1. The labels are laid out again only when the
// start really changes, but the button is always set, since a click may have flipped it.
void QVDocumentLabel::setPoseStartPos(quint32 position)
{
    position = position ? position : 1;
    if (mLabelViewerGraphicView->poseStart() != position) {
        mLabelViewerGraphicView->setPoseStart(position);
        mLabelViewerGraphicView->load();
    }
    mRepeatButton->setChecked(isRepeatOn());
}

// Both values are set before the single load, so the labels are laid out once and not with a new
// number and an old start.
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

// Converts a row of storage into its place on screen by searching the current rows: when they are
// 7, 2, 5, the stored row 5 is displayed at index 2. If the row is not among them, the list is
// shown and the selection stays as it was.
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
        // A rectangle in columns and rows: it starts at column 0 of the displayed row, spans the
        // full width of the grid and is one row high.
        selection.cells = {QRect(0, int(displayed), int(core.numberOfGridColumns()), 1)};
        core.selectAndAnnounce(selection);
        mDocument.tableView().scrollRowToVisible(qint32(displayed));
        return;
    }
}

// Prints at once when each field has its column or when there are no pages; otherwise it asks
// first. The answer arrives later, so done travels with the alert and is called from its handler
// or by the print operation it is passed to.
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
    // Closing the alert without choosing counts as Annuler, the second button, so nothing is
    // printed by accident.
    alert.cancelReturn = QVAlert::AlternateReturn;
    QPointer<QVDocumentLabel> self(this);
    // The handler keeps its own copy of done and a guarded pointer to this object, as both are
    // needed after this method has returned.
    mDocument.sheetPresenter().beginAlert(alert, [self, done = std::move(done)](int code) {
        if (self && code == QVAlert::DefaultReturn) {
            QVLabelPrintOperation::print_op_labelgraphicview(self->mLabelViewerGraphicView->renderer(),
                                                             &self->mDocument, &self->mDocument.mainWindow(),
                                                             done);
            return;
        }
        // Choosing columns ends this print request: done still gets false below, and the user
        // prints again once the fields are set.
        if (self && code == QVAlert::OtherReturn)
            self->chooseFieldColumns();
        if (done)
            done(false);
    });
}

void QVDocumentLabel::currentDesignMayHaveChanged()
{
    // A task (used, applied, undone) brought another design: the viewer
    // starts again at the first pose.
    const QVLabelPtr current = mDocument.listDocument().list().currentLabel();
    // Compares the identity of the designs, not their content: changes within the same design keep
    // the poses.
    if (mPosesDesign != current) {
        mPosesDesign = current;
        // Only the values are reset here; the view is not loaded again by this method.
        mLabelViewerGraphicView->setPoseNumber(1);
        mLabelViewerGraphicView->setPoseStart(1);
        if (mRepeatButton)
            mRepeatButton->setChecked(isRepeatOn());
    }
}

// Opens the sheet for the number of repetitions and the first position, with the current values
// filled in. The new ones are applied in the handler, through setPoseNumberAndStart.
void QVDocumentLabel::labelViewerRepeatButtonAction()
{
    // The click has just flipped the button, so it is set on while the sheet is open; the handler
    // puts it back to the true state.
    mRepeatButton->setChecked(true);
    QVLabelViewerGraphicView &viewer = *mLabelViewerGraphicView;
    // Before any layout, the start may go up to the format's labels per page.
    quint32 maximum = viewer.labelNumber();
    // labelNumber() is 0 until the viewer has laid out labels, so the count is then worked out
    // from the format. With no format either, the sheet still gets a maximum of 1.
    if (maximum == 0 && viewer.labelFormat())
        maximum = QVLabelPageFormat::fromFormat(*viewer.labelFormat()).perPage();
    QPointer<QVDocumentLabel> self(this);
    QVGetPoseNumber::getSheetForWindow(
        &mDocument.mainWindow(), mDocument.sheetPresenter(), viewer.poseNumber(), viewer.poseStart(),
        std::max<quint32>(maximum, 1), [self](const QVariantMap &info, int code) {
            if (!self)
                return;
            // A code of 0 leaves the poses as they were. Values of 0 in the answer, such as from a
            // missing key, are raised to 1 by setPoseNumberAndStart.
            if (code != 0)
                self->setPoseNumberAndStart(
                    info.value(QString::fromLatin1(QVGetPoseNumber::kPoseNumberKey)).toUInt(),
                    info.value(QString::fromLatin1(QVGetPoseNumber::kPoseStartKey)).toUInt());
            // Runs after a cancelled sheet too, or the button would stay on although nothing is
            // repeated.
            self->mRepeatButton->setChecked(self->isRepeatOn());
        });
}
