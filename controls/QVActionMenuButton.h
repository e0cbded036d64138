#pragma once
// A push button with an action and a menu: a click sends the action, holding
// it 0.4 s pops the menu up below it. Either way the press ends with
// willShowMenu first, so that the owner may refill the menu before the
// action or the menu uses it. From the keyboard a blank sends the action,
// Tab and Backtab move on, any other key pops the menu up.

#include "controls/QVHoldButton.h"

class QVActionMenuButton : public QVHoldButton
{
    Q_OBJECT
public:
    static constexpr int kHoldTime = 400; // ms

    explicit QVActionMenuButton(QWidget *parent = nullptr);
    explicit QVActionMenuButton(const QString &title, QWidget *parent = nullptr);

    // Draws the small arrow in the bottom-right corner.
    void setArrow(bool arrow);
    bool arrow() const { return mArrow; }
    // Return and Enter send the action instead of popping the menu up.
    void setSendActionOnEnter(bool send) { mSendActionOnEnter = send; }
    bool sendActionOnEnter() const { return mSendActionOnEnter; }

    QSize sizeHint() const override;

protected:
    void trackingEnded(bool timedOut, const QPoint &menuAt) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool mArrow = false;
    bool mSendActionOnEnter = false;
};
