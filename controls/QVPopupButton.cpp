/*
 * Watches the parent's resizes and refits the combo box's width after each. The first resize fixes
 * the least width and the needed width; later ones reuse both through widenedWidth(). When the
 * button changes parent, event() moves the watch along.
 */
#include "controls/QVPopupButton.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

QVPopupButton::QVPopupButton(QWidget *parent) : QComboBox(parent)
{
    if (parent) {
        mWatched = parent;
        // Done here because virtual calls made by the base constructor cannot reach event() below.
        parent->installEventFilter(this);
    }
}

int QVPopupButton::widenedWidth(int x, int fittedWidth, int minimumWidth, int superWidth)
{
    int width = fittedWidth;
    // At x 300 with a fitted width of 200 in a parent 480 wide, the limit is 460, the excess 40
    // and the width 160. In a parent 380 wide the same sum gives 60, and a minimum of 90 wins.
    const int excess = x + width - (superWidth - kRightMargin);
    if (excess > 0)
        width -= excess;
    return std::max(width, minimumWidth);
}

int QVPopupButton::fittedWidth() const
{
    return sizeHint().width();
}

void QVPopupButton::resizeWithOldSuperviewSize(const QSize &)
{
    if (!mInited) {
        // Recorded once, so items added later do not change the needed width.
        mMinFrame = geometry();
        mMaxFrame = QRect(mMinFrame.topLeft(), QSize(fittedWidth(), mMinFrame.height()));
        mInited = true;
    }
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    resize(widenedWidth(x(), mMaxFrame.width(), mMinFrame.width(), parent->width()), height());
}

bool QVPopupButton::eventFilter(QObject *watched, QEvent *event)
{
    // A widget already has its new size when its resize event is delivered, so parent->width() is
    // current.
    if (watched == mWatched && event->type() == QEvent::Resize)
        resizeWithOldSuperviewSize(static_cast<QResizeEvent *>(event)->oldSize());
    return QComboBox::eventFilter(watched, event);
}

bool QVPopupButton::event(QEvent *event)
{
    // Follows its parent, when it is given one later.
    if (event->type() == QEvent::ParentChange) {
        // The parent has changed by now, while mWatched still holds the former one.
        if (mWatched)
            mWatched->removeEventFilter(this);
        mWatched = parentWidget();
        if (mWatched)
            mWatched->installEventFilter(this);
    }
    return QComboBox::event(event);
}
