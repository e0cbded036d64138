#pragma once
// A small grip placed inside a pane, with which the user moves the divider of
// a split view whose divider is too thin to grab; a double click on it asks
// the window's controller for something (doubleClicked).

#include "controls/QVSplitView.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>


class QVSplitDragView : public QWidget
{
    Q_OBJECT
public:
    explicit QVSplitDragView(QWidget *parent = nullptr);

    void setSplitView(QVSplitView *splitView);
    QVSplitView *splitView() const { return mSplitView; }
    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const { return mPixmap; }

    // Beyond this distance (whole pixels) between the pointer and the grip's
    // middle, a drag moves the divider.
    static constexpr int kDragThreshold = 2;

signals:
    void doubleClicked(QVSplitDragView *grip);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QSize sizeHint() const override;

private:
    void updateCursor();

    QPointer<QVSplitView> mSplitView;
    QPixmap mPixmap;
};
