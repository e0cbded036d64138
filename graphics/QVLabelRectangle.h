#pragma once
// The rectangle of designs: its outline is its bounds.

#include "graphics/QVLabelShape.h"

class QVLabelRectangle : public QVLabelShape
{
public:
    QVLabelRectangle() = default;

    QPainterPath bezierPath() const override;
    QString archiveClassName() const override { return QStringLiteral("QVLabelRectangle"); }

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelRectangle>(); }
};
