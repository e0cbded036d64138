/*
 * Turns a set of controls into a three-part number pattern and reads such a pattern back into the
 * controls. A user's change runs through the apply step of makeEditor() to adjustNumber(), which
 * builds a formatter from the controls, stores it in the selected entry of mEntries, and has
 * refreshEditor() derive the controls from that entry again. mRefreshing is set during this last
 * step, so that the controls being written do not start another change. A unit that isValidAffix()
 * rejects stops before the entry: refuseForUnit() restores the other controls and brings the
 * keyboard back to the unit.
 */
#include "services/QVPreferencePaneNumbers.h"

#include "platform/QVBundle.h"
#include "platform/QVCoding.h"
#include "platform/QVFormat.h"
#include "services/QVPreferencePaneEditor.h"
#include "values/QVCalendarFormat.h"
#include "values/QVNumbers.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVColorAdditions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

using QVColorAdditions::qvColorFromValue;
using QVColorAdditions::qvColorValueFromColor;
using QVLocalized::text;

namespace {

QVNumberFormatterPtr numberFormatterOf(const QVariantMap &entry)
{
    const auto constant =
        qvObjectFromVariant<QVNumberFormatter>(entry.value(QString(QVNumbers::kFormatterKey)));
    return constant;
}

// Gives the number used as item data in the separator menus: "," is 44, "." is 46, and an empty
// text is 0, the system item of the decimal menu. Characters after the first are ignored.
int separatorCodeOf(const QString &separator)
{
    return separator.isEmpty() ? 0 : separator.at(0).unicode();
}

// A tag without an item falls back to the first one instead of leaving the menu blank: a no-break
// space, 160, is not in the grouping menu and shows as the plain space.
void numbersSelectTag(QComboBox *box, int tag)
{
    const int index = box->findData(tag);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// The item stays in the list but the user cannot pick it; selecting it from code still works. This
// relies on the standard item model a combo box makes for itself and does nothing with another
// model.
void numbersEnableTag(QComboBox *box, int tag, bool enabled)
{
    const int index = box->findData(tag);
    if (index < 0)
        return;
    if (auto *model = qobject_cast<QStandardItemModel *>(box->model()))
        if (QStandardItem *item = model->item(index))
            item->setEnabled(enabled);
}

} // namespace

QVFormatterPtr QVPreferencePaneNumbers::columnFormatterOfEntry(const QVariantMap &entry) const
{
    return numberFormatterOf(entry);
}

QVPreferencePaneNumbers::QVPreferencePaneNumbers() = default;

// Joins the positive, zero and negative patterns with semicolons. Two decimals, the suffix "kg",
// grouping and parentheses give ",0.00kg;0.00kg;(,0.00kg)". Zero needs no grouping mark, and with
// maskZero its part is empty: ",0.00kg;;(,0.00kg)". The sign goes around the whole positive
// pattern, unit included; a style other than the two named here writes negatives like positives.
QString QVPreferencePaneNumbers::buildNumberFormat(int decimals, const QString &affix, bool affixIsSuffix,
                                                   bool grouping, bool maskZero, int negativeStyle)
{
    const QString digits =
        decimals < 1 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
    const QString prefix = !affix.isEmpty() && !affixIsSuffix ? affix : QString();
    const QString suffix = !affix.isEmpty() && affixIsSuffix ? affix : QString();
    const QString group = grouping ? QStringLiteral(",") : QString();
    const QString positive = prefix + group + digits + suffix;
    const QString zero = maskZero ? QString() : prefix + digits + suffix;
    QString negative;
    switch (negativeStyle) {
    case MinusSign:
        negative = QStringLiteral("-") + positive;
        break;
    case Parentheses:
        negative = QStringLiteral("(") + positive + QStringLiteral(")");
        break;
    default:
        negative = positive;
    }
    return positive + u';' + zero + u';' + negative;
}

// Undoes the positive part of buildNumberFormat() by looking for the first "0": before it stand
// the prefix and the grouping mark, the zeros after a "." are the decimals, and the rest is the
// suffix. "$,0.00" gives "$", 2 and no suffix; "0%" gives no decimals and "%". This works because
// isValidAffix() keeps digits out of the units.
QVPreferencePaneNumbers::PatternParts QVPreferencePaneNumbers::readPositivePattern(const QString &pattern)
{
    PatternParts parts;
    const qsizetype zero = pattern.indexOf(u'0');
    if (zero < 0) {
        // No digit at all: nothing but text, read as a prefix.
        if (!pattern.isEmpty() && !pattern.startsWith(u','))
            parts.prefix = pattern;
        return parts;
    }
    QString prefix = pattern.left(zero);
    // A comma in front is the grouping mark without a prefix. After a prefix it comes last and is
    // cut off, so "$," becomes "$".
    if (!prefix.isEmpty() && !prefix.startsWith(u',')) {
        if (prefix.endsWith(u','))
            prefix.chop(1);
        parts.prefix = prefix;
    }
    qsizetype i = zero + 1;
    if (i < pattern.size() && pattern.at(i) == u'.') {
        ++i;
        while (i < pattern.size() && pattern.at(i) == u'0') {
            ++parts.decimals;
            ++i;
        }
    }
    parts.suffix = pattern.mid(i);
    return parts;
}

// Units go into the pattern unquoted, so a digit, ";", "," or "." in one would be read as part of
// the pattern. "kg", "$", "%" and an empty text pass; "m2" fails on its digit and "km/h" on its
// slash. Each character is judged alone, which selectRefusedCharacter() relies on.
bool QVPreferencePaneNumbers::isValidAffix(const QString &affix)
{
    for (const QChar c : affix) {
        if (c.isDigit())
            return false;
        if (c.isPunct() && c != u'%')
            return false;
    }
    return true;
}

QString QVPreferencePaneNumbers::paneNameKey() const
{
    return QStringLiteral("QV_Preference_Pane_Numbers");
}

QString QVPreferencePaneNumbers::typeKey() const
{
    return QString(QVNumbers::kTypeKey);
}

QVariantList QVPreferencePaneNumbers::storeEntries() const
{
    QVNumbers::sharedManager().loadNumbers();
    return QVNumbers::sharedManager().mutableNumbers();
}

void QVPreferencePaneNumbers::saveEntriesToStore(const QVariantList &entries)
{
    QVNumbers::sharedManager().saveNumbers(entries);
}

// The entry has no separators under its own keys, so refreshEditor() takes them from the formatter
// or, failing that, from the locale.
QVariantMap QVPreferencePaneNumbers::newEntry() const
{
    return {{QString(QVNumbers::kFormatterKey), qvVariantFromObject(QVNumbers::defaultFormatter())}};
}

QVariant QVPreferencePaneNumbers::rowValue(const QVariantMap &entry) const
{
    const QVNumberFormatterPtr formatter = numberFormatterOf(entry);
    if (!formatter)
        return QVariant();
    // The sample shows how the format writes kReference. The colour key is left out when the
    // format has no colour for negatives.
    QVariantMap value{{QStringLiteral("text"), formatter->attributedTitleForObjectValue(kReference).string}};
    if (formatter->negativeColor())
        value.insert(QStringLiteral("color"), qvColorFromValue(*formatter->negativeColor()));
    return value;
}

QString QVPreferencePaneNumbers::deleteMessage(const QVariantMap &entry) const
{
    const QVNumberFormatterPtr formatter = numberFormatterOf(entry);
    if (!formatter)
        return QString();
    return qvFormat(text("Confirm_Delete_Number_Format"),
                    {formatter->attributedTitleForObjectValue(kReference).string});
}

QWidget *QVPreferencePaneNumbers::makeEditor()
{
    auto *editor = new QWidget;
    auto *grid = new QGridLayout(editor);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int row = 0;
    const auto label = [](const char *key) {
        auto *l = new QLabel(text(key));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    grid->addWidget(label("Preference_Numbers_Decimals"), row, 0);
    auto *decimals = new QHBoxLayout;
    mDecimalNumberText = new QLineEdit;
    mDecimalNumberText->setObjectName(QStringLiteral("decimalNumber"));
    mDecimalNumberText->setFixedWidth(40);
    mDecimalNumberText->setAlignment(Qt::AlignRight);
    mDecimalNumberStepper = new QSpinBox;
    mDecimalNumberStepper->setObjectName(QStringLiteral("decimalNumberStepper"));
    mDecimalNumberStepper->setRange(0, 10);
    mDecimalNumberStepper->setFrame(false);
    mDecimalNumberStepper->setFixedWidth(18);
    // The spin box lends only its arrows: its own field is hidden, and the number lives in
    // mDecimalNumberText, from which numberFormatter() reads it.
    mDecimalNumberStepper->findChild<QLineEdit *>()->setVisible(false);
    decimals->addWidget(mDecimalNumberText);
    decimals->addWidget(mDecimalNumberStepper);
    decimals->addSpacing(12);
    decimals->addWidget(new QLabel(text("Preference_Numbers_Decimal_Separator")));
    mDecimalSeparatorPopUpButton = new QComboBox;
    mDecimalSeparatorPopUpButton->setObjectName(QStringLiteral("decimalSeparator"));
    mDecimalSeparatorPopUpButton->addItem(text("Preference_Numbers_Separator_System"), 0);
    mDecimalSeparatorPopUpButton->addItem(QStringLiteral(","), 44);
    mDecimalSeparatorPopUpButton->addItem(QStringLiteral("."), 46);
    decimals->addWidget(mDecimalSeparatorPopUpButton);
    decimals->addStretch(1);
    grid->addLayout(decimals, row++, 1);

    grid->addWidget(label("Preference_Numbers_Grouping"), row, 0);
    auto *grouping = new QHBoxLayout;
    mThousandSeparator = new QCheckBox(text("Preference_Numbers_Grouping_Use"));
    mThousandSeparator->setObjectName(QStringLiteral("thousandSeparator"));
    mThousandSeparatorPopUpButton = new QComboBox;
    mThousandSeparatorPopUpButton->setObjectName(QStringLiteral("thousandSeparatorPopUp"));
    mThousandSeparatorPopUpButton->addItem(text("Preference_Numbers_Separator_Space"), 32);
    mThousandSeparatorPopUpButton->addItem(text("Preference_Numbers_Separator_Narrow_Space"), 0x202F);
    mThousandSeparatorPopUpButton->addItem(QStringLiteral(","), 44);
    mThousandSeparatorPopUpButton->addItem(QStringLiteral("."), 46);
    mThousandSeparatorPopUpButton->addItem(QStringLiteral("'"), 39);
    grouping->addWidget(mThousandSeparator);
    grouping->addWidget(mThousandSeparatorPopUpButton);
    grouping->addStretch(1);
    grid->addLayout(grouping, row++, 1);

    grid->addWidget(label("Preference_Numbers_Affix"), row, 0);
    auto *affix = new QHBoxLayout;
    mSuffixComboBox = new QComboBox;
    mSuffixComboBox->setObjectName(QStringLiteral("suffix"));
    mSuffixComboBox->setEditable(true);
    mSuffixComboBox->setInsertPolicy(QComboBox::NoInsert);
    mSuffixComboBox->setMinimumWidth(90);
    mPrefixCell = new QRadioButton(text("Preference_Numbers_Prefix"));
    mPrefixCell->setObjectName(QStringLiteral("prefixCell"));
    mSuffixCell = new QRadioButton(text("Preference_Numbers_Suffix"));
    mSuffixCell->setObjectName(QStringLiteral("suffixCell"));
    mPrefixSuffixMatrix = new QButtonGroup(editor);
    // The ids matter: numberFormatter() takes 1 as a suffix and anything else, including -1 for no
    // checked button, as a prefix.
    mPrefixSuffixMatrix->addButton(mPrefixCell, 0);
    mPrefixSuffixMatrix->addButton(mSuffixCell, 1);
    affix->addWidget(mSuffixComboBox);
    affix->addWidget(mPrefixCell);
    affix->addWidget(mSuffixCell);
    affix->addStretch(1);
    grid->addLayout(affix, row++, 1);
    mAffixMessage = new QLabel;
    mAffixMessage->setObjectName(QStringLiteral("affixMessage"));
    mAffixMessage->setWordWrap(true);
    QFont small = mAffixMessage->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    mAffixMessage->setFont(small);
    mAffixMessage->hide();
    grid->addWidget(mAffixMessage, row++, 1);

    grid->addWidget(label("Preference_Numbers_Negative"), row, 0);
    auto *negative = new QHBoxLayout;
    mNegativeValue = new QComboBox;
    mNegativeValue->setObjectName(QStringLiteral("negativeStyle"));
    // The titles stay empty until refreshEditor() writes a sample into each. It does so by
    // position, so the order minus sign, parentheses, no sign has to be kept in both places.
    mNegativeValue->addItem(QString(), int(MinusSign));
    mNegativeValue->addItem(QString(), int(Parentheses));
    mNegativeValue->addItem(QString(), int(NoSign));
    mNegativeValue->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mNegativeValue->setMinimumWidth(120);
    mNegativeColorWell = new QVColorWellButton;
    mNegativeColorWell->setObjectName(QStringLiteral("negativeColor"));
    negative->addWidget(mNegativeValue);
    negative->addWidget(mNegativeColorWell);
    negative->addStretch(1);
    grid->addLayout(negative, row++, 1);

    mMaskZeroButton = new QCheckBox(text("Preference_Numbers_Mask_Zero"));
    mMaskZeroButton->setObjectName(QStringLiteral("maskZero"));
    grid->addWidget(mMaskZeroButton, row++, 1);

    auto *samples = new QLabel(text("Preference_Numbers_Samples"));
    QFont bold = samples->font();
    bold.setBold(true);
    samples->setFont(bold);
    grid->addWidget(samples, row++, 0, 1, 2);
    grid->addWidget(label("Preference_Numbers_Positive"), row, 0);
    mPositiveValue = new QLabel;
    mPositiveValue->setObjectName(QStringLiteral("positiveValue"));
    grid->addWidget(mPositiveValue, row++, 1);
    grid->addWidget(label("Preference_Numbers_Zero"), row, 0);
    mNullValue = new QLabel;
    mNullValue->setObjectName(QStringLiteral("nullValue"));
    grid->addWidget(mNullValue, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // A control changed: the format is built again from them all, unless
    // the unit being typed may not be left (it holds a digit).
    const auto apply = [this] {
        if (mRefreshing)
            return;
        if (!isValidAffix(affixText())) {
            refuseForUnit();
            return;
        }
        adjustNumber();
    };
    connect(mDecimalSeparatorPopUpButton, &QComboBox::activated, this, apply);
    connect(mThousandSeparator, &QCheckBox::clicked, this, apply);
    connect(mThousandSeparatorPopUpButton, &QComboBox::activated, this, apply);
    connect(mMaskZeroButton, &QCheckBox::clicked, this, apply);
    connect(mNegativeValue, &QComboBox::activated, this, apply);
    connect(mNegativeColorWell, &QVColorWellButton::colorChosen, this, [this, apply](const QColor &color) {
        // The well gets the colour first, because numberFormatter() reads it from there.
        mNegativeColorWell->setColor(color);
        apply();
    });
    connect(mPrefixSuffixMatrix, &QButtonGroup::idClicked, this, apply);
    connect(mSuffixComboBox, &QComboBox::activated, this, apply);
    // editingFinished comes on Return and also when the field loses the keyboard. A loss with a
    // refused unit is left to eventFilter(), which can see where the keyboard went.
    connect(mSuffixComboBox->lineEdit(), &QLineEdit::editingFinished, this, [this, apply] {
        if (isValidAffix(mSuffixComboBox->currentText()))
            apply();
        else if (mSuffixComboBox->lineEdit()->hasFocus())
            refuseForUnit(); // Return on a unit that may not be left
    });
    // A valid unit is applied at each keystroke, so the samples follow the typing. An invalid one
    // is left alone without a beep until the user presses Return, leaves the field or changes
    // another control.
    connect(mSuffixComboBox->lineEdit(), &QLineEdit::textEdited, this, [this, apply](const QString &typed) {
        if (isValidAffix(typed)) {
            mAffixMessage->hide();
            apply();
        }
    });
    // Kept so that eventFilter() can recognise the field by its address, without asking a box that
    // may be half destroyed.
    mSuffixLineEdit = mSuffixComboBox->lineEdit();
    mSuffixComboBox->installEventFilter(this);
    mSuffixLineEdit->installEventFilter(this);
    // Unlike the signals above, valueChanged is also sent when refreshEditor() sets the value;
    // without the test, half-filled controls would be stored. The text is set before apply(), as
    // the decimals are read from it.
    connect(mDecimalNumberStepper, &QSpinBox::valueChanged, this, [this, apply](int value) {
        if (mRefreshing)
            return;
        mDecimalNumberText->setText(QString::number(value));
        apply();
    });
    connect(mDecimalNumberText, &QLineEdit::textEdited, this, [this, apply](const QString &typed) {
        {
            // Blocked, since valueChanged would write the number back into the text and apply the
            // change once before the apply() below does.
            const QSignalBlocker blocker(mDecimalNumberStepper);
            mDecimalNumberStepper->setValue(typed.toInt());
        }
        apply();
    });
    fillAffixes();
    editor->setMinimumWidth(340);
    return editor;
}

// Offers the currency units of the locale, then the translated units numbered from 0, then an
// empty item for no unit. A translated unit that is already in the list is skipped, so a currency
// sign found in both sources appears once.
void QVPreferencePaneNumbers::fillAffixes()
{
    mSuffixComboBox->clear();
    const QMap<QString, QString> currency =
        QVNumbers::localeNumberFormatComponents(QVNumbers::NumberStyle::Currency);
    const QString prefix = currency.value(QString(QVNumbers::kComponentPrefix)).trimmed();
    const QString suffix = currency.value(QString(QVNumbers::kComponentSuffix)).trimmed();
    QStringList items;
    if (!prefix.isEmpty())
        items.append(prefix);
    if (!suffix.isEmpty())
        items.append(suffix);
    for (int i = 0;; ++i) {
        const QByteArray key = "QV_Preference_Pane_Number_Suffix_" + QByteArray::number(i);
        const QString item = text(key.constData());
        // An item that is empty or equal to its own key counts as missing and ends the list: with
        // 0, 1 and 3 present, 3 is not reached.
        if (item.isEmpty() || item == QString::fromLatin1(key))
            break;
        if (QString::localeAwareCompare(item, prefix) == 0 || QString::localeAwareCompare(item, suffix) == 0)
            continue;
        if (!items.contains(item))
            items.append(item);
    }
    if (!items.contains(QString()))
        items.append(QString());
    mSuffixComboBox->addItems(items);
    mSuffixComboBox->setMaxVisibleItems(int(items.size()));
}

QString QVPreferencePaneNumbers::affixText() const
{
    return mSuffixComboBox ? mSuffixComboBox->currentText() : QString();
}

// Makes a new formatter from what the controls show and leaves the entry alone. A text that is not
// a number reads as 0 decimals, and "-3" is raised to 0.
QVNumberFormatterPtr QVPreferencePaneNumbers::numberFormatter() const
{
    const int decimals = std::max(0, mDecimalNumberText->text().toInt());
    const QString affix = affixText();
    const bool suffix = mPrefixSuffixMatrix->checkedId() == 1;
    const QString format =
        buildNumberFormat(decimals, affix, suffix, mThousandSeparator->isChecked(),
                          mMaskZeroButton->isChecked(), mNegativeValue->currentData().toInt());
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(format);
    QString decimal;
    // Code 0, the system item, leaves the text empty, and the running locale then supplies the
    // decimal point.
    if (const int code = mDecimalSeparatorPopUpButton->currentData().toInt(); code > 0)
        decimal = QString(QChar(code));
    if (decimal.isEmpty())
        decimal = QVCalendarFormat::runningLocale().decimalPoint();
    formatter->setDecimalSeparator(decimal);
    formatter->setThousandSeparator(QString(QChar(mThousandSeparatorPopUpButton->currentData().toInt())));
    // Black counts as no colour, the counterpart of refreshEditor(), which shows black for a
    // format without one.
    const QColor color = mNegativeColorWell->color();
    if (color.isValid() && color.rgb() != QColor(Qt::black).rgb())
        formatter->setNegativeColor(qvColorValueFromColor(color));
    return formatter;
}

// Without a selection, or on a blank row, no entry changes, but the edited state is still brought
// up to date.
void QVPreferencePaneNumbers::adjustNumber()
{
    const int row = selectedRow();
    if (row >= 0) {
        QVariantMap entry = mEntries.at(row).toMap();
        if (!isEmptyRow(entry)) {
            const QVNumberFormatterPtr formatter = numberFormatter();
            entry.insert(QString(QVNumbers::kFormatterKey), qvVariantFromObject(formatter));
            entry.insert(QString(QVNumbers::kDecimalSeparatorKey), formatter->decimalSeparator());
            entry.insert(QString(QVNumbers::kThousandSeparatorKey), formatter->thousandSeparator());
            // entry is a copy, so it has to be written back before refreshEditor() reads mEntries.
            mEntries[row] = entry;
            reloadTable();
            refreshEditor();
        }
    }
    adjustDocumentEdited();
}

// Answers false for a refused unit, after the beep and the message. Before the editor is built
// there is nothing to end, and the answer is true.
bool QVPreferencePaneNumbers::endEditing()
{
    if (!mSuffixComboBox || isValidAffix(affixText()))
        return true;
    refuseForUnit();
    return false;
}

bool QVPreferencePaneNumbers::deleteEndsEditing() const
{
    // A unit that may not be left goes with its entry, never stored.
    return !mSuffixComboBox || isValidAffix(affixText());
}

// Watches the unit field for Tab and for the loss of the keyboard and, during a refused click, the
// whole application for the release of the mouse. Tab can be swallowed by returning true, so the
// focus stays. A loss has already happened when it is reported, so refuseForUnit(false) brings the
// keyboard back afterwards.
bool QVPreferencePaneNumbers::eventFilter(QObject *watched, QEvent *event)
{
    if (mRefusingClick && event->type() == QEvent::MouseButtonRelease) {
        // The click refused at its press ends here, its control's own
        // refusal with it: then the next refusal beeps again.
        qApp->removeEventFilter(this);
        // Cleared later and not here, because this filter runs before the clicked control gets the
        // release: its apply() may refuse the unit too, and the flag keeps that second refusal
        // silent.
        QTimer::singleShot(0, this, [this] { mRefusingClick = false; });
        return false;
    }
    if (!mSuffixComboBox || (watched != mSuffixComboBox && watched != mSuffixLineEdit))
        return false;
    // Only a key or a leaving of the field can end the edit. They are told
    // apart before the unit is looked at: a closing pane's controls send
    // their own focus-out as they are destroyed, when the unit's box is half
    // gone.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
            reason != Qt::ShortcutFocusReason)
            return false;
    } else if (event->type() != QEvent::KeyPress) {
        return false;
    }
    if (!mSuffixComboBox->isEnabled() || isValidAffix(affixText()))
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            refuseForUnit();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *next = QApplication::focusWidget();
        // Leaving for another window, a menu or the unit's own list is no
        // end of the edit; the delete button takes the unit with its entry.
        if ((reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
             reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) &&
            next && next->window() == mSuffixComboBox->window() && !mSuffixComboBox->isAncestorOf(next) &&
            next != moinsButton()) {
            // The keyboard comes back once the focus has settled.
            refuseForUnit(false);
            // Set after the refusal above, so that the first one beeps. Testing the flag keeps a
            // further loss during the same click from installing the filter again.
            if (reason == Qt::MouseFocusReason && !mRefusingClick) {
                mRefusingClick = true;
                qApp->installEventFilter(this);
            }
        }
    }
    return false;
}

// Tells the user that the unit is refused and leaves the entry as it was. takeKeyboardNow is false
// in the middle of a focus change, when only the delayed step at the end may move the keyboard.
void QVPreferencePaneNumbers::refuseForUnit(bool takeKeyboardNow)
{
    if (!mRefusingClick)
        QVBeep();
    // The other controls show the stored format again; the unit keeps what
    // was typed, and the keyboard, to be mended.
    const QString typed = mSuffixComboBox->currentText();
    refreshEditor();
    {
        const QSignalBlocker blocker(mSuffixComboBox);
        mSuffixComboBox->setEditText(typed);
    }
    // Has to follow refreshEditor(), which hides the message.
    mAffixMessage->setText(text("Preference_Numbers_Affix_Refused"));
    mAffixMessage->show();
    QLineEdit *unit = mSuffixComboBox->lineEdit();
    if (takeKeyboardNow) {
        unit->setFocus(Qt::OtherFocusReason);
        selectRefusedCharacter();
    }
    // Once the click that was refused has ended.
    QTimer::singleShot(0, unit, [this, unit = QPointer<QLineEdit>(unit)] {
        // By now the field may be destroyed or hidden, or the unit mended; then the keyboard stays
        // where it is.
        if (!unit || !unit->isVisible() || isValidAffix(unit->text()))
            return;
        unit->setFocus(Qt::OtherFocusReason);
        selectRefusedCharacter();
    });
}

// Selects the first character that isValidAffix() rejects, so that typing replaces it. In "m2/h"
// that is the "2" at position 1; the "/" is selected at the next refusal.
void QVPreferencePaneNumbers::selectRefusedCharacter()
{
    QLineEdit *unit = mSuffixComboBox->lineEdit();
    const QString typed = unit->text();
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (!isValidAffix(QString(typed.at(i)))) {
            unit->setSelection(int(i), 1);
            return;
        }
    }
}

void QVPreferencePaneNumbers::emptyEditor()
{
    mDecimalNumberText->clear();
    mDecimalNumberText->setEnabled(false);
    mDecimalNumberStepper->setEnabled(false);
    mDecimalSeparatorPopUpButton->setCurrentIndex(0);
    mDecimalSeparatorPopUpButton->setEnabled(false);
    // An empty unit is valid, so endEditing() is not held up by text typed for an entry that is no
    // longer selected.
    mSuffixComboBox->setEditText(QString());
    mSuffixComboBox->setEnabled(false);
    mPrefixCell->setEnabled(false);
    mSuffixCell->setEnabled(false);
    mThousandSeparator->setChecked(false);
    mThousandSeparator->setEnabled(false);
    mThousandSeparatorPopUpButton->setEnabled(false);
    mMaskZeroButton->setChecked(false);
    mMaskZeroButton->setEnabled(false);
    mPositiveValue->clear();
    mNullValue->clear();
    // The first item is both blanked and selected, so the closed menu shows no sample of the
    // previous entry.
    mNegativeValue->setItemText(0, QString());
    mNegativeValue->setCurrentIndex(0);
    mNegativeValue->setEnabled(false);
    mNegativeColorWell->setEnabled(false);
}

// Reads the selected entry back into the controls, so that they show what is stored. Once
// mRefreshing is set, each way out has to clear it, or later changes by the user would be ignored.
void QVPreferencePaneNumbers::refreshEditor()
{
    if (!mDecimalNumberText)
        return;
    mRefreshing = true;
    mAffixMessage->hide();
    const int row = selectedRow();
    const QVariantMap entry = row >= 0 ? mEntries.at(row).toMap() : QVariantMap();
    const QVNumberFormatterPtr formatter =
        row >= 0 && !isEmptyRow(entry) ? numberFormatterOf(entry) : nullptr;
    if (!formatter) {
        emptyEditor();
        adjustDeleteButton();
        mRefreshing = false;
        return;
    }
    // Only the positive part is taken apart. The masked zero and the negative style are recognised
    // further down, by formatting a number and looking at the result.
    const PatternParts parts = readPositivePattern(formatter->positiveFormat());
    mDecimalNumberText->setText(QString::number(parts.decimals));
    mDecimalNumberText->setEnabled(true);
    mDecimalNumberStepper->setValue(parts.decimals);
    mDecimalNumberStepper->setEnabled(true);

    const QLocale locale = QVCalendarFormat::runningLocale();
    // The entry's own separator comes first, then the formatter's, then the locale's. The grouping
    // separator is found in the same order.
    QString decimal = entry.value(QString(QVNumbers::kDecimalSeparatorKey)).toString();
    if (decimal.isEmpty())
        decimal = formatter->decimalSeparator();
    if (decimal.isEmpty())
        decimal = locale.decimalPoint();
    QString group = entry.value(QString(QVNumbers::kThousandSeparatorKey)).toString();
    if (group.isEmpty())
        group = formatter->thousandSeparator();
    if (group.isEmpty())
        group = locale.groupSeparator();
    const bool grouping = formatter->hasThousandSeparators();

    numbersSelectTag(mDecimalSeparatorPopUpButton, separatorCodeOf(decimal));
    mDecimalSeparatorPopUpButton->setEnabled(true);
    // A separator cannot be both: the one grouping uses is not offered for decimals.
    numbersEnableTag(mDecimalSeparatorPopUpButton, 44, !grouping || group != QStringLiteral(","));
    numbersEnableTag(mDecimalSeparatorPopUpButton, 46, !grouping || group != QStringLiteral("."));
    numbersSelectTag(mThousandSeparatorPopUpButton, separatorCodeOf(group));
    mThousandSeparatorPopUpButton->setEnabled(grouping);
    // The same rule seen from the other menu. With "," for groups and "." for decimals, the
    // decimal menu loses "," and this one loses "."; with grouping off, both menus offer both.
    numbersEnableTag(mThousandSeparatorPopUpButton, 44, !grouping || decimal != QStringLiteral(","));
    numbersEnableTag(mThousandSeparatorPopUpButton, 46, !grouping || decimal != QStringLiteral("."));

    mSuffixComboBox->setEnabled(true);
    // An exclusive group does not let its checked button be cleared, so the rule is lifted while
    // both buttons are unchecked and put back afterwards.
    mPrefixSuffixMatrix->setExclusive(false);
    mPrefixCell->setChecked(false);
    mSuffixCell->setChecked(false);
    if (!parts.suffix.isEmpty()) {
        mSuffixComboBox->setEditText(parts.suffix);
        mSuffixCell->setChecked(true);
    } else if (!parts.prefix.isEmpty()) {
        mSuffixComboBox->setEditText(parts.prefix);
        mPrefixCell->setChecked(true);
    } else {
        mSuffixComboBox->setEditText(QString());
    }
    mPrefixSuffixMatrix->setExclusive(true);
    const bool hasAffix = !parts.suffix.isEmpty() || !parts.prefix.isEmpty();
    // Without a unit there is no side to choose and neither button is checked. A unit typed then
    // becomes a prefix until the user picks the other side.
    mPrefixCell->setEnabled(hasAffix);
    mSuffixCell->setEnabled(hasAffix);
    mThousandSeparator->setChecked(grouping);
    mThousandSeparator->setEnabled(true);

    // Set before the first sample is written, so that the samples use the separators resolved
    // above.
    formatter->setDecimalSeparator(decimal);
    formatter->setThousandSeparator(group);
    mPositiveValue->setText(formatter->stringForObjectValue(1000.0));
    const QString zero = formatter->stringForObjectValue(0.0);
    mNullValue->setText(zero);
    // The mask is read from its effect: an empty sample for 0 means that zero is hidden.
    mMaskZeroButton->setChecked(zero.isEmpty());
    mMaskZeroButton->setEnabled(true);

    // The three negative styles, each shown on -1000.
    QVNumberFormatter scratch(*formatter);
    const QString positive = formatter->positiveFormat();
    const QStringList negatives = {QStringLiteral("-") + positive,
                                   QStringLiteral("(") + positive + QStringLiteral(")"), positive};
    QStringList titles;
    for (int i = 0; i < 3; ++i) {
        scratch.setNegativeFormat(negatives.at(i));
        titles.append(scratch.stringForObjectValue(kReference));
        mNegativeValue->setItemText(i, titles.last());
    }
    // The style is found by its result. With "," for groups and "." for decimals, ",0.00" in
    // parentheses writes "(1,000.00)", which equals the second title and selects index 1. A format
    // that matches no title gives -1, and nothing is selected.
    mNegativeValue->setCurrentIndex(int(titles.indexOf(formatter->stringForObjectValue(kReference))));
    mNegativeValue->setEnabled(true);
    mNegativeColorWell->setEnabled(true);
    mNegativeColorWell->setColor(formatter->negativeColor() ? qvColorFromValue(*formatter->negativeColor())
                                                            : QColor(Qt::black));
    adjustDeleteButton();
    mRefreshing = false;
}
