#pragma once
// A button painted with a glossy gradient, with a picture, a title and a
// menu arrow: a click sends the action, a hold pops its menu up where the
// pointer is. It makes its own empty menu, which the owner fills (the
// document's style, sheet and label buttons); the arrow shows once the menu
// has items. The keyboard is that of QVActionMenuButton, a blank flashing the
// button before the action.

#include "controls/QVHoldButton.h"

#include <QPixmap>

class QVDecorButton : public QVHoldButton
{
    Q_OBJECT
public:
    // The periodic ticks come at 0.4 s, so the menu shows at the first of them.
    static constexpr int kHoldTime = 200; // ms

    explicit QVDecorButton(QWidget *parent = nullptr);
    explicit QVDecorButton(const QString &title, QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const { return mPixmap; }
    void setSendActionOnEnter(bool send) { mSendActionOnEnter = send; }

    QSize sizeHint() const override;

protected:
    QPoint menuPosition(const QPoint &pointer) const override;
    void flash() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int titleLeft() const;

    QPixmap mPixmap;
    bool mSendActionOnEnter = false;
    bool mMenuFromKey = false;
};
