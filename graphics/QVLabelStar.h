#pragma once
// The star of designs: n branches (3 to 11, 5 for a new one) whose points
// are the vertices of the regular polygon of n sides, inscribed like it in
// the ellipse that fills its bounds. A star does not turn. Its floating
// panel sets the number of branches; it follows the star's moves and knob
// drags.

#include "graphics/QVLabelShape.h"

#include <memory>

class QVLabelStarHUDView;

class QVLabelStar : public QVLabelShape
{
public:
    static constexpr QLatin1StringView kSidesKey{"QVLabelStar_Sides"};
    static constexpr quint32 kMinimumSides = 3;
    static constexpr quint32 kMaximumSides = 11;
    static constexpr quint32 kDefaultSides = 5;

    QVLabelStar();
    ~QVLabelStar() override;

    quint32 sides() const { return mSides; }
    void setSides(quint32 sides) { mSides = sides; }
    // The undoable change; it marks the design changed as asked.
    void changeSides(quint32 sides, bool dirty);

    bool canRotate() const override { return false; }
    void moveBy(const QPointF &offset) override;
    quint32 resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                             Qt::KeyboardModifiers modifiers,
                                                             const QRectF &originalBounds) override;
    void showHUDView(QVGraphicView *view) override;
    void hideHUDView() override;
    QVLabelStarHUDView *hudView() const { return mHUDView.get(); }
    QPainterPath bezierPath() const override;

    QString archiveClassName() const override { return QStringLiteral("QVLabelStar"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    // A number of sides outside 3 to 11, or none, reads as 5.
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelStar>(); }
    void copyInto(QVLabelGraphic &copy, bool mutableCopy) const override;

private:
    quint32 mSides = kDefaultSides;
    std::unique_ptr<QVLabelStarHUDView> mHUDView;
};
