#pragma once
// The inspector's graphic facette: position and size of the graphic
// selected alone (in the editor's measure unit), the proportions lock, the
// fill (none, colour, gradient at an angle, picture alone or over a colour,
// with its position and the colour's opacity), the outline (kind, colour,
// width), the shadow, the opacity and the turn of the selected graphics;
// with nothing selected, the design's own background. The selection's
// state (QVGraphicFacetteState) decides what each control shows: a value,
// a mixed state, or nothing.
//
// Every change goes through the graphics' (or the view's background's)
// undoable changes with the changed flag set, and is named for the Undo
// menu; several graphics change in one step, and so does a drag of an
// angle slider from press to release.

#include "designs/QVGraphicViewInspector.h"
#include "designs/QVGraphicViewInspectorState.h"

#include <QColor>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QToolButton;
class QVLabelGraphic;
class QVPopupButtonArrow;
class QVInspectorColorButton;
class QVSliderAngle;
class QVUndoManager;

class QVGraphicViewInspectorGraphic : public QVGraphicViewInspectorFacette
{
    Q_OBJECT
public:
    QVGraphicViewInspectorGraphic();
    ~QVGraphicViewInspectorGraphic() override;

    int identification() const override { return kGraphic; }
    void refreshUI() override;
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;

    // The controls, for the tests.
    QDoubleSpinBox *xField() const { return mX; }
    QDoubleSpinBox *yField() const { return mY; }
    QDoubleSpinBox *widthField() const { return mWidth; }
    QDoubleSpinBox *heightField() const { return mHeight; }
    QToolButton *proportionsButton() const { return mProportions; }
    QVPopupButtonArrow *fillMenu() const { return mFillMenu; }
    QComboBox *strokeMenu() const { return mStrokeMenu; }
    QCheckBox *shadowButton() const { return mShadowButton; }
    QDoubleSpinBox *opacityField() const { return mOpacity; }
    QDoubleSpinBox *rotationField() const { return mRotationText; }
    QLabel *opacityTitle() const { return mOpacityTitle; }
    const QVGraphicFacetteState &state() const { return mState; }
    QVSliderAngle *fillAngleSlider() const { return mFillAngle; }
    QDoubleSpinBox *fillAngleText() const { return mFillAngleText; }
    QVSliderAngle *shadowAngleSlider() const { return mShadowAngle; }
    QDoubleSpinBox *shadowAngleText() const { return mShadowAngleText; }
    QVSliderAngle *rotationSlider() const { return mRotation; }
    QComboBox *fillImagePositionMenu() const { return mFillImagePositionMenu; }
    QCheckBox *fillImageColorButton() const { return mFillImageColorButton; }
    QDoubleSpinBox *fillImageColorAlphaText() const { return mFillImageColorAlpha; }
    QWidget *fillImageControls() const { return mImageControls; }
    QWidget *fillImageColorWell() const;
    QWidget *fillColorWell() const;

    QVPopupButtonArrow *framePopUp() const { return mFramePopUp; }

    // What the position and size fields send: the four values typed, with
    // the one that changed.
    void dimensionChanged(QDoubleSpinBox *sender);

    // --- pictures (QVGraphicViewInspectorGraphicImages.cpp)
    // Item data of the fill and frame pop-ups: the kind of item, the
    // picture's origin and file name.
    static constexpr int kKindRole = 0x0100;
    static constexpr int kOriginRole = 0x0101;
    static constexpr int kNameRole = 0x0102;
    enum ItemKind
    {
        FillKind = 1, // kKindRole - 1 is the fill code of a fixed item
        ChooserKind = -1,
        PictureKind = -2,
        PlaceholderKind = -3
    };
    // Rebuilds the pictures of the fill pop-up after its fixed items;
    // answers the index of the picture in use, or -1.
    int fillBuildPopUpMenu(quint32 fill, const QString &name, quint32 origin);
    // The same for the frame pop-up of the design.
    int strokeImageBuildPopUpMenu(quint32 stroke, const QString &name, quint32 origin);
    // The open panel with its copy box, then the picture applied: to the
    // selected graphics (fill) or to the design (fill when nothing is
    // selected, frame).
    void fillImageChooseImage();
    void strokeImageChooseImage();
    // Applies a listed picture.
    void fillImageSelectImage(quint32 origin, const QString &name);
    void strokeImageSelectImage(quint32 origin, const QString &name);

private:
    void build();
    // The selected graphics that are unlocked and pass `check`.
    QList<std::shared_ptr<QVLabelGraphic>> targets(bool (QVLabelGraphic::*check)() const) const;
    // Runs `change` on each target in one undo step named by `key`; with
    // `design`, on the view's background when nothing is selected.
    void apply(bool (QVLabelGraphic::*check)() const, const char *key,
               const std::function<void(QVLabelGraphic &)> &change,
               const std::function<void(QVGraphicView &)> &design = {});
    void chooseImage(bool frame);
    void applyChosenImage(bool frame, const QImage &image, quint32 origin, const QString &name);
    // The arrow keys of the picture pop-ups pass over the chooser item.
    static bool arrowsMayStopOn(const QComboBox &popUp, int index);
    // A drag of an angle slider, from press to release, is one undo step.
    void watchSliderDrag(QVSliderAngle *slider);
    double toUnit(double points) const;
    double fromUnit(double value) const;

    QVGraphicFacetteState mState;
    bool mRefreshing = false;
    QDoubleSpinBox *mX = nullptr;
    QDoubleSpinBox *mY = nullptr;
    QDoubleSpinBox *mWidth = nullptr;
    QDoubleSpinBox *mHeight = nullptr;
    QToolButton *mProportions = nullptr;
    QVPopupButtonArrow *mFillMenu = nullptr;
    QVPopupButtonArrow *mFramePopUp = nullptr;
    QVInspectorColorButton *mFillColor = nullptr;
    QVInspectorColorButton *mFillColor2 = nullptr;
    QVSliderAngle *mFillAngle = nullptr;
    QDoubleSpinBox *mFillAngleText = nullptr;
    QWidget *mImageControls = nullptr;
    QComboBox *mFillImagePositionMenu = nullptr;
    QCheckBox *mFillImageColorButton = nullptr;
    QVInspectorColorButton *mFillImageColor = nullptr;
    QDoubleSpinBox *mFillImageColorAlpha = nullptr;
    QComboBox *mStrokeMenu = nullptr;
    QVInspectorColorButton *mStrokeColor = nullptr;
    QDoubleSpinBox *mStrokeWidth = nullptr;
    QCheckBox *mShadowButton = nullptr;
    QVInspectorColorButton *mShadowColor = nullptr;
    QVSliderAngle *mShadowAngle = nullptr;
    QDoubleSpinBox *mShadowAngleText = nullptr;
    QDoubleSpinBox *mShadowOffset = nullptr;
    QDoubleSpinBox *mShadowBlur = nullptr;
    QDoubleSpinBox *mShadowOpacity = nullptr;
    QLabel *mOpacityTitle = nullptr;
    QDoubleSpinBox *mOpacity = nullptr;
    QVSliderAngle *mRotation = nullptr;
    QDoubleSpinBox *mRotationText = nullptr;
    QWidget *mShadowControls = nullptr;
    QWidget *mGradientControls = nullptr;
    // The undo manager a slider drag groups its changes in, while one lasts.
    QVUndoManager *mDragUndo = nullptr;
};
