/*
 * Edits position, size, fill, outline, shadow, opacity and rotation of the selected graphics, or
 * the design's own fill and frame picture when nothing is selected. The constructor builds and
 * wires the controls; a user's change goes through apply, which picks the graphics that accept it,
 * changes them inside one undo group and calls refreshUI. refreshUI gathers the selection into
 * mState and writes it back to the controls. Meanwhile mRefreshing silences the value signals,
 * which would otherwise turn a refresh into an edit. Lengths are points in the model and the
 * view's measure unit in the position and size fields.
 */
#include "designs/QVGraphicViewInspectorGraphic.h"

#include "controls/QVPopupButtonArrow.h"
#include "designs/QVInspectorColorButton.h"
#include "designs/QVSliderAngle.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphic.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "values/QVMeasure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QString textGraphic(const char *key)
{
    return QVLocalizedString(QString::fromLatin1(key));
}

// With keyboard tracking off, typing 120 reports one value when the entry is finished, so it makes
// one change and one undo step instead of three.
QDoubleSpinBox *spinBox(double minimum, double maximum, int decimals, const QString &suffix = {})
{
    auto *box = new QDoubleSpinBox;
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    box->setAccelerated(true);
    return box;
}

// The text field beside an angle slider, in degrees.
QDoubleSpinBox *angleBox()
{
    // Whole degrees that wrap: a step up from 360 goes on to 0, and a step down from 0 to 360.
    QDoubleSpinBox *box = spinBox(0, 360, 0, QStringLiteral("°"));
    box->setAccelerated(false);
    box->setWrapping(true);
    return box;
}

// Shows a value, or an empty field for a mix.
template <typename T> void showValue(QDoubleSpinBox *box, const QVFacetteValue<T> &value, double shown)
{
    // Mixed values, and values none of the graphics has (a list block
    // neither fades nor turns), show an empty field rather than a number.
    const bool blank = value.isMixed() || value.isAbsent();
    const QSignalBlocker block(box);
    // Qt shows the special text in place of the number only while the box is at its minimum, so a
    // blank needs both this text and the minimum below. A mixed outline width, for instance, sits
    // at 1 but shows a space. An empty text switches this off, so a real minimum shows as a
    // number.
    box->setSpecialValueText(blank ? QStringLiteral(" ") : QString());
    box->setValue(blank ? box->minimum() : shown);
}

} // namespace

// The view is not known yet at this point; the handlers wired in build ask for it when they run.
QVGraphicViewInspectorGraphic::QVGraphicViewInspectorGraphic()
{
    build();
}

QVGraphicViewInspectorGraphic::~QVGraphicViewInspectorGraphic() = default;

QWidget *QVGraphicViewInspectorGraphic::firstKeyView() const
{
    return mFillMenu;
}

QWidget *QVGraphicViewInspectorGraphic::lastKeyView() const
{
    return mProportions;
}

// Without a view the unit is points on both sides. The conversion works in float, so a value taken
// to the unit and back may differ slightly from the first.
double QVGraphicViewInspectorGraphic::toUnit(double points) const
{
    const quint32 unit = graphicView() ? graphicView()->measureUnit() : QVGraphicView::kUnitPoints;
    return QVMeasure::sharedManager().convertValueFromUnitToUnit(float(points), QVGraphicView::kUnitPoints,
                                                                 int(unit));
}

// The inverse of toUnit, for values read from the fields.
double QVGraphicViewInspectorGraphic::fromUnit(double value) const
{
    const quint32 unit = graphicView() ? graphicView()->measureUnit() : QVGraphicView::kUnitPoints;
    return QVMeasure::sharedManager().convertValueFromUnitToUnit(float(value), int(unit),
                                                                 QVGraphicView::kUnitPoints);
}

// Builds and wires everything once. Two kinds of signal are used: activated, clicked and the
// wells' chosen hooks need no guard, whereas valueChanged also fires when refreshUI sets a value,
// so those handlers test mRefreshing first.
void QVGraphicViewInspectorGraphic::build()
{
    mView = std::make_unique<QWidget>();
    mView->setObjectName(QStringLiteral("QVGraphicViewInspectorGraphic"));
    auto *form = new QFormLayout(mView.get());
    form->setContentsMargins(4, 4, 4, 4);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    mX = spinBox(-100000, 100000, 2);
    mY = spinBox(-100000, 100000, 2);
    mWidth = spinBox(0, 100000, 2);
    mHeight = spinBox(0, 100000, 2);
    mX->setObjectName(QStringLiteral("mDimensionXTextField"));
    mY->setObjectName(QStringLiteral("mDimensionYTextField"));
    mWidth->setObjectName(QStringLiteral("mDimensionWidthTextField"));
    mHeight->setObjectName(QStringLiteral("mDimensionHeightTextField"));
    auto *position = new QHBoxLayout;
    position->addWidget(mX);
    position->addWidget(mY);
    form->addRow(textGraphic("Graphic_Inspector_Position"), position);
    auto *size = new QHBoxLayout;
    size->addWidget(mWidth);
    size->addWidget(mHeight);
    mProportions = new QToolButton;
    mProportions->setObjectName(QStringLiteral("mProportionsButton"));
    mProportions->setCheckable(true);
    mProportions->setToolTip(textGraphic("Graphic_Inspector_Proportions"));
    mProportions->setText(QStringLiteral("1:1"));
    size->addWidget(mProportions);
    form->addRow(textGraphic("Graphic_Inspector_Size"), size);
    // The handler captures its own box, because dimensionChanged must know which of the four was
    // edited to tell a move from a resize.
    for (QDoubleSpinBox *box : {mX, mY, mWidth, mHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box] {
            if (!mRefreshing)
                dimensionChanged(box);
        });
    // No check is passed, so every unlocked selected graphic takes part; with no design change
    // given, nothing happens when the selection is empty.
    connect(mProportions, &QToolButton::clicked, this, [this](bool keep) {
        apply(nullptr,
              keep ? "Label_Editor_Undo_Set_Proportions_Keep" : "Label_Editor_Undo_Set_Proportions_Free",
              [keep](QVLabelGraphic &g) { g.changeProportions(keep ? 1 : 0, true); });
    });

    // Fill.
    mFillMenu = new QVPopupButtonArrow;
    mFillMenu->setObjectName(QStringLiteral("mFillMenu"));
    mFillMenu->addItem(textGraphic("Graphic_Inspector_Fill_None"), 0);
    mFillMenu->addItem(textGraphic("Graphic_Inspector_Fill_Color"), 1);
    mFillMenu->addItem(textGraphic("Graphic_Inspector_Fill_Gradient"), 2);
    mFillMenu->setDelegate(
        [](QVPopupButtonArrow &popUp, int index) { return arrowsMayStopOn(popUp, index); });
    mFillColor = new QVInspectorColorButton;
    mFillColor->setObjectName(QStringLiteral("mFillColorWell"));
    auto *fillRow = new QHBoxLayout;
    fillRow->addWidget(mFillMenu, 1);
    fillRow->addWidget(mFillColor);
    form->addRow(textGraphic("Graphic_Inspector_Fill"), fillRow);
    mGradientControls = new QWidget;
    auto *gradient = new QHBoxLayout(mGradientControls);
    gradient->setContentsMargins(0, 0, 0, 0);
    mFillColor2 = new QVInspectorColorButton;
    mFillColor2->setObjectName(QStringLiteral("mFillColorWell2"));
    mFillAngle = new QVSliderAngle;
    mFillAngle->setObjectName(QStringLiteral("mFillAngleSlider"));
    mFillAngleText = angleBox();
    mFillAngleText->setObjectName(QStringLiteral("mFillAngleText"));
    gradient->addWidget(mFillColor2);
    gradient->addWidget(mFillAngle, 1);
    gradient->addWidget(mFillAngleText);
    form->addRow(QString(), mGradientControls);
    // The picture's place in the graphic, and the colour it may lie over.
    mImageControls = new QWidget;
    auto *image = new QFormLayout(mImageControls);
    image->setContentsMargins(0, 0, 0, 0);
    mFillImagePositionMenu = new QComboBox;
    mFillImagePositionMenu->setObjectName(QStringLiteral("mFillImagePositionMenu"));
    // The position travels as item data and refreshUI looks it up with findData, so the order of
    // these rows can change freely.
    for (const auto &[key, position] :
         {std::pair{"Graphic_Inspector_Image_Fit", QVLabelGraphic::kPositionFit},
          std::pair{"Graphic_Inspector_Image_Stretch", QVLabelGraphic::kPositionStretch},
          std::pair{"Graphic_Inspector_Image_Natural", QVLabelGraphic::kPositionNatural},
          std::pair{"Graphic_Inspector_Image_Tile", QVLabelGraphic::kPositionTile}})
        mFillImagePositionMenu->addItem(textGraphic(key), position);
    image->addRow(textGraphic("Graphic_Inspector_Image_Position"), mFillImagePositionMenu);
    mFillImageColorButton = new QCheckBox(textGraphic("Graphic_Inspector_Image_Over_Color"));
    mFillImageColorButton->setObjectName(QStringLiteral("mFillImageColorButton"));
    mFillImageColor = new QVInspectorColorButton;
    mFillImageColor->setObjectName(QStringLiteral("mFillImageColorWell"));
    auto *over = new QHBoxLayout;
    over->addWidget(mFillImageColorButton, 1);
    over->addWidget(mFillImageColor);
    image->addRow(over);
    mFillImageColorAlpha = spinBox(0, 100, 0, QStringLiteral(" %"));
    mFillImageColorAlpha->setObjectName(QStringLiteral("mFillImageColorAlphaText"));
    image->addRow(textGraphic("Graphic_Inspector_Image_Color_Opacity"), mFillImageColorAlpha);
    form->addRow(QString(), mImageControls);
    // The item's kind decides: the chooser opens the file choice, a picture is applied by its
    // origin and name together, and a kind of 0 or more is itself the fill code. Choosing the
    // gradient row, for example, sends code 2.
    connect(mFillMenu, &QComboBox::activated, this, [this](int index) {
        const int kind = mFillMenu->itemData(index, kKindRole).toInt();
        if (kind == ChooserKind) {
            fillImageChooseImage();
            return;
        }
        if (kind == PictureKind) {
            fillImageSelectImage(mFillMenu->itemData(index, kOriginRole).toUInt(),
                                 mFillMenu->itemData(index, kNameRole).toString());
            return;
        }
        // The kind is signed but the fill code is not: let through, -1 would become 4294967295.
        if (kind < 0)
            return;
        const quint32 code = quint32(kind);
        apply(
            &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill",
            [code](QVLabelGraphic &g) {
                // A graphic without a valid colour gets white before the fill is switched on.
                // White is also what refreshUI shows in the well for an invalid colour, so the
                // drawing and the well agree.
                if (!g.fillColor().isValid())
                    g.setFillColor(Qt::white);
                g.changeFill(code, true);
            },
            [code](QVGraphicView &v) { v.changeFill(code, true); });
    });
    // The plain fill and the colour under a picture are one property, so both wells share this
    // handler and refreshUI gives both the same colour.
    const auto fillColour = [this](const QColor &color) {
        apply(
            &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill_Color",
            [color](QVLabelGraphic &g) { g.changeFillColor(color, true); },
            [color](QVGraphicView &v) { v.changeFillColor(color, true); });
    };
    mFillColor->chosen = fillColour;
    mFillImageColor->chosen = fillColour;
    mFillColor2->chosen = [this](const QColor &color) {
        apply(
            &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill_Color2",
            [color](QVLabelGraphic &g) { g.changeFillColor2(color, true); },
            [color](QVGraphicView &v) { v.changeFillColor2(color, true); });
    };
    // Slider and field both end here. The refresh at the end of apply then brings the other one of
    // the pair to the new angle.
    const auto fillAngle = [this](float angle) {
        apply(
            &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill_Angle",
            [angle](QVLabelGraphic &g) { g.changeFillAngle(angle, true); },
            [angle](QVGraphicView &v) { v.changeFillAngle(angle, true); });
    };
    // Setting the slider's angle in refreshUI emits this signal too; without the test each refresh
    // would write the angle back to the whole selection.
    connect(mFillAngle, &QSlider::valueChanged, this, [this, fillAngle] {
        if (!mRefreshing)
            fillAngle(mFillAngle->angleFloatValue());
    });
    connect(mFillAngleText, &QDoubleSpinBox::valueChanged, this, [this, fillAngle](double value) {
        if (!mRefreshing)
            fillAngle(float(value));
    });
    watchSliderDrag(mFillAngle);
    // The box switches between two picture fills, with and without a colour beneath; the picture
    // itself is not touched here.
    connect(mFillImageColorButton, &QCheckBox::clicked, this, [this](bool over) {
        const quint32 code = over ? QVLabelGraphic::kFillColorImage : QVLabelGraphic::kFillImage;
        // Over a colour at no opacity the colour would not show: half.
        apply(
            &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill_Color",
            [code](QVLabelGraphic &g) {
                // Only an opacity of exactly 0 is raised to 50: one of 30 stays 30. It is set
                // before the fill changes, so the new fill starts with a visible colour.
                if (code == QVLabelGraphic::kFillColorImage && g.fillImageColorAlpha() == 0)
                    g.setFillImageColorAlpha(50);
                if (!g.fillColor().isValid())
                    g.setFillColor(Qt::white);
                g.changeFill(code, true);
            },
            [code](QVGraphicView &v) {
                // The same rule for the design, here through the view's own change method.
                if (code == QVLabelGraphic::kFillColorImage && v.fillImageColorAlpha() == 0)
                    v.changeFillImageColorAlpha(50, true);
                v.changeFill(code, true);
            });
    });
    // The field and the model both count in percent, so the number is passed on unscaled.
    connect(mFillImageColorAlpha, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (mRefreshing)
            return;
        const float alpha = float(value);
        apply(
            &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill_Image_Color_Opacity",
            [alpha](QVLabelGraphic &g) { g.changeFillImageColorAlpha(alpha, true); },
            [alpha](QVGraphicView &v) { v.changeFillImageColorAlpha(alpha, true); });
    });
    connect(mFillImagePositionMenu, &QComboBox::activated, this, [this](int index) {
        const quint32 position = mFillImagePositionMenu->itemData(index).toUInt();
        apply(
            &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill_Image_Position",
            [position](QVLabelGraphic &g) { g.changeFillImagePosition(position, true); },
            [position](QVGraphicView &v) { v.changeFillImagePosition(position, true); });
    });

    // Outline.
    mStrokeMenu = new QComboBox;
    mStrokeMenu->setObjectName(QStringLiteral("mStrokeMenu"));
    // Each row carries its stroke code as item data: the handler reads it from there, and
    // refreshUI finds the row by it. A new dash needs only a new row with its code.
    mStrokeMenu->addItem(textGraphic("Graphic_Inspector_Stroke_None"), 0u);
    mStrokeMenu->addItem(QStringLiteral("────────"), QVLabelGraphic::kStrokeSolid);
    mStrokeMenu->addItem(QStringLiteral("─ ─ ─ ─ ─"), QVLabelGraphic::kStrokeDash1);
    mStrokeMenu->addItem(QStringLiteral("──  ──  ──"), QVLabelGraphic::kStrokeDash3);
    mStrokeMenu->addItem(QStringLiteral("───   ───"), QVLabelGraphic::kStrokeDash6);
    mStrokeColor = new QVInspectorColorButton;
    mStrokeColor->setObjectName(QStringLiteral("mStrokeColorWell"));
    // The minimum of 1 is also the number a blank field rests on, as showValue parks mixed widths
    // at the minimum.
    mStrokeWidth = spinBox(1, 100, 1, QStringLiteral(" pt"));
    mStrokeWidth->setObjectName(QStringLiteral("mStrokeWidthTextField"));
    auto *strokeRow = new QHBoxLayout;
    strokeRow->addWidget(mStrokeMenu, 1);
    strokeRow->addWidget(mStrokeColor);
    strokeRow->addWidget(mStrokeWidth);
    mFramePopUp = new QVPopupButtonArrow;
    mFramePopUp->setObjectName(QStringLiteral("mStrokeImagePopUpButton"));
    // The arrow keys follow the same rule here as in the fill menu.
    mFramePopUp->setDelegate(
        [](QVPopupButtonArrow &popUp, int index) { return arrowsMayStopOn(popUp, index); });
    strokeRow->addWidget(mFramePopUp, 1);
    form->addRow(textGraphic("Graphic_Inspector_Stroke"), strokeRow);
    // This menu is shown only for the design's frame. Kind 0 takes the frame picture away by
    // selecting origin 0 with no name; kinds not listed here do nothing.
    connect(mFramePopUp, &QComboBox::activated, this, [this](int index) {
        const int kind = mFramePopUp->itemData(index, kKindRole).toInt();
        if (kind == ChooserKind)
            strokeImageChooseImage();
        else if (kind == PictureKind)
            strokeImageSelectImage(mFramePopUp->itemData(index, kOriginRole).toUInt(),
                                   mFramePopUp->itemData(index, kNameRole).toString());
        else if (kind == 0)
            strokeImageSelectImage(0, QString());
    });
    // No design change is passed, since the outline menu is hidden when nothing is selected.
    connect(mStrokeMenu, &QComboBox::activated, this, [this](int index) {
        const quint32 code = mStrokeMenu->itemData(index).toUInt();
        apply(&QVLabelGraphic::canStroke, "Label_Editor_Undo_Set_Stroke", [code](QVLabelGraphic &g) {
            g.changeStroke(code, true);
            // A first outline needs a colour and a width to be seen. An invalid colour becomes
            // black and a width of 0 becomes 1, while a width of 2.5 is kept.
            if (!g.strokeColor().isValid())
                g.setStrokeColor(Qt::black);
            if (g.strokeLineWidth() == 0)
                g.setStrokeWidth(1);
        });
    });
    mStrokeColor->chosen = [this](const QColor &color) {
        apply(&QVLabelGraphic::canStroke, "Label_Editor_Undo_Set_Stroke_Color",
              [color](QVLabelGraphic &g) { g.changeStrokeColor(color, true); });
    };
    connect(mStrokeWidth, &QDoubleSpinBox::valueChanged, this, [this](double width) {
        if (mRefreshing)
            return;
        // A width under one point is refused: the field shows the old one.
        if (width < 1) {
            refreshUI();
            return;
        }
        apply(&QVLabelGraphic::canStroke, "Label_Editor_Undo_Set_Stroke_Width",
              [width](QVLabelGraphic &g) { g.changeStrokeWidth(float(width), true); });
    });

    // Shadow.
    mShadowButton = new QCheckBox(textGraphic("Graphic_Inspector_Shadow"));
    mShadowButton->setObjectName(QStringLiteral("mShadowButton"));
    form->addRow(QString(), mShadowButton);
    mShadowControls = new QWidget;
    auto *shadow = new QFormLayout(mShadowControls);
    shadow->setContentsMargins(0, 0, 0, 0);
    mShadowColor = new QVInspectorColorButton;
    mShadowColor->setObjectName(QStringLiteral("mShadowColorWell"));
    mShadowAngle = new QVSliderAngle;
    mShadowAngle->setObjectName(QStringLiteral("mShadowAngleSlider"));
    mShadowAngleText = angleBox();
    mShadowAngleText->setObjectName(QStringLiteral("mShadowAngleText"));
    mShadowOffset = spinBox(0, 100, 1, QStringLiteral(" pt"));
    mShadowBlur = spinBox(0, 100, 1, QStringLiteral(" pt"));
    mShadowOpacity = spinBox(0, 100, 0, QStringLiteral(" %"));
    auto *shadowTop = new QHBoxLayout;
    shadowTop->addWidget(mShadowColor);
    shadowTop->addWidget(mShadowAngle, 1);
    shadowTop->addWidget(mShadowAngleText);
    shadow->addRow(textGraphic("Graphic_Inspector_Shadow_Angle"), shadowTop);
    shadow->addRow(textGraphic("Graphic_Inspector_Shadow_Offset"), mShadowOffset);
    shadow->addRow(textGraphic("Graphic_Inspector_Shadow_Blur"), mShadowBlur);
    shadow->addRow(textGraphic("Graphic_Inspector_Shadow_Opacity"), mShadowOpacity);
    form->addRow(QString(), mShadowControls);
    // A shadow without a valid colour gets black, so switching it on has a visible result.
    connect(mShadowButton, &QCheckBox::clicked, this, [this](bool on) {
        apply(&QVLabelGraphic::canShadow, "Label_Editor_Undo_Set_Shadow", [on](QVLabelGraphic &g) {
            g.changeShadow(on ? 1 : 0, true);
            if (!g.shadowColor().isValid())
                g.setShadowColor(Qt::black);
        });
    });
    mShadowColor->chosen = [this](const QColor &color) {
        apply(&QVLabelGraphic::canShadow, "Label_Editor_Undo_Set_Shadow_Color",
              [color](QVLabelGraphic &g) { g.changeShadowColor(color, true); });
    };
    const auto shadowAngle = [this](float angle) {
        apply(&QVLabelGraphic::canShadow, "Label_Editor_Undo_Set_Shadow_Angle",
              [angle](QVLabelGraphic &g) { g.changeShadowAngle(angle, true); });
    };
    // As with the fill angle, the test separates the user's drag from the value set by refreshUI.
    connect(mShadowAngle, &QSlider::valueChanged, this, [this, shadowAngle] {
        if (!mRefreshing)
            shadowAngle(mShadowAngle->angleFloatValue());
    });
    connect(mShadowAngleText, &QDoubleSpinBox::valueChanged, this, [this, shadowAngle](double value) {
        if (!mRefreshing)
            shadowAngle(float(value));
    });
    watchSliderDrag(mShadowAngle);
    // Wires a shadow field to the change method given as a member pointer. The key is kept as a
    // bare pointer until the signal fires, so it must be a string literal or live as long as the
    // connection.
    const auto shadowNumber = [this](QDoubleSpinBox *box, const char *key,
                                     void (QVLabelGraphic::*change)(float, bool)) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, key, change](double value) {
            if (!mRefreshing)
                apply(&QVLabelGraphic::canShadow, key,
                      [value, change](QVLabelGraphic &g) { (g.*change)(float(value), true); });
        });
    };
    shadowNumber(mShadowOffset, "Label_Editor_Undo_Set_Shadow_Offset", &QVLabelGraphic::changeShadowOffset);
    shadowNumber(mShadowBlur, "Label_Editor_Undo_Set_Shadow_Blur", &QVLabelGraphic::changeShadowBlur);
    shadowNumber(mShadowOpacity, "Label_Editor_Undo_Set_Shadow_Opacity",
                 &QVLabelGraphic::changeShadowOpacity);

    // Opacity and turn.
    mOpacity = spinBox(0, 100, 0, QStringLiteral(" %"));
    mOpacity->setObjectName(QStringLiteral("mOpacityText"));
    mOpacityTitle = new QLabel(textGraphic("Graphic_Inspector_Opacity"));
    mOpacityTitle->setObjectName(QStringLiteral("mOpacityTitle"));
    form->addRow(mOpacityTitle, mOpacity);
    connect(mOpacity, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!mRefreshing)
            apply(&QVLabelGraphic::canOpacify, "Label_Editor_Undo_Set_Opacity",
                  [value](QVLabelGraphic &g) { g.changeOpacity(float(value), true); });
    });
    mRotation = new QVSliderAngle;
    mRotation->setObjectName(QStringLiteral("mRotationAngleSlider"));
    mRotationText = angleBox();
    mRotationText->setObjectName(QStringLiteral("mRotationAngleText"));
    auto *rotation = new QHBoxLayout;
    rotation->addWidget(mRotation, 1);
    rotation->addWidget(mRotationText);
    form->addRow(textGraphic("Graphic_Inspector_Rotation"), rotation);
    // Shared by the slider and the field, like the fill and shadow angles.
    const auto turn = [this](float angle) {
        apply(&QVLabelGraphic::canRotate, "Label_Editor_Undo_Set_Rotation",
              [angle](QVLabelGraphic &g) { g.changeRotation(angle, true); });
    };
    connect(mRotation, &QSlider::valueChanged, this, [this, turn] {
        if (!mRefreshing)
            turn(mRotation->angleFloatValue());
    });
    connect(mRotationText, &QDoubleSpinBox::valueChanged, this, [this, turn](double value) {
        if (!mRefreshing)
            turn(float(value));
    });
    watchSliderDrag(mRotation);
}

// Makes a whole drag one undo group. Each value passed on the way runs apply, whose own group
// opens and closes between the press and the release; without the outer group a drag over 40
// values would leave 40 groups side by side. The three angle sliders share mDragUndo, so one such
// group is open at a time.
void QVGraphicViewInspectorGraphic::watchSliderDrag(QVSliderAngle *slider)
{
    connect(slider, &QSlider::sliderPressed, this, [this] {
        QVGraphicView *view = graphicView();
        // A group already open is not opened twice, and without a manager there is nothing to
        // group: the release then finds mDragUndo null and does nothing.
        if (mDragUndo || !view || !view->undoManager())
            return;
        // The manager is remembered rather than asked for again on release, so the group is closed
        // on the manager that opened it even if the facette has another view by then.
        mDragUndo = view->undoManager();
        mDragUndo->beginUndoGrouping();
    });
    connect(slider, &QSlider::sliderReleased, this, [this] {
        if (!mDragUndo)
            return;
        // The member is cleared before the group is closed, so code run by the closing already
        // sees no drag in progress.
        QVUndoManager *undo = std::exchange(mDragUndo, nullptr);
        undo->endUndoGrouping();
    });
}

// Both picture menus use this as their delegate. It refuses the chooser's kind alone; the other
// rows remain reachable with the arrows.
bool QVGraphicViewInspectorGraphic::arrowsMayStopOn(const QComboBox &popUp, int index)
{
    // Stepping through the pictures never opens the file chooser.
    return popUp.itemData(index, kKindRole).toInt() != ChooserKind;
}

QWidget *QVGraphicViewInspectorGraphic::fillColorWell() const
{
    return mFillColor;
}

QWidget *QVGraphicViewInspectorGraphic::fillImageColorWell() const
{
    return mFillImageColor;
}

// Gives the selected graphics a change may touch, in selection order: not null, not locked, and
// passing the check. A null check lets every unlocked graphic through. With three selected, one
// locked and one that cannot fill, canFill leaves one. Without a view the list is empty.
QList<QVLabelGraphicPtr> QVGraphicViewInspectorGraphic::targets(bool (QVLabelGraphic::*check)() const) const
{
    QList<QVLabelGraphicPtr> found;
    if (!graphicView())
        return found;
    for (const QVLabelGraphicPtr &graphic : graphicView()->selectedGraphics())
        if (graphic && !graphic->isLocked() && (!check || ((*graphic).*check)()))
            found.append(graphic);
    return found;
}

// The common route for edits. The check picks the graphics, key names the undo action, change runs
// on each graphic found, and design, when given, runs on the view if nothing is selected. Passing
// no design means the property belongs to graphics only.
void QVGraphicViewInspectorGraphic::apply(bool (QVLabelGraphic::*check)() const, const char *key,
                                          const std::function<void(QVLabelGraphic &)> &change,
                                          const std::function<void(QVGraphicView &)> &design)
{
    QVGraphicView *view = graphicView();
    if (!view)
        return;
    QVUndoManager *undo = view->undoManager();
    // Asked of the selection itself, not of the filtered list. If all selected graphics are locked
    // the list is empty too, yet the edit must not fall through to the design behind them.
    const bool nothingSelected = view->selectedGraphics().isEmpty();
    const QList<QVLabelGraphicPtr> list = targets(check);
    // Returns before a group is opened, so an edit that reaches nothing leaves no empty undo step.
    // Two locked graphics stop here; an empty selection goes on only with a design change and a
    // view that can fill.
    if (list.isEmpty() && !(nothingSelected && design && view->canFill()))
        return;
    if (undo)
        undo->beginUndoGrouping();
    // design can be called without a test: an empty selection gives an empty list, and the
    // condition above has then already required it.
    if (nothingSelected)
        design(*view);
    else
        for (const QVLabelGraphicPtr &graphic : list)
            change(*graphic);
    if (undo) {
        undo->endUndoGrouping();
        // One name for the group just closed, however many graphics it changed.
        undo->setActionName(textGraphic(key));
    }
    // Shows what the model holds after the change, which need not be the number typed, and updates
    // the controls that depend on it, such as the gradient's when the fill changes.
    refreshUI();
}

// Works on a single unlocked graphic; several have no common bounds to type into. The apply call
// below then finds exactly that graphic.
void QVGraphicViewInspectorGraphic::dimensionChanged(QDoubleSpinBox *sender)
{
    QVGraphicView *view = graphicView();
    if (!view || view->selectedGraphics().size() != 1)
        return;
    const QVLabelGraphicPtr graphic = view->selectedGraphics().front();
    if (graphic->isLocked())
        return;
    // All four fields are read, not just the edited one, and converted to points, the unit of the
    // graphic's bounds.
    const QRectF typed(fromUnit(mX->value()), fromUnit(mY->value()), fromUnit(mWidth->value()),
                       fromUnit(mHeight->value()));
    // Given the old bounds, the typed ones, whether proportions are kept, and which side was
    // typed, so that the other side can follow. For a move both flags are false.
    const QRectF bounds = QVGraphicFacette::typedBounds(graphic->bounds(), typed, graphic->proportions() == 1,
                                                        sender == mWidth, sender == mHeight);
    // Chooses only the undo name: editing the width or height is a resize, editing X or Y a move.
    const bool sizing = sender == mWidth || sender == mHeight;
    apply(nullptr, sizing ? "Label_Editor_Undo_Set_Bounds_Size" : "Label_Editor_Undo_Set_Bounds_Position",
          [bounds](QVLabelGraphic &g) { g.changeBounds(bounds, true); });
}

// Rewrites the controls from the model: the selection when there is one, otherwise the design. It
// runs after each applied edit, so it must not cause edits itself.
void QVGraphicViewInspectorGraphic::refreshUI()
{
    QVGraphicView *view = graphicView();
    if (!view || !mView)
        return;
    // Stays set to the last line of the method. A return added in between would leave it true, and
    // the value fields and sliders would then ignore the user.
    mRefreshing = true;
    mState = QVGraphicFacetteState::ofSelection(view->selectedGraphics());
    const QVGraphicFacetteState &s = mState;
    const bool nothing = s.selectedCount == 0;

    // Position and size.
    for (QDoubleSpinBox *box : {mX, mY, mWidth, mHeight}) {
        box->setEnabled(s.boundsEnabled());
        // The space blanks a field that sits at its minimum. With bounds present it must be
        // removed, or a real width of 0, which is the minimum, would look empty.
        box->setSpecialValueText(s.bounds ? QString() : QStringLiteral(" "));
    }
    if (s.bounds) {
        mX->setValue(toUnit(s.bounds->x()));
        mY->setValue(toUnit(s.bounds->y()));
        mWidth->setValue(toUnit(s.bounds->width()));
        mHeight->setValue(toUnit(s.bounds->height()));
    } else {
        // Without common bounds the fields are parked at the minimum to show the blank: X and Y at
        // -100000, width and height at 0. The guard keeps these numbers from reaching the
        // graphics.
        for (QDoubleSpinBox *box : {mX, mY, mWidth, mHeight})
            box->setValue(box->minimum());
    }
    mProportions->setVisible(!nothing);
    mProportions->setChecked(s.proportions.valueOr(0) == 1);
    mProportions->setEnabled(s.usable);

    // Fill: of the graphics, or of the design when nothing is selected.
    quint32 fill = 0;
    QColor color, color2;
    QVFacetteValue<float> angle, alpha;
    QVFacetteValue<quint32> position;
    bool fillMixed = false, colorMixed = false, color2Mixed = false, fillEnabled = false;
    // The design is a single source, so the mixed flags keep their false. A view that cannot fill
    // counts as code 0, which hides the colour, gradient and picture controls below.
    if (nothing) {
        fillEnabled = view->canFill();
        fill = fillEnabled ? view->fill() : 0;
        color = view->fillColor();
        color2 = view->fillColor2();
        angle.gather(view->fillAngle());
        alpha.gather(view->fillImageColorAlpha());
        position.gather(view->fillImagePosition());
    } else {
        fillEnabled = s.fillEnabled();
        fillMixed = s.fill.code.isMixed();
        fill = s.fill.code.valueOr(0);
        color = s.fill.color.valueOr(QColor());
        color2 = s.fill.color2.valueOr(QColor());
        colorMixed = s.fill.color.isMixed();
        color2Mixed = s.fill.color2.isMixed();
        angle = s.fill.angle;
        alpha = s.fill.imageColorAlpha;
        position = s.fill.imagePosition;
    }
    QString imageName;
    quint32 imageOrigin = 0;
    bool namesMixed = false;
    if (nothing) {
        imageName = view->fillImageName();
        imageOrigin = view->fillImageOrigin();
    } else {
        imageName = s.fill.imageName.valueOr(QString());
        imageOrigin = s.fill.imageOrigin.valueOr(0);
        namesMixed = s.fill.imageName.isMixed();
    }
    // The menu is built anew before a row is selected, because the index returned, and the rows
    // inserted below, refer to the new contents. A negative index means the picture is not in the
    // menu.
    const int pictureIndex = fillBuildPopUpMenu(fill, imageName, imageOrigin);
    mFillMenu->setEnabled(fillEnabled);
    const bool picture = fill == QVLabelGraphic::kFillImage || fill == QVLabelGraphic::kFillColorImage;
    // Graphics with different fills have no row in common; -1 leaves the menu blank.
    if (fillMixed) {
        mFillMenu->setCurrentIndex(-1);
    } else if (picture) {
        int index = pictureIndex;
        // The title drops the folder and the last suffix only: a file logo.large.png is shown as
        // logo.large. Different names in the selection take a common title instead of one of them.
        if (index < 0) {
            // A picture no catalogue lists: named after its file.
            const QString title = namesMixed            ? textGraphic("Images multiples")
                                  : imageName.isEmpty() ? textGraphic("Image sans nom")
                                                        : QFileInfo(imageName).completeBaseName();
            mFillMenu->insertItem(4, title);
            mFillMenu->setItemData(4, PlaceholderKind, kKindRole);
            index = 4;
        }
        mFillMenu->setCurrentIndex(index);
    } else {
        // findData gives -1 for a code that has no row; the maximum turns that into row 0, so the
        // menu is not left blank as if the fills were mixed.
        mFillMenu->setCurrentIndex(std::max(0, mFillMenu->findData(int(fill), kKindRole)));
    }
    // The first well serves the plain colour, code 1, and the gradient, code 2; the second colour
    // and the angle appear for code 2 alone. Picture fills use the well among the picture
    // controls.
    mFillColor->setVisible(!fillMixed && (fill == 1 || fill == 2));
    mFillColor->setColor(color.isValid() ? color : QColor(Qt::white), colorMixed);
    mGradientControls->setVisible(!fillMixed && fill == 2);
    mFillColor2->setColor(color2.isValid() ? color2 : QColor(Qt::gray), color2Mixed);
    mFillAngle->setAngleFloatValue(angle.valueOr(0));
    showValue(mFillAngleText, angle, angle.valueOr(0));
    for (QWidget *w : {static_cast<QWidget *>(mFillColor), static_cast<QWidget *>(mGradientControls)})
        w->setEnabled(fillEnabled);
    // A picture: where it lies, and the colour it may lie over with that
    // colour's opacity (for the picture over a colour only).
    mImageControls->setVisible(!fillMixed && picture);
    mImageControls->setEnabled(fillEnabled);
    // Found by its data, not by its row number; graphics that disagree leave the menu blank.
    mFillImagePositionMenu->setCurrentIndex(
        position.hasValue() ? mFillImagePositionMenu->findData(position.value) : -1);
    const bool over = fill == QVLabelGraphic::kFillColorImage;
    mFillImageColorButton->setChecked(over);
    mFillImageColor->setColor(color.isValid() ? color : QColor(Qt::white), colorMixed);
    // The colour and its opacity matter only for a picture over a colour, so with a plain picture
    // they are visible but disabled.
    mFillImageColor->setEnabled(over);
    mFillImageColorAlpha->setEnabled(over);
    showValue(mFillImageColorAlpha, alpha, alpha.valueOr(0));

    // The design's frame picture when nothing is selected, else the outline.
    const bool frame = nothing && view->canStroke();
    // The frame menu and the outline menu exclude each other: the first belongs to the design, the
    // second to graphics. A view that cannot stroke shows neither when nothing is selected.
    mFramePopUp->setVisible(frame);
    mStrokeMenu->setVisible(!nothing);
    if (frame) {
        int index =
            strokeImageBuildPopUpMenu(view->stroke(), view->strokeImageName(), view->strokeImageOrigin());
        // As in the fill menu, a frame picture the menu does not list gets a row of its own,
        // titled after its file, so that the current frame can be shown.
        if (view->stroke() == QVLabelGraphic::kStrokeFrameImage && index < 0) {
            const QString name = view->strokeImageName();
            mFramePopUp->insertItem(2, name.isEmpty() ? textGraphic("Image sans nom")
                                                      : QFileInfo(name).completeBaseName());
            mFramePopUp->setItemData(2, PlaceholderKind, kKindRole);
            index = 2;
        }
        // Any stroke other than a frame picture selects the first row.
        mFramePopUp->setCurrentIndex(view->stroke() == QVLabelGraphic::kStrokeFrameImage ? index : 0);
    }
    // The family decides whether colour and width are shown, the code which dash is selected. Two
    // graphics with different dashes of the solid family thus blank the menu but keep colour and
    // width editable.
    const bool strokeShown = !nothing && s.stroke.family.valueOr(0) == QVLabelGraphic::kStrokeSolid;
    mStrokeMenu->setEnabled(s.strokeEnabled());
    if (s.stroke.family.isMixed())
        mStrokeMenu->setCurrentIndex(-1);
    else if (strokeShown)
        mStrokeMenu->setCurrentIndex(s.stroke.code.isMixed() ? -1
                                                             : mStrokeMenu->findData(s.stroke.code.value));
    else
        mStrokeMenu->setCurrentIndex(0);
    mStrokeColor->setVisible(strokeShown);
    mStrokeColor->setColor(s.stroke.color.valueOr(QColor()), s.stroke.color.isMixed());
    mStrokeWidth->setVisible(strokeShown);
    mStrokeWidth->setEnabled(s.usable);
    showValue(mStrokeWidth, s.stroke.width, s.stroke.width.valueOr(1));

    // Shadow.
    mShadowButton->setTristate(s.shadow.on.isMixed());
    mShadowButton->setCheckState(s.shadow.on.isMixed()         ? Qt::PartiallyChecked
                                 : s.shadow.on.valueOr(0) == 1 ? Qt::Checked
                                                               : Qt::Unchecked);
    mShadowButton->setEnabled(s.shadowEnabled());
    // A mixed selection hides the details as well: they appear once all agree that the shadow is
    // on.
    const bool shadowOn = s.shadow.on.hasValue() && s.shadow.on.value == 1;
    mShadowControls->setVisible(shadowOn);
    mShadowControls->setEnabled(s.usable);
    mShadowColor->setColor(s.shadow.color.valueOr(QColor()), s.shadow.color.isMixed());
    mShadowAngle->setAngleFloatValue(s.shadow.angle.valueOr(0));
    showValue(mShadowAngleText, s.shadow.angle, s.shadow.angle.valueOr(0));
    showValue(mShadowOffset, s.shadow.offset, s.shadow.offset.valueOr(0));
    showValue(mShadowBlur, s.shadow.blur, s.shadow.blur.valueOr(0));
    showValue(mShadowOpacity, s.shadow.opacity, s.shadow.opacity.valueOr(0));

    // Opacity and turn.
    // The design has no opacity: its title goes with its field.
    mOpacityTitle->setVisible(!nothing);
    mOpacity->setVisible(!nothing);
    // An absent value means that no selected graphic has an opacity, so the field is disabled and
    // showValue leaves it blank; a mixed one is blank too but can still be edited.
    mOpacity->setEnabled(!s.opacity.isAbsent() && s.usable);
    showValue(mOpacity, s.opacity, s.opacity.isMixed() ? 100 : s.opacity.valueOr(0));
    // Slider and field share one condition, so the two ways of turning are enabled together.
    mRotation->setEnabled(!s.rotation.isAbsent() && s.usable);
    mRotationText->setEnabled(!s.rotation.isAbsent() && s.usable);
    mRotation->setAngleFloatValue(s.rotation.valueOr(0));
    showValue(mRotationText, s.rotation, s.rotation.valueOr(0));
    // From here on value changes count as the user's again.
    mRefreshing = false;
}
