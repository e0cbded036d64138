#pragma once
// The strip under the source lists' pop-up: blue-grey, darker at the bottom, with a light
// grey line on its right edge.
#include "appearance/QVGradientView.h"

class QVGradientViewSourcePopUp : public QVGradientView
{
    Q_OBJECT
public:
    explicit QVGradientViewSourcePopUp(QWidget *parent = nullptr);

protected:
    void drawContents(QPainter &painter, const QRectF &bounds) override;
};
