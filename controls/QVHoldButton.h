#pragma once
// What the press-and-hold buttons share (QVPopupIcon, QVActionMenuButton,
// QVDecorButton) and the menu button QVActionButton builds on: a short click
// sends the button's action (the clicked signal), holding the mouse button
// down pops the button's menu up instead.
//
// The hold is measured as a continuous button measures it: while the
// pointer is pressed inside the button, a periodic tick comes 0.4 s after
// the press (or after coming back inside) and every 0.4 s after that; the
// first tick at or after the hold time shows the menu. The hold time is
// counted from the press: leaving the button and coming back does not start
// it again. Releasing outside does nothing. Ticks and time come from the
// replaceable clock (QVTimerFactory).
//
// The menu pops up without holding up the event loop (QMenu::popup); an
// item's action runs when the user picks it. willShowMenu comes first, so an
// owner can fill the menu just in time. The buttons never show their menu
// as a context menu.

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

#include <memory>

class QPainter;
class QVTimer;

class QVHoldButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kPeriodicDelay = 400;    // ms from the press to the first tick
    static constexpr int kPeriodicInterval = 400; // ms between ticks

    // The menu shown on hold (or at once for QVActionButton); not owned.
    QMenu *menu() const { return mMenu; }
    void setMenu(QMenu *menu);
    // A hold time of 0 shows the menu as soon as the button is pressed.
    int holdTime() const { return mHoldTime; }
    bool isMenuShown() const;
    bool isTracking() const { return mTracking; }

signals:
    void willShowMenu(QMenu *menu);
    void willDismissMenu(QMenu *menu);

protected:
    QVHoldButton(int holdTime, QWidget *parent);
    ~QVHoldButton() override;

    // Whether a hold may end in the menu; always, by default.
    virtual bool canTimeOut() const;
    // After a press: `timedOut` when the hold showed the menu's time, else a
    // click released inside. The default resets the pressed look, then shows
    // the menu (at `menuAt`) or sends the action.
    virtual void trackingEnded(bool timedOut, const QPoint &menuAt);
    virtual void menuDidChange() {}
    // Where a menu asked for by a hold or a key opens, in the button's
    // coordinates; `pointer` is where the pointer last was. Below the
    // bottom-left corner by default.
    virtual QPoint menuPosition(const QPoint &pointer) const;
    // Ends the press without action, as when the button is disabled meanwhile.
    void cancelTracking();

    // Pops the menu up at `at`, after willShowMenu (unless `announced`
    // already); with `keepDown`, the button looks pressed until the menu
    // closes.
    void popUpMenu(const QPoint &at, bool keepDown, bool announced = false);
    void sendAction() { emit clicked(false); }

    // The filled triangle pointing down that marks a button with a menu.
    static void drawMenuArrow(QPainter &painter, const QRectF &rect, const QColor &color);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The keyboard of QVActionMenuButton and QVDecorButton: a blank sends
    // the action (flash() first), Return and Enter too when
    // sendActionOnEnter, Tab and Backtab move the focus, modifier keys
    // alone do nothing, any other key pops the menu up.
    bool handleMenuButtonKey(QKeyEvent *event, bool sendActionOnEnter);
    // The pressed look a key gives before the action.
    virtual void flash();
    void keyReleaseEvent(QKeyEvent *event) override;

    void startTracking(const QPoint &at);

private:
    void tick();
    void setInside(bool inside);

    QPointer<QMenu> mMenu;
    int mHoldTime;
    bool mTracking = false;
    bool mInside = false;
    qint64 mMaxTime = 0;
    QPoint mPointer;
    std::unique_ptr<QVTimer> mPeriodic;
};
