/*
 * Turns a left-button drag into a new size for another widget. The press records the pointer and
 * the widget's size, each move computes the size afresh from those two, and the release applies
 * the last position before ending the drag. The widget is held by a QPointer, so the handlers do
 * no resizing once it is gone.
 */
#include "formula/views/QV_GrowBox.h"

#include "values/gui/QV_IconServer.h"

#include <QMouseEvent>
#include <QPainter>

QV_GrowBox::QV_GrowBox(QWidget *resized, QWidget *parent) : QAbstractButton(parent), mResized(resized)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeFDiagCursor);
    // Presses ignored below stop here instead of passing to the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    setFixedSize(kSize, kSize);
}

void QV_GrowBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage image = QV_IconServer::imageWithNameForObject(QStringLiteral("i_growbox"));
    if (!image.isNull()) {
        const QSizeF size = image.deviceIndependentSize();
        painter.drawImage(QRectF(QPointF(width() - size.width(), height() - size.height()), size), image);
        return;
    }
    // Without its image the box draws three ridges of its own.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    for (int i = 1; i <= 3; ++i)
        painter.drawLine(QPointF(width() - 3 * i - 1, height() - 2),
                         QPointF(width() - 2, height() - 3 * i - 1));
}

void QV_GrowBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mResized) {
        event->ignore();
        return;
    }
    mTracking = true;
    // Global coordinates, because the box itself may move as the widget grows.
    mPressed = event->globalPosition().toPoint();
    mStartSize = mResized->size();
    event->accept();
}

void QV_GrowBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!mTracking || !mResized)
        return;
    const QPoint offset = event->globalPosition().toPoint() - mPressed;
    if (offset.isNull())
        return;
    // From 260x100 with a maximum of 800x200, an offset of (50, 150) asks for 310x250 and gives
    // 310x200.
    const QSize size = QSize(mStartSize.width() + offset.x(), mStartSize.height() + offset.y())
                           .expandedTo(mResized->minimumSize())
                           .boundedTo(mResized->maximumSize());
    if (size != mResized->size()) {
        mResized->resize(size);
        mResized->repaint();
    }
    event->accept();
}

void QV_GrowBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Must precede clearing mTracking, or the move handler would return at once.
    if (mTracking)
        mouseMoveEvent(event);
    mTracking = false;
    event->accept();
}
