#pragma once
// The sheet in which the user picks a formula function by browsing: the
// catalogue's families on the left, the functions of the selected family
// (filtered by the words of the search field, in names, descriptions or
// both) on the right above the selected function's description. Choosing a
// function (Insert, a double click or Return in the list) hands its name to
// the delegate, the formula pane, which inserts its template.
//
// The sheet remembers the family and function last selected, the search
// modes and the positions of its dividers.

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QMenu;
class QPushButton;
class QVFunctionFamilyOutlineView;
class QVFunctionFamilyOutlineViewItem;
class QVFunctionOutlineView;
class QVFunctionOutlineViewItem;
class QVSheetPresenter;
class QVSplitView;
class QVTextViewHTML;

class QVFunctionSelectionDelegate
{
public:
    virtual ~QVFunctionSelectionDelegate() = default;
    virtual void insertFormulaFunctionWithName(const QString &name) = 0;
};

class QVFunctionSelectionWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kSearchModeKey{"Function Selector Search Mode"};
    static constexpr QLatin1StringView kSplitViewVerticalKey{
        "QVFunctionSelectionWindow - QVSplitView - Vertical"};
    static constexpr QLatin1StringView kSplitViewHorizontalKey{
        "QVFunctionSelectionWindow - QVSplitView - Horizontal"};
    static constexpr quint32 kSearchNameTag = 0x6E616D65;        // 'name'
    static constexpr quint32 kSearchDescriptionTag = 0x64657363; // 'desc'

    // Makes a window and shows it as a sheet of `parent` through the
    // presenter; it deletes itself when the sheet ends. The delegate (not
    // owned) must outlive the sheet or be gone with `parent`.
    static QVFunctionSelectionWindow *showFunctionSelectionWindow(QWidget *parent,
                                                                  QVSheetPresenter &presenter,
                                                                  QVFunctionSelectionDelegate *delegate);

    explicit QVFunctionSelectionWindow(QWidget *parent = nullptr);
    ~QVFunctionSelectionWindow() override;

    void select();
    void searchAction();
    // Toggles the search mode of the tag ('name' or 'desc').
    void searchMenuAction(quint32 tag);
    quint32 searchMode() const { return mSearchFlagSearchMode; }

    QVFunctionFamilyOutlineView *familyOutlineView() const { return mFunctionFamilyOutlineView; }
    QVFunctionOutlineView *functionOutlineView() const { return mFunctionOutlineView; }
    QLineEdit *searchField() const { return mSearchField; }
    QPushButton *selectButton() const { return mSelectButton; }
    QVTextViewHTML *descriptionView() const { return mFunctionCommentTextView; }
    QMenu *searchMenu() const { return mSearchMenu; }
    QVSplitView *verticalSplitView() const { return mSplitViewVertical; }
    QVSplitView *horizontalSplitView() const { return mSplitViewHorizontal; }
    // The function chosen, once the sheet ended with Insert.
    QString chosenFunctionName() const { return mChosenName; }

private:
    void familySelectionDidChange(QVFunctionFamilyOutlineViewItem *item);
    void functionSelectionDidChange(QVFunctionOutlineViewItem *item);
    void rebuildFunctionList();
    void updateSearchMenu();

    QPushButton *mSelectButton = nullptr;
    QVSplitView *mSplitViewVertical = nullptr;
    QVSplitView *mSplitViewHorizontal = nullptr;
    QVFunctionFamilyOutlineView *mFunctionFamilyOutlineView = nullptr;
    QVFunctionOutlineView *mFunctionOutlineView = nullptr;
    QVTextViewHTML *mFunctionCommentTextView = nullptr;
    QLineEdit *mSearchField = nullptr;
    QMenu *mSearchMenu = nullptr;
    quint32 mSearchFlagSearchMode = 3;
    QString mChosenName;
};
