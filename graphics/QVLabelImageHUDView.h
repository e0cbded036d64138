#pragma once
// The zoom of a picture inside its mask: the slider's value divided by 50,

#include "graphics/QVLabelHUDView.h"

// from 10% to 500%.
class QVLabelImageHUDView : public QVLabelHUDView
{
    Q_OBJECT
public:
    static std::unique_ptr<QVLabelImageHUDView> showHUDViewInGraphic(QVGraphicView *view,
                                                                     QVLabelGraphic *graphic);

protected:
    using QVLabelHUDView::QVLabelHUDView;
    void sliderRange(int *minimum, int *maximum) const override;
    int sliderValueOfGraphic() const override;
    QString numberText() const override;
    void setValueSilently(int sliderValue) override;
    void changeValue(int sliderValue) override;
    const char *actionNameKey() const override { return "Label_Editor_Undo_Set_Image_Zoom"; }
};
