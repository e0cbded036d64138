/*
 * Ties the panel's slider to a polygon's number of sides, one slider step per side. Values reach
 * the polygon in two ways: silently, with a redraw only, or as a change that can be undone.
 */
#include "graphics/QVLabelPolygonHUDView.h"

#include "graphics/QVLabelPolygon.h"

#include <QLabel>
#include <QSlider>

#include <cmath>

std::unique_ptr<QVLabelPolygonHUDView> QVLabelPolygonHUDView::showHUDViewInGraphic(QVGraphicView *view,
                                                                                   QVLabelGraphic *graphic)
{
    // The inherited constructor is protected, so std::make_unique could not call it.
    std::unique_ptr<QVLabelPolygonHUDView> controller(new QVLabelPolygonHUDView(view, graphic));
    controller->showHUDView();
    return controller;
}

void QVLabelPolygonHUDView::sliderRange(int *minimum, int *maximum) const
{
    *minimum = int(QVLabelPolygon::kMinimumSides);
    *maximum = int(QVLabelPolygon::kMaximumSides);
}

int QVLabelPolygonHUDView::sliderValueOfGraphic() const
{
    return int(static_cast<QVLabelPolygon *>(mGraphic)->sides());
}

QString QVLabelPolygonHUDView::numberText() const
{
    return QString::number(sliderValueOfGraphic());
}

// setSides() only stores the number, so didChange() has to be called here.
void QVLabelPolygonHUDView::setValueSilently(int value)
{
    auto *polygon = static_cast<QVLabelPolygon *>(mGraphic);
    polygon->setSides(quint32(value));
    polygon->didChange();
}

// changeSides() ignores a number the polygon already has, so an undo step is registered only if
// the polygon still holds the old one.
void QVLabelPolygonHUDView::changeValue(int value)
{
    static_cast<QVLabelPolygon *>(mGraphic)->changeSides(quint32(value), true);
}
