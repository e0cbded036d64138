#pragma once
// The rounded rectangle of designs: its corners rounded by a radius (5 for
// a new one), which is never drawn larger than half the smaller side. An
// extra knob on the top edge, `radius` points right of the left edge, drags
// the radius; the floating panel sets it too. Interactively the radius is
// kept within half the height: a shape narrower than twice its radius keeps
// it and is drawn with half its width, so that widening it again gives the
// corners back as they were.

#include "graphics/QVLabelShape.h"

#include <memory>

class QVLabelRectangleRoundedHUDView;

class QVLabelRectangleRounded : public QVLabelShape
{
public:
    static constexpr QLatin1StringView kRadiusKey{"QVLabelRectangleRounded_Radius"};
    static constexpr quint32 kRadiusKnob = 0x10001;

    QVLabelRectangleRounded();
    ~QVLabelRectangleRounded() override;

    float radius() const { return mRadius; }
    void setRadius(float radius) { mRadius = radius; }
    // The undoable change; it marks the design changed as asked. During a
    // drag it is registered once, with the bounds, when the drag ends.
    void changeRadius(float radius, bool dirty);
    // The most the knob, a resize and the panel let the radius reach: half
    // the height.
    float largestRadius() const;
    // The square of the radius knob, before the turn: it stays where it
    // would be on an unturned shape.
    QRectF radiusKnobRect() const;

    void setBounds(const QRectF &bounds) override;
    void changeBounds(const QRectF &bounds, bool dirty) override;
    void startBoundsManipulation() override;
    void stopBoundsManipulation() override;
    quint32 knobUnderPoint(const QPointF &point) const override;
    void drawHandlesInView(QPainter &painter, QVGraphicView *view) override;
    QCursor knobCursor(quint32 knob) const override;
    quint32 resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                             Qt::KeyboardModifiers modifiers,
                                                             const QRectF &originalBounds) override;
    void showHUDView(QVGraphicView *view) override;
    void hideHUDView() override;
    QVLabelRectangleRoundedHUDView *hudView() const { return mHUDView.get(); }
    QPainterPath bezierPath() const override;

    QString archiveClassName() const override { return QStringLiteral("QVLabelRectangleRounded"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    // The radius as stored; none reads as 0.
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelRectangleRounded>(); }
    void copyInto(QVLabelGraphic &copy, bool mutableCopy) const override;

private:
    float mRadius = 5;
    // The radius when the drag started.
    float mManipulationRadius = 5;
    std::unique_ptr<QVLabelRectangleRoundedHUDView> mHUDView;
};
