#pragma once
// The oval of designs, inscribed in its bounds. It is hit anywhere inside its
// bounds, corners included, as every graphic is.

#include "graphics/QVLabelShape.h"

class QVLabelCircle : public QVLabelShape
{
public:
    QVLabelCircle() = default;

    QPainterPath bezierPath() const override;
    QString archiveClassName() const override { return QStringLiteral("QVLabelCircle"); }

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelCircle>(); }
};
