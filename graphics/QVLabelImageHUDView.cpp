/*
 * Ties the floating slider to a picture's zoom: the slider's 5 to 250 stands for factors 0.1 to 5,
 * silently during a drag and undoably otherwise.
 */
#include "graphics/QVLabelImageHUDView.h"

#include "graphics/QVLabelImage.h"

#include <QLabel>
#include <QSlider>

#include <cmath>

std::unique_ptr<QVLabelImageHUDView> QVLabelImageHUDView::showHUDViewInGraphic(QVGraphicView *view,
                                                                               QVLabelGraphic *graphic)
{
    std::unique_ptr<QVLabelImageHUDView> controller(new QVLabelImageHUDView(view, graphic));
    // Called after construction, when the overrides of the pure virtual members are in place.
    controller->showHUDView();
    return controller;
}

void QVLabelImageHUDView::sliderRange(int *minimum, int *maximum) const
{
    *minimum = 5;
    *maximum = 250;
}

int QVLabelImageHUDView::sliderValueOfGraphic() const
{
    // Fractions are cut off: zoom 1.5 gives 75, and 0.25 gives 12.
    return int(static_cast<QVLabelImage *>(mGraphic)->imageZoom() * 50);
}

QString QVLabelImageHUDView::numberText() const
{
    // The zoom in percent: a truncated factor would show 1 for 150%.
    return QStringLiteral("%1 %").arg(std::lround(static_cast<QVLabelImage *>(mGraphic)->imageZoom() * 100));
}

void QVLabelImageHUDView::setValueSilently(int value)
{
    auto *image = static_cast<QVLabelImage *>(mGraphic);
    image->setImageZoom(float(value / 50.0));
    // setImageZoom only stores the value, so the change is announced here.
    image->didChange();
}

void QVLabelImageHUDView::changeValue(int value)
{
    static_cast<QVLabelImage *>(mGraphic)->changeImageZoom(float(value / 50.0), true);
}
