/*
 * Scrolls and scales a canvas that itself never moves: it always fills the viewport and is
 * repainted when the offset or the factor changes, so its drawing has to allow for both. The
 * content size is held in points, the scroll bars in pixels at the current scale. updateScrollBars
 * sets the ranges, and layoutChildren then places canvas and rulers from the offset, so the ranges
 * come first. Picking a scale in the menu only emits scaleChosen; the view changes when
 * setScaleFactor is called.
 */
#include "designs/QVLabelGraphicScrollView.h"

#include "designs/QVRulerView.h"

#include <QComboBox>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

QVLabelGraphicScrollView::QVLabelGraphicScrollView(QWidget *canvas, QWidget *parent)
    : QAbstractScrollArea(parent), mCanvas(canvas)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Base);
    canvas->setParent(viewport());
    // Giving a widget a new parent hides it, so it has to be shown again.
    canvas->show();
    mHorizontalRuler = new QVRulerView(Qt::Horizontal, this);
    mVerticalRuler = new QVRulerView(Qt::Vertical, this);
    mHorizontalRuler->hide();
    mVerticalRuler->hide();

    mScaleMenu = new QComboBox(this);
    mScaleMenu->setFocusPolicy(Qt::NoFocus);
    for (const int percent : {25, 50, 75, 100, 125, 150, 200, 400, 800})
        mScaleMenu->addItem(QStringLiteral("%1 %").arg(percent), percent);
    mScaleMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QFont small = mScaleMenu->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
    mScaleMenu->setFont(small);
    selectScale(100);
    // As wide as its longest item: the scroll bar keeps the rest.
    mScaleMenu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mScaleMenu->setFixedWidth(mScaleMenu->sizeHint().width());
    // activated is sent only for a choice made by the person, so selectScale can set the index
    // without emitting scaleChosen.
    connect(mScaleMenu, &QComboBox::activated, this,
            [this](int index) { emit scaleChosen(mScaleMenu->itemData(index).toInt()); });
    addScrollBarWidget(mScaleMenu, Qt::AlignLeft);
    // The scale menu sits beside this scroll bar and would disappear with it, so the bar stays
    // even when everything fits.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
    updateScrollBars();
}

QVLabelGraphicScrollView::~QVLabelGraphicScrollView() = default;

void QVLabelGraphicScrollView::selectScale(int percent)
{
    const int index = mScaleMenu->findData(percent);
    if (index >= 0) {
        mScaleMenu->setCurrentIndex(index);
    } else {
        // A scale missing from the list, such as 110, is added after the last item and stays there
        // for later calls.
        mScaleMenu->addItem(QStringLiteral("%1 %").arg(percent), percent);
        mScaleMenu->setCurrentIndex(mScaleMenu->count() - 1);
    }
}

void QVLabelGraphicScrollView::setScaleFactor(float factor)
{
    factor = std::clamp(factor, kMinimumFactor, kMaximumFactor);
    if (factor == mScaleFactor)
        return;
    // Keep the point at the top left of the view where it is.
    const QPointF topLeft = offset() / mScaleFactor;
    mScaleFactor = factor;
    // The ranges must grow before the values are set, or the bars would cut them off. An offset of
    // 300 at factor 1 becomes 600 at factor 2, which the old range might not reach.
    updateScrollBars();
    horizontalScrollBar()->setValue(int(std::lround(topLeft.x() * factor)));
    verticalScrollBar()->setValue(int(std::lround(topLeft.y() * factor)));
    layoutChildren();
    if (mCanvas)
        mCanvas->update();
}

void QVLabelGraphicScrollView::setContentSize(const QSizeF &points)
{
    if (points == mContentSize)
        return;
    mContentSize = points;
    updateScrollBars();
    layoutChildren();
}

QPointF QVLabelGraphicScrollView::offset() const
{
    return {qreal(horizontalScrollBar()->value()), qreal(verticalScrollBar()->value())};
}

void QVLabelGraphicScrollView::scrollToVisible(const QRectF &points)
{
    const QRectF pixels(points.topLeft() * mScaleFactor, points.size() * mScaleFactor);
    const QSize view = viewport()->size();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    if (pixels.right() > h->value() + view.width())
        h->setValue(int(std::ceil(pixels.right() - view.width())));
    // Tested after the right edge so that the left one wins when the area is too wide. In a view
    // of 400, an area from 100 to 700 first scrolls to 300, then back to 100.
    if (pixels.left() < h->value())
        h->setValue(int(std::floor(pixels.left())));
    if (pixels.bottom() > v->value() + view.height())
        v->setValue(int(std::ceil(pixels.bottom() - view.height())));
    if (pixels.top() < v->value())
        v->setValue(int(std::floor(pixels.top())));
}

void QVLabelGraphicScrollView::setRulersVisible(bool visible)
{
    if (visible == mRulersVisible)
        return;
    mRulersVisible = visible;
    mHorizontalRuler->setVisible(visible);
    mVerticalRuler->setVisible(visible);
    const int t = QVRulerView::kThickness;
    // The rulers are children of the scroll area, not of the viewport; the margins free the strips
    // they occupy.
    setViewportMargins(visible ? t : 0, visible ? t : 0, 0, 0);
    layoutChildren();
}

void QVLabelGraphicScrollView::updateScrollBars()
{
    const QSize view = viewport()->size();
    const int width = int(std::ceil(mContentSize.width() * mScaleFactor)) + kMargin;
    const int height = int(std::ceil(mContentSize.height() * mScaleFactor)) + kMargin;
    // Content smaller than the view would give a negative maximum, so it is held at 0 and there is
    // nothing to scroll.
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void QVLabelGraphicScrollView::layoutChildren()
{
    if (mCanvas)
        mCanvas->setGeometry(viewport()->rect());
    const QRect vp = viewport()->geometry();
    const int t = QVRulerView::kThickness;
    mHorizontalRuler->setGeometry(vp.left(), vp.top() - t, vp.width(), t);
    mVerticalRuler->setGeometry(vp.left() - t, vp.top(), t, vp.height());
    const QPointF o = offset();
    // Scrolled by 150 pixels, the ruler's origin is at -150, to the left of what is visible.
    mHorizontalRuler->setOriginAndScale(-o.x(), mScaleFactor);
    mVerticalRuler->setOriginAndScale(-o.y(), mScaleFactor);
}

void QVLabelGraphicScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    layoutChildren();
}

void QVLabelGraphicScrollView::scrollContentsBy(int, int)
{
    // The base class's way of moving child widgets is replaced: the canvas stays put, the rulers
    // get the new origin and the canvas is painted afresh.
    layoutChildren();
    if (mCanvas)
        mCanvas->update();
    emit didScroll();
}

bool QVLabelGraphicScrollView::viewportEvent(QEvent *event)
{
    // The viewport can change size while the whole widget does not, for example when the vertical
    // bar or the ruler margins appear.
    if (event->type() == QEvent::Resize) {
        updateScrollBars();
        layoutChildren();
    }
    return QAbstractScrollArea::viewportEvent(event);
}
