/*
 * Runs the preference pane that holds the general switches, what to create at start, and the
 * theme. The view is built once with its signals connected, load() copies the user defaults into
 * member fields and shows them, and save() writes the fields back. In between, a click goes
 * through an undoable operation that changes the field and its control, so the defaults keep their
 * old values until save(). The theme is the exception: choosing one writes its key and applies it
 * at once. The connections use signals that a user's action emits, so filling the controls from
 * code records no undo step.
 */
#include "services/QVPreferencePaneGeneral.h"

#include "appearance/QVAmbiance.h"
#include "appearance/QVAmbianceManager.h"
#include "appearance/QVBuiltInAmbiances.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVBuiltInModels.h"
#include "services/QVModel.h"
#include "services/QVModelSelectionWindow.h"
#include "services/QVPersonalModels.h"
#include "services/QVPreferencesController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

using QVLocalized::text;

namespace {

// Holds the one chooser shared by all panes, created on first use, so setModelChooser() can be
// called before a pane exists. While it is empty, createDocumentMenuAction() falls back to the
// model selection window.
QVPreferencePaneGeneral::ModelChooser &generalModelChooser()
{
    static QVPreferencePaneGeneral::ModelChooser chooser;
    return chooser;
}

// The key and notification constants are plain char strings, while the defaults and the
// notification center are given a QString here.
QString generalKey(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

// Replaces the chooser for every pane, not just one. Passing an empty chooser brings the selection
// window back.
void QVPreferencePaneGeneral::setModelChooser(ModelChooser chooser)
{
    generalModelChooser() = std::move(chooser);
}

QVPreferencePaneGeneral::QVPreferencePaneGeneral() = default;
QVPreferencePaneGeneral::~QVPreferencePaneGeneral() = default;

QString QVPreferencePaneGeneral::paneNameKey() const
{
    return QStringLiteral("QV_Preference_Pane_General");
}

// Creates the controls and wires them but sets no stored values; load() does that. The layouts
// give the widgets their parent, so the view owns them and the members are plain pointers into it.
QWidget *QVPreferencePaneGeneral::makeView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVPreferencePaneGeneral"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(8);

    // The theme, on top: it changes the look of every window at once.
    mAmbianceMainTitle = new QLabel(text("Preference_General_Ambiance_Title"));
    // This bold copy of the label's font is reused for the other section titles, which keeps them
    // alike.
    QFont bold = mAmbianceMainTitle->font();
    bold.setBold(true);
    mAmbianceMainTitle->setFont(bold);
    auto *themeRow = new QHBoxLayout;
    mAmbianceTitle = new QLabel(text("Preference_General_Ambiance"));
    mAmbianceMenu = new QComboBox;
    mAmbianceMenu->setObjectName(QStringLiteral("ambianceMenu"));
    mAmbianceMenu->setMinimumWidth(180);
    themeRow->addSpacing(16);
    themeRow->addWidget(mAmbianceTitle);
    themeRow->addWidget(mAmbianceMenu);
    themeRow->addStretch(1);
    layout->addWidget(mAmbianceMainTitle);
    layout->addLayout(themeRow);

    auto *documents = new QLabel(text("Preference_General_Documents_Title"));
    documents->setFont(bold);
    layout->addWidget(documents);
    auto *createRow = new QHBoxLayout;
    mCreateDocumentButton = new QCheckBox(text("Preference_General_Create_Document"));
    mCreateDocumentButton->setObjectName(QStringLiteral("createDocument"));
    mCreateDocumentMenu = new QComboBox;
    mCreateDocumentMenu->setObjectName(QStringLiteral("createDocumentType"));
    // As wide as its items, the template's name in the third one too.
    mCreateDocumentMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The item data are the values kept in mCreateDocumentType: 0 empty, 1 choose, 2 a given
    // model. The third item must also stay at index 2, because loadCreateDocumentType() rewrites
    // its text by index but selects items by data.
    mCreateDocumentMenu->addItem(text("Preference_General_Create_Document_Empty"), 0);
    mCreateDocumentMenu->addItem(text("Preference_General_Create_Document_Choose"), 1);
    mCreateDocumentMenu->addItem(text("Preference_General_Create_Document_Model_Choose"), 2);
    createRow->addSpacing(16);
    createRow->addWidget(mCreateDocumentButton);
    createRow->addWidget(mCreateDocumentMenu);
    createRow->addStretch(1);
    layout->addLayout(createRow);
    mOpenLastUsedDocumentsButton = new QCheckBox(text("Preference_General_Open_Last_Documents"));
    mOpenLastUsedDocumentsButton->setObjectName(QStringLiteral("openLastUsedDocuments"));
    auto *reopenRow = new QHBoxLayout;
    reopenRow->addSpacing(16);
    reopenRow->addWidget(mOpenLastUsedDocumentsButton);
    reopenRow->addStretch(1);
    layout->addLayout(reopenRow);

    auto *confirm = new QLabel(text("Preference_General_Confirm_Title"));
    confirm->setFont(bold);
    layout->addWidget(confirm);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(4);
    mSaveTaskButton = new QCheckBox(text("Preference_General_Save_Task"));
    mSaveTaskButton->setObjectName(QStringLiteral("saveTask"));
    mDeleteTaskButton = new QCheckBox(text("Preference_General_Delete_Task"));
    mDeleteTaskButton->setObjectName(QStringLiteral("deleteTask"));
    mSaveDecorButton = new QCheckBox(text("Preference_General_Save_Decor"));
    mSaveDecorButton->setObjectName(QStringLiteral("saveDecor"));
    mDeleteDecorButton = new QCheckBox(text("Preference_General_Delete_Decor"));
    mDeleteDecorButton->setObjectName(QStringLiteral("deleteDecor"));
    grid->addWidget(mSaveTaskButton, 0, 0);
    grid->addWidget(mDeleteTaskButton, 0, 1);
    grid->addWidget(mSaveDecorButton, 1, 0);
    grid->addWidget(mDeleteDecorButton, 1, 1);
    // Column 2 holds no widget; it takes the spare width so that the two columns of check boxes
    // stay together on the left.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto *list = new QLabel(text("Preference_General_List_Title"));
    list->setFont(bold);
    layout->addWidget(list);
    mUseSelectionContrastButton = new QCheckBox(text("Preference_General_Selection_Contrast"));
    mUseSelectionContrastButton->setObjectName(QStringLiteral("selectionContrast"));
    auto *contrastRow = new QHBoxLayout;
    contrastRow->addSpacing(16);
    contrastRow->addWidget(mUseSelectionContrastButton);
    contrastRow->addStretch(1);
    layout->addLayout(contrastRow);
    layout->addStretch(1);

    // clicked comes from the user and not from setChecked(), unlike toggled. With toggled, load()
    // and each undo would run the operation again and register further steps.
    connect(mCreateDocumentButton, &QCheckBox::clicked, this,
            [this](bool on) { createDocumentActionInDirty(on, true); });
    // activated is emitted even when the user picks the item already shown, which lets him choose
    // another model while the third item is current. setCurrentIndex() does not emit it.
    connect(mCreateDocumentMenu, &QComboBox::activated, this,
            &QVPreferencePaneGeneral::createDocumentMenuAction);
    connect(mOpenLastUsedDocumentsButton, &QCheckBox::clicked, this,
            [this](bool on) { openLastUsedDocumentsActionInDirty(on, true); });
    connect(mSaveTaskButton, &QCheckBox::clicked, this, [this](bool on) { saveTaskActionInDirty(on, true); });
    connect(mSaveDecorButton, &QCheckBox::clicked, this,
            [this](bool on) { saveDecorActionInDirty(on, true); });
    connect(mDeleteTaskButton, &QCheckBox::clicked, this,
            [this](bool on) { deleteTaskActionInDirty(on, true); });
    connect(mDeleteDecorButton, &QCheckBox::clicked, this,
            [this](bool on) { deleteDecorActionInDirty(on, true); });
    connect(mUseSelectionContrastButton, &QCheckBox::clicked, this,
            [this](bool on) { useSelectionContrastButtonActionInDirty(on, true); });
    connect(mAmbianceMenu, &QComboBox::activated, this, &QVPreferencePaneGeneral::ambianceMenuAction);

    // The theme's controls only when there is a theme to choose.
    const bool themes = QVBuiltInAmbiances::sharedManager().ambiancesNames().size() > 1;
    // A single theme leaves nothing to choose, so one name or none hides the title, the label and
    // the menu together.
    mAmbianceMainTitle->setVisible(themes);
    mAmbianceTitle->setVisible(themes);
    mAmbianceMenu->setVisible(themes);
    view->setMinimumWidth(460);
    view->setFixedHeight(themes ? kHeightWithThemes : kHeightWithoutThemes);
    mPaneFirstResponder = mCreateDocumentButton;
    return view;
}

// Reads each value with the default that applies when the key has never been stored, then shows
// it. Nothing here registers an undo step or marks the pane as edited.
void QVPreferencePaneGeneral::load()
{
    // Called for its effect, not its result: the controls that makeView() creates must exist
    // before the lines below use them.
    paneView();
    mCreateDocument = QVUserDefaults::boolValueForKeyInDefaultValue(generalKey(kCreateDocumentKey), true);
    mCreateDocumentButton->setChecked(mCreateDocument);
    mCreateDocumentType = QVUserDefaults::intValueForKeyInDefaultValue(generalKey(kCreateDocumentTypeKey), 1);
    // The path matters for kind 2 alone. For another kind the field keeps what it had, and
    // loadCreateDocumentType() ignores it.
    if (mCreateDocumentType == 2)
        mCreateDocumentModel =
            QVUserDefaults::stringValueForKeyInDefaultValue(generalKey(kCreateDocumentModelKey), QString());
    // Has to follow the three reads above, since it uses the switch, the kind and the path
    // together.
    loadCreateDocumentType();
    mOpenLastUsedDocuments =
        QVUserDefaults::boolValueForKeyInDefaultValue(generalKey(kLastUsedDocumentsOpenKey), true);
    mOpenLastUsedDocumentsButton->setChecked(mOpenLastUsedDocuments);
    mSaveTask = QVUserDefaults::boolValueForKeyInDefaultValue(generalKey(kSaveTaskKey), false);
    mSaveDecor = QVUserDefaults::boolValueForKeyInDefaultValue(generalKey(kSaveDecorKey), true);
    mDeleteTask = QVUserDefaults::boolValueForKeyInDefaultValue(generalKey(kDeleteTaskKey), true);
    mDeleteDecor = QVUserDefaults::boolValueForKeyInDefaultValue(generalKey(kDeleteDecorKey), true);
    mSaveTaskButton->setChecked(mSaveTask);
    mSaveDecorButton->setChecked(mSaveDecor);
    mDeleteTaskButton->setChecked(mDeleteTask);
    mDeleteDecorButton->setChecked(mDeleteDecor);
    mUseSelectionContrast =
        QVUserDefaults::boolValueForKeyInDefaultValue(generalKey(kContrastSelectionKey), true);
    mUseSelectionContrastButton->setChecked(mUseSelectionContrast);

    // load() can run more than once; without clearing, the names would be added a second time.
    mAmbianceMenu->clear();
    const QStringList names = QVBuiltInAmbiances::sharedManager().ambiancesNames();
    const bool themes = names.size() > 1;
    mAmbianceMainTitle->setVisible(themes);
    mAmbianceTitle->setVisible(themes);
    mAmbianceMenu->setVisible(themes);
    if (themes) {
        mAmbianceMenu->addItems(names);
        QVAmbiancePtr current = QVAmbianceManager::sharedManager().ambiance();
        // findText() gives -1 when the name is not in the list, the same value used when there is
        // no current theme. Both cases show the first item, which changes the display but not the
        // theme in use. A current theme found at index 2 selects index 2.
        const int index = current ? mAmbianceMenu->findText(current->ambianceName()) : -1;
        mAmbianceMenu->setCurrentIndex(index >= 0 ? index : 0);
    }
}

// Brings the menu in line with the kind, the path and the switch. It is also the way back after an
// abandoned choice, because the menu has already moved to the clicked item by then. Before the
// view is built it does nothing.
void QVPreferencePaneGeneral::loadCreateDocumentType()
{
    if (!mCreateDocumentMenu)
        return;
    // The tag is the item to show, which can differ from the kind stored. Kind 2 with a path gives
    // 2; kind 2 with an empty path gives 0, so the menu shows the empty document while
    // mCreateDocumentType stays 2. An unknown kind such as 5 leaves -1.
    int tag = -1;
    if (mCreateDocumentType == 0 || mCreateDocumentType == 1)
        tag = mCreateDocumentType;
    else if (mCreateDocumentType == 2)
        tag = mCreateDocumentModel.isEmpty() ? 0 : 2;
    if (mCreateDocumentType == 2 && !mCreateDocumentModel.isEmpty())
        mCreateDocumentMenu->setItemText(
            2, qvFormat(text("avec le modele '%@'"), {QVModel::shownNameOfPath(mCreateDocumentModel)}));
    else
        mCreateDocumentMenu->setItemText(2, text("Preference_General_Create_Document_Model_Choose"));
    // Index -1 leaves the menu without a current item, so an unknown kind is not shown as one of
    // the three.
    mCreateDocumentMenu->setCurrentIndex(tag < 0 ? -1 : mCreateDocumentMenu->findData(tag));
    mCreateDocumentMenu->setEnabled(mCreateDocument);
}

// Writes the fields, not the state of the controls; the operations keep the two in step. The theme
// is absent because ambianceMenuAction() has already stored it.
bool QVPreferencePaneGeneral::save()
{
    QVUserDefaults::setBoolValueForKey(mCreateDocument, generalKey(kCreateDocumentKey));
    QVUserDefaults::setIntValueForKey(mCreateDocumentType, generalKey(kCreateDocumentTypeKey));
    // An empty path is not written, so a path stored earlier stays under its key.
    if (!mCreateDocumentModel.isEmpty())
        QVUserDefaults::setStringValueForKey(mCreateDocumentModel, generalKey(kCreateDocumentModelKey));
    QVUserDefaults::setBoolValueForKey(mOpenLastUsedDocuments, generalKey(kLastUsedDocumentsOpenKey));
    QVUserDefaults::setBoolValueForKey(mSaveTask, generalKey(kSaveTaskKey));
    QVUserDefaults::setBoolValueForKey(mDeleteTask, generalKey(kDeleteTaskKey));
    QVUserDefaults::setBoolValueForKey(mSaveDecor, generalKey(kSaveDecorKey));
    QVUserDefaults::setBoolValueForKey(mDeleteDecor, generalKey(kDeleteDecorKey));
    QVUserDefaults::setBoolValueForKey(mUseSelectionContrast, generalKey(kContrastSelectionKey));
    QVUserDefaults::synchronize();
    // Posted after all the values are written and synchronized, so an observer that reads the
    // defaults in response finds the new ones.
    QVNotificationCenter::defaultCenter().postNotificationName(
        generalKey(kListPreferencesDidChangeNotification));
    return true;
}

// Common path of the switches. The undo closure calls the pane's own operation again rather than
// setting the field, so whatever that operation does besides, such as enabling the menu, happens
// on undo too. The old value is passed with dirty set to true.
void QVPreferencePaneGeneral::changeBool(bool &field, QCheckBox *button, bool value, bool dirty,
                                         const char *undoKey,
                                         void (QVPreferencePaneGeneral::*operation)(bool, bool))
{
    changeSwitch(field, button, value, dirty, text(undoKey),
                 [this, operation](bool old) { (this->*operation)(old, true); });
}

// The kind can be chosen only while the switch is on. The menu is updated after changeBool(), from
// the field and not from the argument, and so follows undo as well.
void QVPreferencePaneGeneral::createDocumentActionInDirty(bool value, bool dirty)
{
    changeBool(mCreateDocument, mCreateDocumentButton, value, dirty,
               "Preference_General_Undo_Set_Create_Document",
               &QVPreferencePaneGeneral::createDocumentActionInDirty);
    if (mCreateDocumentMenu)
        mCreateDocumentMenu->setEnabled(mCreateDocument);
}

void QVPreferencePaneGeneral::openLastUsedDocumentsActionInDirty(bool value, bool dirty)
{
    changeBool(mOpenLastUsedDocuments, mOpenLastUsedDocumentsButton, value, dirty,
               "Preference_General_Undo_Set_Open_Last_Documents",
               &QVPreferencePaneGeneral::openLastUsedDocumentsActionInDirty);
}

void QVPreferencePaneGeneral::saveTaskActionInDirty(bool value, bool dirty)
{
    changeBool(mSaveTask, mSaveTaskButton, value, dirty, "Preference_General_Undo_Set_Save_Task",
               &QVPreferencePaneGeneral::saveTaskActionInDirty);
}

void QVPreferencePaneGeneral::saveDecorActionInDirty(bool value, bool dirty)
{
    changeBool(mSaveDecor, mSaveDecorButton, value, dirty, "Preference_General_Undo_Set_Save_Decor",
               &QVPreferencePaneGeneral::saveDecorActionInDirty);
}

void QVPreferencePaneGeneral::deleteTaskActionInDirty(bool value, bool dirty)
{
    changeBool(mDeleteTask, mDeleteTaskButton, value, dirty, "Preference_General_Undo_Set_Delete_Task",
               &QVPreferencePaneGeneral::deleteTaskActionInDirty);
}

void QVPreferencePaneGeneral::deleteDecorActionInDirty(bool value, bool dirty)
{
    changeBool(mDeleteDecor, mDeleteDecorButton, value, dirty, "Preference_General_Undo_Set_Delete_Decor",
               &QVPreferencePaneGeneral::deleteDecorActionInDirty);
}

void QVPreferencePaneGeneral::useSelectionContrastButtonActionInDirty(bool value, bool dirty)
{
    changeBool(mUseSelectionContrast, mUseSelectionContrastButton, value, dirty,
               "Preference_List_Undo_Set_Selection_Contrast",
               &QVPreferencePaneGeneral::useSelectionContrastButtonActionInDirty);
}

// Sets the kind and the path as one undoable step, so that undo can't bring back a kind with the
// path of another. For example, going from kind 1 to kind 2 with a path registers a closure
// holding 1 and the earlier path. Running it calls this method again, which registers the opposite
// step for redo.
void QVPreferencePaneGeneral::createDocumentTypeActionInCreateDocumentModelInDirty(int type,
                                                                                   const QString &model,
                                                                                   bool dirty)
{
    // Always a step, even for the kind already shown: choosing it again is
    // what the user did.
    const int oldType = mCreateDocumentType;
    // Both old values are copied before the fields are overwritten and are captured by value,
    // since the closure runs long after this call returns.
    const QString oldModel = mCreateDocumentModel;
    // Without an undo manager the change still takes place; it just can't be undone.
    if (QVUndoManager *undo = undoManager()) {
        undo->registerUndo(
            [this, oldType, oldModel] {
                createDocumentTypeActionInCreateDocumentModelInDirty(oldType, oldModel, true);
            },
            this);
        undo->setActionName(text("Preference_General_Undo_Set_Create_Document_Type"));
    }
    mCreateDocumentType = type;
    mCreateDocumentModel = model;
    loadCreateDocumentType();
    if (dirty)
        setEdited(true);
}

// Kinds 0 and 1 take effect at once. Kind 2 needs a model first, so nothing is stored until the
// choice comes back through qvModelSelectionWindowSelected() or is dropped through
// qvModelSelectionWindowCanceled().
void QVPreferencePaneGeneral::createDocumentMenuAction()
{
    // The data is invalid when the menu has no current item; toInt() would turn that into 0 and
    // choose the empty document.
    const QVariant data = mCreateDocumentMenu->currentData();
    if (!data.isValid())
        return;
    const int tag = data.toInt();
    if (tag == 0 || tag == 1) {
        // The path is passed on unchanged, so switching to kind 0 or 1 does not erase the model
        // chosen before.
        createDocumentTypeActionInCreateDocumentModelInDirty(tag, mCreateDocumentModel, true);
    } else if (tag == 2) {
        // Both sets of models are loaded before the chooser or the window opens.
        QVBuiltInModels::sharedManager().load();
        QVPersonalModels::sharedManager().load();
        QWidget *window = controller() ? controller()->preferencesWindow() : nullptr;
        // An installed chooser comes first, and it may be given a null window when the pane has no
        // controller. The selection window needs the controller for its sheet presenter. With
        // neither, no choice can be made and the menu goes back to the stored kind.
        if (generalModelChooser())
            generalModelChooser()(window, this);
        else if (controller())
            QVModelSelectionWindow::showModelSelectionWindowInDelegate(window, controller()->sheetPresenter(),
                                                                       this);
        else
            loadCreateDocumentType();
    }
}

// A null model, a model without a path and one with an empty path are all treated like a cancel:
// the fields stay as they were and the menu is reset.
void QVPreferencePaneGeneral::qvModelSelectionWindowSelected(const QVModelPtr &model)
{
    const std::optional<QString> path = model ? model->fullPath() : std::nullopt;
    if (path && !path->isEmpty())
        createDocumentTypeActionInCreateDocumentModelInDirty(2, *path, true);
    else
        loadCreateDocumentType();
}

// The fields were not touched while the window was open, so redrawing the menu from them is enough
// to cancel.
void QVPreferencePaneGeneral::qvModelSelectionWindowCanceled()
{
    loadCreateDocumentType();
}

// Takes effect without save(), and leaves no undo step or edited mark.
void QVPreferencePaneGeneral::ambianceMenuAction()
{
    const QString name = mAmbianceMenu->currentText();
    if (name.isEmpty())
        return;
    // The order matters: load() is given no name, so the choice is stored first, and the
    // notification goes out last, once the manager has loaded.
    QVUserDefaults::setStringValueForKey(name, generalKey(QVAmbianceManager::kAmbianceNameKey));
    QVAmbianceManager::sharedManager().load();
    QVNotificationCenter::defaultCenter().postNotificationName(
        generalKey(QVAmbianceManager::kDidChangeNotification));
}
