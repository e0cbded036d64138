/*
 * Keeps a child widget placed over a rectangle of another widget, its content filling it inside an
 * optional shadow margin. followRect installs event filters and scroll bar connections; both lead
 * to updatePosition, which asks for the rectangle again, maps it into the parent and hands it to
 * setContentFrame, then calls applyVisibility. The panel shows only while orderFront is in force
 * and the followed widget, if there is one, is visible. Mouse events on the shadow margin are sent
 * on to the widget beneath.
 */
#include "controls/QV_Panel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

QV_Panel::QV_Panel(QWidget *window) : QWidget(window)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // Hiding it explicitly keeps Qt from showing the panel along with its parent before orderFront
    // is called.
    QWidget::hide();
}

QV_Panel::~QV_Panel()
{
    unwatch();
}

void QV_Panel::setContentView(QWidget *view)
{
    if (mContentView == view)
        return;
    delete mContentView;
    mContentView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect().marginsRemoved(QMargins(margin(), margin(), margin(), margin())));
        view->show();
    }
}

void QV_Panel::followRect(QWidget *widget, const QRect &rect)
{
    followRect(widget, [rect] { return rect; });
}

void QV_Panel::followRect(QWidget *widget, RectProvider rect)
{
    unwatch();
    mFollowed = widget;
    mRect = std::move(rect);
    if (!widget)
        return;
    // updatePosition maps into the parent, which must therefore be an ancestor of the followed
    // widget. setParent hides a widget, hence the call to applyVisibility.
    if (parentWidget() != widget->window()) {
        setParent(widget->window());
        applyVisibility();
    }
    watchFollowedWidget();
    updatePosition();
}

void QV_Panel::stopFollowing()
{
    unwatch();
    mFollowed = nullptr;
    mRect = nullptr;
}

void QV_Panel::watchFollowedWidget()
{
    // Every ancestor up to the window: moving or resizing any of them moves
    // the followed rectangle in the window.
    for (QWidget *w = mFollowed; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        mWatched.append(w);
        // Scrolling can change the rectangle the provider answers without moving any watched
        // widget.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                mConnections.append(connect(bar, &QScrollBar::valueChanged, this, &QV_Panel::updatePosition));
        }
    }
}

void QV_Panel::unwatch()
{
    // A watched widget may have been destroyed meanwhile; its QPointer is then null and is
    // skipped.
    for (const QPointer<QObject> &watched : std::as_const(mWatched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    mWatched.clear();
    for (const QMetaObject::Connection &connection : std::as_const(mConnections))
        disconnect(connection);
    mConnections.clear();
}

void QV_Panel::updatePosition()
{
    if (!mFollowed || !mRect || !parentWidget())
        return;
    const QRect rect = mRect();
    // A rectangle at 10,20 sized 80x24, in a widget standing at 100,50 in the window, gives a
    // content frame at 110,70 of the same size; with the shadow margin of 6 the panel itself takes
    // 104,64 sized 92x36.
    setContentFrame(QRect(mFollowed->mapTo(parentWidget(), rect.topLeft()), rect.size()));
    applyVisibility();
}

void QV_Panel::setContentFrame(const QRect &frameInWindow)
{
    const int m = margin();
    setGeometry(frameInWindow.marginsAdded(QMargins(m, m, m, m)));
    // The frame is stored before the signal, so that a slot reading contentFrame gets the new one.
    // An unchanged frame emits nothing.
    if (frameInWindow != mContentFrame) {
        mContentFrame = frameInWindow;
        emit contentFrameChanged(frameInWindow);
    }
}

void QV_Panel::setHasShadow(bool hasShadow)
{
    if (hasShadow == mHasShadow)
        return;
    mHasShadow = hasShadow;
    // The content stays in place and the panel grows or shrinks around it. The view is also placed
    // by hand below, because a hidden widget gets its resize event only when shown.
    setContentFrame(mContentFrame);
    if (mContentView)
        mContentView->setGeometry(rect().marginsRemoved(QMargins(margin(), margin(), margin(), margin())));
    update();
}

void QV_Panel::setAlphaValue(qreal alpha)
{
    mAlpha = std::clamp(alpha, 0.0, 1.0);
    if (mAlpha >= 1) {
        // No effect at full opacity: it would draw the panel through an extra image.
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(mAlpha);
}

void QV_Panel::orderFront()
{
    mOrderedFront = true;
    applyVisibility();
    raise();
}

void QV_Panel::orderOut()
{
    mOrderedFront = false;
    hide();
}

void QV_Panel::applyVisibility()
{
    const bool followedShown = !mFollowed || mFollowed->isVisible();
    // Without a parent the panel would open as a top-level window, so it stays hidden.
    setVisible(mOrderedFront && followedShown && parentWidget());
}

bool QV_Panel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updatePosition();
        break;
    case QEvent::ParentChange:
        // The chain of ancestors changed: watch the new one.
        if (mFollowed) {
            // The old filters come off first, or ancestors left behind would go on triggering
            // updates. The final updatePosition also shows the panel again after setParent hid it.
            unwatch();
            if (parentWidget() != mFollowed->window())
                setParent(mFollowed->window());
            watchFollowedWidget();
            updatePosition();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void QV_Panel::resizeEvent(QResizeEvent *event)
{
    if (mContentView)
        mContentView->setGeometry(rect().marginsRemoved(QMargins(margin(), margin(), margin(), margin())));
    QWidget::resizeEvent(event);
}

void QV_Panel::paintEvent(QPaintEvent *)
{
    if (!mHasShadow)
        return;
    // A soft shadow: rings laid one inside the other, darker toward the
    // content, a little lower than it as the light comes from above.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 10));
    const QRectF content =
        QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    // Each ring darkens by 10/255, about 4 percent, and the six overlap to about 21 percent at the
    // content's sides. The shift of 2 applies to the top edge alone: ring 6 reaches 4 above the
    // content and 6 below it.
    for (int ring = kShadowMargin; ring >= 1; --ring)
        painter.drawRoundedRect(content.adjusted(-ring, -ring + 2, ring, ring).intersected(rect()), ring + 2,
                                ring + 2);
}

void QV_Panel::wheelEvent(QWheelEvent *event)
{
    // No scrolling view under the pointer inside the panel took it: it
    // stops here rather than scroll the window under the panel.
    event->accept();
}

bool QV_Panel::forwardMouseEvent(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        mForwardTarget = nullptr;
        if (!mHasShadow || rect()
                               .marginsRemoved(QMargins(margin(), margin(), margin(), margin()))
                               .contains(event->position().toPoint()))
            return false;
        if (QWidget *window = parentWidget()) {
            // childAt skips widgets that are transparent for mouse events, so the panel does not
            // find itself during this call.
            setAttribute(Qt::WA_TransparentForMouseEvents, true);
            mForwardTarget = window->childAt(mapTo(window, event->position().toPoint()));
            setAttribute(Qt::WA_TransparentForMouseEvents, false);
            if (!mForwardTarget)
                mForwardTarget = window;
        }
    }
    // The press chose the target; moves and the release go to the same widget even when the
    // pointer has left it. The local copy is still needed after the release resets the member.
    QWidget *target = mForwardTarget;
    if (!target)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        mForwardTarget = nullptr;
    const QPointF local = target->mapFromGlobal(event->globalPosition());
    QMouseEvent forwarded(event->type(), local, local, event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    QApplication::sendEvent(target, &forwarded);
    return true;
}

bool QV_Panel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (forwardMouseEvent(static_cast<QMouseEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
