#pragma once
// A pop-up button that widens to show its whole title when its window
// grows: the first time its parent is resized it remembers the width it was
// given (its least width) and the width its items need; after each resize
// of the parent it takes the needed width, keeping 20 points to the
// parent's right edge when that is too wide, and never less than its least
// width. Its height does not change.

#include <QComboBox>

class QVPopupButton : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kRightMargin = 20;

    explicit QVPopupButton(QWidget *parent = nullptr);

    // The width of a button at `x` that needs `fittedWidth`, in a parent of
    // `superWidth`, given `minimumWidth` at first.
    static int widenedWidth(int x, int fittedWidth, int minimumWidth, int superWidth);

    // What the button does after its parent was resized (done for it when it
    // has a parent).
    void resizeWithOldSuperviewSize(const QSize &oldSize);
    // The width the items need (the button's size hint).
    virtual int fittedWidth() const;
    bool isInited() const { return mInited; }
    QRect minFrame() const { return mMinFrame; }
    QRect maxFrame() const { return mMaxFrame; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool mInited = false;
    QRect mMinFrame;
    QRect mMaxFrame;
    QWidget *mWatched = nullptr;
};
