/*
 * Builds the corner widget with its lock button and keeps the title mode of the corner and of the
 * pair's tables in step. A click, or a call to setTableHeaderSetLockButtonState, first gives the
 * table the keyboard focus, then goes through applyToPair, which sets the tables and, last, the
 * corner itself. Painting works on a copy of the header cell, and a resize places the button
 * again.
 */
#include "table/QVTableCornerView.h"

#include "table/QVTableView.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>

namespace {

// A small padlock, open or shut, drawn rather than read from a file so
// that it follows the button's size.
QIcon padlockIcon(bool open)
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x50, 0x50, 0x50);
    painter.setPen(QPen(ink, 2.6));
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    // The open shackle is the closed one moved 10 to the right: it rises at x 19, where the closed
    // one comes down, and its far end stops in the air at y 8.
    shackle.moveTo(open ? 19 : 9, 14);
    shackle.lineTo(open ? 19 : 9, 9);
    shackle.arcTo(open ? 19 : 9, 3, 10, 10, 180, -180);
    if (!open)
        shackle.lineTo(19, 14);
    painter.drawPath(shackle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(6, 13, 16, 12), 2, 2);
    return QIcon(pixmap);
}

} // namespace

QVTableCornerView::QVTableCornerView(QVTableView *table) : QWidget(table), mTableView(table)
{
    setObjectName(QStringLiteral("QVTableCornerView"));
    mTableHeaderCell.setStringValue(QString());
    mTableHeaderCell.setType(QVTableHeaderCell::kTypeCorner);
    mTableHeaderLockButton = new QToolButton(this);
    mTableHeaderLockButton->setObjectName(QStringLiteral("mTableHeaderLockButton"));
    mTableHeaderLockButton->setCheckable(true);
    mTableHeaderLockButton->setAutoRaise(true);
    mTableHeaderLockButton->setFocusPolicy(Qt::NoFocus);
    mTableHeaderLockButton->setIcon(padlockIcon(false));
    // setChecked does not emit clicked, so setColumnsTitleEditable can set the button without
    // coming back here.
    connect(mTableHeaderLockButton, &QToolButton::clicked, this,
            &QVTableCornerView::tableHeaderLockButtonAction);
    numberOfTableColumnsDidChange();
}

QSize QVTableCornerView::sizeHint() const
{
    return {mTableView->verticalScrollBar()->sizeHint().width(), 20};
}

void QVTableCornerView::numberOfTableColumnsDidChange()
{
    mTableHeaderLockButton->setHidden(mTableView->numberOfColumns() == 0);
}

void QVTableCornerView::setColumnsTitleEditable(bool editable)
{
    mTableHeaderCell.setColumnsTitleEditable(editable);
    mTableHeaderLockButton->setChecked(editable);
    mTableHeaderLockButton->setIcon(padlockIcon(editable));
    numberOfTableColumnsDidChange();
    update();
}

void QVTableCornerView::applyToPair(bool editable)
{
    // The corner's table may be either one of the pair, so a null partner, or the table itself, is
    // passed over.
    mTableView->setColumnsTitleEditable(editable);
    if (QVTableView *locked = mTableView->tableViewLocked(); locked && locked != mTableView)
        locked->setColumnsTitleEditable(editable);
    if (QVTableView *main = mTableView->tableView(); main && main != mTableView)
        main->setColumnsTitleEditable(editable);
    setColumnsTitleEditable(editable);
}

void QVTableCornerView::tableHeaderLockButtonAction()
{
    mTableView->setFocus();
    // The button has already switched when clicked arrives, so isChecked is the mode asked for.
    applyToPair(mTableHeaderLockButton->isChecked());
}

bool QVTableCornerView::setTableHeaderSetLockButtonState(bool editable)
{
    if (editable == mTableHeaderLockButton->isChecked())
        return true;
    mTableView->setFocus();
    // hasFocus needs an active window, so a hidden table or an inactive window does not block the
    // change.
    if (mTableView->isVisible() && mTableView->window()->isActiveWindow() && !mTableView->hasFocus())
        return false;
    applyToPair(editable);
    return true;
}

void QVTableCornerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QVTableHeaderCell cell = mTableHeaderCell;
    cell.setType(QVTableHeaderCell::kTypeCorner);
    cell.setTableView(mTableView);
    cell.setHorizontalLineColor(QColor(0xb0, 0xb0, 0xb0));
    cell.setHorizontalLineThickness(1);
    cell.drawInteriorWithFrame(painter, QRectF(rect()));
}

void QVTableCornerView::resizeEvent(QResizeEvent *)
{
    // A corner of 16 by 20 gives a side of 14, an icon of 10 and a button at (1, 3).
    const int side = std::min(width(), height()) - 2;
    mTableHeaderLockButton->setIconSize(QSize(side - 4, side - 4));
    mTableHeaderLockButton->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}
