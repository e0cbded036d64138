/*
 * Ends a press with either the action or the menu, and draws the button through the widget style.
 * trackingEnded decides by its timedOut flag, while keyPressEvent offers a key to
 * handleMenuButtonKey first and leaves the rest to QVHoldButton. sizeHint and paintEvent build
 * their style option in one helper, so that measuring and drawing agree on text, icon and state.
 */
#include "controls/QVActionMenuButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

QVActionMenuButton::QVActionMenuButton(QWidget *parent) : QVHoldButton(kHoldTime, parent) {}

QVActionMenuButton::QVActionMenuButton(const QString &title, QWidget *parent) : QVActionMenuButton(parent)
{
    setText(title);
}

void QVActionMenuButton::trackingEnded(bool timedOut, const QPoint &menuAt)
{
    setDown(false);
    emit willShowMenu(menu());
    if (timedOut)
        popUpMenu(menuAt, false, true);
    else
        sendAction();
}

void QVActionMenuButton::setArrow(bool arrow)
{
    mArrow = arrow;
    update();
}

namespace {
QStyleOptionButton buttonOption(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Without the HasMenu feature the style adds no menu indicator of its own; paintEvent draws
    // the arrow instead.
    option.features = QStyleOptionButton::None;
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    if (button->isChecked())
        option.state |= QStyle::State_On;
    return option;
}
} // namespace

QSize QVActionMenuButton::sizeHint() const
{
    ensurePolished();
    QStyleOptionButton option = buttonOption(this);
    // An empty title is measured as four letters, so a button with only an icon keeps the height
    // of a text line.
    const QString title = text().isEmpty() ? QStringLiteral("XXXX") : text();
    QSize contents = fontMetrics().size(Qt::TextShowMnemonic, title);
    if (!icon().isNull())
        contents.rwidth() += iconSize().width() + 4;
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

void QVActionMenuButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, buttonOption(this));
    if (mArrow) {
        const QColor color = isEnabled() ? Qt::black : Qt::gray;
        // On a 60 by 24 button the arrow's box starts at (53, 16), 2 points from the right edge
        // and 3 from the bottom.
        drawMenuArrow(painter, QRectF(width() - 5 - 2, height() - 8, 5, 5), color);
    }
}

void QVActionMenuButton::keyPressEvent(QKeyEvent *event)
{
    if (handleMenuButtonKey(event, mSendActionOnEnter))
        event->accept();
    else
        QVHoldButton::keyPressEvent(event);
}
