/*
 * Gives a closed shape its starting look and squares its bounds. For bounds of 80 by 50,
 * makeNaturalSize keeps the top-left corner and asks changeBounds for 50 by 50.
 */
#include "graphics/QVLabelShape.h"

QVLabelShape::QVLabelShape()
{
    mFill = kFillGradient;
    mFillAngle = 50;
    mFillColor = defaultFillColor();
    mFillColor2 = defaultFillColor2();
    mShadow = 1;
}

QColor QVLabelShape::defaultFillColor()
{
    return QColor::fromRgbF(89 / 255.0f, 139 / 255.0f, 236 / 255.0f);
}

QColor QVLabelShape::defaultFillColor2()
{
    return QColor::fromRgbF(215 / 255.0f, 1.0f, 224 / 255.0f);
}

void QVLabelShape::makeNaturalSize()
{
    const QRectF b = bounds();
    const qreal side = std::min(b.width(), b.height());
    changeBounds(QRectF(b.topLeft(), QSizeF(side, side)), true);
}
