#pragma once
// The regular polygon of designs: n sides (3 to 11, 5 for a new one)
// inscribed in the ellipse that fills its bounds, with one vertex straight
// up for odd numbers. Its floating panel sets the number of sides.

#include "graphics/QVLabelShape.h"

#include <memory>

class QVLabelPolygonHUDView;

class QVLabelPolygon : public QVLabelShape
{
public:
    static constexpr QLatin1StringView kSidesKey{"QVLabelPolygon_Sides"};
    static constexpr quint32 kMinimumSides = 3;
    static constexpr quint32 kMaximumSides = 11;
    static constexpr quint32 kDefaultSides = 5;

    QVLabelPolygon();
    ~QVLabelPolygon() override;

    quint32 sides() const { return mSides; }
    void setSides(quint32 sides) { mSides = sides; }
    // The undoable change; it marks the design changed as asked.
    void changeSides(quint32 sides, bool dirty);

    void setBounds(const QRectF &bounds) override;
    void changeBounds(const QRectF &bounds, bool dirty) override;
    void showHUDView(QVGraphicView *view) override;
    void hideHUDView() override;
    QVLabelPolygonHUDView *hudView() const { return mHUDView.get(); }
    QPainterPath bezierPath() const override;

    QString archiveClassName() const override { return QStringLiteral("QVLabelPolygon"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    // A number of sides outside 3 to 11, or none, reads as 5.
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelPolygon>(); }
    void copyInto(QVLabelGraphic &copy, bool mutableCopy) const override;

private:
    quint32 mSides = kDefaultSides;
    std::unique_ptr<QVLabelPolygonHUDView> mHUDView;
};
