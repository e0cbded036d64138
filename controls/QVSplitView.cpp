/*
 * Lays out the panes of a splitter by its own size rules instead of the splitter's. Restores,
 * collapses and reopenings come down to one path: a wanted size is put into the current sizes,
 * layoutPass fits them to the room, and applySizes sets them, at once or when an animation ends.
 * Requests made before the first showing are queued and run by showEvent. Drags and view resizes
 * save after a delay, applied sizes immediately, both under the held key. Whoever calls setSizes
 * directly must also refresh the stretch factors and announce the change.
 */
#include "controls/QVSplitView.h"

#include "platform/QVUserDefaults.h"
#include "values/gui/QVTimers.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <numeric>

namespace {

// The divider: a double click on it collapses or reopens the collapsible pane.
class QVSplitViewHandle : public QSplitterHandle
{
public:
    QVSplitViewHandle(Qt::Orientation orientation, QVSplitView *parent) : QSplitterHandle(orientation, parent)
    {
    }

    // Exactly the divider's thickness: the style would make a divider of 0
    // (a pane that is never dragged) a few pixels wide.
    QSize sizeHint() const override
    {
        // Read from the splitter each time, so a later change of the thickness needs no new
        // handle.
        const int thickness = splitter()->handleWidth();
        return orientation() == Qt::Horizontal ? QSize(thickness, 1) : QSize(1, thickness);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton) {
            QSplitterHandle::mouseDoubleClickEvent(event);
            return;
        }
        event->accept();
        // The cast holds because the constructor takes only a QVSplitView as parent.
        static_cast<QVSplitView *>(splitter())->ztDoubleClicInDevider();
    }
};

// Qt's own default maximum for a widget, so setting it lifts an earlier cap.
constexpr int kNoCap = QWIDGETSIZE_MAX;
constexpr int kLargestSize = 100000; // given to the opposite pane to collapse one
constexpr int kAnimationStep = 16;   // ms, about one frame
// The grip never makes a pane smaller than this, even one without a minimum.
constexpr int kSmallestGripPane = 40;

} // namespace

// One running size change. It exists only while the animation runs: a non-null mAnimation is what
// isSplitterAnimating and resizeEvent go by. `start` is a reading of the timer factory's clock,
// and `then` runs after the end sizes are applied.
struct QVSplitView::Animation
{
    QList<int> from;
    QList<int> to;
    qint64 start = 0;
    std::unique_ptr<QVTimer> timer;
    std::function<void()> then;
};

QVSplitView::QVSplitView(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    // A pane's minimum is a firm rule: a drag never collapses a pane that has one.
    setChildrenCollapsible(false);
    // The style's thickness is kept before anyone changes it, for
    // qvRestoreOriginalDividerThickness.
    mDividerThickness = mDividerThicknessOriginal = handleWidth();
    // splitterMoved comes from drags of the divider, not from setSizes, so code that sets sizes
    // does this follow-up itself.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        updateStretch();
        panesResized();
    });
}

QVSplitView::~QVSplitView()
{
    // A save still waiting for its delay would be lost with the timer. The panes are children and
    // still exist here, so their sizes can be read.
    if (mSaveTimer && mSaveTimer->isActive())
        saveUnderHeldKey();
}

// ---- set-up ----

void QVSplitView::qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(int index, int sizeDefault, int sizeMin,
                                                                  int sizeMax)
{
    if (index != 0 && index != 1)
        return;
    mSubviewSizeDefault[index] = std::max(0, sizeDefault);
    mSubviewSizeMin[index] = std::max(0, sizeMin);
    mSubviewSizeMax[index] = std::max(0, sizeMax);
    applyPaneRules();
}

void QVSplitView::qvSetDividerThickness(int thickness)
{
    mDividerThickness = std::max(0, thickness);
    setHandleWidth(mDividerThickness);
    applyPaneRules();
}

void QVSplitView::qvRestoreOriginalDividerThickness()
{
    qvSetDividerThickness(mDividerThicknessOriginal);
}

void QVSplitView::qvSetStartReductionAtEnd(bool startAtEnd)
{
    mStartReductionAtEnd = startAtEnd;
    updateStretch();
}

// Turns the rules into widget limits, so that the splitter's own drags respect them too. Must run
// again whenever a rule, the divider or the set of panes changes. A maximum below the minimum is
// raised to it: minimum 200 with maximum 150 gives a pane fixed at 200.
void QVSplitView::applyPaneRules()
{
    const bool horizontal = orientation() == Qt::Horizontal;
    for (int i = 0; i < count(); ++i) {
        QWidget *pane = widget(i);
        const int min = mSubviewSizeMin[rule(i)];
        const int max = mSubviewSizeMax[rule(i)] > 0 ? std::max(mSubviewSizeMax[rule(i)], min) : kNoCap;
        // The view's rules alone decide how small a pane may be, not what its
        // contents would like: the pane ignores its size hint along the split.
        QSizePolicy policy = pane->sizePolicy();
        if (horizontal) {
            pane->setMinimumWidth(min);
            pane->setMaximumWidth(max);
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
        } else {
            pane->setMinimumHeight(min);
            pane->setMaximumHeight(max);
            policy.setVerticalPolicy(QSizePolicy::Ignored);
        }
        if (policy != pane->sizePolicy())
            pane->setSizePolicy(policy);
        // Handle 0 belongs to the first pane and is always hidden by QSplitter; the dividers begin
        // at 1.
        if (i > 0)
            handle(i)->setEnabled(mDividerThickness > 0);
    }
    updateStretch();
}

// Gives one end pane a stretch of 1 and the others 0. Which pane is collapsed matters here, so
// this follows each settled change of sizes. When both end panes are collapsed, or neither is,
// mStartReductionAtEnd decides.
void QVSplitView::updateStretch()
{
    // The pane that takes up a change of the view's size: a collapsed pane
    // never does, otherwise the one the reduction starts with.
    const int last = count() - 1;
    if (last < 1)
        return;
    int giving = mStartReductionAtEnd ? last : 0;
    if (paneSize(0) < 2 && paneSize(last) >= 2)
        giving = last;
    else if (paneSize(last) < 2 && paneSize(0) >= 2)
        giving = 0;
    for (int i = 0; i <= last; ++i) {
        QWidget *pane = widget(i);
        QSizePolicy policy = pane->sizePolicy();
        const int stretch = i == giving ? 1 : 0;
        if (orientation() == Qt::Horizontal)
            policy.setHorizontalStretch(stretch);
        else
            policy.setVerticalStretch(stretch);
        if (policy != pane->sizePolicy())
            pane->setSizePolicy(policy);
    }
}

// ---- geometry ----

int QVSplitView::extent() const
{
    return orientation() == Qt::Horizontal ? contentsRect().width() : contentsRect().height();
}

// With an extent of 1008, two panes and a divider of 8, the room is 1000.
int QVSplitView::room() const
{
    return std::max(0, extent() - std::max(0, count() - 1) * handleWidth());
}

// A hidden pane or an index out of range counts as 0, and so as collapsed in the tests for a size
// under 2.
int QVSplitView::paneSize(int index) const
{
    if (index < 0 || index >= count())
        return 0;
    const QWidget *pane = widget(index);
    if (pane->isHidden())
        return 0;
    return orientation() == Qt::Horizontal ? pane->width() : pane->height();
}

// The same cap as in applyPaneRules; the two must agree, or layoutPass would hand out sizes the
// widgets refuse.
int QVSplitView::paneMax(int index) const
{
    const int max = mSubviewSizeMax[rule(index)];
    return max > 0 ? std::max(max, mSubviewSizeMin[rule(index)]) : kNoCap;
}

bool QVSplitView::isSubviewCollapsed(const QWidget *pane) const
{
    const int index = indexOf(const_cast<QWidget *>(pane));
    // A widget that is not a pane has index -1 and is not reported as collapsed.
    return index >= 0 && paneSize(index) < 2;
}

// `extra` is always the room less the sum of the sizes, negative when they are too large. Each
// pane visited takes all of it that its limits allow and leaves the rest to the next, so the pane
// visited last keeps its size best. Room 1000, sizes 300 and 500, from the end, pane 1 capped at
// 600: extra is 200, pane 1 takes 100 and becomes 600, pane 0 takes the other 100 and becomes 400.
QList<int> QVSplitView::layoutPass(QList<int> sizes, bool startAtEnd) const
{
    const int n = int(sizes.size());
    qint64 extra = qint64(room()) - std::accumulate(sizes.begin(), sizes.end(), qint64(0));
    for (int step = 0; step < n; ++step) {
        const int i = startAtEnd ? n - 1 - step : step;
        const int current = sizes[i];
        const int min = mSubviewSizeMin[rule(i)];
        qint64 size;
        if (current < 2) {
            // A collapsed pane stays collapsed, at its minimum.
            size = min;
        } else {
            size = extra + current;
            if (size < min)
                size = min;
            else if (size > paneMax(i))
                size = paneMax(i);
        }
        extra -= size - current;
        sizes[i] = int(size);
    }
    return sizes;
}

// The end of each requested size change. It saves at once, while panesResized, for drags and view
// resizes, waits for the changes to settle.
void QVSplitView::applySizes(const QList<int> &sizes)
{
    setSizes(sizes);
    updateStretch();
    emit ztSplitViewDidCollapsed(this);
    saveUnderHeldKey();
}

void QVSplitView::panesResized()
{
    emit ztSplitViewDidCollapsed(this);
    scheduleSave();
}

void QVSplitView::resizeEvent(QResizeEvent *event)
{
    // Read before the base class runs, since its handler shares out the new size in its own way.
    // The pass then starts from these: with room growing from 1000 to 1100, sizes 300 and 700
    // become 300 and 800 when the last pane gives way first.
    const QList<int> before = sizes();
    const QSize old = event->oldSize();
    const int oldExtent = orientation() == Qt::Horizontal ? old.width() : old.height();
    QSplitter::resizeEvent(event);
    // During an animation the timer's steps set the sizes.
    if (count() < 2 || mAnimation)
        return;
    // Panes never laid out yet have no sizes to keep: the splitter's first
    // layout stands.
    if (oldExtent <= 0 || std::accumulate(before.begin(), before.end(), 0) <= 0)
        return;
    setSizes(layoutPass(before, mStartReductionAtEnd));
    updateStretch();
    panesResized();
}

void QVSplitView::showEvent(QShowEvent *event)
{
    QSplitter::showEvent(event);
    applyPaneRules();
    if (mShownOnce)
        return;
    // Set before the queue runs: each queued operation calls its own method again, which would
    // otherwise queue itself once more.
    mShownOnce = true;
    // Sizes the splitter made up before anything was asked are no collapse:
    // the panes start sharing the room.
    const QList<int> initial = sizes();
    if (count() >= 2 && std::any_of(initial.begin(), initial.end(), [](int size) { return size < 2; }))
        setSizes(QList<int>(count(), room() / count()));
    updateStretch();
    std::vector<std::function<void()>> deferred;
    deferred.swap(mDeferred);
    for (const std::function<void()> &operation : deferred)
        operation();
}

// True means the operation was queued and the caller must return. Callers pass a lambda that
// repeats their own call with copied arguments, so values such as half() are worked out at showing
// time.
bool QVSplitView::deferUntilShown(std::function<void()> operation)
{
    if (mShownOnce)
        return false;
    mDeferred.push_back(std::move(operation));
    return true;
}

void QVSplitView::childEvent(QChildEvent *event)
{
    QSplitter::childEvent(event);
    // ChildPolished comes once the child is fully built, so panes added after the rules were set
    // get them too.
    if (event->polished())
        applyPaneRules();
}

// QSplitter calls this for each widget it takes in, which puts the double click handling on every
// divider.
QSplitterHandle *QVSplitView::createHandle()
{
    return new QVSplitViewHandle(orientation(), this);
}

// ---- giving sizes ----

void QVSplitView::giveEndPane(int size, bool startAtEnd, bool animate, std::function<void()> then)
{
    if (count() < 2) {
        if (then)
            then();
        return;
    }
    QList<int> sizes = this->sizes();
    sizes[startAtEnd ? 0 : count() - 1] = std::max(0, size);
    const QList<int> target = layoutPass(sizes, startAtEnd);
    if (animate && isVisible()) {
        animateTo(target, std::move(then));
        return;
    }
    // A running animation is ended first, or its next step would overwrite the sizes set here.
    if (mAnimation)
        finishAnimation();
    applySizes(target);
    if (then)
        then();
}

void QVSplitView::qvRestoreSubviewsSizeInStartAtEndInAnimate(int size, bool startAtEnd, bool animate)
{
    if (deferUntilShown([=, this] { qvRestoreSubviewsSizeInStartAtEndInAnimate(size, startAtEnd, animate); }))
        return;
    giveEndPane(size < 0 ? half() : size, startAtEnd, animate);
}

void QVSplitView::qvRestoreSubviewSizeInSubviewSizeInAdjust(int index, int size, bool adjust)
{
    if (deferUntilShown([=, this] { qvRestoreSubviewSizeInSubviewSizeInAdjust(index, size, adjust); }))
        return;
    if (index < 0 || index >= count())
        return;
    QList<int> sizes = this->sizes();
    sizes[index] = std::max(0, size);
    if (mAnimation)
        finishAnimation();
    // `adjust` is the direction of the pass; the first pane visited takes up the difference, even
    // if it is the one just given its size.
    applySizes(layoutPass(sizes, adjust));
}

void QVSplitView::qvRestoreSubviewSizeInSubviewSize(int index, int size)
{
    // For pane 0 the pass starts at the last pane, for any other at pane 0, so that a neighbour
    // takes up the difference.
    qvRestoreSubviewSizeInSubviewSizeInAdjust(index, size, index == 0);
}

void QVSplitView::qvRestoreSubviewSizeInSubviewProportion(int index, double proportion)
{
    // Deferred here already, because the proportion needs the room, which is not known before the
    // showing.
    if (deferUntilShown([=, this] { qvRestoreSubviewSizeInSubviewProportion(index, proportion); }))
        return;
    qvRestoreSubviewSizeInSubviewSize(index, qRound(proportion * room()));
}

// Takes the first that exists: the stored size, pane 0's default, pane 1's default, half the room.
// A default goes to the pane it belongs to, whatever `startAtEnd` says, but later saves still
// measure the end asked for. A stored 0 counts as present and brings a collapsed pane back
// collapsed.
void QVSplitView::restoreChosen(bool present, double stored, bool startAtEnd)
{
    mStartSaveAtEnd = startAtEnd;
    if (present)
        qvRestoreSubviewsSizeInStartAtEnd(qRound(stored), startAtEnd);
    else if (mSubviewSizeDefault[0] != 0)
        qvRestoreSubviewsSizeInStartAtEnd(mSubviewSizeDefault[0], true);
    else if (mSubviewSizeDefault[1] != 0)
        qvRestoreSubviewsSizeInStartAtEnd(mSubviewSizeDefault[1], false);
    else
        qvRestoreSubviewsSizeInStartAtEnd(-1, startAtEnd); // half the room, once it is known
}

void QVSplitView::qvRestoreSubviewsSizeWithFloatInStartAtEnd(double size, bool startAtEnd)
{
    // Cleared first, because applying the sizes saves under the held key.
    mUserDefaultsKey.clear();
    restoreChosen(size >= 0, size, startAtEnd);
}

void QVSplitView::qvRestoreSubviewsSizeWithKeyInStartAtEnd(const QString &key, bool startAtEnd)
{
    // Held before restoring, so the size actually applied, after the limits, is written back under
    // it.
    mUserDefaultsKey = key;
    const QVariant stored = key.isEmpty() ? QVariant() : QVUserDefaults::objectForKey(key);
    bool ok = false;
    const double size = QVUserDefaults::doubleValueOf(stored, &ok);
    restoreChosen(stored.isValid() && ok, size, startAtEnd);
}

void QVSplitView::qvRestoreSubviewsSize(bool startAtEnd)
{
    qvRestoreSubviewsSizeWithKeyInStartAtEnd(mUserDefaultsKey, startAtEnd);
}

// ---- saving ----

double QVSplitView::qvSaveSubviewsSize(bool startAtEnd) const
{
    if (count() < 2)
        return 0;
    const int size = paneSize(startAtEnd ? 0 : count() - 1);
    return size > 2 ? size : 0;
}

void QVSplitView::qvSaveSubviewsSizeWithKeyStartAtEnd(const QString &key, bool startAtEnd)
{
    if (key.isEmpty())
        return;
    QVUserDefaults::setObjectValueForKey(QVariant(qvSaveSubviewsSize(startAtEnd)), key);
}

void QVSplitView::qvSaveSubviewsSizeWithKey(bool startAtEnd)
{
    qvSaveSubviewsSizeWithKeyStartAtEnd(mUserDefaultsKey, startAtEnd);
}

double QVSplitView::qvSaveSubviewsSBC(bool startAtEnd) const
{
    return mSubviewSizeBeforeCollapse[startAtEnd ? 0 : 1];
}

void QVSplitView::qvRestoreSubviewsSBCWithFloatInStartAtEnd(double size, bool startAtEnd)
{
    // 0 stands for no remembered size, and a reopening then falls back to other sizes.
    mSubviewSizeBeforeCollapse[startAtEnd ? 0 : 1] = std::max(0, qRound(size));
}

// Stops a waiting delayed save, as this one covers it. The timer is kept, not destroyed, because
// this also runs from its own callback.
void QVSplitView::saveUnderHeldKey()
{
    if (mSaveTimer)
        mSaveTimer->stop();
    qvSaveSubviewsSizeWithKey();
}

void QVSplitView::scheduleSave()
{
    if (mUserDefaultsKey.isEmpty())
        return;
    // A drag or a window resize changes the sizes many times a second; the
    // user defaults are written once it has settled.
    if (!mSaveTimer || !mSaveTimer->isActive())
        mSaveTimer = QVTimerFactory::current().createTimer(false, [this] { saveUnderHeldKey(); });
    // Starting again puts the save off: changes at 0, 200 and 400 ms lead to one write at 900 ms.
    mSaveTimer->start(kSaveDelay);
}

// ---- collapse ----

int QVSplitView::collapsiblePane() const
{
    if (mSubviewSizeMin[0] == 0)
        return 0;
    if (mSubviewSizeMin[1] == 0)
        return 1;
    return -1;
}

bool QVSplitView::qvIsCollapsedSubView(int index) const
{
    if ((index != 0 && index != 1) || count() < 2)
        return false;
    return paneSize(index) < 2;
}

bool QVSplitView::qvIsCollapsedSubView() const
{
    const int pane = collapsiblePane();
    return pane >= 0 && qvIsCollapsedSubView(pane);
}

void QVSplitView::qvCollapseSubViewInSaveInAnimate(int index, bool save, bool animate)
{
    if (deferUntilShown([=, this] { qvCollapseSubViewInSaveInAnimate(index, save, animate); }))
        return;
    if ((index != 0 && index != 1) || count() < 2)
        return;
    auto then = [this, save] {
        if (save)
            saveUnderHeldKey();
    };
    // Returning here keeps the remembered size from being overwritten with 0 by a second collapse.
    if (paneSize(index) < 2) {
        then();
        return;
    }
    // Collapsing pane 1 from 300 and 700 in a room of 1000 gives pane 0 100000: extra is -99700,
    // pane 1 drops to its minimum 0, and pane 0 gets what is left, 1000.
    mSubviewSizeBeforeCollapse[index] = paneSize(index);
    // The opposite end pane asks for everything; the pass leaves this one its minimum.
    giveEndPane(kLargestSize, index == 1, animate, then);
}

void QVSplitView::qvUnCollapseSubViewInAnimate(int index, bool animate)
{
    if (deferUntilShown([=, this] { qvUnCollapseSubViewInAnimate(index, animate); }))
        return;
    if ((index != 0 && index != 1) || count() < 2)
        return;
    auto then = [this] { saveUnderHeldKey(); };
    if (paneSize(index) >= 2) {
        then();
        return;
    }
    // Pane 0 tries its remembered size, then its default, then half the room, the last without
    // animation.
    if (index == 0) {
        const int size =
            mSubviewSizeBeforeCollapse[0] ? mSubviewSizeBeforeCollapse[0] : mSubviewSizeDefault[0];
        if (size > 0)
            giveEndPane(size, true, animate, then);
        else
            giveEndPane(half(), true, false, then);
        return;
    }
    // Pane 1 goes from its remembered size straight to half the room, within its maximum: half of
    // 1000 with a maximum of 300 gives 300.
    int size = mSubviewSizeBeforeCollapse[1];
    if (size <= 0)
        size = mSubviewSizeMax[1] ? std::min(half(), mSubviewSizeMax[1]) : half();
    giveEndPane(size, false, animate, then);
}

void QVSplitView::qvUnCollapseSubView()
{
    if (deferUntilShown([this] { qvUnCollapseSubView(); }))
        return;
    const int pane = collapsiblePane();
    if (pane < 0 || count() < 2)
        return;
    if (paneSize(pane) >= 2) {
        saveUnderHeldKey();
        return;
    }
    int size = mSubviewSizeBeforeCollapse[pane];
    if (size <= 0)
        size = pane == 1 && mSubviewSizeMax[1] ? std::min(half(), mSubviewSizeMax[1]) : half();
    giveEndPane(size, pane == 0, false, [this] { saveUnderHeldKey(); });
}

void QVSplitView::ztDoubleClicInDevider()
{
    emit ztSplitViewWillDoubleClicInDevider(this);
    const int pane = collapsiblePane(); // read after the signal, which may change the rules
    if (pane < 0 || count() < 2)
        return;
    // Open collapses and collapsed reopens. The size is remembered before giveEndPane changes it,
    // for the next click.
    if (paneSize(pane) >= 2) {
        mSubviewSizeBeforeCollapse[pane] = paneSize(pane);
        giveEndPane(kLargestSize, pane == 1, false);
    } else {
        int size = mSubviewSizeBeforeCollapse[pane];
        if (size <= 0)
            size = mSubviewSizeMax[pane] ? std::min(half(), mSubviewSizeMax[pane]) : half();
        giveEndPane(size, pane == 0, false);
    }
    saveUnderHeldKey();
    // applySizes has already emitted this once within giveEndPane, so slots must bear two calls
    // for one click.
    emit ztSplitViewDidCollapsed(this);
}

// What one pane gains the other loses: 300 and 700 with a delta of 25 become 325 and 675. The
// fraction is cut, so less than a whole pixel does nothing. All checks come before any change, so
// a refused move leaves the divider where it is.
void QVSplitView::resizeSubviewsWithDelta(double delta)
{
    const int d = int(delta);
    if (d == 0 || count() < 2)
        return;
    const int sizes[2] = {paneSize(0) + d, paneSize(1) - d};
    for (int i = 0; i < 2; ++i) {
        if (sizes[i] < kSmallestGripPane)
            return;
        if (mSubviewSizeMin[i] && sizes[i] < mSubviewSizeMin[i])
            return;
        if (mSubviewSizeMax[i] && sizes[i] > mSubviewSizeMax[i])
            return;
    }
    QList<int> all = this->sizes();
    all[0] = sizes[0];
    all[1] = sizes[1];
    setSizes(all);
    updateStretch();
    panesResized();
}

// ---- animation ----

void QVSplitView::animateTo(const QList<int> &sizes, std::function<void()> then)
{
    // Ending the previous animation first runs its `then` and makes its end sizes the start of
    // this one.
    if (mAnimation)
        finishAnimation();
    QVTimerFactory &clock = QVTimerFactory::current();
    mAnimation = std::make_unique<Animation>();
    mAnimation->from = this->sizes();
    mAnimation->to = sizes;
    mAnimation->then = std::move(then);
    mAnimation->start = clock.msecsSinceStart();
    mAnimation->timer = clock.createTimer(true, [this, &clock] {
        // Progress comes from the time elapsed, not from the number of ticks, so a late tick
        // catches up: from 0 to 300, at 150 ms the size is 150.
        const double progress = double(clock.msecsSinceStart() - mAnimation->start) / kAnimationDuration;
        if (progress >= 1) {
            // This releases the animation, so nothing in it may be used afterwards.
            finishAnimation();
            return;
        }
        QList<int> step = mAnimation->to;
        for (qsizetype i = 0; i < step.size() && i < mAnimation->from.size(); ++i)
            step[i] = qRound(mAnimation->from[i] + (mAnimation->to[i] - mAnimation->from[i]) * progress);
        // Steps only set sizes; the stretch, the signal and the save wait for applySizes at the
        // end.
        setSizes(step);
    });
    mAnimation->timer->start(kAnimationStep);
}

// Needs a running animation. It is moved out of the member first, so slots and `then` find the
// view no longer animating and may start a new change without touching this one.
void QVSplitView::finishAnimation()
{
    std::unique_ptr<Animation> animation = std::move(mAnimation);
    animation->timer->stop();
    applySizes(animation->to);
    emit splitViewAnimationDidEnd(this);
    if (animation->then)
        animation->then();
}
