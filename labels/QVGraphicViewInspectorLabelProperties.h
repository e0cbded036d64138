#pragma once
// The inspector's label facette: the label's page format chosen from the
// store of label formats (with the label's size in the editor's unit), its
// orientation, the button that opens the formats' preferences, and the
// editor's grid and contour.

#include "designs/QVGraphicViewInspectorDesignFacette.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class QVGraphicViewInspectorLabelProperties : public QVGraphicViewInspectorDesignFacette
{
    Q_OBJECT
public:
    QVGraphicViewInspectorLabelProperties();
    ~QVGraphicViewInspectorLabelProperties() override;

    int identification() const override { return kLabelProperties; }
    void refreshUI() override;
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;

    QComboBox *formatPopUpButton() const { return mFormatPopUpButton; }
    QLabel *formatDescription() const { return mFormatDescription; }
    QRadioButton *portraitButton() const { return mPortraitButton; }
    QRadioButton *landscapeButton() const { return mLandscapeButton; }

    // "7,00 x 3,70 cm": a label's size in inches or centimetres; empty in
    // any other unit.
    static QString formatDescriptionOf(const QSizeF &label, quint32 unit);
    // What opens the formats' preferences (the preferences install it).
    static void setShowFormatsPane(std::function<void()> show);

private:
    void updateLabelFormatPopUpButton();

    QComboBox *mFormatPopUpButton = nullptr;
    QLabel *mFormatDescription = nullptr;
    QRadioButton *mPortraitButton = nullptr;
    QRadioButton *mLandscapeButton = nullptr;
    QPushButton *mFormatsButton = nullptr;
    bool mUpdating = false;
};
