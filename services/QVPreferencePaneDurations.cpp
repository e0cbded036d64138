/*
 * Edits a list of duration formats, each kept as a number formatter inside its entry. Selecting a
 * row spreads its formatter over the controls; a change goes the other way: all controls are read
 * into Values, written as one format text and given to a new formatter, which replaces the one in
 * the selected entry before the editor is filled again from it. mRefreshing keeps that filling
 * from being taken for the user's changes. A name another entry already has is refused with an
 * alert, and mAskingName holds off further checks of the name until it is answered.
 */
#include "services/QVPreferencePaneDurations.h"

#include "platform/QVBundle.h"
#include "platform/QVCoding.h"
#include "platform/QVFormat.h"
#include "services/QVPreferencesController.h"
#include "values/QVCalendarFormat.h"
#include "values/QVDurations.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

using QVLocalized::text;
using QVStringAdditions::trimBlanks;

namespace {

// Null when the entry holds no number formatter, as an empty row does not; callers have to test
// the result.
QVNumberFormatterPtr durationFormatterOf(const QVariantMap &entry)
{
    return qvObjectFromVariant<QVNumberFormatter>(entry.value(QString(QVDurations::kFormatterKey)));
}

// A spin box reduced to its arrows: its own text field is hidden, because the number is shown in a
// separate line edit that makeEditor pairs with it. The range also limits what setValue can set,
// from 0 to maximum.
QSpinBox *durationStepper(int maximum)
{
    auto *stepper = new QSpinBox;
    stepper->setRange(0, maximum);
    stepper->setFrame(false);
    stepper->setFixedWidth(18);
    stepper->findChild<QLineEdit *>()->setVisible(false);
    return stepper;
}

QLineEdit *durationNumberField()
{
    auto *field = new QLineEdit;
    field->setFixedWidth(44);
    field->setAlignment(Qt::AlignRight);
    return field;
}

} // namespace

QVFormatterPtr QVPreferencePaneDurations::columnFormatterOfEntry(const QVariantMap &entry) const
{
    return durationFormatterOf(entry);
}

// Writes the values as one text: the prefix, then key and value pairs joined by the two separator
// characters of QVNumberFormatter. The name goes in without any escaping, so a separator inside it
// would split it; callers have to pass a name that isAcceptableName has let through.
QString QVPreferencePaneDurations::durationFormatText(const Values &values)
{
    const QChar entry = QVNumberFormatter::kDurationEntrySeparator;
    const QChar value = QVNumberFormatter::kDurationValueSeparator;
    QString format = QStringLiteral("Duration:");
    // The entry separator goes before each pair except the first, so the text neither starts its
    // list nor ends with a stray one.
    const auto add = [&](QLatin1StringView key, const QString &text, bool first = false) {
        if (!first)
            format += entry;
        format += key;
        format += value;
        format += text;
    };
    add(QVNumberFormatter::kDurationName, values.name, true);
    add(QVNumberFormatter::kDurationFormat, QStringLiteral("0"));
    add(QVNumberFormatter::kDurationBaseUnit, QString::number(values.baseUnit));
    add(QVNumberFormatter::kDurationDecimalNumber, QString::number(values.decimals));
    // Code 44 is written as a comma and 46 as a point. Code 0, the system's separator, leaves the
    // value empty while its key stays in the text.
    add(QVNumberFormatter::kDurationDecimalSeparator,
        values.separatorCode > 0 ? QString(QChar(values.separatorCode)) : QString());
    add(QVNumberFormatter::kDurationShowCompleteDay, QString::number(values.completeDay));
    add(QVNumberFormatter::kDurationShowFractionDay, QString::number(values.fractionDay));
    add(QVNumberFormatter::kDurationDayDuration, QString::number(values.dayDuration));
    return format;
}

// Refuses a name made of blanks alone and one holding a control character, such as a tab or a line
// feed, which could break the format text. Whether the name is already taken is a separate
// question, answered by nameShouldEndEditing.
bool QVPreferencePaneDurations::isAcceptableName(const QString &name)
{
    if (trimBlanks(name).isEmpty())
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

// Returns base itself when it is free, else the first free numbered form. With "Work" and "Work -
// 1" taken, i = 1 fails and "Work - 2" is returned. The loop ends because taken is finite. Names
// are compared exactly, so "work" does not count as "Work".
QString QVPreferencePaneDurations::uniqueName(const QString &base, const QStringList &taken)
{
    if (!taken.contains(base))
        return base;
    for (int i = 1;; ++i) {
        const QString candidate = qvFormat(QStringLiteral("%@ - %d"), {base, i});
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString QVPreferencePaneDurations::paneNameKey() const
{
    return QStringLiteral("QV_Preference_Pane_Durations");
}

QString QVPreferencePaneDurations::typeKey() const
{
    return QString(QVDurations::kTypeKey);
}

QVariantList QVPreferencePaneDurations::storeEntries() const
{
    QVDurations::sharedManager().loadDurations();
    return QVDurations::sharedManager().mutableDurations();
}

void QVPreferencePaneDurations::saveEntriesToStore(const QVariantList &entries)
{
    QVDurations::sharedManager().saveDurations(entries);
}

// The first entry with exactly this name, or -1. Entries without a formatter have no name and are
// passed over. The entry being edited is searched too, so callers have to allow for finding it
// under its own name.
int QVPreferencePaneDurations::indexOfDurationWithName(const QString &name) const
{
    for (int i = 0; i < mEntries.size(); ++i)
        if (const QVNumberFormatterPtr formatter = durationFormatterOf(mEntries.at(i).toMap()))
            if (formatter->durationName() == name)
                return i;
    return -1;
}

// Starts from the default format and numbers its name when another row has it, so a new entry
// keeps to the rule of unique names from the start.
QVariantMap QVPreferencePaneDurations::newEntry() const
{
    QVNumberFormatterPtr formatter = QVDurations::defaultFormatter();
    QStringList taken;
    for (const QVariant &entry : mEntries)
        if (const QVNumberFormatterPtr other = durationFormatterOf(entry.toMap()))
            taken.append(other->durationName());
    formatter->setDurationName(uniqueName(formatter->durationName(), taken));
    return {{QString(QVDurations::kFormatterKey), qvVariantFromObject(formatter)}};
}

// The row shows the format's name; an entry without a formatter gives an invalid QVariant.
QVariant QVPreferencePaneDurations::rowValue(const QVariantMap &entry) const
{
    const QVNumberFormatterPtr formatter = durationFormatterOf(entry);
    return formatter ? QVariant(formatter->durationName()) : QVariant();
}

QString QVPreferencePaneDurations::deleteMessage(const QVariantMap &entry) const
{
    const QVNumberFormatterPtr formatter = durationFormatterOf(entry);
    return qvFormat(text("Confirm_Delete_Duration_Format"),
                    {formatter ? formatter->durationName() : QString()});
}

// Builds the grid and connects it; refreshEditor gives the controls their values. Labels go in
// column 0 and controls in column 1, and row advances with the control, so a label has to be added
// before its control.
QWidget *QVPreferencePaneDurations::makeEditor()
{
    auto *editor = new QWidget;
    auto *grid = new QGridLayout(editor);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const auto label = [](const char *key) {
        auto *l = new QLabel(text(key));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    int row = 0;
    grid->addWidget(label("Preference_Durations_Name"), row, 0);
    mDurationNameTextField = new QLineEdit;
    mDurationNameTextField->setObjectName(QStringLiteral("durationName"));
    grid->addWidget(mDurationNameTextField, row++, 1);

    grid->addWidget(label("Preference_Durations_Base_Unit"), row, 0);
    mBaseUnitPopUpButton = new QComboBox;
    mBaseUnitPopUpButton->setObjectName(QStringLiteral("baseUnit"));
    // The unit number is both the end of the string key and the item's data, which refreshEditor
    // looks up and durationFormatter reads back.
    for (int unit = 0; unit <= 4; ++unit)
        mBaseUnitPopUpButton->addItem(
            text(QByteArray("Preference_Durations_Base_Unit_" + QByteArray::number(unit)).constData()), unit);
    grid->addWidget(mBaseUnitPopUpButton, row++, 1, Qt::AlignLeft);

    grid->addWidget(label("Preference_Durations_Decimals"), row, 0);
    auto *decimals = new QHBoxLayout;
    mDecimalNumberText = durationNumberField();
    mDecimalNumberText->setObjectName(QStringLiteral("decimalNumber"));
    mDecimalNumberStepper = durationStepper(6);
    mDecimalSeparatorPopUpButton = new QComboBox;
    mDecimalSeparatorPopUpButton->setObjectName(QStringLiteral("decimalSeparator"));
    // The data is the separator's character code, 44 for the comma and 46 for the point; 0 stands
    // for the system's choice.
    mDecimalSeparatorPopUpButton->addItem(text("Preference_Numbers_Separator_System"), 0);
    mDecimalSeparatorPopUpButton->addItem(QStringLiteral(","), 44);
    mDecimalSeparatorPopUpButton->addItem(QStringLiteral("."), 46);
    decimals->addWidget(mDecimalNumberText);
    decimals->addWidget(mDecimalNumberStepper);
    decimals->addSpacing(12);
    decimals->addWidget(new QLabel(text("Preference_Numbers_Decimal_Separator")));
    decimals->addWidget(mDecimalSeparatorPopUpButton);
    decimals->addStretch(1);
    grid->addLayout(decimals, row++, 1);

    // The control pointers are passed by reference because the lambda creates the controls and
    // stores them in the pane's fields. The field's object name is built from the box's:
    // showCompleteDay gives showCompleteDayText.
    const auto dayRow = [&](const char *key, QCheckBox *&button, QLineEdit *&field, QSpinBox *&stepper,
                            const char *name) {
        auto *line = new QHBoxLayout;
        button = new QCheckBox(text(key));
        button->setObjectName(QString::fromLatin1(name));
        field = durationNumberField();
        field->setObjectName(QString::fromLatin1(name) + QStringLiteral("Text"));
        stepper = durationStepper(9999);
        line->addWidget(button);
        line->addWidget(field);
        line->addWidget(stepper);
        line->addWidget(new QLabel(text("Preference_Durations_Hours")));
        line->addStretch(1);
        grid->addLayout(line, row++, 1);
    };
    grid->addWidget(label("Preference_Durations_Days"), row, 0);
    dayRow("Preference_Durations_Complete_Day", mShowCompleteDayButton, mShowCompleteDayText,
           mShowCompleteDayStepper, "showCompleteDay");
    dayRow("Preference_Durations_Fraction_Day", mShowFractionDayButton, mShowFractionDayText,
           mShowFractionDayStepper, "showFractionDay");
    grid->addWidget(label("Preference_Durations_Day_Length"), row, 0);
    auto *dayLength = new QHBoxLayout;
    mDayDurationText = durationNumberField();
    mDayDurationText->setObjectName(QStringLiteral("dayDuration"));
    mDayDurationStepper = durationStepper(24);
    dayLength->addWidget(mDayDurationText);
    dayLength->addWidget(mDayDurationStepper);
    dayLength->addWidget(new QLabel(text("Preference_Durations_Hours")));
    dayLength->addStretch(1);
    grid->addLayout(dayLength, row++, 1);
    // After the last row++ this is the first unused row; it takes the spare height, so the rows
    // above stay together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // The common end of the controls' changes. While refreshEditor fills the controls it does
    // nothing, as the values then come from the entry itself.
    const auto apply = [this] {
        if (!mRefreshing)
            adjustDuration();
    };
    connect(mBaseUnitPopUpButton, &QComboBox::activated, this, apply);
    connect(mDecimalSeparatorPopUpButton, &QComboBox::activated, this, apply);
    // editingFinished comes on Return and again when the field loses the keyboard, which the alert
    // about a taken name can cause. Without the test of mAskingName that second signal could open
    // another alert over the first. A refused name leaves the entry as it was.
    connect(mDurationNameTextField, &QLineEdit::editingFinished, this, [this, apply] {
        if (mRefreshing || mAskingName)
            return;
        if (nameShouldEndEditing())
            apply();
    });
    // Keeps a number field and its arrows on the same number, and ticks the day's box when there
    // is one. The decimals and the day length have no box and pass null.
    const auto pairStepper = [this, apply](QLineEdit *field, QSpinBox *stepper, QCheckBox *button) {
        // textEdited comes from typing and not from setText, so the arrows follow the typing
        // without a loop. Their signal is blocked because the entry changes when the editing ends,
        // not at each key. Text that is not a number counts as 0.
        connect(field, &QLineEdit::textEdited, this, [stepper](const QString &typed) {
            const QSignalBlocker blocker(stepper);
            stepper->setValue(typed.toInt());
        });
        connect(field, &QLineEdit::editingFinished, this, [this, field, stepper, button, apply] {
            if (mRefreshing)
                return;
            {
                // Blocked so that the arrows' valueChanged does not apply the same change a second
                // time; the inner scope ends the blocking before apply runs.
                const QSignalBlocker blocker(stepper);
                stepper->setValue(field->text().toInt());
            }
            // A number above 0 turns the day setting on and 0 turns it off: entering 24 ticks the
            // box, entering 0 clears it. setChecked does not send clicked, so dayButtonAction is
            // not run by this.
            if (button)
                button->setChecked(field->text().toInt() > 0);
            apply();
        });
        // A step of the arrows is a finished change: it goes into the field, then into the box,
        // and is applied at once. The field comes first because durationFormatter reads the field,
        // not the stepper.
        connect(stepper, &QSpinBox::valueChanged, this, [this, field, button, apply](int value) {
            if (mRefreshing)
                return;
            field->setText(QString::number(value));
            if (button)
                button->setChecked(value > 0);
            apply();
        });
    };
    pairStepper(mDecimalNumberText, mDecimalNumberStepper, nullptr);
    pairStepper(mShowCompleteDayText, mShowCompleteDayStepper, mShowCompleteDayButton);
    pairStepper(mShowFractionDayText, mShowFractionDayStepper, mShowFractionDayButton);
    pairStepper(mDayDurationText, mDayDurationStepper, nullptr);
    // clicked comes from the user alone, unlike toggled, so boxes set by the code do not run these
    // actions.
    connect(mShowCompleteDayButton, &QCheckBox::clicked, this,
            &QVPreferencePaneDurations::showCompleteDayButtonAction);
    connect(mShowFractionDayButton, &QCheckBox::clicked, this,
            &QVPreferencePaneDurations::showFractionDayButtonAction);
    editor->setMinimumWidth(460);
    return editor;
}

QWidget *QVPreferencePaneDurations::editorFirstResponderAfterAdd() const
{
    return mDurationNameTextField;
}

// Ticking the box with no hours in the field fills in 24; a number already above 0, such as 36, is
// kept. Clearing the box sets 0, the value that means off. The stepper's signal is blocked so that
// the change is applied once, by the call at the end.
void QVPreferencePaneDurations::dayButtonAction(QCheckBox *button, QLineEdit *field, QSpinBox *stepper)
{
    const QSignalBlocker blocker(stepper);
    if (button->isChecked()) {
        if (field->text().toInt() <= 0) {
            field->setText(QStringLiteral("24"));
            stepper->setValue(24);
        }
    } else {
        field->setText(QStringLiteral("0"));
        stepper->setValue(0);
    }
    adjustDuration();
}

void QVPreferencePaneDurations::showCompleteDayButtonAction()
{
    dayButtonAction(mShowCompleteDayButton, mShowCompleteDayText, mShowCompleteDayStepper);
}

void QVPreferencePaneDurations::showFractionDayButtonAction()
{
    dayButtonAction(mShowFractionDayButton, mShowFractionDayText, mShowFractionDayStepper);
}

// Reads the controls into a new formatter; the one in the entry is not touched. A day setting
// whose box is clear counts as 0 whatever its field holds. A cleared decimals field reads as 0
// too, which is what units without decimals end up with. The name is taken as it stands, so it has
// to be checked before.
QVNumberFormatterPtr QVPreferencePaneDurations::durationFormatter() const
{
    Values values;
    values.name = mDurationNameTextField->text();
    values.baseUnit = mBaseUnitPopUpButton->currentData().toInt();
    values.decimals = mDecimalNumberText->text().toInt();
    values.separatorCode = mDecimalSeparatorPopUpButton->currentData().toInt();
    values.completeDay = mShowCompleteDayButton->isChecked() ? mShowCompleteDayText->text().toInt() : 0;
    values.fractionDay = mShowFractionDayButton->isChecked() ? mShowFractionDayText->text().toInt() : 0;
    values.dayDuration = mDayDurationText->text().toInt();
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(durationFormatText(values));
    return formatter;
}

// Tells whether the typed name can be taken. One that is blank or holds a control character is
// refused without a word. The entry's own name passes, since the search would find the entry
// itself: with "Work" stored, "Work" is accepted here, while "Rest" is refused with an alert if
// another entry has it.
bool QVPreferencePaneDurations::nameShouldEndEditing()
{
    const QString typed = mDurationNameTextField->text();
    if (!isAcceptableName(typed))
        return false;
    const QString name = trimBlanks(typed);
    if (name == mDurationNameValue || indexOfDurationWithName(name) < 0)
        return true;
    // Set before the alert is shown, because showing it can take the keyboard from the field and
    // so end its editing again.
    mAskingName = true;
    // In a preferences window the alert goes through that window's presenter; a pane without a
    // controller uses the application's.
    QVSheetPresenter &presenter =
        controller() ? controller()->sheetPresenter() : QVSheetPresenter::application();
    presenter.beginAlert(QVAlert::withButtons(QVAlert::Style::Warning,
                                              QString::fromLatin1(QVAlert::kApplicationAlertTitle),
                                              qvFormat(text("Duration_Format_Already_Exist"), {name}),
                                              QVAlert::okButtonTitle()),
                         [self = QPointer<QVPreferencePaneDurations>(this)](int) {
                             // The answer may come after the pane is gone, hence the guarded
                             // pointer. The name is then selected whole, so that typing replaces
                             // it.
                             if (!self)
                                 return;
                             self->mAskingName = false;
                             self->mDurationNameTextField->setFocus(Qt::OtherFocusReason);
                             self->mDurationNameTextField->selectAll();
                         });
    return false;
}

// Just the name can hold the user back. No selection, a disabled field or an unchanged name passes
// at once. A changed name has to pass nameShouldEndEditing and is then stored; refreshEditor, run
// by adjustDuration, updates mDurationNameValue, so a second call finds nothing left to do.
bool QVPreferencePaneDurations::endEditing()
{
    if (!mDurationNameTextField || !mDurationNameTextField->isEnabled() || selectedRow() < 0)
        return true;
    if (mDurationNameTextField->text() == mDurationNameValue)
        return true;
    if (!nameShouldEndEditing())
        return false;
    adjustDuration();
    return true;
}

// Puts what the controls show into the selected entry. The order matters: an unacceptable name is
// first replaced by the entry's own, because durationFormatter reads the name field; the entry is
// then written back, since toMap gave a copy; and the editor is filled last, to show what the new
// formatter made of the values. Without a row, or on an empty row, no entry changes.
void QVPreferencePaneDurations::adjustDuration()
{
    const int row = selectedRow();
    if (row >= 0) {
        QVariantMap entry = mEntries.at(row).toMap();
        if (!isEmptyRow(entry)) {
            if (!isAcceptableName(mDurationNameTextField->text())) {
                // A name that would break the format text is not taken.
                if (const QVNumberFormatterPtr formatter = durationFormatterOf(entry))
                    mDurationNameTextField->setText(formatter->durationName());
            }
            entry.insert(QString(QVDurations::kFormatterKey), qvVariantFromObject(durationFormatter()));
            mEntries[row] = entry;
            reloadTable();
            refreshEditor();
        }
    }
    adjustDocumentEdited();
}

// The state for no selection and for an empty row. The stored name is cleared along with its
// field, so the two stay equal. refreshEditor calls this with mRefreshing set, as disabling the
// field that has the keyboard can send editingFinished. The steppers keep their old numbers until
// a format is shown again.
void QVPreferencePaneDurations::emptyEditor()
{
    mDurationNameValue.clear();
    mDurationNameTextField->clear();
    mDurationNameTextField->setEnabled(false);
    mBaseUnitPopUpButton->setCurrentIndex(0);
    mBaseUnitPopUpButton->setEnabled(false);
    mDecimalNumberText->clear();
    mDecimalNumberText->setEnabled(false);
    mDecimalNumberStepper->setEnabled(false);
    mDecimalSeparatorPopUpButton->setCurrentIndex(0);
    mDecimalSeparatorPopUpButton->setEnabled(false);
    for (QCheckBox *button : {mShowCompleteDayButton, mShowFractionDayButton}) {
        button->setChecked(false);
        button->setEnabled(false);
    }
    for (QLineEdit *field : {mShowCompleteDayText, mShowFractionDayText, mDayDurationText}) {
        field->clear();
        field->setEnabled(false);
    }
    for (QSpinBox *stepper : {mShowCompleteDayStepper, mShowFractionDayStepper, mDayDurationStepper})
        stepper->setEnabled(false);
}

void QVPreferencePaneDurations::refreshEditor()
{
    if (!mDurationNameTextField)
        return;
    // Setting the steppers below sends valueChanged; without this flag that would write
    // half-filled controls back into the entry. It has to be cleared on both ways out, or later
    // changes by the user would be ignored.
    mRefreshing = true;
    const int row = selectedRow();
    // selectedRow is negative without a selection, so the list is not asked for an entry then. An
    // empty map leads to a null formatter and so to the empty editor.
    const QVariantMap entry = row >= 0 ? mEntries.at(row).toMap() : QVariantMap();
    const QVNumberFormatterPtr formatter =
        row >= 0 && !isEmptyRow(entry) ? durationFormatterOf(entry) : nullptr;
    if (!formatter) {
        emptyEditor();
        adjustDeleteButton();
        mRefreshing = false;
        return;
    }
    // The stored name, against which endEditing and nameShouldEndEditing compare what is typed.
    mDurationNameValue = formatter->durationName();
    // Left alone when equal, because setText moves the cursor to the end and clears the field's
    // own undo history.
    if (mDurationNameTextField->text() != mDurationNameValue)
        mDurationNameTextField->setText(mDurationNameValue);
    mDurationNameTextField->setEnabled(true);
    const int unit = formatter->durationBaseUnit();
    // A unit that is not in the list gives -1 and is shown as the first item.
    int index = mBaseUnitPopUpButton->findData(unit);
    const bool found = index >= 0;
    mBaseUnitPopUpButton->setCurrentIndex(found ? index : 0);
    mBaseUnitPopUpButton->setEnabled(true);
    // Units 0, 3 and 4 offer decimals, 1 and 2 do not. A unit not found is shown as item 0 and so
    // is treated like it. For unit 1 the decimals field is cleared and the separator goes back to
    // the first item, so reading the controls gives 0 decimals and separator code 0.
    const bool hasDecimals = !found || unit == 0 || unit == 3 || unit == 4;
    if (hasDecimals) {
        mDecimalNumberText->setText(QString::number(formatter->durationDecimalNumber()));
        mDecimalNumberStepper->setValue(formatter->durationDecimalNumber());
        const QChar separator = formatter->durationDecimalSeparator();
        index = mDecimalSeparatorPopUpButton->findData(int(separator.unicode()));
        // A separator the list does not offer, such as a semicolon (59), is shown as the comma.
        if (index < 0)
            index = mDecimalSeparatorPopUpButton->findData(44);
        mDecimalSeparatorPopUpButton->setCurrentIndex(index);
    } else {
        mDecimalNumberText->clear();
        mDecimalSeparatorPopUpButton->setCurrentIndex(0);
    }
    mDecimalNumberText->setEnabled(hasDecimals);
    mDecimalNumberStepper->setEnabled(hasDecimals);
    mDecimalSeparatorPopUpButton->setEnabled(hasDecimals);
    // A threshold of 0 or less means off: the box is clear, the field empty and the stepper at 0.
    // A threshold of 36 ticks the box and shows 36 in both. The controls stay enabled when the
    // setting is off, so that it can be turned on from any of them.
    const auto showDay = [](int threshold, QCheckBox *button, QLineEdit *field, QSpinBox *stepper) {
        button->setChecked(threshold > 0);
        field->setText(threshold > 0 ? QString::number(threshold) : QString());
        stepper->setValue(std::max(0, threshold));
        for (QWidget *w : std::initializer_list<QWidget *>{button, field, stepper})
            w->setEnabled(true);
    };
    showDay(formatter->durationShowCompleteDay(), mShowCompleteDayButton, mShowCompleteDayText,
            mShowCompleteDayStepper);
    showDay(formatter->durationShowFractionDay(), mShowFractionDayButton, mShowFractionDayText,
            mShowFractionDayStepper);
    mDayDurationText->setText(QString::number(formatter->durationDayDuration()));
    mDayDurationStepper->setValue(formatter->durationDayDuration());
    mDayDurationText->setEnabled(true);
    mDayDurationStepper->setEnabled(true);
    adjustDeleteButton();
    mRefreshing = false;
}
