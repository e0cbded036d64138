/*
 * Stacks panes from the top down and turns a pane's drag into a pair of indexes for the delegate.
 * The panes are owned by mViewsArray and also linked to their neighbours, so adding and taking
 * must keep the array, the links and the positions in step. Positions rest on each pane's visible
 * height, which is less than its widget's height while the pane is closed. During a drag the
 * enter, move and drop handlers go through evaluateDrag, which finds the target and keeps the mark
 * up to date.
 */
#include "controls/QVChainedView.h"

#include "controls/QVChainedDropFrame.h"
#include "controls/QVChainedViewController.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

QVChainedViewMimeData::QVChainedViewMimeData(QVChainedViewController *pane) : mPane(pane)
{
    setData(QString::fromLatin1(kPboardType), QByteArray(kPboardType));
}

QVChainedViewController *QVChainedViewMimeData::pane() const
{
    // The pointer turns null if the pane is destroyed during the drag, so callers must test it.
    // The cast holds because the constructor stores nothing but a QVChainedViewController.
    return static_cast<QVChainedViewController *>(mPane.data());
}

QVChainedView::QVChainedView(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    mViewsArray.reserve(10);
    adjustViewHeight();
}

QVChainedView::~QVChainedView()
{
    removeAllViews();
}

void QVChainedView::addView(std::unique_ptr<QVChainedViewController> pane)
{
    if (!pane)
        return;
    // Measured before the pane joins the array, so this is the bottom of the panes already there:
    // an open one of 122 and a closed one of 22 put the new pane at 144.
    const int y = viewsHeight();
    QWidget *view = pane->view();
    view->setParent(this);
    view->setGeometry(view->x(), y, width(), view->height());
    view->show();
    QVChainedViewController *last = mViewsArray.empty() ? nullptr : mViewsArray.back().get();
    pane->setNextView(nullptr);
    pane->setPreviousView(last);
    if (last) {
        last->setNextView(pane.get());
        // setTabOrder needs both widgets in one window, so this has to follow setParent.
        if (last->lastKeyView() && pane->firstKeyView())
            QWidget::setTabOrder(last->lastKeyView(), pane->firstKeyView());
    }
    pane->didAddInSuperView(last == nullptr);
    pane->setStack(this);
    // Called for its side effect: it stores the height that disclosureButtonAction takes as the
    // old one. Without it the first toggle would reckon from 0 and push the panes below too far.
    pane->viewHeight();
    mViewsArray.push_back(std::move(pane));
}

void QVChainedView::addViewInDisclosureState(std::unique_ptr<QVChainedViewController> pane, int state)
{
    // Kept because the move into addView leaves the smart pointer empty.
    QVChainedViewController *added = pane.get();
    addView(std::move(pane));
    if (!added)
        return;
    if (added->disclosureButtonState() != state) {
        // disclosureButtonAction acts on the state the button already has, as after a click, so
        // the state is set first.
        added->setDisclosureButtonState(state);
        added->disclosureButtonAction();
    }
}

void QVChainedView::removeAllViews()
{
    removeDropMarkFrame();
    // Each view is detached from the stack here and deleted by its own pane when the array is
    // cleared. The links are cut first, so no pane points to a neighbour that is already gone.
    for (auto &pane : mViewsArray) {
        pane->view()->hide();
        pane->view()->setParent(nullptr);
        pane->setPreviousView(nullptr);
        pane->setNextView(nullptr);
        pane->setStack(nullptr);
    }
    mViewsArray.clear();
}

std::unique_ptr<QVChainedViewController> QVChainedView::takeView(int index)
{
    if (index < 0 || index >= int(mViewsArray.size()))
        return nullptr;
    std::unique_ptr<QVChainedViewController> pane = std::move(mViewsArray[size_t(index)]);
    mViewsArray.erase(mViewsArray.begin() + index);
    QVChainedViewController *previous = pane->previousView();
    QVChainedViewController *next = pane->nextView();
    // The neighbours are joined to each other before the pane's own links are cleared, since
    // moveOriginY walks the chain by these links.
    if (previous)
        previous->setNextView(next);
    if (next)
        next->setPreviousView(previous);
    pane->setPreviousView(nullptr);
    pane->setNextView(nullptr);
    pane->setStack(nullptr);
    pane->view()->hide();
    pane->view()->setParent(nullptr);
    // The panes left close the gap.
    int y = 0;
    // Whichever pane is now first loses its separation line. With visible heights 122, 22 and 72,
    // taking index 0 leaves the others at 0 and 22 and the stack 94 high.
    for (size_t i = 0; i < mViewsArray.size(); ++i) {
        QVChainedViewController &p = *mViewsArray[i];
        p.hideSeparationLine(i == 0);
        p.view()->move(p.view()->x(), y);
        y += p.viewHeight();
    }
    adjustViewHeight();
    return pane;
}

int QVChainedView::indexOfView(const QVChainedViewController *pane) const
{
    for (size_t i = 0; i < mViewsArray.size(); ++i)
        if (mViewsArray[i].get() == pane)
            return int(i);
    return -1;
}

// The changed pane gives its width to the whole stack, and the panes below it are laid end to end
// from its visible bottom. The panes above keep their places. A pane that isn't in this stack is
// ignored.
void QVChainedView::viewDidChangeFrame(QVChainedViewController &pane)
{
    const int index = indexOfView(&pane);
    if (index < 0)
        return;
    const int width = pane.view()->width();
    for (auto &p : mViewsArray)
        p->view()->resize(width, p->view()->height());
    int y = pane.view()->y() + pane.viewHeight();
    for (size_t i = size_t(index) + 1; i < mViewsArray.size(); ++i) {
        QWidget *view = mViewsArray[i]->view();
        view->move(view->x(), y);
        y += mViewsArray[i]->viewHeight();
    }
    adjustViewHeight();
}

// Asking the panes also refreshes the height each one stores, which targetDroppedInspector reads
// later.
int QVChainedView::viewsHeight() const
{
    int height = 0;
    for (const auto &pane : mViewsArray)
        height += pane->viewHeight();
    return height;
}

void QVChainedView::adjustViewHeight()
{
    // A fixed height keeps a surrounding layout from stretching the stack or squeezing its panes.
    setFixedHeight(viewsHeight());
    update();
}

QWidget *QVChainedView::firstKeyView() const
{
    return mViewsArray.empty() ? nullptr : mViewsArray.front()->firstKeyView();
}

QWidget *QVChainedView::lastKeyView() const
{
    return mViewsArray.empty() ? nullptr : mViewsArray.back()->lastKeyView();
}

void QVChainedView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the width follows the stack: a pane keeps its left edge and height, and its right edge
    // goes to the stack's.
    for (auto &pane : mViewsArray)
        pane->view()->resize(width() - pane->view()->x(), pane->view()->height());
}

// ---- the drop mark

void QVChainedView::setDropMarkFrame(const QRect &frame, bool outside)
{
    // Dropping the old mark first keeps at most one on show. The new one is raised because it
    // overlaps the panes.
    removeDropMarkFrame();
    mDropMark = new QVChainedDropFrame(frame, !outside, this);
    mDropMark->show();
    mDropMark->raise();
}

void QVChainedView::removeDropMarkFrame()
{
    delete std::exchange(mDropMark, nullptr);
}

// Finds the pane under the point and answers the gap nearer to it. For pane 1 at y 100 and 60
// high, y 130 is still in the upper half and gives 1 with the mark at 97; y 131 gives 2 with the
// mark at 157. Either output pointer may be null.
int QVChainedView::targetDroppedInspector(const QPoint &point, QRect *focusRingFrame,
                                          int *relativePosition) const
{
    for (size_t i = 0; i < mViewsArray.size(); ++i) {
        const QVChainedViewController &pane = *mViewsArray[i];
        const QRect frame = pane.view()->geometry();
        // A closed pane's widget still reaches down behind the panes below it, so only its visible
        // height counts as a hit.
        const int height = pane.lastViewHeight();
        const QRect covered(frame.x(), frame.y(), frame.width(), height);
        if (!covered.contains(point))
            continue;
        const int x = frame.x(), y = frame.y(), w = frame.width();
        if (height / 2 >= point.y() - y) {
            if (focusRingFrame)
                *focusRingFrame = QRect(0, y - 3, x + w, 6);
            if (relativePosition)
                *relativePosition = 0;
            return int(i);
        }
        if (focusRingFrame)
            *focusRingFrame = QRect(0, y + height - 3, x + w, 6);
        if (relativePosition)
            *relativePosition = 2;
        return int(i) + 1;
    }
    // No pane covers the point, as in an empty stack: the index is 0 and the mark frames the whole
    // stack.
    if (focusRingFrame)
        *focusRingFrame = rect();
    if (relativePosition)
        *relativePosition = 2;
    return 0;
}

// ---- dragging over the stack

int QVChainedView::sourceIndexOfDrag(const QMimeData *data, Qt::DropActions actions) const
{
    // A pane's drag is known by the C++ type of its data object; the format string isn't looked
    // at.
    const auto *chained = qobject_cast<const QVChainedViewMimeData *>(data);
    if (!chained || !chained->pane() || !(actions & Qt::MoveAction))
        return -1;
    return indexOfView(chained->pane());
}

int QVChainedView::evaluateDrag(const QMimeData *data, Qt::DropActions actions, const QPoint &point,
                                bool *known)
{
    const auto *chained = qobject_cast<const QVChainedViewMimeData *>(data);
    const bool pane = chained && chained->pane() && (actions & Qt::MoveAction);
    if (!pane) {
        // Not a pane's drag at all: no mark, and refused.
        removeDropMarkFrame();
        *known = false;
        return -1;
    }
    const int source = sourceIndexOfDrag(data, actions);
    *known = source >= 0;
    // A pane of another stack is refused; a mark shown earlier stays.
    if (source < 0)
        return -1;
    QRect frame;
    int relative = 0;
    // Targets are gaps counted before the move: for source 1, the gaps 1 and 2 border the pane
    // itself, while 0 and 3 would move it.
    const int target = targetDroppedInspector(point, &frame, &relative);
    // Just above or just below itself the pane would stay where it is.
    if (target == source || target == source + 1)
        return -1;
    setDropMarkFrame(frame, relative != 1);
    return target;
}

void QVChainedView::dragEnterEvent(QDragEnterEvent *event)
{
    bool known = false;
    const int target =
        evaluateDrag(event->mimeData(), event->possibleActions(), event->position().toPoint(), &known);
    // Once the enter event is ignored, Qt sends this widget no moves of that drag.
    if (!known) {
        event->ignore();
        return;
    }
    // A pane of this stack: the moves over the stack keep coming, even where
    // it would not move.
    event->accept();
    event->setDropAction(target >= 0 ? Qt::MoveAction : Qt::IgnoreAction);
}

void QVChainedView::dragMoveEvent(QDragMoveEvent *event)
{
    bool known = false;
    const int target =
        evaluateDrag(event->mimeData(), event->possibleActions(), event->position().toPoint(), &known);
    if (target < 0) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void QVChainedView::dragLeaveEvent(QDragLeaveEvent *event)
{
    removeDropMarkFrame();
    QWidget::dragLeaveEvent(event);
}

void QVChainedView::dropEvent(QDropEvent *event)
{
    // The target is worked out afresh from the drop point. evaluateDrag may put the mark up again,
    // so it is removed only afterwards.
    const int source = sourceIndexOfDrag(event->mimeData(), event->possibleActions());
    bool known = false;
    const int target =
        evaluateDrag(event->mimeData(), event->possibleActions(), event->position().toPoint(), &known);
    removeDropMarkFrame();
    if (target < 0 || source < 0) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Dragging the first of three panes to the bottom reports 0 and 3. After takeView(0) that
    // place has become index 2, because the panes behind the source have moved up by one.
    if (mOwnDelegate)
        mOwnDelegate->qvChainedViewDidMoveSubViewFromIndexToIndex(*this, source, target);
}
