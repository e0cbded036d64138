/*
 * Edits two update settings, whether to search and how often, and mirrors the state of the shared
 * updater. load() reads the settings, stops the updater's timer and subscribes to its state
 * changes; shouldClose() unsubscribes, stores the settings and starts the timer again. In between,
 * a control's slot hands its value to a method ending in ActionInDirty, which registers the undo,
 * changes field and control, and calls internetUpdateStateDidChange() to show the new dates. The
 * fields hold the user's choice until save() writes it to the defaults.
 */
#include "services/QVPreferencePaneInternetUpdate.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVInternetUpdate.h"
#include "services/QVPreferencesController.h"
#include "values/QVCalendarFormat.h"
#include "values/QVClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

using QVLocalized::text;

QVPreferencePaneInternetUpdate::QVPreferencePaneInternetUpdate()
{
    // With a zero interval the timer fires once control is back in the event loop, so a search
    // asked for by load() starts after load() has returned.
    mPendingSearch.setSingleShot(true);
    mPendingSearch.setInterval(0);
    connect(&mPendingSearch, &QTimer::timeout, this, &QVPreferencePaneInternetUpdate::searchNowButtonAction);
}

// The observer registered by load() captures this pane, so it has to be gone before the pane is.
// stopObserving() does nothing if shouldClose() has already run.
QVPreferencePaneInternetUpdate::~QVPreferencePaneInternetUpdate()
{
    mPendingSearch.stop();
    stopObserving();
}

QString QVPreferencePaneInternetUpdate::paneNameKey() const
{
    return QStringLiteral("QV_Preference_Pane_Internet_Update");
}

// An invalid date gives an empty text, so a field without a date stays blank. Otherwise the parts
// follow the running locale.
QString QVPreferencePaneInternetUpdate::dateText(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    const QLocale locale = QVCalendarFormat::runningLocale();
    return locale.toString(date.date(), QLocale::LongFormat) + QStringLiteral(", ") +
           locale.toString(date.time(), QLocale::ShortFormat);
}

QWidget *QVPreferencePaneInternetUpdate::makeView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVPreferencePaneInternetUpdate"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto *searchRow = new QHBoxLayout;
    mSearchButton = new QCheckBox(text("QVPreference_Internet_Update_Search"));
    mSearchButton->setObjectName(QStringLiteral("searchButton"));
    mSearchFrequencyPopUpButton = new QComboBox;
    mSearchFrequencyPopUpButton->setObjectName(QStringLiteral("searchFrequency"));
    // The item data is the frequency as it is stored, and load() finds the item by it: the items
    // may change places, but their numbers may not change.
    mSearchFrequencyPopUpButton->addItem(text("QVPreference_Internet_Update_Every_Day"), 1);
    mSearchFrequencyPopUpButton->addItem(text("QVPreference_Internet_Update_Every_Week"), 2);
    mSearchFrequencyPopUpButton->addItem(text("QVPreference_Internet_Update_Every_Month"), 3);
    searchRow->addWidget(mSearchButton);
    searchRow->addWidget(mSearchFrequencyPopUpButton);
    searchRow->addStretch(1);
    layout->addLayout(searchRow);

    // Two rows of a title and its texts; box layouts, so that a result
    // that wraps gets the lines it needs.
    mNextSearchTitle = new QLabel(text("QVPreference_Internet_Update_Next_Search"));
    mNextSearchDate = new QLabel;
    mNextSearchDate->setObjectName(QStringLiteral("nextSearchDate"));
    auto *lastTitle = new QLabel(text("QVPreference_Internet_Update_Last_Search"));
    mLastSearchResult = new QLabel;
    mLastSearchResult->setObjectName(QStringLiteral("lastSearchResult"));
    mLastSearchResult->setWordWrap(true);
    mLastSearchResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mLastSearchDate = new QLabel;
    mLastSearchDate->setObjectName(QStringLiteral("lastSearchDate"));
    // Secondary texts in grey, still easy to read.
    QPalette dim = mLastSearchDate->palette();
    dim.setColor(QPalette::WindowText, dim.color(QPalette::PlaceholderText));
    mLastSearchDate->setPalette(dim);
    // The rows are separate layouts, so both titles take the width of the wider one to line up the
    // texts: 80 and 95 give 95 to both.
    const int titleWidth = std::max(mNextSearchTitle->sizeHint().width(), lastTitle->sizeHint().width());
    for (QLabel *title : {mNextSearchTitle, lastTitle}) {
        title->setAlignment(Qt::AlignRight | Qt::AlignTop);
        title->setFixedWidth(titleWidth);
    }
    auto *nextRow = new QHBoxLayout;
    nextRow->setSpacing(12);
    nextRow->addWidget(mNextSearchTitle);
    nextRow->addWidget(mNextSearchDate, 1);
    auto *lastTexts = new QVBoxLayout;
    lastTexts->setSpacing(2);
    lastTexts->addWidget(mLastSearchResult);
    lastTexts->addWidget(mLastSearchDate);
    auto *lastRow = new QHBoxLayout;
    lastRow->setSpacing(12);
    lastRow->addWidget(lastTitle, 0, Qt::AlignTop);
    lastRow->addLayout(lastTexts, 1);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(6);
    rows->addLayout(nextRow);
    rows->addLayout(lastRow);
    layout->addLayout(rows);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    mSearchNowButton = new QPushButton(text("QVPreference_Internet_Update_Search_Now"));
    mSearchNowButton->setObjectName(QStringLiteral("searchNow"));
    mSearchNowButton->setAutoDefault(false);
    buttonRow->addWidget(mSearchNowButton);
    layout->addLayout(buttonRow);

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    mFeedNote = new QLabel;
    mFeedNote->setObjectName(QStringLiteral("feedNote"));
    mFeedNote->setWordWrap(true);
    // Plain text, so that characters of the feed address that look like markup are shown as they
    // are.
    mFeedNote->setTextFormat(Qt::PlainText);
    QFont small = mFeedNote->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    mFeedNote->setFont(small);
    mFeedNote->setPalette(dim);
    layout->addWidget(mFeedNote);
    layout->addStretch(1);

    // clicked and activated are sent for the user's actions and not for setChecked() or
    // setCurrentIndex(), so load() and the undo steps can set the controls without coming back
    // through the slots.
    connect(mSearchButton, &QCheckBox::clicked, this, &QVPreferencePaneInternetUpdate::searchButtonAction);
    connect(mSearchFrequencyPopUpButton, &QComboBox::activated, this,
            &QVPreferencePaneInternetUpdate::searchFrequencyPopUpButtonAction);
    connect(mSearchNowButton, &QPushButton::clicked, this,
            &QVPreferencePaneInternetUpdate::searchNowButtonAction);
    mPaneFirstResponder = mSearchButton;
    view->setMinimumWidth(480);
    return view;
}

void QVPreferencePaneInternetUpdate::load()
{
    paneView();
    QVInternetUpdate &updater = QVInternetUpdate::sharedManager();
    // The timer stays stopped until shouldClose(), so no timed search starts from settings that
    // are still being edited.
    updater.searchTimerStop();
    mSearch =
        QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(QVInternetUpdate::kSearchKey), true);
    mSearchButton->setChecked(mSearch);
    mSearchFrequency =
        QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(QVInternetUpdate::kSearchFrequencyKey), 3);
    // A number outside 1 to 3 has no item and would leave the menu blank. A stored 7 becomes 1,
    // every day, while a missing value gives 3, every month.
    if (mSearchFrequency < 1 || mSearchFrequency > 3)
        mSearchFrequency = 1;
    mSearchFrequencyPopUpButton->setCurrentIndex(mSearchFrequencyPopUpButton->findData(mSearchFrequency));
    mSearchFrequencyPopUpButton->setEnabled(mSearch);
    const QString feed = QVUserDefaults::stringValueForKeyInDefaultValue(
        QLatin1String(QVInternetUpdate::kFeedUrlKey), QString());
    mFeedNote->setText(QVUpdateCatalog::feedFolderUrl(feed).isEmpty()
                           ? text("QVPreference_Internet_Update_No_Feed")
                           : qvFormat(text("QVPreference_Internet_Update_Feed"), {feed}));
    // The flag keeps a second load() from registering the same observer again.
    if (!mNotifications) {
        QVNotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(QVInternetUpdate::kStateDidChangeNotification), nullptr,
            [this](const QVNotification &) { internetUpdateStateDidChange(); });
        mNotifications = true;
    }
    internetUpdateStateDidChange();
    // A search starts by itself when none is running and the last one was not made today: a last
    // search on the 3rd starts one on the 4th, a last search dated the 4th does not.
    if (updater.state() == QVInternetUpdate::Idle &&
        (!updater.lastSearchDate().isValid() || updater.lastSearchDate().date() != QVClock::today()))
        mPendingSearch.start();
}

bool QVPreferencePaneInternetUpdate::save()
{
    QVUserDefaults::setBoolValueForKey(mSearch, QLatin1String(QVInternetUpdate::kSearchKey));
    QVUserDefaults::setIntValueForKey(mSearchFrequency, QLatin1String(QVInternetUpdate::kSearchFrequencyKey));
    return true;
}

// The settings are stored before the updater computes its next date, so that whatever it reads
// from the defaults is already the new choice. The pending search is stopped first, as it must not
// start for a pane that is closing.
bool QVPreferencePaneInternetUpdate::shouldClose()
{
    mPendingSearch.stop();
    stopObserving();
    save();
    QVInternetUpdate &updater = QVInternetUpdate::sharedManager();
    updater.computeNextSearchDate();
    updater.searchTimerStart();
    return true;
}

void QVPreferencePaneInternetUpdate::stopObserving()
{
    if (!mNotifications)
        return;
    QVNotificationCenter::defaultCenter().removeObserver(
        this, QLatin1String(QVInternetUpdate::kStateDidChangeNotification), nullptr);
    mNotifications = false;
}

// Runs on the updater's notifications, at load() and after a change of either setting. While a
// search is running the button is disabled, so that a second one cannot be asked for from here.
void QVPreferencePaneInternetUpdate::internetUpdateStateDidChange()
{
    if (!mView)
        return;
    QVInternetUpdate &updater = QVInternetUpdate::sharedManager();
    if (updater.state() != QVInternetUpdate::Idle) {
        mNextSearchTitle->hide();
        mNextSearchDate->hide();
        mLastSearchResult->setText(text("QVInternetUpdate_Progressing"));
        mLastSearchDate->clear();
        mSearchNowButton->setEnabled(false);
    } else {
        if (mSearch) {
            // Asked for the frequency the pane holds, which may not be in the defaults yet.
            mNextSearchDate->setText(dateText(updater.nextSearchDateForFrequency(mSearchFrequency)));
            mNextSearchTitle->show();
            mNextSearchDate->show();
            mLastSearchResult->setText(updater.lastSearchResult());
            mLastSearchDate->setText(dateText(updater.lastSearchDate()));
        } else {
            mNextSearchTitle->hide();
            mNextSearchDate->hide();
        }
        mSearchNowButton->setEnabled(true);
    }
    // Hidden rows and a result that wraps change the height the pane needs.
    if (QVPreferencesController *owner = controller())
        owner->paneViewDidChangeSize(this);
    mView->update();
}

void QVPreferencePaneInternetUpdate::searchButtonAction()
{
    searchActionInDirty(mSearchButton->isChecked(), true);
}

// An unchanged value registers no undo. The undo step calls this same method with the old value,
// so undoing registers the opposite change in its turn.
void QVPreferencePaneInternetUpdate::searchActionInDirty(bool search, bool dirty)
{
    if (search == mSearch) {
        mSearchButton->setChecked(mSearch);
        return;
    }
    const bool old = mSearch;
    if (QVUndoManager *manager = undoManager()) {
        manager->registerUndo([this, old] { searchActionInDirty(old, true); }, this);
        manager->setActionName(text("Preference_Internet_Update_Undo_Set_Search"));
    }
    mSearch = search;
    mSearchButton->setChecked(search);
    if (dirty)
        setEdited(true);
    mSearchFrequencyPopUpButton->setEnabled(search);
    QVInternetUpdate::sharedManager().computeNextSearchDate();
    internetUpdateStateDidChange();
}

void QVPreferencePaneInternetUpdate::searchFrequencyPopUpButtonAction()
{
    searchFrequencyActionInDirty(mSearchFrequencyPopUpButton->currentData().toInt(), true);
}

// Going from 3 to 1 registers 3 as the value to return to, then shows the next date for 1. The old
// value has to be read before the field is overwritten.
void QVPreferencePaneInternetUpdate::searchFrequencyActionInDirty(int frequency, bool dirty)
{
    if (frequency == mSearchFrequency) {
        mSearchFrequencyPopUpButton->setCurrentIndex(mSearchFrequencyPopUpButton->findData(mSearchFrequency));
        return;
    }
    const int old = mSearchFrequency;
    if (QVUndoManager *manager = undoManager()) {
        manager->registerUndo([this, old] { searchFrequencyActionInDirty(old, true); }, this);
        manager->setActionName(text("Preference_Internet_Update_Undo_Set_Search_Frequency"));
    }
    mSearchFrequency = frequency;
    mSearchFrequencyPopUpButton->setCurrentIndex(mSearchFrequencyPopUpButton->findData(frequency));
    if (dirty)
        setEdited(true);
    internetUpdateStateDidChange();
}

// Serves both the button and the pending search of load(). Without a controller the updater is
// given no window.
void QVPreferencePaneInternetUpdate::searchNowButtonAction()
{
    QVPreferencesController *owner = controller();
    QVInternetUpdate::sharedManager().check(true, owner ? owner->preferencesWindow() : nullptr);
}
