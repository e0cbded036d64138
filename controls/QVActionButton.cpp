/*
 * Paints a push button through the current style and opens its menu from a left press or certain
 * keys. Both input handlers end in the same popUpMenu call and hand everything else to
 * QVHoldButton. The enabled state follows menu() in menuDidChange.
 */
#include "controls/QVActionButton.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

QVActionButton::QVActionButton(QWidget *parent) : QVHoldButton(0, parent)
{
    setEnabled(false);
}

void QVActionButton::menuDidChange()
{
    setEnabled(menu() != nullptr);
}

void QVActionButton::resetMenu(QMenu *menu)
{
    // A menu that has already been replaced leaves the current one in place.
    if (menu && menu == this->menu())
        setMenu(nullptr);
}

void QVActionButton::setArrow(bool arrow)
{
    mArrow = arrow;
    update();
}

QSize QVActionButton::sizeHint() const
{
    ensurePolished();
    QStyleOptionButton option;
    option.initFrom(this);
    // Without an icon, 16 by 16 is still reserved, so text 40 wide gives contents 60 wide before
    // the style adds its margins.
    QSize contents = icon().isNull() ? QSize(16, 16) : iconSize();
    if (!text().isEmpty())
        contents.rwidth() += fontMetrics().horizontalAdvance(text()) + 4;
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

void QVActionButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButton, option);
    // At 100 by 30 the arrow's box starts at (93, 22), leaving 2 pixels on the right and 3 below.
    if (mArrow)
        drawMenuArrow(painter, QRectF(width() - 5 - 2, height() - 8, 5, 5),
                      isEnabled() ? Qt::black : Qt::gray);
}

void QVActionButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !menu()) {
        QVHoldButton::mousePressEvent(event);
        return;
    }
    event->accept();
    popUpMenu(menuPosition(event->position().toPoint()), true);
}

void QVActionButton::keyPressEvent(QKeyEvent *event)
{
    const bool pops = event->key() == Qt::Key_Space || event->key() == Qt::Key_Down ||
                      event->key() == Qt::Key_Up || event->text() == QLatin1String("\n");
    if (pops && menu()) {
        event->accept();
        popUpMenu(menuPosition(QPoint()), true);
        return;
    }
    QVHoldButton::keyPressEvent(event);
}
