/*
 * Feeds the slider panel of a rounded rectangle: the base class asks here for the range, position
 * and text, and slider values go back to the graphic. A silent value sets the radius and calls
 * didChange directly, while changeValue goes through changeRadius. The static casts require that
 * the graphic be a QVLabelRectangleRounded.
 */
#include "graphics/QVLabelRectangleRoundedHUDView.h"

#include "graphics/QVLabelRectangleRounded.h"

#include <QLabel>
#include <QLocale>
#include <QSlider>

#include <cmath>

std::unique_ptr<QVLabelRectangleRoundedHUDView>
QVLabelRectangleRoundedHUDView::showHUDViewInGraphic(QVGraphicView *view, QVLabelGraphic *graphic)
{
    std::unique_ptr<QVLabelRectangleRoundedHUDView> controller(
        new QVLabelRectangleRoundedHUDView(view, graphic));
    controller->showHUDView();
    return controller;
}

void QVLabelRectangleRoundedHUDView::adjustRadius()
{
    fillControls();
}

// The largest radius is rounded down, so that no slider position exceeds it: 12.7 gives 0 to 12.
void QVLabelRectangleRoundedHUDView::sliderRange(int *minimum, int *maximum) const
{
    *minimum = 0;
    *maximum = std::max(0, int(std::floor(static_cast<QVLabelRectangleRounded *>(mGraphic)->largestRadius())));
}

int QVLabelRectangleRoundedHUDView::sliderValueOfGraphic() const
{
    return int(std::lround(static_cast<QVLabelRectangleRounded *>(mGraphic)->radius()));
}

QString QVLabelRectangleRoundedHUDView::numberText() const
{
    return QLocale().toString(static_cast<QVLabelRectangleRounded *>(mGraphic)->radius(), 'f', 0);
}

void QVLabelRectangleRoundedHUDView::setValueSilently(int value)
{
    auto *shape = static_cast<QVLabelRectangleRounded *>(mGraphic);
    shape->setRadius(float(value));
    shape->didChange();
}

void QVLabelRectangleRoundedHUDView::changeValue(int value)
{
    static_cast<QVLabelRectangleRounded *>(mGraphic)->changeRadius(float(value), true);
}
