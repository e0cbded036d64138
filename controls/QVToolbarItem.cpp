/*
 * Builds a toolbar action around a container that stacks one replaceable view over a label.
 * setView puts the view in at index 0, above the label, and configureForDisplayModeAndSizeMode
 * later resizes or hides the two; without a view it changes only the label and the stored size.
 */
#include "controls/QVToolbarItem.h"

#include <QLabel>
#include <QVBoxLayout>

QVToolbarItem::QVToolbarItem(const QString &identifier, QObject *parent)
    : QWidgetAction(parent), mContainer(new QWidget), mLabel(new QLabel(mContainer))
{
    setObjectName(identifier);
    mContainer->setObjectName(identifier + QStringLiteral("Item"));
    auto *layout = new QVBoxLayout(mContainer);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    layout->addWidget(mLabel, 0, Qt::AlignHCenter);
    QFont font = mLabel->font();
    // A font sized in pixels reports -1 points, so it too ends at 7.
    font.setPointSizeF(std::max<qreal>(7, font.pointSizeF() - 1));
    mLabel->setFont(font);
    // The action takes ownership of the container, which was made without a parent.
    setDefaultWidget(mContainer);
}

void QVToolbarItem::setView(QWidget *view)
{
    auto *layout = static_cast<QVBoxLayout *>(mContainer->layout());
    if (mView) {
        layout->removeWidget(mView);
        mView->deleteLater();
    }
    mView = view;
    if (!view)
        return;
    view->setParent(mContainer);
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A new view starts at the regular size, even after a small mode was set.
    mSize = QSize(kRegularSide, kRegularSide);
    view->setFixedSize(mSize);
    layout->insertWidget(0, view, 0, Qt::AlignHCenter);
}

void QVToolbarItem::setLabel(const QString &label)
{
    setText(label);
    mLabel->setText(label);
}

void QVToolbarItem::configureForDisplayModeAndSizeMode(int displayMode, int sizeMode)
{
    const int side = sizeMode == kSizeModeSmall ? kSmallSide : kRegularSide;
    mSize = QSize(side, side);
    if (mView)
        mView->setFixedSize(mSize);
    mLabel->setVisible(displayMode != kDisplayModeIconOnly);
    if (mView)
        mView->setVisible(displayMode != kDisplayModeLabelOnly);
}
