#pragma once
// One pane of a QVChainedView, built in code: a separation line at its top
// (hidden on the first pane), a disclosure button, a title, a grip on the
// right, and the content under them, hidden while the pane is closed.
//
// The title may hold two or three texts joined by "#": the first shows
// while the pane is open, the second while it is closed (the third is kept
// and never shown); an empty part leaves the title as it is. A title
// without "#" never changes.
//
// A closed pane keeps its whole frame: its content is hidden and the panes
// below move up over it.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QMouseEvent;
class QToolButton;
class QVChainedDragView;

class QVChainedViewController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 22;

    // A pane titled `title` around `content` (taken over; may be null). The
    // pane's view is content's height plus the title line.
    QVChainedViewController(const QString &title, QWidget *content);
    ~QVChainedViewController() override;

    QWidget *view() const { return mView; }
    QWidget *contentView() const { return mContentView; }
    QToolButton *disclosureButton() const { return mDisclosureButton; }
    QLabel *titleField() const { return mTitle; }
    QFrame *separationLine() const { return mSeparationLine; }
    QVChainedDragView *dragView() const { return mDragView; }

    QVChainedViewController *previousView() const { return mPreviousView; }
    void setPreviousView(QVChainedViewController *pane) { mPreviousView = pane; }
    QVChainedViewController *nextView() const { return mNextView; }
    void setNextView(QVChainedViewController *pane) { mNextView = pane; }
    // The pane's first and last views in the keyboard loop (by default the
    // disclosure button and the content).
    QWidget *firstKeyView() const;
    QWidget *lastKeyView() const;
    void setFirstKeyView(QWidget *view) { mFirstKeyView = view; }
    void setLastKeyView(QWidget *view) { mLastKeyView = view; }

    // 1 open, 0 closed.
    int disclosureButtonState() const;
    // Sets the button and the title, moving nothing.
    void setDisclosureButtonState(int state);
    // What the button does once it has changed its state: opens or closes
    // the content and moves the panes below.
    void disclosureButtonAction();
    void disclosureButtonStateChanged(int state);
    void setTitleDisclosureOn();
    void setTitleDisclosureOff();
    void initializeTitle();
    // Whether the pane may close now: not while a text field of the window
    // is being edited and refuses to end its edit.
    virtual bool shouldSetDisclosureButtonOff();
    QString titleDisclosureOn() const { return mTitleDisclosureOn; }
    QString titleDisclosureOff() const { return mTitleDisclosureOff; }
    QString titleThirdValue() const { return mTitleThirdValue; }

    // The pane's height: its whole frame while open, less its content when closed.
    int viewHeight();
    int lastViewHeight() const { return mViewHeight; }
    void setViewHeight(int height);
    // The view's top moves up by n and its height grows by n.
    void changeHeight(int delta);
    // This pane and every pane after it move down by n.
    void moveOriginY(int delta);
    // Indents the pane's parts by n.
    void moveRight(int delta);
    void moveSubViewRightInMoveSizeInReduceWith(QWidget *view, int delta, bool reduce);
    void didAddInSuperView(bool hideSeparation) { hideSeparationLine(hideSeparation); }
    void hideSeparationLine(bool hide);

    // Starts dragging the pane (the grip's press).
    void startDragOperation(QMouseEvent *event, const QSize &dragOffset);
    // The pane's picture for the drag.
    QPixmap draggingImage() const;

    // Tells the stack the pane moved or changed its size (set by the stack).
    void setStack(class QVChainedView *stack) { mStack = stack; }
    QVChainedView *stack() const { return mStack; }

private:
    void layoutParts();

    QWidget *mView;
    QFrame *mSeparationLine;
    QToolButton *mDisclosureButton;
    QLabel *mTitle;
    QWidget *mContentView;
    QVChainedDragView *mDragView;
    QVChainedViewController *mPreviousView = nullptr;
    QVChainedViewController *mNextView = nullptr;
    QPointer<QWidget> mFirstKeyView;
    QPointer<QWidget> mLastKeyView;
    int mViewHeight = 0;
    int mContentViewHeight = 0;
    int mIndent = 0;
    QString mTitleDisclosureOn;
    QString mTitleDisclosureOff;
    QString mTitleThirdValue;
    QVChainedView *mStack = nullptr;
};
