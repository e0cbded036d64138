#pragma once
// The picture of designs, embedded in the design. A picture may be masked
// by a shape (rectangle, rounded rectangle, oval, triangles, polygon,
// star): the shape clips it, draws its outline, sets where the pair lies
// and how it turns, and carries its style. While the picture is not edited,
// its lock, turn, opacity, shadow and outline are the mask's: reading or
// changing them on the picture reads or changes the mask, so that the pair
// is one graphic to the canvas and the inspector.
//
// A masked picture is edited in place: the picture then moves inside the
// unmoved mask, its own style applies, the mask's knobs show in blue, and a
// floating panel under the mask zooms the picture inside it.

#include "graphics/QVLabelGraphic.h"

class QVLabelImageHUDView;

class QVLabelImage : public QVLabelGraphic
{
public:
    static constexpr QLatin1StringView kImageKey{"QVLabelImage_Image"};
    static constexpr QLatin1StringView kMaskKey{"QVLabelImage_Mask_Graphic"};
    static constexpr QLatin1StringView kZoomKey{"QVLabelImage_Zoom"};

    // No outline, zoom 1, no picture, no mask.
    QVLabelImage();
    ~QVLabelImage() override;

    QImage image() const { return mImage; }
    void setImage(const QImage &image);
    // The picture with the file it was read from, archived as that file.
    void setImageData(const QImage &image, const QByteArray &fileData);
    float imageZoom() const { return mZoom; }
    void setImageZoom(float zoom) { mZoom = zoom; }
    // The undoable change of the zoom; it marks the design changed as asked.
    void changeImageZoom(float zoom, bool dirty);

    // The picture's own rectangle: its top-left corner and, times the zoom
    // while masked, its drawn size. `bounds` answers the mask's.
    QRectF ownBounds() const { return mBounds; }

    // --- the mask
    bool canMask() const override { return true; }
    bool isMasked() const override { return mMaskGraphic != nullptr; }
    QVLabelGraphicPtr maskGraphic() const override { return mMaskGraphic; }
    // Sets the mask alone (the picture's view given to it); without a mask
    // the zoom is 1 again.
    void setMaskGraphic(const QVLabelGraphicPtr &mask) override;
    // Masks with a shape styled as a mask (no fill, a thin black outline,
    // no shadow), or unmasks with null.
    void maskWithGraphic(const QVLabelGraphicPtr &mask) override;
    // Whether the mask answers for the picture now: masked and not edited.
    bool forwardsToMask() const;

    // --- forwarded while masked and not edited
    QRectF bounds() const override;
    quint32 lock() const override;
    void setLock(quint32 lock) override;
    void changeLock(quint32 lock, bool dirty) override;
    bool isLocked() const override;
    bool canLock() const override;
    float rotation() const override;
    void setRotation(float rotation) override;
    void changeRotation(float rotation, bool dirty) override;
    bool canRotate() const override;
    float opacity() const override;
    void setOpacity(float opacity) override;
    void changeOpacity(float opacity, bool dirty) override;
    quint32 shadow() const override;
    void setShadow(quint32 shadow) override;
    void changeShadow(quint32 shadow, bool dirty) override;
    bool canShadow() const override;
    QColor shadowColor() const override;
    void setShadowColor(const QColor &color) override;
    void changeShadowColor(QColor color, bool dirty) override;
    float shadowOpacity() const override;
    void setShadowOpacity(float opacity) override;
    void changeShadowOpacity(float opacity, bool dirty) override;
    float shadowBlur() const override;
    void setShadowBlur(float blur) override;
    void changeShadowBlur(float blur, bool dirty) override;
    float shadowOffset() const override;
    void setShadowOffset(float offset) override;
    void changeShadowOffset(float offset, bool dirty) override;
    float shadowAngle() const override;
    void setShadowAngle(float angle) override;
    void changeShadowAngle(float angle, bool dirty) override;
    quint32 stroke() const override;
    void setStroke(quint32 stroke) override;
    void changeStroke(quint32 stroke, bool dirty) override;
    bool canStroke() const override;
    QColor strokeColor() const override;
    void setStrokeColor(const QColor &color) override;
    void changeStrokeColor(QColor color, bool dirty) override;
    float strokeLineWidth() const override;
    void setStrokeWidth(float width) override;
    void changeStrokeWidth(float width, bool dirty) override;
    // --- forwarded whenever masked
    quint32 knobUnderPoint(const QPointF &point) const override;
    QCursor knobCursor(quint32 knob) const override;
    // A drag of the mask's knobs is one step of the mask's bounds too.
    void startBoundsManipulation() override;
    void stopBoundsManipulation() override;
    quint32 resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                             Qt::KeyboardModifiers modifiers,
                                                             const QRectF &originalBounds) override;

    // --- the rest
    bool canFill() const override { return false; }
    bool isInvisible() const override { return false; }
    bool isEditable() const override { return isMasked() && !isLocked(); }
    void startEditingWithEventInView(const QVGraphicMouseEvent *event, QVGraphicView *view) override;
    void endEditingInView(QVGraphicView *view) override;
    void showHUDView(QVGraphicView *view) override;
    void hideHUDView() override;
    QVLabelImageHUDView *hudView() const { return mHUDView.get(); }
    // Masked and not edited: the mask, then the picture; else the picture.
    void moveBy(const QPointF &offset) override;
    void setGraphicView(QVGraphicView *view) override;
    // The picture's size in points at the origin of `bounds`; 10 by 10
    // without a picture.
    void makeNaturalSize() override;
    QPainterPath bezierPath() const override;
    void drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected) override;
    // The mask's knobs when masked: blue while the picture is edited.
    void drawHandlesInView(QPainter &painter, QVGraphicView *view) override;

    QString archiveClassName() const override { return QStringLiteral("QVLabelImage"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    // A mask must be one of the shapes; anything else leaves the picture
    // unmasked. A zoom of 0, or none, reads as 1.
    void initWithCoder(QVKeyedUnarchiver &coder) override;

protected:
    QVLabelGraphicPtr newGraphic() const override { return std::make_shared<QVLabelImage>(); }
    void copyInto(QVLabelGraphic &copy, bool mutableCopy) const override;

private:
    bool isEditedIn(const QVGraphicView *view) const;

    QImage mImage;
    QByteArray mImageFileData;
    qint64 mImageFileKey = 0;
    float mZoom = 1;
    QVLabelGraphicPtr mMaskGraphic;
    std::unique_ptr<QVLabelImageHUDView> mHUDView;
    // The picture's own values answer, whatever the mask (while archiving
    // and copying).
    mutable bool mDetached = false;
};
