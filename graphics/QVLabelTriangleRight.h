#pragma once
// The right triangle of designs: its right angle at the bottom-left corner.

#include "graphics/QVLabelShape.h"

class QVLabelTriangleRight : public QVLabelShape
{
public:
    QVLabelTriangleRight() = default;

    QPainterPath bezierPath() const override;
    QString archiveClassName() const override { return QStringLiteral("QVLabelTriangleRight"); }

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelTriangleRight>(); }
};
