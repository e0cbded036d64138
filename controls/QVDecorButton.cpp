#include "controls/QVDecorButton.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>

namespace {

// The glossy fill of a button at rest and pressed, lit from above.
QLinearGradient glossFill(const QRectF &rect, bool pressed)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    if (pressed) {
        gradient.setColorAt(0, QColor(0xb4, 0xc6, 0xe0));
        gradient.setColorAt(0.5, QColor(0x8f, 0xaa, 0xd2));
        gradient.setColorAt(0.51, QColor(0x7a, 0x9b, 0xcb));
        gradient.setColorAt(1, QColor(0xa9, 0xc3, 0xe6));
    } else {
        gradient.setColorAt(0, QColor(0xfd, 0xfd, 0xfd));
        gradient.setColorAt(0.5, QColor(0xf0, 0xf0, 0xf0));
        gradient.setColorAt(0.51, QColor(0xe3, 0xe3, 0xe3));
        gradient.setColorAt(1, QColor(0xf6, 0xf6, 0xf6));
    }
    return gradient;
}

// The title keeps the picture's room on its left, picture or not, so the
// titles of the buttons of one head line up.
constexpr int kTitleLeft = 30;
constexpr int kTitleRightRoom = 20;

} // namespace

QVDecorButton::QVDecorButton(QWidget *parent) : QVHoldButton(kHoldTime, parent)
{
    setMenu(new QMenu(this));
}

QVDecorButton::QVDecorButton(const QString &title, QWidget *parent) : QVDecorButton(parent)
{
    setText(title);
}

int QVDecorButton::titleLeft() const
{
    return kTitleLeft;
}

void QVDecorButton::setPixmap(const QPixmap &pixmap)
{
    mPixmap = pixmap;
    update();
}

QSize QVDecorButton::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    return QSize(titleLeft() + metrics.horizontalAdvance(text()) + kTitleRightRoom + 4,
                 std::max(22, metrics.height() + 8));
}

QPoint QVDecorButton::menuPosition(const QPoint &pointer) const
{
    // A hold opens the menu where the pointer is; a key below the button.
    if (mMenuFromKey)
        return QVHoldButton::menuPosition(pointer);
    return pointer;
}

void QVDecorButton::flash()
{
    setDown(true);
    repaint();
    setDown(false);
    repaint();
}

void QVDecorButton::keyPressEvent(QKeyEvent *event)
{
    mMenuFromKey = true;
    const bool handled = handleMenuButtonKey(event, mSendActionOnEnter);
    mMenuFromKey = false;
    if (handled)
        event->accept();
    else
        QVHoldButton::keyPressEvent(event);
}

void QVDecorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    painter.fillRect(bounds, glossFill(bounds, isDown() || isChecked()));
    painter.setPen(QColor(0xaa, 0xaa, 0xaa));
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));

    if (!mPixmap.isNull()) {
        // The picture at its own width over the height inside a 3-pixel
        // margin, 5 pixels in from the left.
        const QRectF inset = bounds.adjusted(3, 3, -3, -3);
        const qreal width = mPixmap.deviceIndependentSize().width();
        painter.drawPixmap(QRectF(inset.left() + 5, inset.top(), width, inset.height()), mPixmap,
                           QRectF(mPixmap.rect()));
    }
    if (!text().isEmpty()) {
        const QRect titleRect(titleLeft(), 4, width() - titleLeft() - kTitleRightRoom, height() - 4);
        painter.setPen(isEnabled() ? Qt::black : Qt::gray);
        painter.setFont(font());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop,
                         fontMetrics().elidedText(text(), Qt::ElideRight, titleRect.width()));
    }
    if (menu() && !menu()->isEmpty())
        drawMenuArrow(painter, QRectF(width() - 13, height() / 2.0 - 3, 8, 6), Qt::darkGray);
}
