#pragma once
// The label and sheet editors' guides, grid guides and measure unit. Every
// change is undoable; switching away from the pane or closing the window
// stores them and tells the documents ("QVEditorPreferencesDidChangeNotification").
//
// Two keys are crossed, as the editors read them: the guides on the centres
// of the graphics are stored under "..._Guid_Border", the guides on their
// edges under "..._Guid_Center".

#include "platform/QVFoundationValues.h"
#include "services/QVPreferencePane.h"

#include <QColor>
#include <QPushButton>

class QCheckBox;
class QColorDialog;
class QComboBox;

// A button showing a colour; a click opens the colour panel, whose choice
// comes back through colorChosen.
class QVColorWellButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QVColorWellButton(QWidget *parent = nullptr);
    QColor color() const { return mColor; }
    void setColor(const QColor &color);
    QColorDialog *colorDialog() const { return mDialog; }

signals:
    void colorChosen(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openPanel();
    QColor mColor;
    QColorDialog *mDialog = nullptr;
};

class QVPreferencePaneEditor : public QVPreferencePane
{
    Q_OBJECT
public:
    static constexpr const char *kGuidColorKey = "QVPreference_Editeur_Guid_Color";
    // Crossed on purpose: see above.
    static constexpr const char *kGuidCenterKey = "QVPreference_Editeur_Guid_Border";
    static constexpr const char *kGuidBorderKey = "QVPreference_Editeur_Guid_Center";
    static constexpr const char *kGuidEditorKey = "QVPreference_Editeur_Guid_Editor";
    static constexpr const char *kGridColorKey = "QVPreference_Editeur_Grid_Color";
    static constexpr const char *kGridShowKey = "QVPreference_Editeur_Grid_Show";
    static constexpr const char *kMeasureUnitKey = "QVPreference_Editeur_Measure_Unit";
    static constexpr const char *kDidChangeNotification = "QVEditorPreferencesDidChangeNotification";

    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneEditor"); }
    void load() override;
    bool save() override;
    bool shouldClose() override { return save(); }

    QColor guidColor() const { return mGuidColor; }
    bool guidCenter() const { return mGuidCenter; }
    bool guidBorder() const { return mGuidBorder; }
    bool guidEditor() const { return mGuidEditor; }
    QColor gridColor() const { return mGridColor; }
    int gridShow() const { return mGridShow; }
    int measureUnit() const { return mMeasureUnit; }

    // The changes, each undoable. Colours compare by value.
    void changeGuidColorWellActionInDirty(const QColor &color, bool dirty);
    void changeGuidCenterActionInDirty(bool value, bool dirty);
    void changeGuidBorderActionInDirty(bool value, bool dirty);
    void changeGuidEditorActionInDirty(bool value, bool dirty);
    void changeGridColorWellActionInDirty(const QColor &color, bool dirty);
    void changeGridShowActionInDirty(int mode, bool dirty);
    void changeMeasureUnitActionInDirty(int unit, bool dirty);

    QVColorWellButton *guidColorWell() const { return mGuidColorWell; }
    QCheckBox *guidCenterButton() const { return mGuidCenterButton; }
    QCheckBox *guidBorderButton() const { return mGuidBorderButton; }
    QCheckBox *guidEditorButton() const { return mGuidEditorButton; }
    QVColorWellButton *gridColorWell() const { return mGridColorWell; }
    QCheckBox *gridShowButton() const { return mGridShowButton; }
    QComboBox *gridShowPopUpButton() const { return mGridShowPopUpButton; }
    QComboBox *measureUnitPopUpButton() const { return mMeasureUnitPopUpButton; }

public slots:
    void gridShowButtonAction();
    void gridShowPopUpButtonAction();
    void measureUnitPopUpButtonAction();

protected:
    QWidget *makeView() override;

private:
    void showGridMode(int mode);
    void changeColor(QColor &field, QVColorWellButton *well, const QColor &color, bool dirty,
                     const char *undoKey, void (QVPreferencePaneEditor::*operation)(const QColor &, bool));
    void changeBool(bool &field, QCheckBox *button, bool value, bool dirty, const char *undoKey,
                    void (QVPreferencePaneEditor::*operation)(bool, bool));

    QVColorWellButton *mGuidColorWell = nullptr;
    QColor mGuidColor = Qt::red;
    QCheckBox *mGuidCenterButton = nullptr;
    bool mGuidCenter = true;
    QCheckBox *mGuidBorderButton = nullptr;
    bool mGuidBorder = true;
    QCheckBox *mGuidEditorButton = nullptr;
    bool mGuidEditor = true;
    QVColorWellButton *mGridColorWell = nullptr;
    QColor mGridColor = Qt::cyan;
    QCheckBox *mGridShowButton = nullptr;
    QComboBox *mGridShowPopUpButton = nullptr;
    int mGridShow = 2;
    QComboBox *mMeasureUnitPopUpButton = nullptr;
    int mMeasureUnit = 0;
};
