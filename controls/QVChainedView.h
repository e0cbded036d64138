#pragma once
// A vertical stack of panes (the task editor's panes, the inspector's
// facets): each pane has a title line with a disclosure button that opens
// and closes its content and a grip by which the user drags it to another
// place. The stack keeps the panes one below the other without gaps, grows
// and shrinks to the sum of their heights, shows a black mark where a
// dragged pane would land, and tells its own delegate of a completed move;
// the delegate reorders the panes (the stack itself moves nothing).
//
// Only a pane of this very stack may be dropped on it: any other drag is
// refused. A pane's drag carries a QVChainedViewMimeData naming the pane.
// Coordinates run downward, pane 0 at the top.

#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QVChainedDropFrame;
class QVChainedView;
class QVChainedViewController;

class QVChainedViewDelegate
{
public:
    virtual ~QVChainedViewDelegate() = default;
    // `to` is the index before which the pane goes, counted in the order
    // before the move (0 to the number of panes).
    virtual void qvChainedViewDidMoveSubViewFromIndexToIndex(QVChainedView &view, int from, int to) = 0;
};

// The data of a pane's drag, in this process only.
class QVChainedViewMimeData : public QMimeData
{
    Q_OBJECT
public:
    static constexpr const char *kPboardType = "QVChainedViewPboardType";
    explicit QVChainedViewMimeData(QVChainedViewController *pane);
    QVChainedViewController *pane() const;

private:
    QPointer<QObject> mPane;
};

class QVChainedView : public QWidget
{
    Q_OBJECT
public:
    explicit QVChainedView(QWidget *parent = nullptr);
    ~QVChainedView() override;

    // Appends a pane at the bottom; the stack owns it. The stack's height
    // is left as it was: the caller follows with adjustViewHeight.
    void addView(std::unique_ptr<QVChainedViewController> pane);
    // The same, then opens or closes the pane (1 open, 0 closed), which
    // adjusts the stack's height.
    void addViewInDisclosureState(std::unique_ptr<QVChainedViewController> pane, int state);
    // Takes every pane out and lets them go.
    void removeAllViews();
    // Takes the pane out without letting it go (the delegate's reordering).
    std::unique_ptr<QVChainedViewController> takeView(int index);
    // Re-stacks the panes after the pane's frame changed.
    void viewDidChangeFrame(QVChainedViewController &pane);
    void adjustViewHeight();
    int viewsHeight() const;
    const std::vector<std::unique_ptr<QVChainedViewController>> &views() const { return mViewsArray; }
    int indexOfView(const QVChainedViewController *pane) const;
    QWidget *firstKeyView() const;
    QWidget *lastKeyView() const;
    void setOwnDelegate(QVChainedViewDelegate *delegate) { mOwnDelegate = delegate; }

    // The drop mark (null when none shows).
    void setDropMarkFrame(const QRect &frame, bool outside);
    void removeDropMarkFrame();
    QVChainedDropFrame *dropMark() const { return mDropMark; }
    // Where a pane dropped at `point` goes: the index before which it goes,
    // the mark's rectangle and the relative position (0 above the pane
    // under the point, 2 below it).
    int targetDroppedInspector(const QPoint &point, QRect *focusRingFrame, int *relativePosition) const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The index of the dragged pane when it is one of this stack's and the
    // drag allows a move, else -1.
    int sourceIndexOfDrag(const QMimeData *data, Qt::DropActions actions) const;
    // Shows the mark and answers the target, or -1 where the pane would not move.
    int evaluateDrag(const QMimeData *data, Qt::DropActions actions, const QPoint &point, bool *known);

    std::vector<std::unique_ptr<QVChainedViewController>> mViewsArray;
    QVChainedDropFrame *mDropMark = nullptr;
    QVChainedViewDelegate *mOwnDelegate = nullptr;
};
