#pragma once
// A tab view whose change of page can be animated: the outgoing and the
// incoming page are each grabbed once as a picture, and a transition between
// the two plays over the pages on an overlay for half a second (three
// seconds when the tab was Shift-clicked). The task and note editors switch
// their panes with the dissolve; the document window uses it tabless, one
// page per display type, identified "1" to "6".
//
// Nothing waits in a nested event loop: a selection returns at once with the
// new page current, and the overlay plays on the window's timers; input to
// the tab view is ignored until it ends. Styles: 0 none, 1 copy machine, 2
// disintegrate with a mask, 3 dissolve (a cross-fade), 4 flash, 5 mod
// stripes, 6 page curl, 7 (and above 8) ripple, 8 swipe. A style that needs
// a mask (2) or a shading picture (6, 7 and above 8) plays the dissolve
// without one.
//
// The delegate hears of every change of page: once for a change without
// transition, twice with one (first before the incoming page is grabbed, so
// that it can fill that page, then when the page is current).

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <memory>

class QVTabView;
class QVTimer;

class QVTabViewDelegate
{
public:
    virtual ~QVTabViewDelegate() = default;
    virtual void tabViewDidSelectTabViewItem(QVTabView &tabView, int index) = 0;
};

class QVTabView : public QTabWidget
{
    Q_OBJECT
public:
    enum TransitionStyle : int
    {
        NoTransition = 0,
        CopyMachine = 1,
        Disintegrate = 2,
        Dissolve = 3,
        Flash = 4,
        Mod = 5,
        PageCurl = 6,
        Ripple = 7,
        Swipe = 8,
    };
    static constexpr int kDuration = 500;      // ms
    static constexpr int kSlowDuration = 3000; // ms, after a Shift-click
    static constexpr int kFrameInterval = 16;  // ms

    explicit QVTabView(QWidget *parent = nullptr);
    ~QVTabView() override;

    // Without tabs: the pages alone, chosen by code.
    void setTabless(bool tabless);
    bool isTabless() const { return mTabless; }

    // A page with its identifier (and its tab's title).
    int addTabViewItem(QWidget *page, const QString &identifier, const QString &label = QString());
    QString identifierOfTabViewItemAtIndex(int index) const;
    int indexOfTabViewItemWithIdentifier(const QString &identifier) const;
    QWidget *tabViewItemWithIdentifier(const QString &identifier) const;
    QString selectedIdentifier() const { return identifierOfTabViewItemAtIndex(currentIndex()); }

    void setTransitionStyle(int style) { mTransitionStyle = style; }
    int transitionStyle() const { return mTransitionStyle; }
    void initAddedProperties() { mTransitionStyle = NoTransition; }
    // The pictures some styles need; none is set by default.
    void setInputMaskImage(const QImage &mask) { mInputMaskImage = mask; }
    void setInputShadingImage(const QImage &shading) { mInputShadingImage = shading; }

    // Every change of page goes through these (a click on a tab included).
    void selectTabViewItemAtIndex(int index);
    void selectTabViewItemAtIndexInTransitionStyle(int index, int style);
    void selectTabViewItemWithIdentifier(const QString &identifier);
    void selectTabViewItemWithIdentifierInTransitionStyle(const QString &identifier, int style);

    // Not owned; null for none.
    void setDelegate(QVTabViewDelegate *delegate) { mDelegate = delegate; }
    QVTabViewDelegate *delegate() const { return mDelegate; }

    bool slowMotionDemo() const { return mSlowMotionDemo; }
    bool isAnimating() const { return bool(mTransition); }
    // The eased progress of the transition under way (0 to 1).
    qreal animationProgress() const;
    // Where the transition plays, in the tab view's coordinates.
    QRect imageRect() const { return mImageRect; }
    // Ends the transition under way at once.
    void finishTransition();

    // The style that actually plays for `style`, given the pictures at hand.
    static int effectiveStyle(int style, bool hasMask, bool hasShading);
    // One frame of a transition between two pictures of `rect`'s size at
    // eased progress `t` (0 shows `from`, 1 shows `to`). `style` is taken as
    // it plays (see effectiveStyle).
    static void drawTransitionFrame(QPainter &painter, const QRectF &rect, int style, const QImage &from,
                                    const QImage &to, qreal t, const QImage &mask = QImage(),
                                    const QImage &shading = QImage());
    // The moving edge of the sweeping styles (copy machine, swipe, page
    // curl): its x at progress t in `rect`.
    static qreal sweepEdgeX(const QRectF &rect, qreal t);

signals:
    void transitionDidEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Transition;
    class Overlay;
    void startTransition(int index, int style);
    void tick();

    bool mTabless = false;
    int mTransitionStyle = NoTransition;
    QImage mInputMaskImage;
    QImage mInputShadingImage;
    QVTabViewDelegate *mDelegate = nullptr;
    bool mSlowMotionDemo = false;
    QRect mImageRect;
    std::unique_ptr<Transition> mTransition;
};
