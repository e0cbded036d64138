/*
 * Adapts the polygon's panel to a star by replacing how the slider's value is read, shown and
 * written. The slider's range is not overridden here and comes from the base class.
 */
#pragma once
// The number of branches of a star: 3 to 11.

#include "graphics/QVLabelPolygonHUDView.h"

class QVLabelStarHUDView : public QVLabelPolygonHUDView
{
    Q_OBJECT
public:
    static std::unique_ptr<QVLabelStarHUDView> showHUDViewInGraphic(QVGraphicView *view,
                                                                    QVLabelGraphic *graphic);

protected:
    using QVLabelPolygonHUDView::QVLabelPolygonHUDView;
    int sliderValueOfGraphic() const override;
    QString numberText() const override;
    void setValueSilently(int sliderValue) override;
    void changeValue(int sliderValue) override;
};
