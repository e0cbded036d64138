#pragma once
// The base of the floating panels: the grid's floating editors, the column
// action panel, the completion list, the parameter panels of label shapes.
// A panel is a child widget laid over its window rather than a window of its
// own, because a window manager may refuse to place a top-level window where
// the program asks. Being a child, it moves with the window and is hidden
// with it when the window is minimised.
//
// A panel usually follows a rectangle of a widget (a cell of the grid, a
// column title): it keeps its content over that rectangle when the widget or
// one of its ancestors moves or resizes, and when a scroll area around it
// scrolls; it hides while that widget is hidden.
//
// The scroll wheel works over a panel whether it has the focus or not: it
// goes to the scrolling view under the pointer inside the panel, and stops at
// the panel when there is none, so it never scrolls what lies under the panel.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QV_Panel : public QWidget
{
    Q_OBJECT
public:
    // The rectangle to follow, in the followed widget's coordinates, asked
    // again at every move; the grid answers the current rectangle of a cell.
    using RectProvider = std::function<QRect()>;

    // Width of the soft shadow around the content, when the panel has one.
    static constexpr int kShadowMargin = 6;

    // `window` is the widget the panel floats over (its top-level window); a
    // panel made without one takes the followed widget's window.
    explicit QV_Panel(QWidget *window = nullptr);
    ~QV_Panel() override;

    // The panel's content (usually a QVHUDView), owned by the panel, filling
    // it inside the shadow.
    void setContentView(QWidget *view);
    QWidget *contentView() const { return mContentView; }

    void followRect(QWidget *widget, const QRect &rect);
    void followRect(QWidget *widget, RectProvider rect);
    void stopFollowing();
    QWidget *followedWidget() const { return mFollowed; }
    // Places the panel over the followed rectangle again; the owner calls it
    // when the rectangle changed for a reason the panel cannot see.
    void updatePosition();

    // Where the content stands, in the window's coordinates, shadow excluded.
    QRect contentFrame() const { return mContentFrame; }
    // Places the content there, for a panel that follows nothing.
    void setContentFrame(const QRect &frameInWindow);

    // Off by default: a panel whose content leaves parts of it transparent
    // (the action panel shows only its buttons) must cast no square shadow.
    void setHasShadow(bool hasShadow);
    bool hasShadow() const { return mHasShadow; }

    // The opacity of the whole panel, 0 to 1, for fades.
    void setAlphaValue(qreal alpha);
    qreal alphaValue() const { return mAlpha; }

    // Shows the panel above the window's other children (again after the
    // followed widget hides and shows); orderOut hides it.
    void orderFront();
    void orderOut();
    bool isOrderedFront() const { return mOrderedFront; }

signals:
    void contentFrameChanged(const QRect &frameInWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Mouse events on the shadow go on to what lies under it.
    bool event(QEvent *event) override;

private:
    void watchFollowedWidget();
    void unwatch();
    int margin() const { return mHasShadow ? kShadowMargin : 0; }
    void applyVisibility();
    // Clicks on the shadow belong to what lies under it.
    bool forwardMouseEvent(QMouseEvent *event);

    QPointer<QWidget> mFollowed;
    RectProvider mRect;
    QList<QPointer<QObject>> mWatched;
    QList<QMetaObject::Connection> mConnections;
    QPointer<QWidget> mContentView;
    QPointer<QWidget> mForwardTarget;
    QRect mContentFrame;
    qreal mAlpha = 1;
    bool mHasShadow = false;
    bool mOrderedFront = false;
};
