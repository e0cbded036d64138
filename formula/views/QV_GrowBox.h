#pragma once
// The grow box in the corner of a scroll view's vertical scroller: dragging
// it resizes the floating widget it belongs to, between that widget's
// minimum and maximum sizes, its top-left corner staying in place.

#include <QAbstractButton>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QV_GrowBox : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 15;

    // `resized` is the widget the box resizes.
    explicit QV_GrowBox(QWidget *resized, QWidget *parent = nullptr);
    void setResizedWidget(QWidget *widget) { mResized = widget; }
    QWidget *resizedWidget() const { return mResized; }
    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> mResized;
    QPoint mPressed;
    QSize mStartSize;
    bool mTracking = false;
};
