#pragma once
// A background view painted with the preset unifiedNormalGradient at 45 degrees.
#include <QWidget>

class QVGradientViewUnifiedNormal : public QWidget
{
    Q_OBJECT
public:
    explicit QVGradientViewUnifiedNormal(QWidget *parent = nullptr) : QWidget(parent) {}
    // What the view draws over `bounds`, for the view and its tests.
    static void drawContents(QPainter &painter, const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;
};
