#pragma once
// A pop-up button whose arrow keys (left and up, right and down) and wheel
// step to the previous and next item without opening the menu. Disabled items and separators are
// skipped, and so are the items the owner vetoes (the style editor's and
// the inspector's items that open an image chooser); past either end the
// button beeps and keeps its choice. A step taken selects the item and runs
// its action, as choosing it from the menu would (the activated signal).

#include <QComboBox>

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
    ShouldSelectItem mShouldSelectItem;
};
