/*
 * Draws a picture button and decides whether a press belongs to its menu or to its action.
 * mousePressEvent() opens the menu directly when nothing is connected to clicked; otherwise the
 * base class tracks the press and ends it in trackingEnded(). The two pictures are compared by
 * cache key to choose between showing the alternate and darkening the picture.
 */
#include "controls/QVPopupIcon.h"

#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

QVPopupIcon::QVPopupIcon(QWidget *parent) : QVHoldButton(kHoldTime, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void QVPopupIcon::setImage(const QPixmap &image)
{
    // Tested before mImage changes, since it asks whether the alternate was following the old
    // picture. A distinct alternate is kept.
    if (mAlternateImage.isNull() || mAlternateImage.cacheKey() == mImage.cacheKey())
        mAlternateImage = image;
    mImage = image;
    updateGeometry();
    update();
}

void QVPopupIcon::setAlternateImage(const QPixmap &image)
{
    mAlternateImage = image.isNull() ? mImage : image;
    update();
}

void QVPopupIcon::setAlternateSymbol(const QPixmap &symbol)
{
    mAlternateSymbol = symbol;
    update();
}

void QVPopupIcon::setState(int state)
{
    mState = state != 0;
    update();
}

QMenu *QVPopupIcon::popupMenu()
{
    // The menu is a child of the icon and is deleted with it. Calling this is enough to give the
    // icon a menu, so code that merely asks should use hasPopupMenu().
    if (!menu())
        setMenu(new QMenu(this));
    return menu();
}

QSize QVPopupIcon::sizeHint() const
{
    // A picture of 64 pixels at a device ratio of 2 asks for 32.
    return mImage.isNull() ? QSize(32, 32) : mImage.deviceIndependentSize().toSize();
}

bool QVPopupIcon::hasAction() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::clicked));
}

bool QVPopupIcon::canTimeOut() const
{
    // A menu never asked for counts as none.
    return hasPopupMenu() && QVHoldButton::canTimeOut();
}

void QVPopupIcon::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !hasAction()) {
        // Nothing to send: the press is the menu's.
        event->accept();
        // No tracking starts, so the release that follows is ignored by the base class.
        popUpMenu(menuPosition(event->position().toPoint()), true);
        return;
    }
    QVHoldButton::mousePressEvent(event);
}

void QVPopupIcon::trackingEnded(bool timedOut, const QPoint &menuAt)
{
    // The pressed look stays while the menu is up.
    if (timedOut) {
        popUpMenu(menuAt, true);
        return;
    }
    // Sent before the look is reset, so the icon stays pressed while directly connected slots run.
    sendAction();
    setDown(false);
}

void QVPopupIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool pressed = mState || isDown();
    QPixmap picture = pressed && highlightWithState() ? mAlternateImage : mImage;
    if (pressed && !highlightWithState() && !picture.isNull()) {
        // One picture for both looks: the pressed one is the picture darkened.
        QImage darkened = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter darkening(&darkened);
        // SourceAtop keeps the picture's own alpha, so transparent parts stay clear. Black at 90
        // of 255 takes an opaque white of 255 down to 165.
        darkening.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        darkening.fillRect(darkened.rect(), QColor(0, 0, 0, 90));
        // The painter must let go of the image before it is converted.
        darkening.end();
        picture = QPixmap::fromImage(darkened);
    }
    if (!picture.isNull()) {
        // Square at the control's height, from the square of the source's height.
        const int side = height();
        // In an icon 40 wide and 32 high the square is 32 and starts at x 4. From a source of 96
        // by 32 pixels, the left 32 by 32 are drawn.
        const QRectF target((width() - side) / 2.0, 0, side, side);
        const qreal sourceSide = picture.height();
        painter.drawPixmap(target, picture,
                           QRectF(0, 0, std::min<qreal>(sourceSide, picture.width()), sourceSide));
    }
    // The symbol takes the place of the triangle, hence the return.
    if (!mAlternateSymbol.isNull()) {
        painter.setOpacity(0.6);
        painter.drawPixmap(QPointF(0, 6), mAlternateSymbol);
        return;
    }
    if (!hasPopupMenu())
        return;
    const QColor color = isEnabled() ? Qt::black : Qt::gray;
    // An icon 32 by 32 gets a triangle 8 by 5 at (24, 27). At a width of 24 or less it shrinks to
    // 6 by 4.
    const QRectF arrow =
        width() > 24 ? QRectF(width() - 8, height() - 5, 8, 5) : QRectF(width() - 6, height() - 4, 6, 4);
    drawMenuArrow(painter, arrow, color);
}
