/*
 * Edits a list of date formats as tokens in a field, together with the weekday on which weeks
 * start. Selecting a row turns its stored format string into tokens for the field; a change in the
 * field goes the other way, back into a string that replaces the one in the selected entry of
 * mEntries and is shown again in the table and the sample. Samples, token titles and menu titles
 * come from one reference date, so it has to be set before they are built. On save the formats go
 * to the store in saveEntriesToStore and the weekday in didSaveEntries.
 */
#include "services/QVPreferencePaneDates.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVDateTokenField.h"
#include "values/QVCalendarFormat.h"
#include "values/QVClock.h"
#include "values/QVDateFormatter.h"
#include "values/QVDates.h"
#include "values/gui/QVBeep.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using QVLocalized::text;

QVPreferencePaneDates::QVPreferencePaneDates() = default;
// The three menus are made without a parent widget, so Qt would not delete them with the editor
// and the pane has to. They are still null when makeEditor never ran, and deleting null does
// nothing.
QVPreferencePaneDates::~QVPreferencePaneDates()
{
    delete mDayMenu;
    delete mMonthMenu;
    delete mYearMenu;
}

QString QVPreferencePaneDates::paneNameKey() const
{
    return QStringLiteral("QV_Preference_Pane_Dates");
}

QString QVPreferencePaneDates::typeKey() const
{
    return QString(QVDates::kTypeKey);
}

QString QVPreferencePaneDates::notificationName() const
{
    return QString(QVDates::kDidChangeNotification);
}

QVariantList QVPreferencePaneDates::storeEntries() const
{
    QVDates::sharedManager().loadDates();
    return QVDates::sharedManager().mutableDates();
}

// An empty row, or an entry without a format, gives null; any other entry gets a new formatter
// made from its format string.
QVFormatterPtr QVPreferencePaneDates::columnFormatterOfEntry(const QVariantMap &entry) const
{
    const QString format = entry.value(QString(QVDates::kFormatKey)).toString();
    if (format.isEmpty() || isEmptyRow(entry))
        return nullptr;
    return std::make_shared<QVDateFormatter>(format, true);
}

void QVPreferencePaneDates::saveEntriesToStore(const QVariantList &entries)
{
    QVDates::sharedManager().saveDates(entries);
}

QVariantMap QVPreferencePaneDates::newEntry() const
{
    return QVDates::emptyDate();
}

// Formats midnight of mDateReference, so equal formats give equal samples wherever they are shown:
// in the table, in the delete question and under the field. An empty format gives an empty sample.
QString QVPreferencePaneDates::sampleOfFormat(const QString &format) const
{
    if (format.isEmpty())
        return QString();
    const QVDateFormatter formatter(format, false);
    return formatter.stringForObjectValue(QVariant::fromValue(QDateTime(mDateReference, QTime(0, 0))));
}

// The row shows the format's sample, not its conversion string. Without a format the value is an
// invalid QVariant.
QVariant QVPreferencePaneDates::rowValue(const QVariantMap &entry) const
{
    const QString format = entry.value(QString(QVDates::kFormatKey)).toString();
    return format.isEmpty() ? QVariant() : QVariant(sampleOfFormat(format));
}

// The question names the format by the same sample its row shows. An entry without a format has no
// sample to name, so it gets a text of its own.
QString QVPreferencePaneDates::deleteMessage(const QVariantMap &entry) const
{
    const QString format = entry.value(QString(QVDates::kFormatKey)).toString();
    if (format.isEmpty())
        return text("Confirm_Delete_Date_Format_Selected");
    return qvFormat(text("Confirm_Delete_Date_Format"), {sampleOfFormat(format)});
}

QList<QVDateFormatToken> QVPreferencePaneDates::tokenizedString(const QString &format) const
{
    return QVDateFormatTokens::tokenizedString(format, mDateReference);
}

// Reads the field as it stands now, which may be ahead of the entry until adjustDate has run.
// Before makeEditor there is no field and the result is empty.
QString QVPreferencePaneDates::untokenizedString() const
{
    return mDateTokenField ? QVDateFormatTokens::untokenizedString(mDateTokenField->objectValue())
                           : QString();
}

// Builds the controls and connects them; their values come later, from willLoad and refreshEditor.
// The reference date is set here already, so that a sample asked for before the first load has a
// date to show.
QWidget *QVPreferencePaneDates::makeEditor()
{
    mDateReference = QVDateFormatTokens::referenceDate(QVClock::today().year());
    auto *editor = new QWidget;
    auto *layout = new QVBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *formatTitle = new QLabel(text("Preference_Dates_Format"));
    layout->addWidget(formatTitle);
    mDateTokenField = new QVDateTokenField;
    mDateTokenField->setObjectName(QStringLiteral("dateTokenField"));
    layout->addWidget(mDateTokenField);
    // Why an emptied format keeps the keyboard, until it holds something.
    mFormatMessage = new QLabel;
    mFormatMessage->setObjectName(QStringLiteral("dateFormatMessage"));
    mFormatMessage->setWordWrap(true);
    // Takes the label's own font as the start, so the message stays in proportion to it: 10 points
    // become 9.
    QFont small = mFormatMessage->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    mFormatMessage->setFont(small);
    mFormatMessage->hide();
    layout->addWidget(mFormatMessage);
    auto *sampleRow = new QHBoxLayout;
    sampleRow->addWidget(new QLabel(text("Preference_Dates_Sample")));
    mDateSample = new QLabel;
    mDateSample->setObjectName(QStringLiteral("dateSample"));
    QFont bold = mDateSample->font();
    bold.setBold(true);
    mDateSample->setFont(bold);
    sampleRow->addWidget(mDateSample, 1);
    layout->addLayout(sampleRow);
    layout->addSpacing(8);
    auto *paletteTitle = new QLabel(text("Preference_Dates_Palette"));
    paletteTitle->setWordWrap(true);
    layout->addWidget(paletteTitle);
    mDayTokenField = new QVDateTokenField;
    mDayTokenField->setObjectName(QStringLiteral("dayTokenField"));
    mDayTokenField->setReadOnly(true);
    layout->addWidget(mDayTokenField);
    layout->addSpacing(12);
    auto *weekRow = new QHBoxLayout;
    weekRow->addWidget(new QLabel(text("Preference_Dates_Week_First_Day")));
    mWeekFirstDayPopUpButton = new QComboBox;
    mWeekFirstDayPopUpButton->setObjectName(QStringLiteral("weekFirstDay"));
    const QLocale locale = QVCalendarFormat::runningLocale();
    // In the order calendars are read in the region (Sunday first in the
    // United States, Monday in Europe), named in the running language; each
    // item's tag is its weekday number, Sunday 0 to Saturday 6.
    const int first = int(QLocale().firstDayOfWeek());
    for (int i = 0; i < 7; ++i) {
        // Qt numbers the days Monday 1 to Sunday 7. With Sunday first (7), i = 0 gives (7 - 1 + 0)
        // % 7 + 1 = 7 and i = 1 gives 7 % 7 + 1 = 1, Monday. The tag, qtDay % 7, turns Sunday's 7
        // into 0 and leaves 1 to 6 as they are.
        const int qtDay = (first - 1 + i) % 7 + 1;
        // Some languages write weekday names in lower case; the first letter is raised because the
        // name stands alone as an item. The test for an empty name guards the access to its first
        // character.
        QString name = locale.standaloneDayName(qtDay, QLocale::LongFormat);
        if (!name.isEmpty())
            name[0] = name.at(0).toUpper();
        mWeekFirstDayPopUpButton->addItem(name, qtDay % 7);
    }
    weekRow->addWidget(mWeekFirstDayPopUpButton);
    weekRow->addStretch(1);
    layout->addLayout(weekRow);
    layout->addStretch(1);

    // Left without items here: fillMenus adds them at each load, since their titles show samples
    // of the reference date.
    mDayMenu = new QMenu;
    mMonthMenu = new QMenu;
    mYearMenu = new QMenu;
    mDayMenu->setObjectName(QStringLiteral("dayMenu"));
    mMonthMenu->setObjectName(QStringLiteral("monthMenu"));
    mYearMenu->setObjectName(QStringLiteral("yearMenu"));

    // The token's own menuType picks the menu, so a token that was replaced through a menu gets
    // its menu from the new token. Any other kind gets null.
    mDateTokenField->menuForRepresentedObject = [this](const QVDateFormatToken &token) -> QMenu * {
        switch (token.menuType) {
        case QVDateFormatToken::DayOfWeek:
            return mDayMenu;
        case QVDateFormatToken::MonthOfDay:
            return mMonthMenu;
        case QVDateFormatToken::YearOfMonth:
            return mYearMenu;
        default:
            return nullptr;
        }
    };
    mDateTokenField->shouldAddObjects = [this](const QList<QVDateFormatToken> &elements, int index) {
        return shouldAddObjects(elements, index);
    };
    // This signal covers the whole application, so the test picks out the format field. Losing the
    // keyboard does not clear the flag: a click on another row moves the focus first, and
    // endEditing still has to know that the field was being edited.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now == mDateTokenField)
            mFormatEditing = true;
    });
    // Several changes in one pass of the event loop lead to a single adjustDate, because
    // mAdjustPending stays set until the timer fires or endEditing applies the change earlier.
    connect(mDateTokenField, &QVDateTokenField::textDidChange, this, [this] {
        mFormatEditing = true;
        // A drop is applied on the next pass of the event loop, once the
        // field holds it.
        if (!mAdjustPending) {
            mAdjustPending = true;
            QTimer::singleShot(0, this, [this] {
                mAdjustPending = false;
                adjustDate();
            });
        }
    });
    // QComboBox sends activated when the user picks an item, not for setCurrentIndex, so loading
    // and undoing can move the box without coming back here.
    connect(mWeekFirstDayPopUpButton, &QComboBox::activated, this,
            [this] { weekFirstDayActionInDirty(mWeekFirstDayPopUpButton->currentData().toInt(), true); });
    editor->setMinimumWidth(300);
    return editor;
}

// Runs at each load, so the old items are cleared first; otherwise every load would add them
// again.
void QVPreferencePaneDates::fillMenus()
{
    mDayMenu->clear();
    mMonthMenu->clear();
    mYearMenu->clear();
    // Tags run from 0 to count - 1, and the tag completes the string key: tag 2 of the day menu
    // reads Preference_Dates_Day_Menu_2. Raising a count therefore needs a string under the new
    // key and a conversion for the new tag.
    const struct
    {
        QMenu *menu;
        QVDateFormatToken::Menu kind;
        int count;
        const char *prefix;
    } menus[] = {{mDayMenu, QVDateFormatToken::DayOfWeek, 5, "Preference_Dates_Day_Menu_%1"},
                 {mMonthMenu, QVDateFormatToken::MonthOfDay, 4, "Preference_Dates_Month_Menu_%1"},
                 {mYearMenu, QVDateFormatToken::YearOfMonth, 2, "Preference_Dates_Year_Menu_%1"}};
    for (const auto &m : menus) {
        for (int tag = 0; tag < m.count; ++tag) {
            const QString conversion = QVDateFormatTokens::conversionForMenuTag(m.kind, tag);
            const QString sample = QVDateFormatTokens::displayNameOfConversion(conversion, mDateReference);
            const QString title =
                qvFormat(text(QString::fromLatin1(m.prefix).arg(tag).toLatin1().constData()), {sample});
            QAction *item = m.menu->addAction(title);
            item->setData(tag);
            // Copied for the lambda, which runs long after the local table that m refers to is
            // gone.
            const QVDateFormatToken::Menu kind = m.kind;
            connect(item, &QAction::triggered, this, [this, kind, tag] { menuAction(kind, tag); });
        }
    }
}

// The reference date comes first, because the menu titles and the palette's tokens are made from
// it. Taking it anew at each load also lets it follow a change of year.
void QVPreferencePaneDates::willLoad()
{
    mDateReference = QVDateFormatTokens::referenceDate(QVClock::today().year());
    fillMenus();
    mDayTokenField->setObjectValue({QVDateFormatToken::token(QStringLiteral("%A"), mDateReference, false),
                                    QVDateFormatToken::token(QStringLiteral("%B"), mDateReference, false),
                                    QVDateFormatToken::token(QStringLiteral("%Y"), mDateReference, false)});
    // Set directly and not through weekFirstDayActionInDirty, so loading registers no undo step
    // and does not mark the window edited.
    mWeekFirstDay = QVUserDefaults::weekFirstDay();
    mWeekFirstDayPopUpButton->setCurrentIndex(mWeekFirstDayPopUpButton->findData(mWeekFirstDay));
}

// Writes the weekday when it differs from the stored one, so saving a change of formats alone
// posts no week notification. With 1 stored and 0 chosen, 0 is written and synchronized first and
// the notification follows, so an observer that reads the defaults finds the new value. With
// notify false the value is stored silently.
void QVPreferencePaneDates::didSaveEntries(bool notify)
{
    const int stored = QVUserDefaults::weekFirstDay();
    if (stored == mWeekFirstDay)
        return;
    QVUserDefaults::setIntValueForKey(mWeekFirstDay, QLatin1String(kWeekFirstDayKey));
    QVUserDefaults::synchronize();
    if (notify)
        QVNotificationCenter::defaultCenter().postNotificationName(
            QLatin1String(kWeekFirstDidChangeNotification));
}

QWidget *QVPreferencePaneDates::editorFirstResponderAfterAdd() const
{
    return mDateTokenField;
}

// False means the entry cannot be left yet. An emptied format is refused here; otherwise a change
// still waiting for its timer is applied at once and the editing is over, unless the field still
// has the keyboard.
bool QVPreferencePaneDates::endEditing()
{
    // An entry's format cannot be left empty while the field edits one,
    // whatever has the keyboard now (a click on another row gives it to the
    // list first): the field takes it back.
    if (mDateTokenField && mDateTokenField->isEnabled() && mFormatEditing && mDateTokenField->isEmpty() &&
        selectedRow() >= 0) {
        // One beep for one attempt, whichever checks refuse it.
        if (!mRefusedThisPass) {
            QVBeep();
            mRefusedThisPass = true;
            QTimer::singleShot(0, this, [this] { mRefusedThisPass = false; });
        }
        mFormatMessage->setText(text("Preference_Dates_Format_Empty_Refused"));
        mFormatMessage->show();
        // Put off to the next pass because the click being handled may still move the keyboard
        // after this returns, which would undo a focus set now.
        QTimer::singleShot(0, mDateTokenField, [field = QPointer<QVDateTokenField>(mDateTokenField)] {
            if (field)
                field->setFocus(Qt::OtherFocusReason);
        });
        return false;
    }
    // adjustDate writes to the selected row, so this has to happen while the edited row is still
    // selected. Left to the timer, it would find another row and a field already refilled.
    if (mAdjustPending) {
        mAdjustPending = false;
        adjustDate();
    }
    if (mDateTokenField && !mDateTokenField->hasFocus())
        mFormatEditing = false;
    return true;
}

// An emptied field answers false, because endEditing would refuse it although its entry may be
// deleted.
bool QVPreferencePaneDates::deleteEndsEditing() const
{
    return !(mDateTokenField && mDateTokenField->isEmpty());
}

void QVPreferencePaneDates::refreshEditor()
{
    if (!mDateTokenField)
        return;
    const int row = selectedRow();
    // With no row selected the field is emptied but not disabled, since a token dropped on it
    // starts a new entry (see shouldAddObjects). An empty row holds no format, so there the field
    // is disabled.
    if (row < 0) {
        mDateTokenField->setObjectValue({});
    } else {
        const QVariantMap entry = mEntries.at(row).toMap();
        if (isEmptyRow(entry)) {
            mDateTokenField->setObjectValue({});
            mDateTokenField->setEnabled(false);
        } else {
            mDayTokenField->setVisible(true);
            mDateTokenField->setEnabled(true);
            mDateTokenField->setObjectValue(
                tokenizedString(entry.value(QString(QVDates::kFormatKey)).toString()));
        }
    }
    // The sample is read from the field, so it is adjusted after the field has its new tokens.
    adjustDeleteButton();
    adjustDateSample();
    if (!mDateTokenField->isEmpty() || row < 0)
        mFormatMessage->hide();
    // Another entry shown: its format is not being edited yet.
    mFormatEditing = mDateTokenField->hasFocus();
}

void QVPreferencePaneDates::adjustDateSample()
{
    if (mDateSample)
        mDateSample->setText(sampleOfFormat(untokenizedString()));
}

void QVPreferencePaneDates::adjustDate()
{
    adjustDateSample();
    const int row = selectedRow();
    // An emptied field keeps the entry's last format until it holds an
    // element again: it cannot be left empty.
    if (!mDateTokenField->isEmpty())
        mFormatMessage->hide();
    if (row >= 0 && !mDateTokenField->isEmpty()) {
        // toMap gives a copy, so the changed entry has to be put back into the list.
        QVariantMap entry = mEntries.at(row).toMap();
        if (!isEmptyRow(entry)) {
            entry.insert(QString(QVDates::kFormatKey), untokenizedString());
            mEntries[row] = entry;
            reloadTable();
        }
    }
    adjustDocumentEdited();
}

// Called with the elements about to enter the field, and returns them as they should go in. It
// first makes sure that an entry is selected, because adjustDate has nowhere to write the format
// otherwise.
QList<QVDateFormatToken> QVPreferencePaneDates::shouldAddObjects(const QList<QVDateFormatToken> &elements,
                                                                 int)
{
    if (selectedRow() < 0) {
        // A token dropped with no format selected starts a new one.
        mEntries.append(newEntry());
        // The model has to know the new row before it can be made current. The selection's signals
        // are blocked meanwhile, so their listeners do not run while the field is still taking the
        // drop; the delete button is therefore adjusted by hand.
        mModel->reload();
        const QSignalBlocker blocker(mTableView->selectionModel());
        mTableView->selectionModel()->setCurrentIndex(mModel->index(int(mEntries.size()) - 1),
                                                      QItemSelectionModel::ClearAndSelect);
        mTableView->scrollTo(mModel->index(int(mEntries.size()) - 1));
        adjustDeleteButton();
    }
    // Works on a copy. Tokens get a menu once they are in the format; plain text between them does
    // not.
    QList<QVDateFormatToken> added = elements;
    for (QVDateFormatToken &element : added)
        if (element.isToken)
            element.hasMenu = true;
    return added;
}

// Replaces the token whose menu was open. The index and the kind are checked again because the tag
// has a meaning only within its own menu: tag 1 of the day menu and tag 1 of the month menu are
// different conversions. The format is then applied directly, without waiting for the field's
// timer.
void QVPreferencePaneDates::menuAction(QVDateFormatToken::Menu menu, int tag)
{
    const int index = mDateTokenField->activeTokenIndex();
    const QList<QVDateFormatToken> elements = mDateTokenField->objectValue();
    if (index >= 0 && index < elements.size() && elements.at(index).isToken &&
        elements.at(index).menuType == menu) {
        const QString conversion = QVDateFormatTokens::conversionForMenuTag(menu, tag);
        if (!conversion.isEmpty())
            mDateTokenField->setTokenAt(index, QVDateFormatToken::token(conversion, mDateReference, true));
    }
    adjustDate();
}

void QVPreferencePaneDates::dayMenuAction(int tag)
{
    menuAction(QVDateFormatToken::DayOfWeek, tag);
}

void QVPreferencePaneDates::monthMenuAction(int tag)
{
    menuAction(QVDateFormatToken::MonthOfDay, tag);
}

void QVPreferencePaneDates::yearMenuAction(int tag)
{
    menuAction(QVDateFormatToken::YearOfMonth, tag);
}

// The old value is captured before the field changes, and the undo step calls back with it. Going
// from 1 to 0 registers a call with 1; undoing it sets 1 and registers a call with 0, which is the
// redo. Picking the current day returns early and leaves no empty step. Without an undo manager
// the change is made but cannot be undone.
void QVPreferencePaneDates::weekFirstDayActionInDirty(int weekday, bool dirty)
{
    if (weekday == mWeekFirstDay)
        return;
    const int old = mWeekFirstDay;
    if (QVUndoManager *undo = undoManager()) {
        undo->registerUndo([this, old] { weekFirstDayActionInDirty(old, true); }, this);
        undo->setActionName(text("Preference_Dates_Undo_Set_Week_First_Day"));
    }
    mWeekFirstDay = weekday;
    if (mWeekFirstDayPopUpButton)
        mWeekFirstDayPopUpButton->setCurrentIndex(mWeekFirstDayPopUpButton->findData(weekday));
    setEdited(dirty);
}
