#pragma once
// A background view painted with the preset unifiedPressedGradient at 45 degrees.
#include <QWidget>

class QVGradientViewUnifiedPressed : public QWidget
{
    Q_OBJECT
public:
    explicit QVGradientViewUnifiedPressed(QWidget *parent = nullptr) : QWidget(parent) {}
    // What the view draws over `bounds`, for the view and its tests.
    static void drawContents(QPainter &painter, const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;
};
