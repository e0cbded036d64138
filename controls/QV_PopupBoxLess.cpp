/*
 * Shows one line of text and opens a menu when that text is clicked. The menu's actions are the
 * store of titles and tags, and mSelected is an index into them. addItem, removeItemAtIndex and
 * setAlwaysShowPopUp end in itemsDidChange, which brings the selection, the shown text and the
 * response to clicks up to date. A choice travels from mousePressEvent through showPopup to the
 * menu's triggered signal, which selects the item and then emits activated.
 */
#include "controls/QV_PopupBoxLess.h"

#include "values/QVTextFolding.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QV_PopupBoxLess::QV_PopupBoxLess(QWidget *parent) : QWidget(parent), mMenu(new QMenu(this))
{
    // Two points smaller than the font it starts with, but never under 8: 12 becomes 10, and 9
    // becomes 8.
    setFont(QFont(font().family(), std::max(8, font().pointSize() - 2)));
    mMenu->setObjectName(QStringLiteral("QV_PopupBoxLessMenu"));
    connect(mMenu, &QMenu::aboutToHide, this, [this] {
        // Only showPopup sets the flag, so each opening made there is answered by one
        // willDismissPopUp.
        if (!mMenuOpen)
            return;
        mMenuOpen = false;
        emit willDismissPopUp();
    });
    connect(mMenu, &QMenu::triggered, this, [this](QAction *item) {
        // An action of a submenu is not in this list and gives -1; it is left alone, as are items
        // without text. The selection is set before the signal, so that a slot reads the new one.
        const int index = int(mMenu->actions().indexOf(item));
        if (index < 0 || item->text().isEmpty())
            return;
        selectItemAtIndex(index);
        emit activated(index);
    });
}

QV_PopupBoxLess::~QV_PopupBoxLess() = default;

QAction *QV_PopupBoxLess::addItem(const QString &title, int tag)
{
    QAction *item = mMenu->addAction(title);
    item->setData(tag);
    item->setCheckable(true);
    itemsDidChange();
    return item;
}

int QV_PopupBoxLess::numberOfItems() const
{
    return int(mMenu->actions().size());
}

void QV_PopupBoxLess::selectItemAtIndex(int index)
{
    // -1 is accepted and clears the selection; other indexes out of range are ignored. No
    // activated is emitted here, as that signal is kept for choices made in the menu.
    if (index < -1 || index >= numberOfItems())
        return;
    mSelected = index;
    if (!mPullsDown)
        mStringValue = index >= 0 ? mMenu->actions().at(index)->text() : QString();
    updateGeometry();
    update();
}

int QV_PopupBoxLess::selectedTag() const
{
    return mSelected >= 0 ? mMenu->actions().at(mSelected)->data().toInt() : -1;
}

int QV_PopupBoxLess::indexOfItemWithTag(int tag) const
{
    return indexOfTagInMenu(*mMenu, tag);
}

int QV_PopupBoxLess::indexOfString(const QString &text) const
{
    return indexOfTitleInMenu(*mMenu, text);
}

int QV_PopupBoxLess::indexOfTagInMenu(const QMenu &menu, int tag, int from)
{
    const QList<QAction *> items = menu.actions();
    for (int i = from; i < items.size(); ++i)
        if (items.at(i)->data().toInt() == tag)
            return i;
    return -1;
}

int QV_PopupBoxLess::indexOfTitleInMenu(const QMenu &menu, const QString &text, int from)
{
    // An empty text would otherwise match items without a title, such as separators.
    if (text.isEmpty())
        return -1;
    const QList<QAction *> items = menu.actions();
    for (int i = from; i < items.size(); ++i)
        if (QVStringAdditions::uppr_compare_string(items.at(i)->text(), text) == 0)
            return i;
    return -1;
}

void QV_PopupBoxLess::removeItemAtIndex(int index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    QAction *item = mMenu->actions().at(index);
    // removeAction only detaches the item, so it is deleted as well. The selection then follows
    // its item: with 3 selected, removing 1 makes it 2, while removing 3 itself falls back to 0,
    // or to -1 once the menu is empty.
    mMenu->removeAction(item);
    delete item;
    if (mSelected == index)
        mSelected = numberOfItems() > 0 ? 0 : -1;
    else if (mSelected > index)
        --mSelected;
    itemsDidChange();
}

void QV_PopupBoxLess::removeAllItems()
{
    const int keep = mPullsDown ? 1 : 0;
    while (numberOfItems() > keep)
        removeItemAtIndex(numberOfItems() - 1);
}

void QV_PopupBoxLess::setPullsDown(bool pullsDown)
{
    mPullsDown = pullsDown;
    showTitle();
}

void QV_PopupBoxLess::setAlwaysShowPopUp(bool always)
{
    mAlwaysShowPopUp = always;
    itemsDidChange();
}

bool QV_PopupBoxLess::isPopupRespondsToMouseAction() const
{
    // The title item counts: a pull-down with a title and one choice has two items and responds.
    return mAlwaysShowPopUp || numberOfItems() > 1;
}

void QV_PopupBoxLess::itemsDidChange()
{
    if (mSelected < 0 && numberOfItems() > 0)
        mSelected = 0;
    showTitle();
    // Without a choice to offer, clicks go to what lies behind.
    setAttribute(Qt::WA_TransparentForMouseEvents, !isPopupRespondsToMouseAction());
}

void QV_PopupBoxLess::showTitle()
{
    const QList<QAction *> items = mMenu->actions();
    if (mPullsDown)
        mStringValue = items.isEmpty() ? QString() : items.first()->text();
    else
        mStringValue = mSelected >= 0 && mSelected < items.size() ? items.at(mSelected)->text() : QString();
    updateGeometry();
    update();
}

int QV_PopupBoxLess::naturalWidth() const
{
    return int(std::ceil(fontMetrics().horizontalAdvance(mStringValue))) + 4;
}

QRect QV_PopupBoxLess::popupBounds() const
{
    // A text 50 wide gives 54, and 64 with the arrow, so in a label 300 wide a click at x 64 or
    // beyond is passed on.
    const int width = naturalWidth() + (isPopupRespondsToMouseAction() ? kArrowWidth : 0);
    return QRect(0, 0, std::min(width, this->width()), height());
}

QSize QV_PopupBoxLess::sizeHint() const
{
    return QSize(naturalWidth() + kArrowWidth + 2, fontMetrics().height() + 4);
}

QMenu *QV_PopupBoxLess::openMenu() const
{
    return mMenuOpen ? mMenu : nullptr;
}

void QV_PopupBoxLess::showPopup()
{
    if (!isPopupRespondsToMouseAction())
        return;
    emit willShowPopUp();
    // The items are read after the signal, so the owner may still change the menu in its slot.
    const QList<QAction *> items = mMenu->actions();
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setChecked(!mPullsDown && i == mSelected);
    mMenuOpen = true;
    mMenu->popup(mapToGlobal(QPoint(0, height())));
}

void QV_PopupBoxLess::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !popupBounds().contains(event->position().toPoint())) {
        // Beside the text: the click belongs to what lies behind.
        event->ignore();
        return;
    }
    showPopup();
}

void QV_PopupBoxLess::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool arrow = isPopupRespondsToMouseAction();
    // In a label 40 wide whose natural width is 54, the text part gets 30, the text is elided to
    // 28 after the left inset, and the arrow keeps its room.
    const int textWidth = arrow ? std::min(width() - kArrowWidth, naturalWidth()) : width();
    const QRect textRect(2, 0, std::max(0, textWidth - 2), height());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(mStringValue, Qt::ElideRight, textRect.width()));
    if (arrow)
        drawArrow(painter, QRectF(textWidth + 1, 0, kArrowWidth, height()),
                  palette().color(QPalette::WindowText));
}

void QV_PopupBoxLess::drawArrow(QPainter &painter, const QRectF &rect, const QColor &color)
{
    QColor arrow = color;
    // The alpha is scaled rather than replaced, so a translucent colour gives a fainter arrow. In
    // a rectangle 10 wide the triangle is 7 wide and 3.85 high.
    arrow.setAlphaF(0.55 * color.alphaF());
    const qreal width = std::min<qreal>(7, rect.width() - 2);
    const qreal height = width * 0.55;
    const QPointF centre = rect.center();
    QPainterPath path;
    path.moveTo(centre.x() - width / 2, centre.y() - height / 2);
    path.lineTo(centre.x() + width / 2, centre.y() - height / 2);
    path.lineTo(centre.x(), centre.y() + height / 2);
    path.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, arrow);
    painter.restore();
}
