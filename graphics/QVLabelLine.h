#pragma once
// The line of designs: one segment across its bounds, from the top-left
// corner to the bottom-right one, or from the bottom-left corner to the
// top-right one. A line is never filled, never turned and never invisible;
// its two knobs are its ends, and its angle is read from its bounds.

#include "graphics/QVLabelGraphic.h"

class QVLabelLine : public QVLabelGraphic
{
public:
    static constexpr QLatin1StringView kStartsAtLowerLeftKey{"QVLabelLine_StartsAtLowerLeft"};

    QVLabelLine() = default;

    bool startsAtLowerLeft() const { return mStartsAtLowerLeft; }
    void setStartsAtLowerLeft(bool flag) { mStartsAtLowerLeft = flag; }
    // The undoable change of direction; it marks the design changed as
    // asked, and an undo restores the earlier flag.
    void changeStartsAtLowerLeft(bool flag, bool dirty);

    quint32 fill() const override { return kFillNone; }
    bool canFill() const override { return false; }
    bool canRotate() const override { return false; }
    bool hasNaturalSize() const override { return false; }
    bool isInvisible() const override { return false; }
    quint32 knobMask() const override { return mStartsAtLowerLeft ? 0x48 : 0x102; }
    // Mirroring a segment either way swaps its diagonal.
    void flipHorizontally() override;
    void flipVertically() override;
    // The angle between the segment and the vertical, in whole degrees
    // from 0 to 90; 0 for a line of no length.
    float rotation() const override;
    bool hitTestIsSelected(const QPointF &point, bool selected) const override;
    QPainterPath bezierPath() const override;

    QString archiveClassName() const override { return QStringLiteral("QVLabelLine"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelLine>(); }
    void copyInto(QVLabelGraphic &copy, bool mutableCopy) const override;

private:
    bool mStartsAtLowerLeft = false;
};
