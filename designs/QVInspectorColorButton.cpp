/*
 * Paints a colour swatch and opens a colour dialog when clicked. The button does not take on the
 * chosen colour itself: it passes it to its owner, and the swatch changes only through setColor.
 */
#include "designs/QVInspectorColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>

QVInspectorColorButton::QVInspectorColorButton(QWidget *parent) : QToolButton(parent)
{
    setFixedSize(36, 20);
    connect(this, &QToolButton::clicked, this, [this] {
        auto *dialog = new QColorDialog(mColor.isValid() ? mColor : QColor(Qt::white), this);
        dialog->setOption(QColorDialog::ShowAlphaChannel);
        // open() returns at once and each click makes a new dialog, so the dialog must delete
        // itself on closing.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QVInspectorColorButton> self(this);
        connect(dialog, &QColorDialog::colorSelected, this, [self](const QColor &color) {
            if (self && self->chosen)
                self->chosen(color);
        });
        dialog->open();
    });
}

void QVInspectorColorButton::setColor(const QColor &color, bool mixed)
{
    mColor = color;
    mMixed = mixed;
    update();
}

void QVInspectorColorButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(5, 4, -5, -4);
    if (mMixed || !mColor.isValid()) {
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel outline is drawn one pixel past the rectangle's width and height, so both
        // are reduced by 1 to stay within the swatch.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        return;
    }
    painter.fillRect(swatch, mColor);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
