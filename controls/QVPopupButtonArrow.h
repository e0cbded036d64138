#pragma once
// A pop-up button whose arrow keys (left and up, right and down) and wheel
// step to the previous and next item without opening the menu. Disabled
// items and separators are skipped, and so are the items the owner vetoes
// (the style editor's and the inspector's items that open an image
// chooser); past either end the button beeps and keeps its choice. With an
// owner that vetoes, the other keys that choose without the menu (Page Up
// and Page Down a step, Home and End the first and last item, letters the
// next item whose title begins with them) pass over those items too. A
// step taken selects the item and runs its action, as choosing it from the
// menu would (the activated signal).

#include <QComboBox>
#include <QElapsedTimer>

#include <functional>

class QVPopupButtonArrow : public QComboBox
{
    Q_OBJECT
public:
    // Answers whether the arrow keys may stop on the item of that index.
    using ShouldSelectItem = std::function<bool(QVPopupButtonArrow &button, int index)>;

    explicit QVPopupButtonArrow(QWidget *parent = nullptr);

    // Empty for none: every enabled item may be taken.
    void setDelegate(ShouldSelectItem shouldSelectItem);
    bool hasShouldSelectItem() const { return bool(mShouldSelectItem); }

    // A step of the arrow keys: -1 to the left, +1 to the right. Answers the
    // index taken, or -1 after a beep.
    int stepSelection(int direction);
    // Whether an item can be taken by a step (enabled, not a separator).
    bool isItemSelectable(int index) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Whether a key may leave the choice on the item: selectable and not
    // vetoed.
    bool mayStopOn(int index);
    // Selects the item and runs its action, unless it is the current one.
    void take(int index);
    // The next item from the current one whose title begins with the
    // letters typed in a row.
    void searchTyped(const QString &typed);

    ShouldSelectItem mShouldSelectItem;
    QString mTyped;
    QElapsedTimer mTypedTimer;
};
