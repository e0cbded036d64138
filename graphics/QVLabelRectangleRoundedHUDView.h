#pragma once
// The corner radius of a rounded rectangle: 0 to half its height.

#include "graphics/QVLabelHUDView.h"

class QVLabelRectangleRoundedHUDView : public QVLabelHUDView
{
    Q_OBJECT
public:
    static std::unique_ptr<QVLabelRectangleRoundedHUDView> showHUDViewInGraphic(QVGraphicView *view,
                                                                                QVLabelGraphic *graphic);
    // The slider's maximum from the graphic's smaller side, and the radius shown.
    void adjustRadius();

protected:
    using QVLabelHUDView::QVLabelHUDView;
    void sliderRange(int *minimum, int *maximum) const override;
    int sliderValueOfGraphic() const override;
    QString numberText() const override;
    void setValueSilently(int sliderValue) override;
    void changeValue(int sliderValue) override;
    const char *actionNameKey() const override { return "Label_Editor_Undo_Set_Radius"; }
};
