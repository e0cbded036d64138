#pragma once
// A button that is nothing but a menu: pressing it pops the menu up at once,
// and it is enabled exactly while it has a menu (the graphic, alignment and
// mask buttons of the label and sheet editors, the sort-and-search button of
// the task editor). The keyboard pops the menu up with a blank, a line feed
// or the up or down arrow.

#include "controls/QVHoldButton.h"

class QVActionButton : public QVHoldButton
{
    Q_OBJECT
public:
    explicit QVActionButton(QWidget *parent = nullptr);

    // Forgets the menu when it is the current one.
    void resetMenu(QMenu *menu);
    void setArrow(bool arrow);
    bool arrow() const { return mArrow; }

    QSize sizeHint() const override;

protected:
    void menuDidChange() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool mArrow = false;
};
