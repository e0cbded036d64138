// The keyed archive of a graphic: the base keys in their order, each under
// its condition. Graphics come from documents, designs and the pasteboard,
// so reading takes nothing on trust: lengths and angles that are not
// numbers, or beyond any page, are taken as 0 or brought back in range.
#include "graphics/QVLabelGraphic.h"

#include "graphics/QVPicture.h"
#include "platform/QVGeometryStrings.h"
#include "platform/QVKeyedArchiver.h"

#include <cmath>

namespace {

// Farther than this from the page's origin is no design's (about 350 m).
constexpr double kMaxCoordinate = 1e6;

// Brings a decoded number into the range -limit to limit. With a limit of 100, 250 becomes 100 and
// -250 becomes -100, while NaN and both infinities become 0. Negative values survive, so a caller
// whose value has no meaning below zero adds its own std::max.
float finite(float value, float limit)
{
    // This has to come before the clamp: comparisons with NaN are false, so std::clamp would hand
    // NaN straight back. It also sends infinity to 0 rather than to the limit.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -limit, limit);
}

// Gives no value both when the key is absent and when it holds something other than a colour, so
// the caller alone decides the fallback: white for a fill, black for an outline or shadow, nothing
// for the second fill colour.
std::optional<QColor> colorForKey(QVKeyedUnarchiver &coder, const QString &key)
{
    if (!coder.containsValueForKey(key))
        return std::nullopt;
    const QVariant value = coder.decodeObjectOfClassesForKey({QStringLiteral("NSColor")}, key);
    // The type is checked exactly, because value<QVColorValue>() on another type would quietly
    // give a default-constructed value instead of a failure.
    if (value.metaType() != QMetaType::fromType<QVColorValue>())
        return std::nullopt;
    return QVPicture::colorFromValue(value.value<QVColorValue>());
}

} // namespace

QStringList QVLabelGraphic::archiveClassChain() const
{
    const QString name = archiveClassName();
    if (name == QLatin1String("QVLabelGraphic"))
        return {name, QStringLiteral("NSObject")};
    // Allows for one level of subclassing: the class's own name, then this base, then the root. A
    // class derived from another subclass would not have its direct parent listed here.
    return {name, QStringLiteral("QVLabelGraphic"), QStringLiteral("NSObject")};
}

void QVLabelGraphic::encodeWithCoder(QVKeyedArchiver &coder) const
{
    encodeBaseWithCoder(coder);
}

void QVLabelGraphic::initWithCoder(QVKeyedUnarchiver &coder)
{
    initBaseWithCoder(coder);
}

// Each optional group writes its code first and its details only when the code is not "none".
// initBaseWithCoder tests the same codes before it reads the details, so a key added or moved here
// needs the matching change there.
void QVLabelGraphic::encodeBaseWithCoder(QVKeyedArchiver &coder) const
{
    const auto colorValue = [](const QColor &color) {
        return QVariant::fromValue(QVPicture::valueFromColor(color));
    };
    coder.encodeObjectForKey(QVGeometryStrings::stringFromRect(mBounds), kBoundsKey);
    coder.encodeIntForKey(qint32(mProportions), kProportionsKey);
    const quint32 fillCode = mFill;
    if (fillCode != kFillNone) {
        coder.encodeIntForKey(qint32(fillCode), kFillKey);
        // An invalid colour is left out. On reading, a missing first colour comes back as white,
        // while a missing second colour stays invalid.
        if (mFillColor.isValid())
            coder.encodeObjectForKey(colorValue(mFillColor), kFillColorKey);
        if (mFillColor2.isValid())
            coder.encodeObjectForKey(colorValue(mFillColor2), kFillColor2Key);
        coder.encodeFloatForKey(mFillAngle, kFillAngleKey);
        if (fillCode == kFillImage || fillCode == kFillColorImage) {
            coder.encodeIntForKey(qint32(mFillImageOrigin), kFillImageOriginKey);
            if (!mFillImageName.isEmpty())
                coder.encodeObjectForKey(mFillImageName, kFillImageNameKey);
            // A picture with one of these two origins is archived by name and origin only; its
            // pixels are not written. For other origins the picture itself goes in, if there is
            // one.
            const bool named = mFillImageOrigin == kOriginBuiltIn || mFillImageOrigin == kOriginPersonal;
            if (!named && !mFillImage.isNull()) {
                // The file bytes kept from reading are passed on only while they still belong to
                // this picture. QImage's cacheKey changes when the image is altered or replaced,
                // and then an empty array goes along, so stale bytes are never stored with new
                // pixels.
                const QByteArray file =
                    mFillImageFileKey == mFillImage.cacheKey() ? mFillImageFileData : QByteArray();
                coder.encodeObjectForKey(QVariant::fromValue(QVPicture::valueFromImage(mFillImage, file)),
                                         kFillImageKey);
            }
            coder.encodeIntForKey(qint32(mFillImagePosition), kFillImagePositionKey);
            // Only the colour-and-picture fill stores this value; a plain picture fill is read
            // back with the preset 50.
            if (fillCode == kFillColorImage)
                coder.encodeFloatForKey(mFillImageColorAlpha, kFillImageAlphaKey);
        }
    }
    if (stroke() != kStrokeNone) {
        coder.encodeIntForKey(qint32(stroke()), kStrokeKey);
        if (strokeColor().isValid())
            coder.encodeObjectForKey(colorValue(strokeColor()), kStrokeColorKey);
        coder.encodeFloatForKey(strokeLineWidth(), kStrokeWidthKey);
    }
    if (shadow() != 0) {
        coder.encodeIntForKey(qint32(shadow()), kShadowKey);
        if (shadowColor().isValid())
            coder.encodeObjectForKey(colorValue(shadowColor()), kShadowColorKey);
        coder.encodeFloatForKey(shadowAngle(), kShadowAngleKey);
        coder.encodeFloatForKey(shadowOffset(), kShadowOffsetKey);
        coder.encodeFloatForKey(shadowBlur(), kShadowBlurKey);
        coder.encodeFloatForKey(shadowOpacity(), kShadowOpacityKey);
    }
    coder.encodeFloatForKey(opacity(), kOpacityKey);
    coder.encodeFloatForKey(rotation(), kRotationKey);
    coder.encodeIntForKey(qint32(lock()), kLockKey);
    if (canVerticalAlign())
        coder.encodeIntForKey(qint32(mVerticalAlign), kVerticalAlignKey);
    if (canHorizontalAlign())
        coder.encodeIntForKey(qint32(mHorizontalAlign), kHorizontalAlignKey);
    if (hasListParameters())
        coder.encodeIntForKey(qint32(mListParameters), kListParametersKey);
}

// Resets come first because the branches below assign many members only under a condition; without
// them, a graphic that already held values would keep old ones. The codes are read before the
// details that depend on them.
void QVLabelGraphic::initBaseWithCoder(QVKeyedUnarchiver &coder)
{
    // Nothing comes from the defaults of a new graphic.
    mFillColor = QColor();
    mFillColor2 = QColor();
    mFillAngle = 0;
    mFillImage = QImage();
    mFillImageFileData.clear();
    mFillImageFileKey = 0;
    mFillImageName.clear();
    mFillImageOrigin = 0;
    mFillImagePosition = 0;
    mStroke = 0;
    mStrokeColor = QColor();
    mStrokeWidth = 0;
    mVerticalAlign = mHorizontalAlign = mListParameters = 0;

    // 1. Bounds, proportions, fill.
    QRectF bounds;
    if (coder.containsValueForKey(kBoundsKey) &&
        !QVGeometryStrings::rectFromString(coder.decodeStringForKey(kBoundsKey), &bounds, kMaxCoordinate))
        bounds = QRectF();
    mBounds = bounds;
    mProportions = quint32(coder.decodeIntForKey(kProportionsKey));
    // The code is kept as read, without a check against the known fills. An unknown one other than
    // kFillNone still gets its colours and angle, but no picture.
    mFill = quint32(coder.decodeIntForKey(kFillKey));
    // 2. The picture's opacity over its colour.
    mFillImageColorAlpha = 50;
    // 3. The fill's colours and picture.
    if (mFill != kFillNone) {
        mFillColor = colorForKey(coder, kFillColorKey).value_or(QColor(Qt::white));
        if (const auto second = colorForKey(coder, kFillColor2Key))
            mFillColor2 = *second;
        // The limit is a thousand full turns either way; the angle is not reduced to a single
        // turn, so 725 stays 725.
        mFillAngle = finite(coder.decodeFloatForKey(kFillAngleKey), 360000);
        if (mFill == kFillImage || mFill == kFillColorImage) {
            mFillImageOrigin = quint32(coder.decodeIntForKey(kFillImageOriginKey));
            if (coder.containsValueForKey(kFillImageNameKey))
                mFillImageName = coder.decodeStringForKey(kFillImageNameKey);
            const bool named = mFillImageOrigin == kOriginBuiltIn || mFillImageOrigin == kOriginPersonal;
            if (!named && coder.containsValueForKey(kFillImageKey)) {
                const QVariant value =
                    coder.decodeObjectOfClassesForKey({QStringLiteral("NSImage")}, kFillImageKey);
                if (value.metaType() == QMetaType::fromType<QVImageValue>()) {
                    const QVImageValue image = value.value<QVImageValue>();
                    mFillImage = QVPicture::imageFromValue(image);
                    if (!mFillImage.isNull()) {
                        // Building the array from pointer and length copies the bytes, so the
                        // member owns them whatever buffer image.data refers to.
                        mFillImageFileData = QByteArray(image.data.constData(), image.data.size());
                        // Ties the bytes to this very image, which lets encodeBaseWithCoder write
                        // the same file again if the picture has not changed.
                        mFillImageFileKey = mFillImage.cacheKey();
                    }
                }
            }
            mFillImagePosition = quint32(coder.decodeIntForKey(kFillImagePositionKey));
            // The key is tested first so that its absence leaves 50 rather than a decoded number.
            // A stored 130 becomes 100, and -5 becomes 0.
            if (coder.containsValueForKey(kFillImageAlphaKey))
                mFillImageColorAlpha =
                    std::max(0.0f, finite(coder.decodeFloatForKey(kFillImageAlphaKey), 100));
        }
    }
    // 4. The outline.
    mStroke = quint32(coder.decodeIntForKey(kStrokeKey));
    if (stroke() != kStrokeNone) {
        mStrokeColor = colorForKey(coder, kStrokeColorKey).value_or(QColor(Qt::black));
        // finite() alone would let a width of -3 through; the maximum turns it into 0.
        mStrokeWidth = std::max(0.0f, finite(coder.decodeFloatForKey(kStrokeWidthKey), 1000));
    }
    // 5. The shadow, and its defaults when there is none.
    mShadow = quint32(coder.decodeIntForKey(kShadowKey));
    if (shadow() != 0) {
        mShadowColor = colorForKey(coder, kShadowColorKey).value_or(QColor(Qt::black));
        mShadowAngle = finite(coder.decodeFloatForKey(kShadowAngleKey), 360000);
        // Unlike blur and opacity, the offset may be negative, down to -1000.
        mShadowOffset = finite(coder.decodeFloatForKey(kShadowOffsetKey), 1000);
        mShadowBlur = std::max(0.0f, finite(coder.decodeFloatForKey(kShadowBlurKey), 1000));
        mShadowOpacity = std::max(0.0f, finite(coder.decodeFloatForKey(kShadowOpacityKey), 100));
    } else {
        // Without a shadow the archive carries none of its details, so these values replace
        // whatever the graphic held before it was saved.
        mShadowColor = Qt::black;
        mShadowAngle = 315;
        mShadowOffset = 6;
        mShadowBlur = 10;
        mShadowOpacity = 75;
    }
    // 6. Opacity, turn and lock.
    mOpacity = std::max(0.0f, finite(coder.decodeFloatForKey(kOpacityKey), 100));
    setRotation(finite(coder.decodeFloatForKey(kRotationKey), 360000));
    setLock(quint32(coder.decodeIntForKey(kLockKey)));
    // 7. What only some classes keep.
    if (canVerticalAlign())
        mVerticalAlign = quint32(coder.decodeIntForKey(kVerticalAlignKey));
    // A class without this alignment keeps the 0 set at the start, even if the archive has the
    // key.
    if (canHorizontalAlign())
        mHorizontalAlign = quint32(coder.decodeIntForKey(kHorizontalAlignKey));
    if (hasListParameters())
        mListParameters = quint32(coder.decodeIntForKey(kListParametersKey));
}
