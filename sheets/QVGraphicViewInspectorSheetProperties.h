#pragma once
// The inspector's sheet facette: what the sheet is printed on (paper size
// in the editor's unit and scale, orientation) with the button that opens
// the page layout, and the editor's grid and contour, which are settings
// of the user kept in the user defaults for every sheet editor.

#include "designs/QVGraphicViewInspectorDesignFacette.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

class QVGraphicViewInspectorSheetProperties : public QVGraphicViewInspectorDesignFacette
{
    Q_OBJECT
public:
    // The sheet editor's user-defaults keys.
    static constexpr const char *kGridKey = "QVGraphicViewSheetEditor - Grid";
    static constexpr const char *kGridSpacingKey = "QVGraphicViewSheetEditor - Grid - Spacing";
    static constexpr const char *kContourKey = "QVGraphicViewSheetEditor - Contour";

    QVGraphicViewInspectorSheetProperties();
    ~QVGraphicViewInspectorSheetProperties() override;

    int identification() const override { return kSheetProperties; }
    void refreshUI() override;
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;

    QLabel *formatDescription() const { return mFormatDescription; }
    QLabel *orientationDescription() const { return mOrientationDescription; }
    QPushButton *formatButton() const { return mFormatButton; }

    // "21,00 x 29,70 cm, 100%": the paper in the unit, and the scale.
    static QString formatDescriptionOf(const QSizeF &paper, double scaling, quint32 unit);

private:
    QLabel *mFormatDescription = nullptr;
    QLabel *mOrientationDescription = nullptr;
    QPushButton *mFormatButton = nullptr;
};
