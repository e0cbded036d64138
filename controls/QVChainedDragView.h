#pragma once
// The grip of a chained pane: a small picture on the pane's title line with
// the open-hand pointer; pressing it drags the pane. In a window that is not
// active the press only brings the window forward.

#include <QLabel>

class QVChainedViewController;

class QVChainedDragView : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kSide = 14;

    explicit QVChainedDragView(QWidget *parent = nullptr);
    void setChainedView(QVChainedViewController *pane);
    QVChainedViewController *chainedView() const { return mChainedView; }
    // The grip's picture: three short ridges.
    static QPixmap gripImage(qreal ratio = 1);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QVChainedViewController *mChainedView = nullptr;
};
