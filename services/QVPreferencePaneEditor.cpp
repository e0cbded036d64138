/*
 * Runs a preference pane whose members hold the working values while its controls only mirror
 * them. Loading copies the stored defaults into both. A user's click or choice goes to a change
 * method, which drops a value equal to the current one, registers an undo step that calls the same
 * method with the old value, then updates member, control and edited state. Nothing reaches the
 * defaults until saving, which writes all the values and posts one notification. The view has to
 * exist before loading, since loading fills its controls directly.
 */
#include "services/QVPreferencePaneEditor.h"

#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPreferencesController.h"
#include "values/QVMeasure.h"
#include "values/gui/QVColorAdditions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

using QVColorAdditions::qvColorFromValue;
using QVColorAdditions::qvColorValueFromColor;
using QVLocalized::text;

namespace {

QString editorKey(const char *name)
{
    return QString::fromLatin1(name);
}

// Reads a colour from the defaults. The fallback is converted to the stored form first, so stored
// and fallback colours both come back through the same conversion.
QColor editorReadColor(const char *name, const QColor &fallback)
{
    return qvColorFromValue(
        QVUserDefaults::colorValueForKeyInDefaultValue(editorKey(name), qvColorValueFromColor(fallback)));
}

} // namespace

QVColorWellButton::QVColorWellButton(QWidget *parent) : QPushButton(parent)
{
    // Keeps Return in a dialog from pressing the button and opening the colour panel.
    setAutoDefault(false);
    setFixedSize(52, 26);
    connect(this, &QPushButton::clicked, this, &QVColorWellButton::openPanel);
}

// Changes only what is shown. It emits nothing, so the pane can call it while loading or undoing
// without starting another change.
void QVColorWellButton::setColor(const QColor &color)
{
    mColor = color;
    update();
}

// The chosen colour is only announced through colorChosen. The button keeps its old colour until
// its owner answers with setColor, which lets the owner record the change first.
void QVColorWellButton::openPanel()
{
    // The dialog is made on the first click and reused afterwards. Its parent is the window, which
    // deletes it and which it blocks while open.
    if (!mDialog) {
        mDialog = new QColorDialog(window());
        mDialog->setObjectName(QStringLiteral("QVColorPanel"));
        mDialog->setOption(QColorDialog::DontUseNativeDialog);
        mDialog->setWindowModality(Qt::WindowModal);
        // colorSelected comes when the user accepts the dialog, so browsing colours or cancelling
        // changes nothing.
        connect(mDialog, &QColorDialog::colorSelected, this, &QVColorWellButton::colorChosen);
    }
    // Set on each opening, otherwise the reused dialog would start from a colour cancelled earlier
    // or one that an undo has since replaced.
    mDialog->setCurrentColor(mColor);
    // Returns at once; the answer arrives later through the signal.
    mDialog->open();
}

void QVColorWellButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // With the fixed 52 by 26 size, these margins leave a swatch of 36 by 14 inside the button's
    // frame.
    const QRect swatch = rect().adjusted(8, 6, -8, -6);
    painter.fillRect(swatch, mColor);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline covers one pixel more than its rectangle in each direction, so 35 by 13
    // is drawn to land exactly on the edge of the 36 by 14 swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

QString QVPreferencePaneEditor::paneNameKey() const
{
    return QStringLiteral("QV_Preference_Pane_Editor");
}

// Builds the controls with no stored values in them; load fills them in. The layouts give the
// widgets their parent once they are attached to the view.
QWidget *QVPreferencePaneEditor::makeView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVPreferencePaneEditor"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(8);
    QFont bold = view->font();
    bold.setBold(true);

    auto *guides = new QLabel(text("Preference_Editor_Guides_Title"));
    guides->setFont(bold);
    layout->addWidget(guides);
    auto *guideGrid = new QGridLayout;
    guideGrid->setContentsMargins(16, 0, 0, 0);
    guideGrid->addWidget(new QLabel(text("Preference_Editor_Color")), 0, 0);
    mGuidColorWell = new QVColorWellButton;
    mGuidColorWell->setObjectName(QStringLiteral("guidColor"));
    guideGrid->addWidget(mGuidColorWell, 0, 1, Qt::AlignLeft);
    mGuidCenterButton = new QCheckBox(text("Preference_Editor_Guid_Center"));
    mGuidCenterButton->setObjectName(QStringLiteral("guidCenter"));
    mGuidBorderButton = new QCheckBox(text("Preference_Editor_Guid_Border"));
    mGuidBorderButton->setObjectName(QStringLiteral("guidBorder"));
    mGuidEditorButton = new QCheckBox(text("Preference_Editor_Guid_Editor"));
    mGuidEditorButton->setObjectName(QStringLiteral("guidEditor"));
    guideGrid->addWidget(mGuidCenterButton, 1, 0, 1, 3);
    guideGrid->addWidget(mGuidBorderButton, 2, 0, 1, 3);
    guideGrid->addWidget(mGuidEditorButton, 3, 0, 1, 3);
    // The empty third column takes the spare width, which keeps the colour well next to its label.
    guideGrid->setColumnStretch(2, 1);
    layout->addLayout(guideGrid);

    auto *grid = new QLabel(text("Preference_Editor_Grid_Title"));
    grid->setFont(bold);
    layout->addWidget(grid);
    auto *gridGrid = new QGridLayout;
    gridGrid->setContentsMargins(16, 0, 0, 0);
    gridGrid->addWidget(new QLabel(text("Preference_Editor_Color")), 0, 0);
    mGridColorWell = new QVColorWellButton;
    mGridColorWell->setObjectName(QStringLiteral("gridColor"));
    gridGrid->addWidget(mGridColorWell, 0, 1, Qt::AlignLeft);
    mGridShowButton = new QCheckBox(text("Preference_Editor_Grid_Show"));
    mGridShowButton->setObjectName(QStringLiteral("gridShow"));
    mGridShowPopUpButton = new QComboBox;
    mGridShowPopUpButton->setObjectName(QStringLiteral("gridShowMode"));
    // The item data is the mode that gets stored. Mode 0, no guides, has no item because the check
    // box expresses it.
    mGridShowPopUpButton->addItem(text("Preference_Editor_Grid_Show_Always"), 1);
    mGridShowPopUpButton->addItem(text("Preference_Editor_Grid_Show_With_Grid"), 2);
    gridGrid->addWidget(mGridShowButton, 1, 0, 1, 2);
    gridGrid->addWidget(mGridShowPopUpButton, 1, 2, Qt::AlignLeft);
    gridGrid->setColumnStretch(3, 1);
    layout->addLayout(gridGrid);

    auto *unit = new QLabel(text("Preference_Editor_Unit_Title"));
    unit->setFont(bold);
    layout->addWidget(unit);
    auto *unitRow = new QHBoxLayout;
    unitRow->setContentsMargins(16, 0, 0, 0);
    unitRow->addWidget(new QLabel(text("Preference_Editor_Measure_Unit")));
    mMeasureUnitPopUpButton = new QComboBox;
    mMeasureUnitPopUpButton->setObjectName(QStringLiteral("measureUnit"));
    // Points are the screen's unit, never offered to measure a design.
    mMeasureUnitPopUpButton->addItem(text("Preference_Editor_Unit_Inches"), int(QVMeasure::Inches));
    mMeasureUnitPopUpButton->addItem(text("Preference_Editor_Unit_Centimeters"), int(QVMeasure::Centimeters));
    mMeasureUnitPopUpButton->addItem(text("Preference_Editor_Unit_Millimeters"), int(QVMeasure::Millimeters));
    unitRow->addWidget(mMeasureUnitPopUpButton);
    unitRow->addStretch(1);
    layout->addLayout(unitRow);
    layout->addStretch(1);

    // The signals connected here are clicked, activated and colorChosen, which come from the user
    // and not from setChecked, setCurrentIndex or setColor. Loading and undoing can therefore set
    // the controls without re-entering the change methods.
    connect(mGuidColorWell, &QVColorWellButton::colorChosen, this,
            [this](const QColor &color) { changeGuidColorWellActionInDirty(color, true); });
    connect(mGridColorWell, &QVColorWellButton::colorChosen, this,
            [this](const QColor &color) { changeGridColorWellActionInDirty(color, true); });
    connect(mGuidCenterButton, &QCheckBox::clicked, this,
            [this](bool on) { changeGuidCenterActionInDirty(on, true); });
    connect(mGuidBorderButton, &QCheckBox::clicked, this,
            [this](bool on) { changeGuidBorderActionInDirty(on, true); });
    connect(mGuidEditorButton, &QCheckBox::clicked, this,
            [this](bool on) { changeGuidEditorActionInDirty(on, true); });
    connect(mGridShowButton, &QCheckBox::clicked, this, &QVPreferencePaneEditor::gridShowButtonAction);
    connect(mGridShowPopUpButton, &QComboBox::activated, this,
            &QVPreferencePaneEditor::gridShowPopUpButtonAction);
    connect(mMeasureUnitPopUpButton, &QComboBox::activated, this,
            &QVPreferencePaneEditor::measureUnitPopUpButtonAction);
    mPaneFirstResponder = mGuidCenterButton;
    view->setMinimumWidth(440);
    return view;
}

// Assigns members and controls directly, bypassing the change methods, so that loading registers
// no undo step and does not mark the pane as edited.
void QVPreferencePaneEditor::load()
{
    // Called for its effect: the controls are used below without a null check, so they must exist
    // from here on.
    paneView();
    mGuidColor = editorReadColor(kGuidColorKey, Qt::red);
    mGuidColorWell->setColor(mGuidColor);
    mGuidCenter = QVUserDefaults::boolValueForKeyInDefaultValue(editorKey(kGuidCenterKey), true);
    mGuidBorder = QVUserDefaults::boolValueForKeyInDefaultValue(editorKey(kGuidBorderKey), true);
    mGuidEditor = QVUserDefaults::boolValueForKeyInDefaultValue(editorKey(kGuidEditorKey), true);
    mGuidCenterButton->setChecked(mGuidCenter);
    mGuidBorderButton->setChecked(mGuidBorder);
    mGuidEditorButton->setChecked(mGuidEditor);
    mGridColor = editorReadColor(kGridColorKey, Qt::cyan);
    mGridColorWell->setColor(mGridColor);
    mGridShow = QVUserDefaults::intValueForKeyInDefaultValue(editorKey(kGridShowKey), 2);
    showGridMode(mGridShow);
    // With nothing stored, the unit the shared measure manager currently uses is taken.
    mMeasureUnit = QVUserDefaults::intValueForKeyInDefaultValue(editorKey(kMeasureUnitKey),
                                                                QVMeasure::sharedManager().measureUnit());
    // A stored unit that is not in the list gives index -1, which leaves the pop-up blank. The
    // member still keeps that unit, and save writes it back unless the user picks another.
    mMeasureUnitPopUpButton->setCurrentIndex(mMeasureUnitPopUpButton->findData(mMeasureUnit));
}

// Brings the check box and pop-up in line with a mode, without touching mGridShow. Mode 0 unticks
// the box and disables the pop-up; 2 selects the second item; any other non-zero mode shows as 1.
void QVPreferencePaneEditor::showGridMode(int mode)
{
    // The change methods can run before the view is built; then there is nothing to show.
    if (!mGridShowButton)
        return;
    mGridShowButton->setChecked(mode != 0);
    // Mode 0 keeps the pop-up's choice for when the guides come back.
    if (mode != 0)
        mGridShowPopUpButton->setCurrentIndex(mGridShowPopUpButton->findData(mode == 2 ? 2 : 1));
    mGridShowPopUpButton->setEnabled(mode != 0);
}

// Writes every value, changed or not, so defaults used as fallbacks become stored ones. It always
// returns true, so shouldClose, which relies on it, never holds the window open.
bool QVPreferencePaneEditor::save()
{
    const QVColorValue guid = qvColorValueFromColor(mGuidColor);
    QVUserDefaults::setColorValueForKey(&guid, editorKey(kGuidColorKey));
    QVUserDefaults::setBoolValueForKey(mGuidCenter, editorKey(kGuidCenterKey));
    QVUserDefaults::setBoolValueForKey(mGuidBorder, editorKey(kGuidBorderKey));
    QVUserDefaults::setBoolValueForKey(mGuidEditor, editorKey(kGuidEditorKey));
    const QVColorValue grid = qvColorValueFromColor(mGridColor);
    QVUserDefaults::setColorValueForKey(&grid, editorKey(kGridColorKey));
    QVUserDefaults::setIntValueForKey(mGridShow, editorKey(kGridShowKey));
    QVUserDefaults::setIntValueForKey(mMeasureUnit, editorKey(kMeasureUnitKey));
    QVUserDefaults::synchronize();
    // Posted after all the writes, so a listener that reads the keys again finds the complete new
    // set.
    QVNotificationCenter::defaultCenter().postNotificationName(editorKey(kDidChangeNotification));
    return true;
}

// Shared by both colours. The operation must be the public method bound to this same field,
// because undo calls it to put the old colour back.
void QVPreferencePaneEditor::changeColor(QColor &field, QVColorWellButton *well, const QColor &color,
                                         bool dirty, const char *undoKey,
                                         void (QVPreferencePaneEditor::*operation)(const QColor &, bool))
{
    // Compares the colours at 8 bits per channel, alpha included. Choosing the same colour again
    // leaves no empty undo step.
    if (color.rgba() == field.rgba())
        return;
    // Copied before the assignment below, because field is a reference to the member and the undo
    // step needs the earlier value.
    const QColor old = field;
    if (QVUndoManager *undo = undoManager()) {
        // Undoing calls the operation again, which registers the opposite change in turn. It
        // passes true because going back also departs from what may already have been saved.
        undo->registerUndo([this, operation, old] { (this->*operation)(old, true); }, this);
        undo->setActionName(text(undoKey));
    }
    field = color;
    if (well)
        well->setColor(color);
    if (dirty)
        setEdited(true);
}

// The same scheme for check boxes, with the work done by changeSwitch. The closure supplies the
// way back through the public method, so an undo also updates the field and its button.
void QVPreferencePaneEditor::changeBool(bool &field, QCheckBox *button, bool value, bool dirty,
                                        const char *undoKey,
                                        void (QVPreferencePaneEditor::*operation)(bool, bool))
{
    changeSwitch(field, button, value, dirty, text(undoKey),
                 [this, operation](bool old) { (this->*operation)(old, true); });
}

void QVPreferencePaneEditor::changeGuidColorWellActionInDirty(const QColor &color, bool dirty)
{
    changeColor(mGuidColor, mGuidColorWell, color, dirty, "Preference_Editor_Undo_Set_Guid_Color",
                &QVPreferencePaneEditor::changeGuidColorWellActionInDirty);
}

void QVPreferencePaneEditor::changeGridColorWellActionInDirty(const QColor &color, bool dirty)
{
    changeColor(mGridColor, mGridColorWell, color, dirty, "Preference_Editor_Undo_Set_Grid_Color",
                &QVPreferencePaneEditor::changeGridColorWellActionInDirty);
}

void QVPreferencePaneEditor::changeGuidCenterActionInDirty(bool value, bool dirty)
{
    changeBool(mGuidCenter, mGuidCenterButton, value, dirty, "Preference_Editor_Undo_Set_Guid_Center",
               &QVPreferencePaneEditor::changeGuidCenterActionInDirty);
}

void QVPreferencePaneEditor::changeGuidBorderActionInDirty(bool value, bool dirty)
{
    changeBool(mGuidBorder, mGuidBorderButton, value, dirty, "Preference_Editor_Undo_Set_Guid_Border",
               &QVPreferencePaneEditor::changeGuidBorderActionInDirty);
}

void QVPreferencePaneEditor::changeGuidEditorActionInDirty(bool value, bool dirty)
{
    changeBool(mGuidEditor, mGuidEditorButton, value, dirty, "Preference_Editor_Undo_Set_Guid_Editor",
               &QVPreferencePaneEditor::changeGuidEditorActionInDirty);
}

void QVPreferencePaneEditor::changeGridShowActionInDirty(int mode, bool dirty)
{
    // An unchanged mode registers nothing, but the controls are still refreshed, since the user's
    // click may already have altered them.
    if (mode == mGridShow) {
        showGridMode(mGridShow);
        return;
    }
    const int old = mGridShow;
    if (QVUndoManager *undo = undoManager()) {
        undo->registerUndo([this, old] { changeGridShowActionInDirty(old, true); }, this);
        undo->setActionName(text("Preference_Editor_Undo_Set_Grid_Show"));
    }
    mGridShow = mode;
    showGridMode(mode);
    if (dirty)
        setEdited(true);
}

// An unchanged unit returns at once, with no refresh: the pop-up already shows it.
void QVPreferencePaneEditor::changeMeasureUnitActionInDirty(int unit, bool dirty)
{
    if (unit == mMeasureUnit)
        return;
    const int old = mMeasureUnit;
    if (QVUndoManager *undo = undoManager()) {
        undo->registerUndo([this, old] { changeMeasureUnitActionInDirty(old, true); }, this);
        undo->setActionName(text("Preference_Editor_Undo_Set_Measure_Unit"));
    }
    mMeasureUnit = unit;
    if (mMeasureUnitPopUpButton)
        mMeasureUnitPopUpButton->setCurrentIndex(mMeasureUnitPopUpButton->findData(unit));
    if (dirty)
        setEdited(true);
}

// Combines two controls into one mode. With the pop-up on 2, unticking gives 0 and ticking again
// gives 2, as the pop-up keeps its choice. If a fresh view loaded 0, the pop-up still stands on
// its first item, so ticking gives 1.
void QVPreferencePaneEditor::gridShowButtonAction()
{
    changeGridShowActionInDirty(
        mGridShowButton->isChecked() ? mGridShowPopUpButton->currentData().toInt() : 0, true);
}

// Reads only the pop-up, never 0, which is enough because the pop-up is disabled while the box is
// unticked.
void QVPreferencePaneEditor::gridShowPopUpButtonAction()
{
    changeGridShowActionInDirty(mGridShowPopUpButton->currentData().toInt(), true);
}

void QVPreferencePaneEditor::measureUnitPopUpButtonAction()
{
    changeMeasureUnitActionInDirty(mMeasureUnitPopUpButton->currentData().toInt(), true);
}
