/*
 * Declares the panel that edits a polygon's sides by filling in the hooks of the general slider
 * panel: range, current value, text and the two ways of setting it.
 */
#pragma once
// The number of sides of a polygon: 3 to 11.

#include "graphics/QVLabelHUDView.h"

class QVLabelPolygonHUDView : public QVLabelHUDView
{
    Q_OBJECT
public:
    // The caller owns the panel. `graphic` must be a QVLabelPolygon, as the methods cast it
    // without a check.
    static std::unique_ptr<QVLabelPolygonHUDView> showHUDViewInGraphic(QVGraphicView *view,
                                                                       QVLabelGraphic *graphic);

protected:
    using QVLabelHUDView::QVLabelHUDView;
    void sliderRange(int *minimum, int *maximum) const override;
    int sliderValueOfGraphic() const override;
    QString numberText() const override;
    void setValueSilently(int sliderValue) override;
    void changeValue(int sliderValue) override;
    const char *actionNameKey() const override { return "Label_Editor_Undo_Set_Sides"; }
};
