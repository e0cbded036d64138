#pragma once
// The combo box dialogs place: editable text with a small arrow at its right
// edge that pulls down a menu of choices. A choice picked there becomes the
// text. Typed text may be completed against the choices' titles (not after
// a deletion, so that erasing stays possible), and the box may keep only
// texts that are choices, erasing any other when editing ends.
//
// The menu's item 0 is a hidden title item: the choices are items 1 and up,
// so that no index of a choice is 0. The owner adds choices with `addItem`
// or through `popupMenu`.
//
// An owner that wants a say sets a data source; each of its hooks is asked
// only when set. The menu opens without a nested event loop.

#include <QLineEdit>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QV_ComboBoxCell;

struct QV_ComboBoxCellDataSource
{
    // Before the menu opens, with the menu about to show.
    std::function<void(QV_ComboBoxCell &, QMenu &)> willShowPopUp;
    // After the menu closed.
    std::function<void(QV_ComboBoxCell &, QMenu &)> willDismissPopUp;
    // Replaces the built-in completion: the completed text, or none.
    std::function<std::optional<QString>(QV_ComboBoxCell &, const QString &typed)> completedString;
    // After a choice from the menu became the text.
    std::function<void(QV_ComboBoxCell &, const QString &title)> didSelectString;
};

class QV_ComboBoxCell : public QLineEdit
{
    Q_OBJECT
public:
    // The arrow's room at the right edge, and the part of it a click opens
    // the menu from.
    static constexpr int kArrowWidth = 10;
    static constexpr int kHotZoneWidth = 8;
    // The frame's border, kept clear of the arrow.
    static constexpr int kFrameInset = 2;

    explicit QV_ComboBoxCell(QWidget *parent = nullptr);
    ~QV_ComboBoxCell() override;

    bool useOnlyMenuItems() const { return mOnlyMenuItems; }
    void setUseOnlyMenuItems(bool only) { mOnlyMenuItems = only; }
    bool completes() const { return mCanCompletes; }
    void setCompletes(bool completes) { mCanCompletes = completes; }
    const QV_ComboBoxCellDataSource &dataSource() const { return mDataSource; }
    void setDataSource(QV_ComboBoxCellDataSource dataSource) { mDataSource = std::move(dataSource); }

    // The menu of choices (item 0 is the hidden title item).
    QMenu *popupMenu() const { return mMenu; }
    QAction *addItem(const QString &title, int tag = 0);
    // Counts the title item.
    int numberOfItems() const;
    int indexOfItemWithTag(int tag) const;
    // The first choice whose title equals the text, case and accents
    // ignored; -1 for an empty text or none. Never 0.
    int indexOfString(const QString &text) const;
    int indexOfSelectedItem() const { return indexOfString(text()); }
    // Makes the title of that choice the text.
    void selectItemAtIndex(int index);
    // The tag of the choice the text matches, -1 when none does.
    int selectedTag() const;

    // The completion of the typed text, none when completion is off or
    // nothing completes it.
    std::optional<QString> completedString(const QString &typed);

    // The part of the widget a click opens the menu from (while editable),
    // and where the arrow is drawn.
    QRect hotZone() const;
    QRect arrowRect() const;
    // Opens the menu under the box, the current choice checked.
    void showPopup();
    QMenu *openMenu() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void textDidChange();
    void textShouldEndEditing();
    void chooseItem(QAction *item);
    void popupDidClose();

    QMenu *mMenu;
    QV_ComboBoxCellDataSource mDataSource;
    // The item checked while the menu is open, -1 when none.
    int mCheckedIndex = -1;
    bool mOnlyMenuItems = false;
    bool mCanCompletes = false;
    bool mInsideTextDidChange = false;
    bool mIsDeleting = false;
    bool mMenuOpen = false;
};
