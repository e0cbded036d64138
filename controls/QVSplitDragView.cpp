/*
 * Draws a small grip and turns drags on it into moves of a split view's divider. Each mouse move
 * measures the pointer from the grip's middle and hands the distance to resizeSubviewsWithDelta,
 * which checks the limits. The split view is held by a QPointer, so with none set, or once it is
 * destroyed, mouse events go to the base class.
 */
#include "controls/QVSplitDragView.h"

#include "controls/QVSplitView.h"

#include <QMouseEvent>
#include <QPainter>

QVSplitDragView::QVSplitDragView(QWidget *parent) : QWidget(parent) {}

void QVSplitDragView::setSplitView(QVSplitView *splitView)
{
    mSplitView = splitView;
    updateCursor();
}

void QVSplitDragView::setPixmap(const QPixmap &pixmap)
{
    mPixmap = pixmap;
    updateGeometry();
    update();
}

QSize QVSplitDragView::sizeHint() const
{
    // In logical pixels: a 32 by 32 pixmap at device pixel ratio 2 asks for 16 by 16.
    return mPixmap.isNull() ? QSize(16, 16) : mPixmap.deviceIndependentSize().toSize();
}

void QVSplitDragView::updateCursor()
{
    if (!mSplitView)
        unsetCursor();
    else
        setCursor(mSplitView->orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void QVSplitDragView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!mPixmap.isNull())
        painter.drawPixmap(rect(), mPixmap);
    // Three edges of the part drawn, in the grid's colour, set the grip apart.
    const QRect r = event->rect();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.drawLine(r.topRight(), r.bottomRight());
}

void QVSplitDragView::mousePressEvent(QMouseEvent *event)
{
    if (!mSplitView || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepted, so that the press does not go on to the pane behind the grip.
    event->accept();
}

void QVSplitDragView::mouseMoveEvent(QMouseEvent *event)
{
    if (!mSplitView || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // How far the pointer is from the grip's middle along the split; the
    // divider follows it, the grip moving with its pane.
    const bool horizontal = mSplitView->orientation() == Qt::Horizontal;
    // In a grip 16 wide the middle is 8, so a pointer at 13 gives 5. The test below cuts the
    // fraction: 2.9 moves nothing, 3 does.
    const QPointF middle = QRectF(rect()).center();
    const double delta = horizontal ? event->position().x() - middle.x() : event->position().y() - middle.y();
    if (std::abs(int(delta)) > kDragThreshold)
        mSplitView->resizeSubviewsWithDelta(delta);
    event->accept();
}

void QVSplitDragView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!mSplitView || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleClicked(this);
}
