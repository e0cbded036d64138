#pragma once
// A background view painted with the preset aquaNormalGradient from left to right, its step in the middle,
// framed in green.
#include <QWidget>

class QVGradientViewAquaNormal : public QWidget
{
    Q_OBJECT
public:
    explicit QVGradientViewAquaNormal(QWidget *parent = nullptr) : QWidget(parent) {}
    // What the view draws over `bounds`, for the view and its tests.
    static void drawContents(QPainter &painter, const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;
};
