#pragma once
// The update pane, last of the preferences window: whether and how often
// the updater searches for a newer version, when it searches next, and
// what the last search found, with a button to search now.

#include "services/QVPreferencePane.h"

#include <QDateTime>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class QVPreferencePaneInternetUpdate : public QVPreferencePane
{
    Q_OBJECT
public:
    QVPreferencePaneInternetUpdate();
    ~QVPreferencePaneInternetUpdate() override;

    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneInternetUpdate"); }
    void load() override;
    bool save() override;
    bool shouldClose() override;

    // The settings as the pane holds them.
    bool search() const { return mSearch; }
    int searchFrequency() const { return mSearchFrequency; }
    // The pane's changes, each undoable.
    void searchActionInDirty(bool search, bool dirty);
    void searchFrequencyActionInDirty(int frequency, bool dirty);

    QCheckBox *searchButton() const { return mSearchButton; }
    QComboBox *searchFrequencyPopUpButton() const { return mSearchFrequencyPopUpButton; }
    QLabel *nextSearchDateField() const { return mNextSearchDate; }
    QLabel *lastSearchResultField() const { return mLastSearchResult; }
    QLabel *lastSearchDateField() const { return mLastSearchDate; }
    QPushButton *searchNowButton() const { return mSearchNowButton; }
    bool isObserving() const { return mNotifications; }

    // How dates show in the pane: the day in full and the time.
    static QString dateText(const QDateTime &date);

public slots:
    void searchButtonAction();
    void searchFrequencyPopUpButtonAction();
    void searchNowButtonAction();
    void internetUpdateStateDidChange();

protected:
    QWidget *makeView() override;

private:
    void stopObserving();

    QCheckBox *mSearchButton = nullptr;
    bool mSearch = true;
    QComboBox *mSearchFrequencyPopUpButton = nullptr;
    int mSearchFrequency = 3;
    QLabel *mNextSearchTitle = nullptr;
    QLabel *mNextSearchDate = nullptr;
    QLabel *mLastSearchResult = nullptr;
    QLabel *mLastSearchDate = nullptr;
    QLabel *mFeedNote = nullptr;
    QPushButton *mSearchNowButton = nullptr;
    bool mNotifications = false;
    QTimer mPendingSearch;
};
