#pragma once
// A background view painted with the preset unifiedSelectedGradient at 45 degrees, framed in grey.
#include <QWidget>

class QVGradientViewUnifiedSelected : public QWidget
{
    Q_OBJECT
public:
    explicit QVGradientViewUnifiedSelected(QWidget *parent = nullptr) : QWidget(parent) {}
    // What the view draws over `bounds`, for the view and its tests.
    static void drawContents(QPainter &painter, const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;
};
