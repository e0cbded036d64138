/*
 * Links the panel's slider to a star. The caller of showHUDViewInGraphic owns the panel.
 * setValueSilently writes the sides with setSides, which registers no undo, and changeValue goes
 * through changeSides.
 */
#include "graphics/QVLabelStarHUDView.h"

#include "graphics/QVLabelStar.h"

#include <QLabel>
#include <QSlider>

#include <cmath>

std::unique_ptr<QVLabelStarHUDView> QVLabelStarHUDView::showHUDViewInGraphic(QVGraphicView *view,
                                                                             QVLabelGraphic *graphic)
{
    std::unique_ptr<QVLabelStarHUDView> controller(new QVLabelStarHUDView(view, graphic));
    controller->showHUDView();
    return controller;
}

int QVLabelStarHUDView::sliderValueOfGraphic() const
{
    return int(static_cast<QVLabelStar *>(mGraphic)->sides());
}

QString QVLabelStarHUDView::numberText() const
{
    return QString::number(sliderValueOfGraphic());
}

void QVLabelStarHUDView::setValueSilently(int value)
{
    auto *star = static_cast<QVLabelStar *>(mGraphic);
    star->setSides(quint32(value));
    star->didChange();
}

// changeSides takes the star's present number as the one undo returns to, and does nothing when
// value equals it.
void QVLabelStarHUDView::changeValue(int value)
{
    static_cast<QVLabelStar *>(mGraphic)->changeSides(quint32(value), true);
}
