#pragma once
// The controls the two sort-and-search panes share (the column pane of the
// columns tab and the pane of the sort-and-search tab): the sort order, its
// rank and the "only this sort" button; the break rows, their value and
// type; the search operator with one or two bounds and the "only this
// search" button; on the tab's pane, the button that hides or shows the
// column.
//
// What the controls show is a pure function of the column's entries
// (stateFor); the panes say what each change does.
#include "model/QVColumnFormatters.h"
#include "values/QVFormatter.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;
class QButtonGroup;
class QWidget;

class QVEditor_Task_Sort_Search_Controls : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 kCivilCalendar = 0x10000000u;
    static constexpr int kSingleBoundWidth = 144;
    static constexpr int kDoubleBoundWidth = 68;
    // The narrowest the pop-ups of the pane are.
    static constexpr int kPopupMinimumWidth = 150;

    // An item of a pop-up: a separator when `separator`.
    struct Item
    {
        QString title;
        qint64 tag = 0;
        bool separator = false;
        bool checked = false;
        bool enabled = true;
        bool operator==(const Item &) const = default;
    };
    using Items = QList<Item>;
    // The operators a column type offers: 0 to 8, and 9 to 12 for texts.
    static Items operatorItems(quint32 columnType);
    static Items breakTypeItems(quint32 columnType);
    static Items breakMaskItems();

    // What the refresh reads.
    struct SortEntry
    {
        qint32 order = 0;
        quint32 rank = 0;
        quint32 breakMask = 0;
        quint32 breakType = 0;
        QVariant breakValue;
    };
    struct SearchEntry
    {
        qint32 searchOperator = 0;
        QVariant minimum, maximum;
    };
    struct Input
    {
        bool hasColumn = false; // a document, a list and the one column
        quint32 columnType = 0;
        std::optional<SortEntry> sort;
        quint32 sortedCount = 0;
        std::optional<SearchEntry> search;
        quint32 searchedCount = 0;
        bool tab = false;    // the tab's pane (the mask button)
        bool hidden = false; // the column is hidden in the presentation
    };
    // What the controls show.
    struct State
    {
        bool orderEnabled = false;
        std::optional<qint32> order; // the cell selected
        bool rankEnabled = false;
        quint32 rank = 0; // 0: empty
        quint32 rankMaximum = 1;
        bool clearSortsEnabled = false;
        Items breakMask; // with the combination item when the mask has none
        QString breakMaskTitle;
        bool breakMaskEnabled = false;
        bool breakValueEnabled = false;
        QString breakValue;
        quint32 breakValueMinimum = 1;
        Items breakType;
        bool breakTypeAsText = false;
        QString breakTypeText;
        QString breakTypeTitle;
        bool breakTypeEnabled = false;
        Items operators;
        qint32 searchOperator = 0;
        bool operatorEnabled = false;
        bool minimumEnabled = false;
        bool maximumEnabled = false;
        bool maximumShown = false;
        int minimumWidth = kSingleBoundWidth;
        QString minimum, maximum;
        bool clearSearchesEnabled = false;
        bool maskChecked = false;
        bool maskEnabled = false;
        bool operator==(const State &) const = default;
    };
    static State stateFor(const Input &input);
    // The bound's text of a stored criterion.
    static QString boundText(const QVariant &value);

    // What the changes do (the panes' answers).
    struct Actions
    {
        std::function<void(qint32 order)> sortOrder;
        std::function<void(quint32 rank)> sortRank;
        std::function<void()> clearOtherSorts;
        std::function<void(quint32 mask)> breakMask;
        std::function<void(quint32 type)> breakType;
        std::function<void(quint32 value)> breakValue;
        std::function<void(qint32 searchOperator)> searchOperator;
        std::function<void(const QString &text)> searchMinimum;
        std::function<void(const QString &text)> searchMaximum;
        std::function<void()> clearOtherSearches;
        std::function<void()> mask;
        // The formatter that reads the bounds, and whether it is a date's.
        std::function<std::pair<QVFormatterPtr, bool>()> boundFormatter;
    };

    QVEditor_Task_Sort_Search_Controls(bool tab, Actions actions);
    ~QVEditor_Task_Sort_Search_Controls() override;
    // The view, made once; owned by the pane that asks.
    QWidget *takeView();
    void apply(const State &state);
    const State &state() const { return mState; }
    // Whether a bound text can be read by the column's formatter (an empty
    // one always can).
    bool isBoundReadable(const QString &text) const;
    // Whether the pane may act: false (with a beep, the field keeping the
    // keyboard) while a bound being typed cannot be read.
    bool endBoundEditing();

    // The controls, for the tests and the focus chain.
    QButtonGroup &orderMatrix() const { return *mSortOrderMatrix; }
    QWidget *firstKeyView() const;
    QWidget *lastKeyView() const;
    QSpinBox &rankField() const { return *mSortRankTextField; }
    QToolButton &clearSortsButton() const { return *mOthersSortClearButton; }
    QToolButton &breakMaskPopup() const { return *mBreakMaskMenu; }
    QLineEdit &breakValueField() const { return *mBreakValueTextField; }
    QToolButton &breakTypePopup() const { return *mBreakTypeMenu; }
    QLabel &breakTypeText() const { return *mBreakTypeTextField; }
    QToolButton &operatorPopup() const { return *mSearchMaskMenu; }
    QLineEdit &minimumField() const { return *mSearchMinValue; }
    QLineEdit &maximumField() const { return *mSearchMaxValue; }
    QToolButton &clearSearchesButton() const { return *mOthersSearchClearButton; }
    QToolButton *maskButton() const { return mMaskButton; }
    // Chooses the item of that tag in a pop-up, as a click would.
    static bool chooseItem(QToolButton &popup, qint64 tag);

protected:
    // A bound that cannot be read keeps its field in editing: Tab, Return
    // and a click elsewhere leave it where it is.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    // Runs a change of the pane unless a bound being typed cannot be read,
    // in which case the controls show the stored values again.
    void act(const std::function<void()> &change);
    // After an operator is chosen, the first bound takes the keyboard.
    void focusMinimumAfterOperator();
    void fillMenu(QToolButton &popup, const Items &items, std::function<void(qint64)> chosen);

    bool mTab;
    Actions mActions;
    State mState;
    bool mApplying = false;
    QWidget *mView = nullptr;
    QButtonGroup *mSortOrderMatrix = nullptr;
    QSpinBox *mSortRankTextField = nullptr;
    QToolButton *mOthersSortClearButton = nullptr;
    QToolButton *mBreakMaskMenu = nullptr;
    QLineEdit *mBreakValueTextField = nullptr;
    QToolButton *mBreakTypeMenu = nullptr;
    QLabel *mBreakTypeTextField = nullptr;
    QToolButton *mSearchMaskMenu = nullptr;
    QLineEdit *mSearchMinValue = nullptr;
    QLineEdit *mSearchMaxValue = nullptr;
    QToolButton *mOthersSearchClearButton = nullptr;
    QToolButton *mMaskButton = nullptr;
};
