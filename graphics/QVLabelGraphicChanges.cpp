// The undoable changes of a graphic. Each stores its value, registers its
// inverse with the canvas's undo manager (the inverse restores the value
// and the design's changed flag as it was), sets the changed flag as asked
// and has the canvas redraw. The undo manager groups what one event
// registers into one step; a drag is one step through the bounds
// manipulation.
#include "graphics/QVLabelGraphic.h"

#include "graphics/QVGraphicView.h"

void QVLabelGraphic::changeBounds(const QRectF &bounds, bool dirty)
{
    if (bounds == mBounds)
        return;
    if (!mManipulating) {
        // Redrawn first, so that the place it leaves is painted again.
        didChange();
        const QRectF old = mBounds;
        const bool oldDirty = viewIsEditorDirty();
        registerUndo([old, oldDirty](QVLabelGraphic &graphic) { graphic.changeBounds(old, oldDirty); });
    }
    mBounds = bounds;
    if (!mManipulating) {
        viewSetEditorDirty(dirty);
        didChange();
    }
    if (mGraphicView && mGraphicView->graphicShowsOnRulers(this))
        mGraphicView->updateRulers();
}

void QVLabelGraphic::changeProportions(quint32 proportions, bool dirty)
{
    applyChange(mProportions, proportions, dirty, &QVLabelGraphic::changeProportions);
}

void QVLabelGraphic::changeFill(quint32 fill, bool dirty)
{
    applyChange(mFill, fill, dirty, &QVLabelGraphic::changeFill);
}

void QVLabelGraphic::changeFillColor(QColor color, bool dirty)
{
    applyChange(mFillColor, color, dirty, &QVLabelGraphic::changeFillColor);
}

void QVLabelGraphic::changeFillColor2(QColor color, bool dirty)
{
    applyChange(mFillColor2, color, dirty, &QVLabelGraphic::changeFillColor2);
}

void QVLabelGraphic::changeFillAngle(float angle, bool dirty)
{
    applyChange(mFillAngle, angle, dirty, &QVLabelGraphic::changeFillAngle);
}

void QVLabelGraphic::changeFillImage(QImage image, bool dirty)
{
    // Pictures are compared as values: a copy of the same picture is no
    // change.
    if (image.cacheKey() == mFillImage.cacheKey())
        return;
    applyChange(mFillImage, image, dirty, &QVLabelGraphic::changeFillImage);
}

void QVLabelGraphic::changeFillImageName(QString name, bool dirty)
{
    applyChange(mFillImageName, name, dirty, &QVLabelGraphic::changeFillImageName);
}

void QVLabelGraphic::changeFillImageOrigin(quint32 origin, bool dirty)
{
    applyChange(mFillImageOrigin, origin, dirty, &QVLabelGraphic::changeFillImageOrigin);
}

void QVLabelGraphic::changeFillImagePosition(quint32 position, bool dirty)
{
    applyChange(mFillImagePosition, position, dirty, &QVLabelGraphic::changeFillImagePosition);
}

void QVLabelGraphic::changeFillImageColorAlpha(float alpha, bool dirty)
{
    applyChange(mFillImageColorAlpha, alpha, dirty, &QVLabelGraphic::changeFillImageColorAlpha);
}

void QVLabelGraphic::changeStroke(quint32 stroke, bool dirty)
{
    applyChange(mStroke, stroke, dirty, &QVLabelGraphic::changeStroke);
}

void QVLabelGraphic::changeStrokeColor(QColor color, bool dirty)
{
    applyChange(mStrokeColor, color, dirty, &QVLabelGraphic::changeStrokeColor);
}

void QVLabelGraphic::changeStrokeWidth(float width, bool dirty)
{
    applyChange(mStrokeWidth, width, dirty, &QVLabelGraphic::changeStrokeWidth);
}

void QVLabelGraphic::changeShadow(quint32 shadow, bool dirty)
{
    applyChange(mShadow, shadow, dirty, &QVLabelGraphic::changeShadow);
}

void QVLabelGraphic::changeShadowColor(QColor color, bool dirty)
{
    applyChange(mShadowColor, color, dirty, &QVLabelGraphic::changeShadowColor);
}

void QVLabelGraphic::changeShadowAngle(float angle, bool dirty)
{
    applyChange(mShadowAngle, angle, dirty, &QVLabelGraphic::changeShadowAngle);
}

void QVLabelGraphic::changeShadowOffset(float offset, bool dirty)
{
    applyChange(mShadowOffset, offset, dirty, &QVLabelGraphic::changeShadowOffset);
}

void QVLabelGraphic::changeShadowBlur(float blur, bool dirty)
{
    applyChange(mShadowBlur, blur, dirty, &QVLabelGraphic::changeShadowBlur);
}

void QVLabelGraphic::changeShadowOpacity(float opacity, bool dirty)
{
    applyChange(mShadowOpacity, opacity, dirty, &QVLabelGraphic::changeShadowOpacity);
}

void QVLabelGraphic::changeOpacity(float opacity, bool dirty)
{
    applyChange(mOpacity, opacity, dirty, &QVLabelGraphic::changeOpacity);
}

void QVLabelGraphic::changeRotation(float rotation, bool dirty)
{
    applyChange(mRotation, rotation, dirty, &QVLabelGraphic::changeRotation);
}

void QVLabelGraphic::changeLock(quint32 lock, bool dirty)
{
    const quint32 before = mLock;
    applyChange(mLock, lock, dirty, &QVLabelGraphic::changeLock);
    // A locked graphic shows no floating panel.
    if (before != lock && lock != 0)
        hideHUDView();
}

void QVLabelGraphic::changeVerticalAlign(quint32 align, bool dirty)
{
    applyChange(mVerticalAlign, align, dirty, &QVLabelGraphic::changeVerticalAlign);
}

void QVLabelGraphic::changeHorizontalAlign(quint32 align, bool dirty)
{
    applyChange(mHorizontalAlign, align, dirty, &QVLabelGraphic::changeHorizontalAlign);
}

void QVLabelGraphic::changeListParameters(quint32 parameters, bool dirty)
{
    applyChange(mListParameters, parameters, dirty, &QVLabelGraphic::changeListParameters);
}

void QVLabelGraphic::startBoundsManipulation()
{
    mManipulating = true;
    mManipulationStart = mBounds;
}

void QVLabelGraphic::stopBoundsManipulation()
{
    if (!mManipulating)
        return;
    mManipulating = false;
    if (mBounds == mManipulationStart)
        return;
    // One step from the bounds at the start of the drag to those at its end.
    const QRectF reached = mBounds;
    mBounds = mManipulationStart;
    changeBounds(reached, true);
}

void QVLabelGraphic::moveBy(const QPointF &offset)
{
    changeBounds(mBounds.translated(offset), true);
}
