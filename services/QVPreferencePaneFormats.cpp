/*
 * Edits label page formats: a name, page, label, margin and space sizes, a label count and a label
 * form. Lengths are stored in points and shown in the user's unit, which willLoad reads before the
 * first refresh. refreshEditor carries the selected entry into the fields;
 * controlTextDidEndEditing carries a typed value back into mEntries, lets QVFormatLayout adjust
 * the values that depend on it, and redraws the preview. mFormatNameValue holds the name last
 * accepted, while mRefreshing and mAskingName keep the fields' signals from being taken for new
 * input.
 */
#include "services/QVPreferencePaneFormats.h"

#include "model/QVFormats.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"
#include "services/QVFormatView.h"
#include "services/QVPreferencePaneEditor.h"
#include "services/QVPreferencesController.h"
#include "values/QVCalendarFormat.h"
#include "values/QVMeasure.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

using QVLocalized::text;
using QVStringAdditions::trimBlanks;

namespace {

// Gives the entry key behind a field. Name falls to the default, as would any field added without
// a case of its own.
QLatin1StringView formatKeyOf(QVPreferencePaneFormats::Field field)
{
    switch (field) {
    case QVPreferencePaneFormats::LabelSizeH:
        return QVFormats::kLabelSizeHKey;
    case QVPreferencePaneFormats::LabelSizeV:
        return QVFormats::kLabelSizeVKey;
    case QVPreferencePaneFormats::LabelNumber:
        return QVFormats::kLabelNumberKey;
    case QVPreferencePaneFormats::PageSizeH:
        return QVFormats::kPageSizeHKey;
    case QVPreferencePaneFormats::PageSizeV:
        return QVFormats::kPageSizeVKey;
    case QVPreferencePaneFormats::MarginSizeH:
        return QVFormats::kMarginSizeHKey;
    case QVPreferencePaneFormats::MarginSizeV:
        return QVFormats::kMarginSizeVKey;
    case QVPreferencePaneFormats::SpaceSizeH:
        return QVFormats::kSpaceSizeHKey;
    case QVPreferencePaneFormats::SpaceSizeV:
        return QVFormats::kSpaceSizeVKey;
    default:
        return QVFormats::kNameKey;
    }
}

} // namespace

QString QVPreferencePaneFormats::paneNameKey() const
{
    return QStringLiteral("QV_Preference_Pane_Formats");
}

QString QVPreferencePaneFormats::typeKey() const
{
    return QString(QVFormats::kTypeKey);
}

QString QVPreferencePaneFormats::notificationName() const
{
    return QString(QVFormats::kDidChangeNotification);
}

QVariantList QVPreferencePaneFormats::storeEntries() const
{
    QVFormats::sharedManager().loadFormats();
    return QVFormats::sharedManager().mutableFormats();
}

void QVPreferencePaneFormats::saveEntriesToStore(const QVariantList &entries)
{
    QVFormats::sharedManager().saveFormats(entries);
}

QVariant QVPreferencePaneFormats::rowValue(const QVariantMap &entry) const
{
    return entry.value(QString(QVFormats::kNameKey));
}

// The comparison is exact, case included, and covers the selected entry too, so a caller checking
// a new name must first rule out the entry's own.
int QVPreferencePaneFormats::indexOfFormatWithName(const QString &name) const
{
    for (int i = 0; i < mEntries.size(); ++i)
        if (mEntries.at(i).toMap().value(QString(QVFormats::kNameKey)).toString() == name)
            return i;
    return -1;
}

// Tries the plain name, then numbers from 1 up: with the plain name and number 1 taken, the result
// is number 2. A gap left by a deleted format is filled first. It runs before the new entry is
// appended, so the name is unique in the working copy.
QString QVPreferencePaneFormats::nameOfNewFormat() const
{
    const QString plain = text("Nouveau");
    if (indexOfFormatWithName(plain) < 0)
        return plain;
    for (int i = 1;; ++i) {
        const QString name = qvFormat(text("Nouveau %d"), {i});
        if (indexOfFormatWithName(name) < 0)
            return name;
    }
}

// Returns 0 for equal and -1 for different; it gives no order. An invalid value stands for a
// missing key, so a missing key against an invalid value is equal, while a missing key against 0
// is a change.
int QVPreferencePaneFormats::compareFormatParameters(const QVariantMap &entry, const QString &key,
                                                     const QVariant &value)
{
    const bool has = entry.contains(key);
    if (!has && !value.isValid())
        return 0;
    if (has != value.isValid())
        return -1;
    return entry.value(key).toDouble() == value.toDouble() ? 0 : -1;
}

// A new format has only a name and a page of 21 by 29.7 centimeters, converted to points. The
// other keys stay absent until they are typed or computed.
QVariantMap QVPreferencePaneFormats::newEntry() const
{
    const QVMeasure &measure = QVMeasure::sharedManager();
    return {{QString(QVFormats::kNameKey), nameOfNewFormat()},
            {QString(QVFormats::kPageSizeHKey),
             double(measure.convertValueFromUnitToUnit(21.0f, QVMeasure::Centimeters, QVMeasure::Points))},
            {QString(QVFormats::kPageSizeVKey),
             double(measure.convertValueFromUnitToUnit(29.7f, QVMeasure::Centimeters, QVMeasure::Points))}};
}

QString QVPreferencePaneFormats::deleteMessage(const QVariantMap &entry) const
{
    return qvFormat(text("Confirm_Delete_Format"), {entry.value(QString(QVFormats::kNameKey)).toString()});
}

QLineEdit *QVPreferencePaneFormats::field(Field which) const
{
    return mFields[which];
}

QWidget *QVPreferencePaneFormats::makeEditor()
{
    auto *editor = new QWidget;
    auto *outer = new QHBoxLayout(editor);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(14);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto label = [](const char *key) {
        auto *l = new QLabel(text(key));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // These names must stay in the order of the Field values, since the index serves both arrays.
    const char *names[] = {"formatName", "labelSizeH",  "labelSizeV",  "labelNumber", "pageSizeH",
                           "pageSizeV",  "marginSizeH", "marginSizeV", "spaceSizeH",  "spaceSizeV"};
    for (int i = 0; i < 10; ++i) {
        mFields[i] = new QLineEdit;
        mFields[i]->setObjectName(QString::fromLatin1(names[i]));
        if (i != Name) {
            mFields[i]->setFixedWidth(70);
            mFields[i]->setAlignment(Qt::AlignRight);
        }
        if (i == LabelNumber)
            mFields[i]->setValidator(new QIntValidator(1, QVFormatLayout::kMaximumLabelCount, mFields[i]));
    }
    int row = 0;
    grid->addWidget(label("Preference_Formats_Name"), row, 0);
    grid->addWidget(mFields[Name], row++, 1, 1, 3);
    grid->addWidget(new QLabel(text("Preference_Formats_Width")), row, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(text("Preference_Formats_Height")), row++, 2, Qt::AlignHCenter);
    // Each row of the grid shows one pair, width in column 1 and height in column 2; row moves on
    // after the second field.
    const struct
    {
        const char *title;
        Field h, v;
    } pairs[] = {{"Preference_Formats_Page", PageSizeH, PageSizeV},
                 {"Preference_Formats_Label", LabelSizeH, LabelSizeV},
                 {"Preference_Formats_Margin", MarginSizeH, MarginSizeV},
                 {"Preference_Formats_Space", SpaceSizeH, SpaceSizeV}};
    for (const auto &pair : pairs) {
        grid->addWidget(label(pair.title), row, 0);
        grid->addWidget(mFields[pair.h], row, 1);
        grid->addWidget(mFields[pair.v], row++, 2);
    }
    grid->addWidget(label("Preference_Formats_Label_Number"), row, 0);
    grid->addWidget(mFields[LabelNumber], row++, 1);
    grid->addWidget(label("Preference_Formats_Label_Form"), row, 0);
    mLabelForm = new QComboBox;
    mLabelForm->setObjectName(QStringLiteral("labelForm"));
    // Each item carries its stored form as data. refreshEditor finds the item by that data and
    // labelFormMenuAction reads it back, so the items can be reordered or renamed without touching
    // saved formats.
    mLabelForm->addItem(text("Preference_Formats_Form_Rectangle"), QVFormats::kFormRectangle);
    mLabelForm->addItem(text("Preference_Formats_Form_Rounded_Small"), QVFormats::kFormRounded4);
    mLabelForm->addItem(text("Preference_Formats_Form_Rounded_Medium"), QVFormats::kFormRounded8);
    mLabelForm->addItem(text("Preference_Formats_Form_Rounded_Large"), QVFormats::kFormRounded14);
    mLabelForm->addItem(text("Preference_Formats_Form_Oval"), QVFormats::kFormOval);
    grid->addWidget(mLabelForm, row++, 1, 1, 3, Qt::AlignLeft);
    mMeasureUnitTextField = new QLabel;
    mMeasureUnitTextField->setObjectName(QStringLiteral("measureUnit"));
    QPalette dim = mMeasureUnitTextField->palette();
    dim.setColor(QPalette::WindowText, dim.color(QPalette::PlaceholderText));
    mMeasureUnitTextField->setPalette(dim);
    grid->addWidget(mMeasureUnitTextField, row++, 1, 1, 3);
    grid->setRowStretch(row, 1);
    outer->addLayout(grid);
    mFormatView = new QVFormatView;
    mFormatView->setObjectName(QStringLiteral("formatView"));
    mFormatView->setFixedSize(150, 200);
    outer->addWidget(mFormatView, 0, Qt::AlignTop);

    for (int i = 0; i < 10; ++i) {
        const Field which = Field(i);
        connect(mFields[i], &QLineEdit::editingFinished, this, [this, which] {
            // Opening the alert about a taken name moves the focus out of the field, which emits
            // editingFinished again; without this test the same question would be asked twice.
            if (mRefreshing || mAskingName)
                return;
            controlTextDidEndEditing(which, mFields[which]->text());
        });
    }
    // activated is emitted for a user's choice only, so setCurrentIndex in refreshEditor does not
    // come back as an edit.
    connect(mLabelForm, &QComboBox::activated, this, &QVPreferencePaneFormats::labelFormMenuAction);
    return editor;
}

// Sets two joints, from the list to the name field and from the form menu to the add button; the
// order in between is left as it is.
void QVPreferencePaneFormats::adjustKeyViewLoop()
{
    if (!mTableView)
        return;
    QWidget::setTabOrder(mTableView, mFields[Name]);
    QWidget::setTabOrder(mLabelForm, mPlusButton);
}

QWidget *QVPreferencePaneFormats::editorFirstResponderAfterAdd() const
{
    return mFields[Name];
}

// load calls this after the view exists and before any entry is shown, so the unit label can be
// set and the first lengths already use the right unit. A unit changed elsewhere takes effect at
// the next load.
void QVPreferencePaneFormats::willLoad()
{
    mMeasureUnit = QVUserDefaults::intValueForKeyInDefaultValue(
        QLatin1String(QVPreferencePaneEditor::kMeasureUnitKey), QVMeasure::sharedManager().measureUnit());
    const char *key = "QV_Preference_Pane_Formats_Unit_Unknown";
    if (mMeasureUnit == QVMeasure::Inches)
        key = "QV_Preference_Pane_Formats_Unit_Inches";
    else if (mMeasureUnit == QVMeasure::Centimeters)
        key = "QV_Preference_Pane_Formats_Unit_Centimeters";
    mMeasureUnitTextField->setText(text(key));
}

// The number of points in one unit: multiply a typed length by it, divide a stored one. With 72
// points and 2.54 centimeters to the inch, a centimeter is about 28.35 points. Other units count
// as points, with a factor of 1.
double QVPreferencePaneFormats::pointsPerUnit(int unit)
{
    // In double precision: a typed length must come back as typed.
    switch (unit) {
    case QVMeasure::Inches:
        return QVMeasure::kPointsPerInch;
    case QVMeasure::Centimeters:
        return QVMeasure::kPointsPerInch / QVMeasure::kCentimetersPerInch;
    case QVMeasure::Millimeters:
        return QVMeasure::kPointsPerInch / QVMeasure::kCentimetersPerInch /
               QVMeasure::kMillimetersPerCentimeter;
    default:
        return 1;
    }
}

// Reads the number by the user's locale first, then in the plain form with a point, so "21,5" and
// "21.5" both work where the comma is the decimal sign. Negative numbers pass here; the caller
// sorts them out.
std::optional<double> QVPreferencePaneFormats::typedLength(const QString &typed)
{
    bool ok = false;
    double number = QVCalendarFormat::runningLocale().toDouble(typed.trimmed(), &ok);
    if (!ok)
        number = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

bool QVPreferencePaneFormats::sameAsShown(Field which, double stored, const QString &typed) const
{
    if (which == LabelNumber) {
        bool ok = false;
        const int number = QVCalendarFormat::runningLocale().toInt(typed.trimmed(), &ok);
        return ok && number == int(stored);
    }
    const std::optional<double> number = typedLength(typed);
    // Both lengths are compared as the text the field would show, so they are equal when they
    // round alike. In centimeters, a stored 15.00015 and a typed "15" both become 15.00.
    return number && textOfLength(*number * pointsPerUnit(mMeasureUnit)) == textOfLength(stored);
}

// One decimal for points and two for the other units, written with the locale's decimal sign.
// sameAsShown depends on this rounding, so changing the precision changes what counts as an edit.
QString QVPreferencePaneFormats::textOfLength(double points) const
{
    const double value = points / pointsPerUnit(mMeasureUnit);
    return QVCalendarFormat::runningLocale().toString(value, 'f', mMeasureUnit == QVMeasure::Points ? 1 : 2);
}

void QVPreferencePaneFormats::refreshEditor()
{
    // The preview is created after the fields and the form menu in makeEditor, so once it exists
    // they do too.
    if (!mFormatView)
        return;
    // The name field is as wide as the longest name, in every language: a
    // name shown cut is a page a person cannot tell from the next one.
    const QFontMetrics metrics(mFields[Name]->font());
    int widest = 0;
    for (const QVariant &each : std::as_const(mEntries))
        widest = std::max(widest,
                          metrics.horizontalAdvance(each.toMap().value(QString(QVFormats::kNameKey)).toString()));
    // The frame and the field's own margins.
    constexpr int kFieldMargins = 14;
    mFields[Name]->setMinimumWidth(widest + kFieldMargins);
    mRefreshing = true;
    const int row = selectedRow();
    if (row >= 0) {
        const QVariantMap entry = mEntries.at(row).toMap();
        if (!isEmptyRow(entry)) {
            // Remembers the stored name; the duplicate check and endEditing compare the field with
            // it to tell whether the name was changed.
            mFormatNameValue = entry.value(QString(QVFormats::kNameKey)).toString();
            mFields[Name]->setText(mFormatNameValue);
            // A long name shows from its beginning.
            mFields[Name]->setCursorPosition(0);
            for (int i = 1; i < 10; ++i) {
                const Field which = Field(i);
                if (which == LabelNumber)
                    mFields[i]->setText(QString::number(int(QVFormats::valueOf(entry, formatKeyOf(which)))));
                else
                    mFields[i]->setText(textOfLength(QVFormats::valueOf(entry, formatKeyOf(which))));
            }
            const int form = mLabelForm->findData(QVFormats::labelForm(entry));
            // A form with no item in the menu shows as the first one; the entry itself is not
            // altered.
            mLabelForm->setCurrentIndex(form >= 0 ? form : 0);
            mFormatView->setFormat(entry);
        }
    }
    // Done for an empty selection too, so the delete button follows each change of selection.
    adjustDeleteButton();
    mRefreshing = false;
}

// Tells whether the typed name can be accepted. Blanks around it are ignored, an empty name is
// refused without a message, and the entry's own name passes. A name taken by another format opens
// an alert and returns false at once, without waiting for the answer.
bool QVPreferencePaneFormats::nameShouldEndEditing()
{
    const QString name = trimBlanks(mFields[Name]->text());
    if (name.isEmpty())
        return false;
    if (name == mFormatNameValue || indexOfFormatWithName(name) < 0)
        return true;
    mAskingName = true;
    QVSheetPresenter &presenter =
        controller() ? controller()->sheetPresenter() : QVSheetPresenter::application();
    presenter.beginAlert(
        QVAlert::withButtons(QVAlert::Style::Warning, QString::fromLatin1(QVAlert::kApplicationAlertTitle),
                             qvFormat(text("Format_Already_Exist"), {name}), QVAlert::okButtonTitle()),
        [self = QPointer<QVPreferencePaneFormats>(this)](int) {
            if (!self)
                return;
            // Cleared before the focus returns, so that the next end of editing is checked again.
            // The whole name is selected, ready to be typed over.
            self->mAskingName = false;
            self->mFields[Name]->setFocus(Qt::OtherFocusReason);
            self->mFields[Name]->selectAll();
        });
    return false;
}

// Only a name being typed can hold the user back; the other fields store their values through
// editingFinished. A name left as it was passes without a check.
bool QVPreferencePaneFormats::endEditing()
{
    if (!mFields[Name] || selectedRow() < 0 || !mFields[Name]->hasFocus())
        return true;
    if (mFields[Name]->text() == mFormatNameValue)
        return true;
    if (!nameShouldEndEditing())
        return false;
    // This checks the name a second time, which passes because the list has not changed in
    // between.
    controlTextDidEndEditing(Name, mFields[Name]->text());
    return true;
}

// Takes one typed value into the selected entry. A name is checked and stored by itself. For the
// other fields the order matters: parse, compare with the old value, store, let the layout rules
// adjust the rest, then update the preview and the fields.
void QVPreferencePaneFormats::controlTextDidEndEditing(Field which, const QString &typed)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QVariantMap entry = mEntries.at(row).toMap();
    if (isEmptyRow(entry))
        return;
    if (which == Name) {
        if (!nameShouldEndEditing())
            return;
        entry.insert(QString(QVFormats::kNameKey), trimBlanks(typed));
        // Stored before reloadTable, because the list reads its names from mEntries and sets its
        // width by them.
        mEntries[row] = entry;
        mFormatNameValue = trimBlanks(typed);
        reloadTable();
        adjustDocumentEdited();
        return;
    }
    const QString key = QString(formatKeyOf(which));
    // The value shown typed again, as it is or as the field shows it (a
    // computed 15.00015 shows as 15.00), is no change: nothing is stored
    // and no rule runs.
    if (entry.contains(key) && sameAsShown(which, entry.value(key).toDouble(), typed)) {
        // Rewrites the field in its usual form: in centimeters, a typed "15" becomes "15.00"
        // again.
        refreshEditor();
        return;
    }
    bool ok = false;
    QVariant value;
    if (which == LabelNumber) {
        const int number = QVCalendarFormat::runningLocale().toInt(typed.trimmed(), &ok);
        if (ok && number >= 1 && number <= QVFormatLayout::kMaximumLabelCount)
            value = number;
    } else {
        const std::optional<double> number = typedLength(typed);
        // A typed "10" in centimeters is stored as about 283.46 points. Text that is no number, or
        // a negative one, leaves the value invalid, and the key is then removed below.
        if (number && *number >= 0)
            value = *number * pointsPerUnit(mMeasureUnit);
    }
    if (which == LabelNumber && !value.isValid() && !typed.trimmed().isEmpty()) {
        // A count outside 1 to 10,000 is not taken.
        refreshEditor();
        return;
    }
    // Compared before the entry is written, since afterwards the old value is gone and nothing
    // would seem changed.
    const bool changed = compareFormatParameters(entry, key, value) != 0;
    if (value.isValid())
        entry.insert(key, value);
    else
        entry.remove(key);
    if (changed) {
        // Built from the entry with the new value already in it. Page size, label size and count
        // share one rule; margins and spaces have another, which is told which of the four values
        // was typed.
        QVFormatGrid grid = QVFormatGrid::fromFormat(entry);
        switch (which) {
        case LabelSizeH:
        case LabelSizeV:
        case LabelNumber:
        case PageSizeH:
        case PageSizeV:
            QVFormatLayout::adjustFormatParameters(grid);
            break;
        case MarginSizeH:
            // The preview still holds the format from before this edit, as setFormat comes later,
            // so isFormatValid speaks of the old state and not of the grid being adjusted.
            QVFormatLayout::adjustTypedValue(grid, QVFormatLayout::TypedValue::MarginH,
                                             mFormatView->isFormatValid());
            break;
        case MarginSizeV:
            QVFormatLayout::adjustTypedValue(grid, QVFormatLayout::TypedValue::MarginV,
                                             mFormatView->isFormatValid());
            break;
        case SpaceSizeH:
            QVFormatLayout::adjustTypedValue(grid, QVFormatLayout::TypedValue::SpaceH,
                                             mFormatView->isFormatValid());
            break;
        case SpaceSizeV:
            QVFormatLayout::adjustTypedValue(grid, QVFormatLayout::TypedValue::SpaceV,
                                             mFormatView->isFormatValid());
            break;
        default:
            break;
        }
        if (QVFormatLayout::isValid(grid)) {
            grid.writeComputed(entry);
        } else {
            // A grid that fails the check gets zero labels across and down, so no counts from an
            // earlier layout stay in the entry.
            entry.insert(QString(QVFormats::kLabelNumberHKey), 0);
            entry.insert(QString(QVFormats::kLabelNumberVKey), 0);
        }
    }
    mEntries[row] = entry;
    mFormatView->setFormat(entry);
    if (changed && which != LabelSizeH && which != LabelSizeV)
        refreshEditor();
    adjustDocumentEdited();
}

// The form takes no part in the layout rules here, so the entry is stored and redrawn without a
// grid. The list shows names only and needs no reload.
void QVPreferencePaneFormats::labelFormMenuAction()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QVariantMap entry = mEntries.at(row).toMap();
    if (isEmptyRow(entry))
        return;
    entry.insert(QString(QVFormats::kLabelFormKey), mLabelForm->currentData().toUInt());
    mEntries[row] = entry;
    mFormatView->setFormat(entry);
    adjustDocumentEdited();
}
