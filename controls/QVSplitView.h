#pragma once
// The split view of the program's windows: two panes side by side
// (Qt::Horizontal) or one above the other (Qt::Vertical), with per-pane
// default, minimum and maximum sizes, its own rule for which pane gives way
// when the view is resized, collapse and reopening of a pane (at once or
// animated over 0.3 s on the replaceable clock, never holding up the event
// loop), the size a pane had before its collapse, a double click on the
// divider that collapses or reopens the collapsible pane, and the size of
// one end pane saved in the user defaults under a key the window gives.
//
// Pane 0 is the first widget, the last pane the last one. The view is made
// for two panes; any pane after pane 0 takes pane 1's size rules. A size of
// 0 in the rules means none: a pane without a minimum is the collapsible one
// for the double click, a pane without a maximum has no cap.
//
// A pane is collapsed when its size is under 2 pixels. A collapsed pane stays
// at its minimum (0 without one) when the view is resized.

#include <QList>
#include <QSplitter>

#include <functional>
#include <memory>
#include <vector>

class QVTimer;

class QVSplitView : public QSplitter
{
    Q_OBJECT
public:
    static constexpr int kAnimationDuration = 300; // ms
    // Pane size changes from drags and resizes are written to the user
    // defaults once this long has passed without another.
    static constexpr int kSaveDelay = 500; // ms

    explicit QVSplitView(Qt::Orientation orientation, QWidget *parent = nullptr);
    explicit QVSplitView(QWidget *parent = nullptr) : QVSplitView(Qt::Horizontal, parent) {}
    ~QVSplitView() override;

    // ---- set-up (the window's, after it has added the panes) ----
    void qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(int index, int sizeDefault, int sizeMin,
                                                         int sizeMax);
    int subviewSizeDefault(int index) const { return mSubviewSizeDefault[rule(index)]; }
    int subviewSizeMin(int index) const { return mSubviewSizeMin[rule(index)]; }
    int subviewSizeMax(int index) const { return mSubviewSizeMax[rule(index)]; }
    // 0 hides the divider, which can then no longer be dragged.
    void qvSetDividerThickness(int thickness);
    void qvRestoreOriginalDividerThickness();
    int dividerThickness() const { return mDividerThickness; }
    // Which pane gives way first when the view is resized: the last (the
    // default) or pane 0.
    void qvSetStartReductionAtEnd(bool startAtEnd);
    bool startReductionAtEnd() const { return mStartReductionAtEnd; }
    // The key under which the saved end pane's size is written; empty for none.
    void setUserDefaultsKey(const QString &key) { mUserDefaultsKey = key; }
    QString userDefaultsKey() const { return mUserDefaultsKey; }
    bool isSplitterAnimating() const { return bool(mAnimation); }
    // Whether the view has been shown: before, the panes have no sizes of
    // their own and the restores asked wait.
    bool hasBeenShown() const { return mShownOnce; }

    // ---- sizes ----
    // Gives an end pane the size and lays the panes out: pane 0 when
    // `startAtEnd` (the last pane then gives way first), else the last pane
    // (pane 0 gives way first).
    //
    // The restores, collapses and reopenings asked before the view is first
    // shown wait for that showing, when the view's size is known, and run
    // then in the order they were asked.
    void qvRestoreSubviewsSizeInStartAtEndInAnimate(int size, bool startAtEnd, bool animate);
    void qvRestoreSubviewsSizeInStartAtEnd(int size, bool startAtEnd)
    {
        qvRestoreSubviewsSizeInStartAtEndInAnimate(size, startAtEnd, false);
    }
    // Gives the pane of that index the size, then lays out starting at the
    // last pane when `adjust`, else at pane 0.
    void qvRestoreSubviewSizeInSubviewSizeInAdjust(int index, int size, bool adjust);
    // The same, the given pane keeping its size as far as the other's limits allow.
    void qvRestoreSubviewSizeInSubviewSize(int index, int size);
    // The pane gets that proportion of the room the panes share.
    void qvRestoreSubviewSizeInSubviewProportion(int index, double proportion);
    // A size the window kept itself (in the list's own settings); negative
    // means none kept, and the default sizes apply. Forgets the user-defaults
    // key, so the view no longer saves itself.
    void qvRestoreSubviewsSizeWithFloatInStartAtEnd(double size, bool startAtEnd);
    // Keeps the key for later saves and restores the size stored under it,
    // or the default sizes when the key holds nothing.
    void qvRestoreSubviewsSizeWithKeyInStartAtEnd(const QString &key, bool startAtEnd);
    void qvRestoreSubviewsSize(bool startAtEnd);

    // The saved size of an end pane (pane 0 for `startAtEnd`): its size when
    // over 2, else 0.
    double qvSaveSubviewsSize(bool startAtEnd) const;
    double qvSaveSubviewsSize() const { return qvSaveSubviewsSize(mStartSaveAtEnd); }
    // Writes that size to the user defaults under the key.
    void qvSaveSubviewsSizeWithKeyStartAtEnd(const QString &key, bool startAtEnd);
    // The same under the held key; nothing without one.
    void qvSaveSubviewsSizeWithKey(bool startAtEnd);
    void qvSaveSubviewsSizeWithKey() { qvSaveSubviewsSizeWithKey(mStartSaveAtEnd); }
    // The size before the last collapse of pane 0 (`startAtEnd`) or of the last pane.
    double qvSaveSubviewsSBC(bool startAtEnd) const;
    double qvSaveSubviewsSBC() const { return qvSaveSubviewsSBC(mStartSaveAtEnd); }
    void qvRestoreSubviewsSBCWithFloatInStartAtEnd(double size, bool startAtEnd);
    bool startSaveAtEnd() const { return mStartSaveAtEnd; }

    // ---- collapse ----
    // Pane 0 or 1 goes to its minimum (0 without one), the other fills the
    // rest; its size is remembered. Saves under the held key when asked.
    void qvCollapseSubViewInSaveInAnimate(int index, bool save, bool animate);
    void qvCollapseSubViewInSave(int index, bool save)
    {
        qvCollapseSubViewInSaveInAnimate(index, save, false);
    }
    void qvCollapseSubView(int index) { qvCollapseSubViewInSaveInAnimate(index, true, false); }
    // A collapsed pane 0 or 1 gets back its size before collapse (or its
    // default, or half the room); saves under the held key.
    void qvUnCollapseSubViewInAnimate(int index, bool animate);
    void qvUnCollapseSubView(int index) { qvUnCollapseSubViewInAnimate(index, false); }
    // Reopens the collapsible pane, at once.
    void qvUnCollapseSubView();
    bool qvIsCollapsedSubView(int index) const;
    bool qvIsCollapsedSubView() const;
    bool isSubviewCollapsed(const QWidget *pane) const;
    // Pane 0 when it has no minimum, else pane 1 when it has none, else -1.
    int collapsiblePane() const;

    // What a double click on the divider does (see the signals).
    void ztDoubleClicInDevider();
    // Moves the divider by `delta` toward the last pane (negative: toward
    // pane 0), as the grip does; refused whole when a pane would go under 40
    // or break a limit.
    void resizeSubviewsWithDelta(double delta);

signals:
    // At the start of a double click on the divider, before the size rules
    // are read: a slot connected directly may change them for this click.
    void ztSplitViewWillDoubleClicInDevider(QVSplitView *splitView);
    // After every change of the panes' sizes and after a double click on the divider.
    void ztSplitViewDidCollapsed(QVSplitView *splitView);
    // When an animated size change has reached its end.
    void splitViewAnimationDidEnd(QVSplitView *splitView);

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    static int rule(int index) { return index == 0 ? 0 : 1; }
    int extent() const;
    int room() const; // the extent less the dividers
    int half() const { return room() / 2; }
    int paneSize(int index) const;
    int paneMax(int index) const; // no cap: a large number
    void applyPaneRules();
    void updateStretch();
    // The sizes the panes get, starting from `sizes`, visiting the panes
    // from the last to pane 0 when `startAtEnd`, else from pane 0 on.
    QList<int> layoutPass(QList<int> sizes, bool startAtEnd) const;
    void giveEndPane(int size, bool startAtEnd, bool animate, std::function<void()> then = {});
    void applySizes(const QList<int> &sizes);
    void animateTo(const QList<int> &sizes, std::function<void()> then);
    void finishAnimation();
    void restoreChosen(bool present, double stored, bool startAtEnd);
    // Keeps the operation for the first showing; false once the view has been shown.
    bool deferUntilShown(std::function<void()> operation);
    void saveUnderHeldKey();
    void scheduleSave();
    void panesResized();

    int mDividerThickness;
    int mDividerThicknessOriginal;
    QString mUserDefaultsKey;
    bool mStartSaveAtEnd = false;
    bool mStartReductionAtEnd = true;
    int mSubviewSizeDefault[2] = {0, 0};
    int mSubviewSizeMin[2] = {0, 0};
    int mSubviewSizeMax[2] = {0, 0};
    int mSubviewSizeBeforeCollapse[2] = {0, 0};
    bool mApplying = false;

    struct Animation;
    std::unique_ptr<Animation> mAnimation;
    bool mShownOnce = false;
    std::vector<std::function<void()>> mDeferred;
    std::unique_ptr<QVTimer> mSaveTimer;
};
