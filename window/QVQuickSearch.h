#pragma once
// The toolbar's quick search: the words typed in its field filter the
// displayed rows on top of the current search, cell by cell or line by
// line, a short time after the last key (0.3 s for up to two characters,
// 0.15 s from three on; the delay's timer comes from QVTimerFactory so that
// tests move time by hand). Return searches at once. The field keeps the
// recent searches: the stages of a word being typed do not pile up.
#include "model/QVRowPipeline.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QVDocument;
class QVTimer;

class QVQuickSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kShortDelayMs = 150;
    static constexpr int kLongDelayMs = 300;
    static constexpr int kRecentsTitleTag = 1000;
    static constexpr int kRecentsTag = 1001;
    static constexpr int kRecentsClearTag = 1002;
    static constexpr const char *kMaxRecentsKey = "QVPreference_QuickSearch_Max_Recent_Searches";
    static constexpr const char *kListRecentsKey = "QVPreference_QuickSearch_List_Recent_Searches";
    static constexpr const char *kSharedRecentsKey = "Quick_Search_Recents";

    explicit QVQuickSearch(QVDocument &document);
    ~QVQuickSearch() override;

    QLineEdit &field() const { return *mField; }
    QMenu &menu() const { return *mMenu; }

    // The field's trimmed text.
    QString quickSearchField() const;
    // Puts the text in the field and takes it as the filter, searching when asked.
    void setQuickSearchField(const QString &text, bool execute = true);
    bool searchesCells() const { return mCells; }
    // Chooses the mode (cells or lines); searches again when the field has text.
    void setSearchesCells(bool cells);
    QString filterString() const { return mFilterString; }
    quint32 filterFlags() const { return mFilterFlags; }
    bool isFiltering() const { return !mFilterString.isEmpty(); }
    // The recent searches are kept with the list (saved with it, not
    // marking it edited), or shared by every list when the user prefers
    // (kListRecentsKey other than 1).
    QStringList recentSearches() const;
    void clearRecentSearches();
    // Drops the oldest recent searches beyond the preferred maximum.
    void applyMaximumOfRecentSearches();

    void timerStart();
    void timerStop();
    bool isTimerActive() const;
    // Searches now with the field's text (the timer's end, or Return). The
    // edit in progress ends first; when it refuses, nothing is searched, the
    // field shows the search in force again, and the answer is false.
    bool start(bool fromTimer);
    // Empties the field and the filter without rebuilding the rows.
    void reset();
    // Empties the field and the filter, and shows every row of the search
    // (nothing while the edit in progress refuses to end).
    void clear();
    // Takes the document's quick search (changed by a step or its undo, or
    // come with the list). `dropTyped`: a text typed and not yet searched
    // goes too (the list was read again).
    void synchronizeWithDocument(bool dropTyped = false);

signals:
    void filterDidChange();

private:
    void timerFired();
    bool filterSet(bool execute);
    // Rebuilds the rows for the filter in force: over a long list on the
    // thread pool behind the progress sheet. A cancelled search gives back
    // the filter the rows show, `shown`.
    void execute(const QVRowPipelineOptions &shown);
    // The search itself, once no other is being worked out.
    void search(const QVRowPipelineOptions &shown);
    void rebuildMenu();
    // Puts a text in the field without searching.
    void showText(const QString &text);
    void recordRecent(const QString &text);
    void setRecentSearches(const QStringList &recents);

    QVDocument &mDocument;
    QLineEdit *mField;
    QMenu *mMenu;
    std::unique_ptr<QVTimer> mTimer;
    bool mCells = false;
    QString mFilterString;
    quint32 mFilterFlags = 0;
    QString mLastRecorded;
    // A long list's rows are being worked out on the pool (one search at a
    // time reads the list there), and another search was asked meanwhile.
    bool mSearching = false;
    bool mSearchAgain = false;
    bool mShowingText = false;
};
