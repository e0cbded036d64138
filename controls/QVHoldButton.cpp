/*
 * Turns mouse and key events into either the clicked signal or a pop-up menu. A left press starts
 * tracking with a deadline and a timer; moves in and out switch the timer and the pressed look,
 * and a tick past the deadline, a release or a cancel ends the press. Tick and release inside both
 * go through trackingEnded(), which subclasses may override. The mouse handlers do not call
 * QAbstractButton's, so a click is sent by sendAction().
 */
#include "controls/QVHoldButton.h"

#include "values/gui/QVTimers.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

QVHoldButton::QVHoldButton(int holdTime, QWidget *parent) : QAbstractButton(parent), mHoldTime(holdTime)
{
    setFocusPolicy(Qt::StrongFocus);
}

QVHoldButton::~QVHoldButton() = default;

void QVHoldButton::setMenu(QMenu *menu)
{
    if (mMenu)
        mMenu->removeEventFilter(this);
    mMenu = menu;
    // The arrow of some buttons shows only while the menu has items.
    if (menu)
        menu->installEventFilter(this);
    menuDidChange();
    update();
}

bool QVHoldButton::eventFilter(QObject *watched, QEvent *event)
{
    // The menu sends ActionRemoved while it is being destroyed, when it is no
    // longer a QMenu: it is recognised by qobject_cast before it is compared.
    if ((event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved) &&
        qobject_cast<QMenu *>(watched) && watched == mMenu)
        update();
    return QAbstractButton::eventFilter(watched, event);
}

bool QVHoldButton::isMenuShown() const
{
    return mMenu && mMenu->isVisible();
}

bool QVHoldButton::canTimeOut() const
{
    // The menu may still be empty: the owner fills it in willShowMenu.
    return true;
}

QPoint QVHoldButton::menuPosition(const QPoint &) const
{
    // QRect's bottom is its last row, so a button 30 high gives 29, and the added 1 opens the menu
    // at 30, just below it.
    return rect().bottomLeft() + QPoint(0, 1);
}

void QVHoldButton::startTracking(const QPoint &at)
{
    QVTimerFactory &clock = QVTimerFactory::current();
    // With a hold time of 500 ms, a press at 1000 sets the deadline to 1500: the tick at 1400 is
    // too early and the one at 1800 shows the menu. A release at 1700 still counts as a click,
    // because the deadline is tested in tick() alone.
    mMaxTime = clock.msecsSinceStart() + mHoldTime;
    mTracking = true;
    mPointer = at;
    // A hold that timed out leaves mInside true. Without this reset setInside(true) would return
    // at once, and neither the timer nor the pressed look would start.
    mInside = false;
    mPeriodic = clock.createTimer(true, [this] { tick(); });
    setInside(true);
}

void QVHoldButton::setInside(bool inside)
{
    if (inside == mInside)
        return;
    mInside = inside;
    setDown(inside);
    // The ticks come only while the press is inside, starting afresh on each entry.
    if (inside) {
        mPeriodic->start(kPeriodicDelay);
    } else {
        mPeriodic->stop();
    }
}

void QVHoldButton::tick()
{
    if (!mTracking)
        return;
    mPeriodic->start(kPeriodicInterval);
    // When canTimeOut() refuses, tracking goes on and a release inside still sends the action.
    if (QVTimerFactory::current().msecsSinceStart() < mMaxTime || !canTimeOut())
        return;
    // Cleared before the menu opens, so that mouseReleaseEvent() ignores the release of this same
    // press and sends no click.
    mTracking = false;
    mPeriodic->stop();
    trackingEnded(true, menuPosition(mPointer));
}

void QVHoldButton::cancelTracking()
{
    if (!mTracking)
        return;
    mTracking = false;
    mPeriodic->stop();
    mInside = false;
    setDown(false);
}

void QVHoldButton::trackingEnded(bool timedOut, const QPoint &menuAt)
{
    setDown(false);
    if (timedOut)
        popUpMenu(menuAt, false);
    else
        sendAction();
}

void QVHoldButton::popUpMenu(const QPoint &at, bool keepDown, bool announced)
{
    if (!mMenu)
        return;
    if (!announced)
        emit willShowMenu(mMenu);
    // Tested after willShowMenu, since a menu that was empty until then may have just been filled.
    if (mMenu->isEmpty())
        return;
    QMenu *menu = mMenu;
    if (keepDown)
        setDown(true);
    // Connected for one showing: lasting connections would add up, and the third showing would
    // emit willDismissMenu three times.
    connect(
        menu, &QMenu::aboutToHide, this,
        [this, menu, keepDown] {
            if (keepDown)
                setDown(false);
            emit willDismissMenu(menu);
        },
        Qt::SingleShotConnection);
    menu->popup(mapToGlobal(at));
}

void QVHoldButton::drawMenuArrow(QPainter &painter, const QRectF &rect, const QColor &color)
{
    QPainterPath triangle;
    triangle.moveTo(rect.left(), rect.top());
    triangle.lineTo(rect.right(), rect.top());
    triangle.lineTo(rect.center().x(), rect.bottom());
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(triangle, color);
    painter.restore();
}

void QVHoldButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    startTracking(event->position().toPoint());
}

void QVHoldButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!mTracking) {
        event->ignore();
        return;
    }
    event->accept();
    mPointer = event->position().toPoint();
    // Qt keeps sending moves to the pressed widget while the mouse button is held, so the
    // pointer's leaving is noticed here too.
    setInside(rect().contains(mPointer));
}

void QVHoldButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mTracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    mTracking = false;
    mPeriodic->stop();
    mPointer = event->position().toPoint();
    const bool inside = rect().contains(mPointer);
    // Reset directly, because setInside(false) would also clear the pressed look, which
    // trackingEnded() is left to do after a release inside.
    mInside = false;
    if (!inside) {
        setDown(false);
        return;
    }
    trackingEnded(false, menuPosition(mPointer));
}

void QVHoldButton::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is the hold's, never a context menu of its own.
    event->ignore();
}

void QVHoldButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelTracking();
    QAbstractButton::changeEvent(event);
}

void QVHoldButton::flash()
{
    setDown(true);
    // Painted at once, because the action that follows may hold the event loop and delay an
    // ordinary update().
    repaint();
}

bool QVHoldButton::handleMenuButtonKey(QKeyEvent *event, bool sendActionOnEnter)
{
    if (!isEnabled())
        return false;
    switch (event->key()) {
    // Answering false leaves these keys to the caller, so that they do not open the menu.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        return false;
    case Qt::Key_Space:
        // The repeats of a held key are swallowed, so one key press sends one action.
        if (!event->isAutoRepeat()) {
            flash();
            sendAction();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (sendActionOnEnter) {
            if (!event->isAutoRepeat())
                sendAction();
            return true;
        }
        break;
    default:
        break;
    }
    popUpMenu(menuPosition(QPoint()), false);
    return true;
}

void QVHoldButton::keyReleaseEvent(QKeyEvent *event)
{
    // Takes back the look flash() left. During a mouse press the look belongs to the pointer and
    // is not touched.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown() && !mTracking) {
        setDown(false);
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}
