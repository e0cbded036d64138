/*
 * Holds a picture and an optional mask shape and makes the pair act as one graphic. The forwarding
 * accessors ask forwardsToMask, which depends on the mask, the mDetached flag and the graphic the
 * view is editing. Bounds and knobs follow the mask even during editing, while drawing reads the
 * picture's own fields directly. Editing starts and ends by changing the view's editing graphic,
 * and that decides which floating panel is meant, so a panel is hidden before the change and shown
 * after it. Archiving and copying raise mDetached so that the base class reads the picture's own
 * values.
 */
#include "graphics/QVLabelImage.h"

#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelImageHUDView.h"
#include "graphics/QVLabelShape.h"
#include "graphics/QVPicture.h"
#include "platform/QVArchiveException.h"
#include "platform/QVKeyedArchiver.h"

#include <QDataStream>
#include <QPainter>

#include <cmath>

namespace {
QVRegisterClass<QVLabelImage> imageRegistration(QStringLiteral("QVLabelImage"),
                                                {QStringLiteral("QVLabelImage"),
                                                 QStringLiteral("QVLabelGraphic"),
                                                 QStringLiteral("NSObject")});

// The picture's own values while the mask does not answer for it.
struct Detach
{
    // A reference to the picture's mDetached, which is mutable so that const methods can raise it.
    bool &flag;
    // The earlier value is put back rather than false, so a nested Detach does not end the outer
    // one, and an exception restores it too.
    bool was;
    explicit Detach(bool &f) : flag(f), was(f) { flag = true; }
    ~Detach() { flag = was; }
};
} // namespace

QVLabelImage::QVLabelImage()
{
    mStroke = kStrokeNone;
}

QVLabelImage::~QVLabelImage()
{
    // The panel's controller keeps a plain pointer to this picture, so it goes while the picture
    // is still whole.
    mHUDView.reset();
}

void QVLabelImage::setImage(const QImage &image)
{
    // The stored file bytes stay as they are; encodeWithCoder ignores them once their key no
    // longer matches the picture.
    mImage = image;
}

void QVLabelImage::setImageData(const QImage &image, const QByteArray &fileData)
{
    mImage = image;
    mImageFileData = fileData;
    // The cache key ties the bytes to exactly this picture: any other image has another key, so
    // old bytes are not archived for it.
    mImageFileKey = image.cacheKey();
}

void QVLabelImage::changeImageZoom(float zoom, bool dirty)
{
    // An unchanged zoom returns before an undo step is registered or the editor's dirty state is
    // touched.
    if (zoom == mZoom)
        return;
    const float old = mZoom;
    const bool oldDirty = viewIsEditorDirty();
    // Undoing calls this same method with the old zoom and the old dirty state, which in turn
    // registers the opposite change. Both values must be read before they are overwritten below.
    registerUndo([old, oldDirty](QVLabelGraphic &graphic) {
        static_cast<QVLabelImage &>(graphic).changeImageZoom(old, oldDirty);
    });
    mZoom = zoom;
    viewSetEditorDirty(dirty);
    didChange();
}

bool QVLabelImage::isEditedIn(const QVGraphicView *view) const
{
    return view && view->editingGraphic() == this;
}

bool QVLabelImage::forwardsToMask() const
{
    // With no view the picture counts as not edited, so a masked picture still forwards. mDetached
    // overrules the mask in either case.
    return mMaskGraphic && !mDetached && !isEditedIn(mGraphicView);
}

void QVLabelImage::setMaskGraphic(const QVLabelGraphicPtr &mask)
{
    // Exchanging one mask for another keeps the zoom; only removing the mask resets it, since the
    // zoom has no effect on an unmasked picture.
    mMaskGraphic = mask;
    if (mMaskGraphic)
        mMaskGraphic->setGraphicView(mGraphicView);
    else
        mZoom = 1;
}

void QVLabelImage::maskWithGraphic(const QVLabelGraphicPtr &mask)
{
    // The old mask's panel must close first, because after the exchange this picture no longer
    // reaches that mask.
    if (mMaskGraphic)
        mMaskGraphic->hideHUDView();
    if (mask) {
        mask->setFill(kFillNone);
        mask->setStroke(kStrokeSolid);
        mask->setStrokeColor(Qt::black);
        mask->setStrokeWidth(1);
        mask->setShadow(0);
    }
    setMaskGraphic(mask);
    didChange();
}

// --- forwarding

#define QV_FORWARD_GETTER(Type, name)                                                                        \
    Type QVLabelImage::name() const                                                                          \
    {                                                                                                        \
        return forwardsToMask() ? mMaskGraphic->name() : QVLabelGraphic::name();                             \
    }
// The base method is called by its qualified name: a virtual call would come back to this override
// and recurse without end.
#define QV_FORWARD_SETTER(Type, name)                                                                        \
    void QVLabelImage::name(Type value)                                                                      \
    {                                                                                                        \
        if (forwardsToMask())                                                                                \
            mMaskGraphic->name(value);                                                                       \
        else                                                                                                 \
            QVLabelGraphic::name(value);                                                                     \
    }
// The undoable variants pass the dirty flag on, so whichever graphic holds the value also makes
// the change.
#define QV_FORWARD_CHANGE(Type, name)                                                                        \
    void QVLabelImage::name(Type value, bool dirty)                                                          \
    {                                                                                                        \
        if (forwardsToMask())                                                                                \
            mMaskGraphic->name(value, dirty);                                                                \
        else                                                                                                 \
            QVLabelGraphic::name(value, dirty);                                                              \
    }

QV_FORWARD_GETTER(quint32, lock)
QV_FORWARD_SETTER(quint32, setLock)
QV_FORWARD_GETTER(bool, isLocked)
QV_FORWARD_GETTER(bool, canLock)
QV_FORWARD_GETTER(float, rotation)
QV_FORWARD_SETTER(float, setRotation)
QV_FORWARD_CHANGE(float, changeRotation)
QV_FORWARD_GETTER(float, opacity)
QV_FORWARD_SETTER(float, setOpacity)
QV_FORWARD_CHANGE(float, changeOpacity)
QV_FORWARD_GETTER(quint32, shadow)
QV_FORWARD_SETTER(quint32, setShadow)
QV_FORWARD_CHANGE(quint32, changeShadow)
QV_FORWARD_GETTER(bool, canShadow)
QV_FORWARD_GETTER(QColor, shadowColor)
QV_FORWARD_SETTER(const QColor &, setShadowColor)
QV_FORWARD_CHANGE(QColor, changeShadowColor)
QV_FORWARD_GETTER(float, shadowOpacity)
QV_FORWARD_SETTER(float, setShadowOpacity)
QV_FORWARD_CHANGE(float, changeShadowOpacity)
QV_FORWARD_GETTER(float, shadowBlur)
QV_FORWARD_SETTER(float, setShadowBlur)
QV_FORWARD_CHANGE(float, changeShadowBlur)
QV_FORWARD_GETTER(float, shadowOffset)
QV_FORWARD_SETTER(float, setShadowOffset)
QV_FORWARD_CHANGE(float, changeShadowOffset)
QV_FORWARD_GETTER(float, shadowAngle)
QV_FORWARD_SETTER(float, setShadowAngle)
QV_FORWARD_CHANGE(float, changeShadowAngle)
QV_FORWARD_GETTER(quint32, stroke)
QV_FORWARD_SETTER(quint32, setStroke)
QV_FORWARD_CHANGE(quint32, changeStroke)
QV_FORWARD_GETTER(bool, canStroke)
QV_FORWARD_GETTER(QColor, strokeColor)
QV_FORWARD_SETTER(const QColor &, setStrokeColor)
QV_FORWARD_CHANGE(QColor, changeStrokeColor)
QV_FORWARD_GETTER(float, strokeLineWidth)
QV_FORWARD_SETTER(float, setStrokeWidth)
QV_FORWARD_CHANGE(float, changeStrokeWidth)

#undef QV_FORWARD_GETTER
#undef QV_FORWARD_SETTER
#undef QV_FORWARD_CHANGE

void QVLabelImage::changeLock(quint32 lock, bool dirty)
{
    if (forwardsToMask())
        mMaskGraphic->changeLock(lock, dirty);
    else
        QVLabelGraphic::changeLock(lock, dirty);
}

bool QVLabelImage::canRotate() const
{
    // Unmasked, or while edited in its mask, a picture can turn whatever the base class would
    // answer.
    return forwardsToMask() ? mMaskGraphic->canRotate() : true;
}

QRectF QVLabelImage::bounds() const
{
    // Unlike forwardsToMask this does not look at editing: moving the picture inside its mask
    // changes mBounds, while the pair keeps the mask's rectangle.
    return mMaskGraphic && !mDetached ? mMaskGraphic->bounds() : mBounds;
}

quint32 QVLabelImage::knobUnderPoint(const QPointF &point) const
{
    return mMaskGraphic ? mMaskGraphic->knobUnderPoint(point) : QVLabelGraphic::knobUnderPoint(point);
}

QCursor QVLabelImage::knobCursor(quint32 knob) const
{
    return mMaskGraphic ? mMaskGraphic->knobCursor(knob) : QVLabelGraphic::knobCursor(knob);
}

quint32 QVLabelImage::resizeByMovingKnobToPointInEventInOriginalBounds(quint32 knob, QPointF &point,
                                                                       Qt::KeyboardModifiers modifiers,
                                                                       const QRectF &originalBounds)
{
    if (!mMaskGraphic)
        return QVLabelGraphic::resizeByMovingKnobToPointInEventInOriginalBounds(knob, point, modifiers,
                                                                                originalBounds);
    // Only the mask is resized; the picture's own rectangle is left alone here, so a larger mask
    // uncovers more of it.
    const quint32 result = mMaskGraphic->resizeByMovingKnobToPointInEventInOriginalBounds(
        knob, point, modifiers, originalBounds);
    // The zoom panel stands under the mask's bounds, which have just changed, so it has to follow.
    if (mHUDView)
        mHUDView->adjustPosition();
    return result;
}

void QVLabelImage::startBoundsManipulation()
{
    QVLabelGraphic::startBoundsManipulation();
    if (mMaskGraphic)
        mMaskGraphic->startBoundsManipulation();
}

void QVLabelImage::stopBoundsManipulation()
{
    // The mask ends before the picture, the reverse of the start, so its manipulation stays nested
    // within the picture's.
    if (mMaskGraphic)
        mMaskGraphic->stopBoundsManipulation();
    QVLabelGraphic::stopBoundsManipulation();
}

// --- editing inside the mask

void QVLabelImage::startEditingWithEventInView(const QVGraphicMouseEvent *, QVGraphicView *view)
{
    if (!mMaskGraphic || !view)
        return;
    // The mask's own panel is closed while the picture is not yet the edited graphic; afterwards
    // showHUDView opens the zoom panel instead.
    mMaskGraphic->hideHUDView();
    view->setEditingGraphicEditorView(this, nullptr);
    didChange();
    showHUDView(view);
}

void QVLabelImage::endEditingInView(QVGraphicView *view)
{
    if (!isEditedIn(view))
        return;
    // This must come before the editing graphic is cleared: hideHUDView drops mHUDView only while
    // the picture is edited, and would otherwise turn to the mask's panel and leave the zoom panel
    // open.
    hideHUDView();
    view->setEditingGraphicEditorView(nullptr, nullptr);
    didChange();
}

void QVLabelImage::showHUDView(QVGraphicView *view)
{
    if (!mMaskGraphic)
        return;
    if (!isEditedIn(view)) {
        mMaskGraphic->showHUDView(view);
        return;
    }
    // An open panel is kept, so repeated calls do not build a second one.
    if (!mHUDView)
        mHUDView = QVLabelImageHUDView::showHUDViewInGraphic(view, this);
}

void QVLabelImage::hideHUDView()
{
    if (!mMaskGraphic)
        return;
    if (!isEditedIn(mGraphicView))
        mMaskGraphic->hideHUDView();
    else
        mHUDView.reset();
}

void QVLabelImage::moveBy(const QPointF &offset)
{
    // While edited, the picture alone moves and the mask stays; otherwise both move by the same
    // offset, which keeps the picture in place within the mask.
    if (mMaskGraphic && !isEditedIn(mGraphicView))
        mMaskGraphic->moveBy(offset);
    QVLabelGraphic::moveBy(offset);
}

void QVLabelImage::setGraphicView(QVGraphicView *view)
{
    // The mask shares the picture's view, which it needs for its own panel and changes.
    if (mMaskGraphic)
        mMaskGraphic->setGraphicView(view);
    QVLabelGraphic::setGraphicView(view);
}

void QVLabelImage::makeNaturalSize()
{
    const QSizeF size = mImage.isNull() ? QSizeF(10, 10) : QVPicture::pointSize(mImage);
    changeBounds(QRectF(bounds().topLeft(), size), true);
}

QPainterPath QVLabelImage::bezierPath() const
{
    QPainterPath path;
    // When masked this is the rectangle around the mask, not the mask's outline; drawing clips
    // with the mask's own path.
    path.addRect(bounds());
    return path;
}

void QVLabelImage::drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected)
{
    const bool edited = isEditedIn(view);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken before the turn is applied, because drawShadow wants the transform without it.
    const QTransform unturned = painter.deviceTransform();
    painter.setTransform(affineTransform(), true);
    painter.save();
    if (mMaskGraphic) {
        // The mask is drawn before the clip is set and before the picture, so the picture covers
        // whatever part of the outline and fill lies under it.
        mMaskGraphic->drawStroke(painter);
        mMaskGraphic->drawFill(painter);
        painter.setClipPath(mMaskGraphic->bezierPath(), Qt::IntersectClip);
    }
    const QRectF own = mBounds;
    // The zoom counts only with a mask. The top-left corner stays fixed: a 200 by 100 picture at
    // zoom 1.5 is drawn 300 by 150.
    const qreal zoom = mMaskGraphic ? mZoom : 1;
    const QRectF drawn(own.topLeft(), own.size() * zoom);
    if (!mImage.isNull() && std::isfinite(drawn.width()) && std::isfinite(drawn.height())) {
        painter.save();
        // The fields are read directly, not through the forwarding accessors, so this is the
        // picture's own shadow and not the mask's.
        if (mShadow != 0) {
            Shadow cast;
            cast.color = mShadowColor.isValid() ? mShadowColor : QColor(Qt::black);
            cast.color.setAlphaF(std::clamp(mShadowOpacity / 100.0f, 0.0f, 1.0f));
            cast.blur = std::max(0.0f, mShadowBlur);
            // The factor turns degrees into radians. Both parts are rounded up to whole units
            // before y is negated, as y grows downwards: an angle of 45 with an offset of 10 gives
            // 7.07 twice, so (8, -8).
            const float a = mShadowAngle * 0.01745328888888889f;
            cast.offset =
                QPointF(std::ceil(std::cos(a) * mShadowOffset), -std::ceil(std::sin(a) * mShadowOffset));
            const QImage picture = mImage;
            QPainterPath frame;
            frame.addRect(drawn);
            QByteArray more;
            // The picture's cache key joins the shadow's key, since two pictures in equal
            // rectangles would otherwise look alike to it.
            QDataStream(&more, QIODevice::WriteOnly) << picture.cacheKey();
            drawShadow(
                painter, cast, unturned, drawn, [&](QPainter &p) { p.drawImage(drawn, picture); },
                shadowShapeKey('I', frame, drawn.topLeft(), more));
        }
        // Multiplies whatever opacity the painter already has: 50 halves it. An opacity of 0 or
        // less still draws at one percent.
        painter.setOpacity(painter.opacity() * (mOpacity > 0 ? mOpacity / 100.0 : 0.01));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(drawn, mImage);
        painter.restore();
    }
    if (mStroke >= kStrokeSolid && mStroke <= kStrokeDash6) {
        QColor colour = mStrokeColor;
        // The painter's opacity was restored above, so the outline carries it in its colour. Below
        // or above 100 it replaces the colour's own alpha; at 100 that alpha is kept.
        if (mOpacity != 100 && colour.isValid())
            colour.setAlphaF(std::clamp(mOpacity / 100.0f, 0.0f, 1.0f));
        painter.setPen(strokePen(mStroke, colour, mStrokeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(own.topLeft(), own.size() * zoom));
    }
    painter.restore();
    if (edited || selected) {
        // The knobs lie outside the picture's turn; each applies its own.
        painter.save();
        // Undoes the turn set at the start. The clip is already gone through the restore above, so
        // knobs outside the mask's path stay visible.
        painter.setTransform(affineTransform().inverted(), true);
        drawHandlesInView(painter, view);
        painter.restore();
    }
    painter.restore();
}

void QVLabelImage::drawHandlesInView(QPainter &painter, QVGraphicView *view)
{
    if (!mMaskGraphic) {
        QVLabelGraphic::drawHandlesInView(painter, view);
        return;
    }
    // Inside its mask the picture is edited: the mask's knobs, which still
    // resize the mask, are blue, so that they are not taken for the
    // picture's.
    if (isEditedIn(view))
        mMaskGraphic->drawHandlesInViewInColor(painter, view, Qt::blue);
    else
        mMaskGraphic->drawHandlesInView(painter, view);
}

// --- archive and copies

void QVLabelImage::encodeWithCoder(QVKeyedArchiver &coder) const
{
    {
        // Without this the base class would read the mask's bounds and style through the overrides
        // and archive them as the picture's. The block ends it before the picture, mask and zoom
        // are written.
        Detach detach(mDetached);
        encodeBaseWithCoder(coder);
    }
    if (!mImage.isNull()) {
        // The original file goes into the archive only while it still belongs to the current
        // picture; otherwise an empty array is passed with the image.
        const QByteArray file = mImageFileKey == mImage.cacheKey() ? mImageFileData : QByteArray();
        coder.encodeObjectForKey(QVariant::fromValue(QVPicture::valueFromImage(mImage, file)), kImageKey);
    }
    if (mMaskGraphic)
        coder.encodeObjectForKey(std::static_pointer_cast<QVCoding>(mMaskGraphic), kMaskKey);
    coder.encodeFloatForKey(mZoom, kZoomKey);
}

void QVLabelImage::initWithCoder(QVKeyedUnarchiver &coder)
{
    initBaseWithCoder(coder);
    if (coder.containsValueForKey(kImageKey)) {
        const QVariant value = coder.decodeObjectOfClassesForKey({QStringLiteral("NSImage")}, kImageKey);
        // A decoded value of any other type is passed over and leaves the picture empty.
        if (value.metaType() == QMetaType::fromType<QVImageValue>()) {
            const QVImageValue image = value.value<QVImageValue>();
            // A store of the program's own holds no picture too large to show.
            if (coder.refusesOversizedContents() && QVPicture::isBeyondLimits(image.data))
                throw QVArchiveException(QVArchiveException::TooLarge,
                                         QStringLiteral("a picture is too large"));
            mImage = QVPicture::imageFromValue(image);
            if (!mImage.isNull()) {
                // Copies the bytes, so they do not depend on the decoded value's lifetime.
                mImageFileData = QByteArray(image.data.constData(), image.data.size());
                mImageFileKey = mImage.cacheKey();
            }
        }
    }
    if (coder.containsValueForKey(kMaskKey)) {
        // Only a shape masks a picture: anything else (another picture, a
        // group, the picture itself) would make the pair answer through
        // itself.
        const auto mask = std::dynamic_pointer_cast<QVLabelShape>(
            coder.decodeObjectOfClassForKey<QVCoding>(QStringLiteral("QVLabelGraphic"), kMaskKey));
        if (mask)
            mMaskGraphic = mask;
    }
    const float zoom = coder.decodeFloatForKey(kZoomKey);
    // Keeps a damaged zoom from reaching the drawing: infinity or NaN becomes 1, -3 becomes 0.01
    // and 250 becomes 100.
    mZoom = zoom == 0 || !std::isfinite(zoom) ? 1.0f : std::clamp(zoom, 0.01f, 100.0f);
}

void QVLabelImage::copyInto(QVLabelGraphic &copy, bool mutableCopy) const
{
    {
        // As in archiving, the base class must copy the picture's own values and not those of the
        // mask.
        Detach detach(mDetached);
        QVLabelGraphic::copyInto(copy, mutableCopy);
    }
    // Valid because newGraphic makes a QVLabelImage, so copy must be one.
    auto &image = static_cast<QVLabelImage &>(copy);
    image.mImage = mImage;
    image.mImageFileData = mImageFileData;
    // The copied image shares its data and cache key with this one, so the key still matches and
    // the copy is archived with the same file.
    image.mImageFileKey = mImageFileKey;
    image.mZoom = mZoom;
    // A mutable copy gets a mask of its own that can change separately; a plain copy shares this
    // picture's mask.
    if (mMaskGraphic)
        image.mMaskGraphic = mutableCopy ? mMaskGraphic->mutableCopyGraphic() : mMaskGraphic;
    if (image.mMaskGraphic && !mutableCopy)
        image.mMaskGraphic->setGraphicView(image.mGraphicView);
}
