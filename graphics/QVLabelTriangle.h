#pragma once
// The isosceles triangle of designs: its apex at the middle of the top edge.

#include "graphics/QVLabelShape.h"

class QVLabelTriangle : public QVLabelShape
{
public:
    QVLabelTriangle() = default;

    QPainterPath bezierPath() const override;
    QString archiveClassName() const override { return QStringLiteral("QVLabelTriangle"); }

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelTriangle>(); }
};
