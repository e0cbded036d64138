#pragma once
// What the label and sheet property facettes share: the editor's grid (shown,
// spacing in the editor's unit, colour) and contour (shown, colour)
// controls. They are settings of
// the user, kept under the editor view's own user-defaults keys; every
// change is stored at once and every open document is told.

#include "designs/QVGraphicViewInspector.h"

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QVInspectorColorButton;

class QVGraphicViewInspectorDesignFacette : public QVGraphicViewInspectorFacette
{
    Q_OBJECT
public:
    static constexpr const char *kPreferencesDidChange = "QVEditorPreferencesDidChangeNotification";

    QCheckBox *gridButton() const { return mGridButton; }
    QDoubleSpinBox *gridStepText() const { return mGridStep; }
    QCheckBox *borderButton() const { return mBorderButton; }
    QVInspectorColorButton *gridColorWell() const { return mGridColorWell; }
    QVInspectorColorButton *borderColorWell() const { return mBorderColorWell; }

protected:
    // The keys of the inspected editor (the sheet editor's when it names
    // none).
    QString gridKey() const;
    QString gridSpacingKey() const;
    QString contourKey() const;
    QString gridColorKey() const;
    QString contourColorKey() const;
    // Adds the grid and contour rows to the facette's form.
    void addGridAndBorderRows(QFormLayout *form);
    void refreshGridAndBorder();
    // The setting stored: the other documents read it again.
    void preferencesDidChange();

    QCheckBox *mGridButton = nullptr;
    QDoubleSpinBox *mGridStep = nullptr;
    QCheckBox *mBorderButton = nullptr;
    QVInspectorColorButton *mGridColorWell = nullptr;
    QVInspectorColorButton *mBorderColorWell = nullptr;
};
