/*
 * Reduces a selection of graphics to one state the inspector can display, and works out the bounds
 * that follow from a typed size. The selection is walked once, and each property is fed to gather,
 * which keeps the first value and turns mixed at the first one that differs. Neither function
 * changes the graphics.
 */
#include "designs/QVGraphicViewInspectorState.h"

#include "graphics/QVLabelGraphic.h"

#include <cmath>

QVGraphicFacetteState QVGraphicFacetteState::ofSelection(const QList<QVLabelGraphicPtr> &selection)
{
    QVGraphicFacetteState state;
    state.selectedCount = selection.size();
    for (const QVLabelGraphicPtr &graphic : selection) {
        // This has to stay ahead of the locked test, or locked graphics would no longer count for
        // the proportions.
        state.proportions.gather(graphic->proportions());
        if (graphic->isLocked())
            continue;
        state.usable = true;
        if (graphic->canFill()) {
            Fill &f = state.fill;
            f.present = true;
            f.code.gather(graphic->fill());
            f.color.gather(graphic->fillColor());
            f.color2.gather(graphic->fillColor2());
            f.angle.gather(graphic->fillAngle());
            f.imageName.gather(graphic->fillImageName());
            f.imageOrigin.gather(graphic->fillImageOrigin());
            f.imagePosition.gather(graphic->fillImagePosition());
            f.imageColorAlpha.gather(graphic->fillImageColorAlpha());
        }
        if (graphic->canStroke()) {
            Stroke &s = state.stroke;
            s.present = true;
            // The family can agree where the code does not: codes 0x00010001 and 0x00010002 share
            // the family 0x00010000, so family has a value while code is mixed.
            s.family.gather(graphic->stroke() & 0xFFFF0000u);
            s.code.gather(graphic->stroke());
            s.color.gather(graphic->strokeColor());
            s.width.gather(graphic->strokeLineWidth());
        }
        if (graphic->canShadow()) {
            Shadow &s = state.shadow;
            s.present = true;
            s.on.gather(graphic->shadow());
            s.color.gather(graphic->shadowColor());
            s.angle.gather(graphic->shadowAngle());
            s.offset.gather(graphic->shadowOffset());
            s.blur.gather(graphic->shadowBlur());
            s.opacity.gather(graphic->shadowOpacity());
        }
        if (graphic->canRotate())
            state.rotation.gather(graphic->rotation());
        if (graphic->canOpacify())
            state.opacity.gather(graphic->opacity());
    }
    // Filled in for a locked graphic too, which can then be shown though boundsEnabled is false.
    if (selection.size() == 1)
        state.bounds = selection.front()->bounds();
    return state;
}

QRectF QVGraphicFacette::typedBounds(const QRectF &old, const QRectF &typed, bool keepProportions,
                                     bool widthChanged, bool heightChanged)
{
    // Written as "not greater than 0" so that a NaN size is turned away along with zero and
    // negative ones.
    if (!keepProportions || !(old.width() > 0) || !(old.height() > 0))
        return typed;
    // From 100 by 50, a typed width of 200 gives a height of 50 / 100 * 200 = 100. If both fields
    // changed, the width decides.
    if (widthChanged)
        return QRectF(typed.x(), typed.y(), typed.width(), old.height() / old.width() * typed.width());
    if (heightChanged)
        return QRectF(typed.x(), typed.y(), old.width() / old.height() * typed.height(), typed.height());
    return typed;
}
