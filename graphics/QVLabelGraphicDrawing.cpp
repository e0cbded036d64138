// How a graphic paints itself, in points, into any painter: the turn about
// its centre, the shadow, the fill by colour, gradient or picture, the
// opacity, the outline and the knobs; the placeholder of an invisible
// graphic; and the area all that covers.
#include "graphics/QVLabelGraphic.h"

#include "appearance/QVGradient.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVPicture.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"

#include <QDataStream>
#include <QFontDatabase>
#include <QIODevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <list>
#include <mutex>
#include <vector>

namespace {

// The largest shadow image made, in pixels; a larger shadow (a big shape
// printed at a high resolution) is made at a lower resolution, which its
// blur hides.
constexpr qreal kMaxShadowPixels = 4'000'000;
// The finest shadow made, in dots per inch: a printer's 1,200 would cost a
// label page seconds of blurring for detail the blur takes away again.
constexpr qreal kMaxShadowDpi = 300;

// Three box blurs of radius r approach a Gaussian whose reach is 3r.
void boxBlurRows(uchar *bits, int width, int height, qsizetype stride, int r, std::vector<uchar> &line)
{
    // The averages go to a separate line first, because the sliding window still needs the old
    // values to the left of x; written straight into the row, they would be averaged again.
    line.resize(size_t(width));
    const int window = 2 * r + 1;
    for (int y = 0; y < height; ++y) {
        uchar *row = bits + y * stride;
        int sum = 0;
        // The first window, centred on x = 0, covers only pixels 0 to r. Pixels beyond an edge
        // count as zero while the divisor stays the full window, so the shape fades out towards
        // the image's borders.
        for (int x = 0; x <= std::min(r, width - 1); ++x)
            sum += row[x];
        for (int x = 0; x < width; ++x) {
            line[size_t(x)] = uchar(sum / window);
            // One pixel enters and one leaves for each step, so the cost does not grow with r.
            // With r = 2, the sum at x = 3 covers pixels 1 to 5; adding 6 and taking away 1 makes
            // it 2 to 6 for x = 4.
            const int in = x + r + 1, out = x - r;
            if (in < width)
                sum += row[in];
            if (out >= 0)
                sum -= row[out];
        }
        std::copy(line.begin(), line.end(), row);
    }
}

// The same sliding window turned downward, with one running sum for each column, so that memory is
// still walked row by row. The rows are overwritten on the way, so the rows that enter and leave
// the window are read from the copy.
void boxBlurColumns(uchar *bits, int width, int height, qsizetype stride, int r, std::vector<uchar> &copy)
{
    copy.assign(bits, bits + stride * height);
    std::vector<int> sums(size_t(width), 0);
    const int window = 2 * r + 1;
    for (int y = 0; y <= std::min(r, height - 1); ++y) {
        const uchar *row = copy.data() + y * stride;
        for (int x = 0; x < width; ++x)
            sums[size_t(x)] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        uchar *out = bits + y * stride;
        for (int x = 0; x < width; ++x)
            out[x] = uchar(sums[size_t(x)] / window);
        const int in = y + r + 1, gone = y - r;
        if (in < height) {
            const uchar *row = copy.data() + in * stride;
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] += row[x];
        }
        if (gone >= 0) {
            const uchar *row = copy.data() + gone * stride;
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] -= row[x];
        }
    }
}

// Works in place on an image of one byte per pixel, since both passes step through a row byte by
// byte. The radius is split over three passes: 12 gives r = 4, while 1 rounds to 0 and leaves the
// image sharp.
void blurAlpha(QImage &image, qreal radius)
{
    const int r = int(std::lround(radius / 3));
    if (r < 1)
        return;
    std::vector<uchar> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurRows(image.bits(), image.width(), image.height(), image.bytesPerLine(), r, scratch);
        boxBlurColumns(image.bits(), image.width(), image.height(), image.bytesPerLine(), r, scratch);
    }
}

// The uniform scale of a transform (its zoom, whatever its turn).
qreal scaleOf(const QTransform &transform)
{
    // The determinant is the factor by which areas grow, so its root is the factor for lengths: a
    // zoom of 2 has determinant 4. A turn does not change it, and the absolute value takes care of
    // mirroring.
    return std::sqrt(std::abs(transform.determinant()));
}

// Replaces the colour's own alpha rather than multiplying it, and limits the value to the range
// setAlphaF accepts.
QColor withAlpha(const QColor &color, qreal alpha)
{
    QColor result = color;
    result.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return result;
}

} // namespace

// QTransform applies the step added last first: the centre is moved to the origin, the graphic is
// turned there and then moved back. Qt turns clockwise for positive angles on a page whose y grows
// downward, so the minus sign makes a positive rotation turn anticlockwise.
QTransform QVLabelGraphic::affineTransform() const
{
    if (!canRotate() || rotation() == 0)
        return {};
    const QPointF centre = bounds().center();
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(-rotation());
    turn.translate(-centre.x(), -centre.y());
    return turn;
}

// Gives no value when the shadow is off, which the painting methods take as the sign to skip it.
// Both parts of the offset are rounded up before y is negated: at angle 45 and offset 3 each part
// is 2.12, which gives (3, -3), to the right and up.
std::optional<QVLabelGraphic::Shadow> QVLabelGraphic::shadowObject() const
{
    if (shadow() == 0)
        return std::nullopt;
    Shadow result;
    result.color =
        withAlpha(shadowColor().isValid() ? shadowColor() : QColor(Qt::black), shadowOpacity() / 100.0);
    // A negative blur counts as none, since the blur later widens rectangles and must not shrink
    // them.
    result.blur = std::max(0.0f, shadowBlur());
    // Single precision, as the offsets have always been worked out; the
    // platform's height grows upward, the page's y downward.
    const float a = shadowAngle() * 0.01745328888888889f;
    const float d = shadowOffset();
    result.offset = QPointF(std::ceil(d * std::cos(a)), -std::ceil(std::sin(a) * d));
    return result;
}

// Builds the part of a cache key that describes the geometry. Coordinates are rounded to
// thousandths, so tiny differences from arithmetic at another place on the page do not matter: x =
// 112.5 from origin 100 and x = 312.5 from origin 300 both give 12500. The kind keeps fills,
// gradients and strokes of one path apart, and `more` carries whatever else changes the picture.
QByteArray QVLabelGraphic::shadowShapeKey(char kind, const QPainterPath &path, const QPointF &origin,
                                          const QByteArray &more)
{
    // The shape where it lies relative to `origin`: the same shape on
    // another label gives the same key.
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << qint8(kind) << qint32(path.elementCount()) << qint8(path.fillRule());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        out << qint8(e.type) << std::round((e.x - origin.x()) * 1000)
            << std::round((e.y - origin.y()) * 1000);
    }
    return key + more;
}

namespace {

// The shadows and printed gradients made last, by what they are, so that
// one repeated on every label (or page) is one picture: made once, and put
// once into a printed PDF, which keeps one copy of a picture drawn again.
class QVPictureCache
{
public:
    static QVPictureCache &shared()
    {
        static QVPictureCache cache;
        return cache;
    }
    // Returns a null image when the key is unknown, which callers take as the order to make the
    // picture. A plain search along the list is enough, as it holds at most kMaximumEntries.
    QImage find(const QByteArray &key)
    {
        const std::lock_guard lock(mMutex);
        for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
            if (it->first == key) {
                // The most recent first.
                mEntries.splice(mEntries.begin(), mEntries, it);
                // The splice moved the found node to the front without copying it, so the front is
                // now the hit. QImage shares its pixels, so returning it by value is cheap.
                return mEntries.front().second;
            }
        return {};
    }
    // The key is not looked up first. If two threads miss the same key at once, both insert; find
    // then returns the newer entry and the older one drifts to the back. mBytes counts both, so
    // the total stays right.
    void insert(const QByteArray &key, const QImage &image)
    {
        const std::lock_guard lock(mMutex);
        mEntries.emplace_front(key, image);
        mBytes += image.sizeInBytes();
        // The least recently used entries go first, until both limits hold. The newest stays even
        // if it alone is over the byte limit, so the picture just made is always kept.
        while (mEntries.size() > kMaximumEntries || (mBytes > kMaximumBytes && mEntries.size() > 1)) {
            mBytes -= mEntries.back().second.sizeInBytes();
            mEntries.pop_back();
        }
    }

private:
    static constexpr size_t kMaximumEntries = 64;
    // A shadow at the full 4,000,000 pixels takes about 16 MB at four bytes each, so about six of
    // the largest fit.
    static constexpr qsizetype kMaximumBytes = 96 * 1024 * 1024;
    std::mutex mMutex;
    std::list<std::pair<QByteArray, QImage>> mEntries;
    qsizetype mBytes = 0;
};

// Printed, a vector gradient costs the file a shading, its function and a
// pattern each time it shows, which on a thousand pages of labels is most
// of the file. A gradient printed is therefore a picture of the shading at
// this resolution (smooth colours need no more), made once per shape, size
// and colours, and drawn inside the path itself, which keeps the edges
// sharp.
constexpr qreal kGradientDpi = 150;
// Caps the memory of one gradient: a shape too large for the resolution above is made coarser
// instead of larger.
constexpr qreal kMaxGradientPixels = 2'000'000;

// Either sign is enough: a device that calls itself a printer, or an engine that writes PDF
// whatever the device says. A painter without device or engine counts as a screen.
bool printsOnPaper(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const QPaintEngine *engine = painter.paintEngine();
    return (device && device->devType() == QInternal::Printer) ||
           (engine && engine->type() == QPaintEngine::Pdf);
}

void drawGradientPicture(QPainter &painter, const QPainterPath &path, const QVGradient &gradient, float angle,
                         bool opaque, const QByteArray &shape)
{
    const QRectF bounds = path.boundingRect();
    // A path without width or height has no area to fill, and the divisions by width and height
    // below rely on this return.
    if (bounds.isEmpty())
        return;
    const QPaintDevice *device = painter.device();
    const qreal dpi = device ? std::max(device->logicalDpiX(), device->logicalDpiY()) : 72;
    const qreal scale = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    // Pixels for each unit of the path: the device's own density, brought down to kGradientDpi but
    // never raised, and then held to the pixel limit. At 1,200 dpi and 72 points an inch the scale
    // is 16.67, which becomes 2.08, so a shape of 200 by 100 gives 417 by 209 pixels. For 1000 by
    // 1000 the limit of 1.41 wins.
    const qreal perUnit = std::min(scale * std::min<qreal>(1.0, kGradientDpi / std::max<qreal>(1, dpi)),
                                   std::sqrt(kMaxGradientPixels / (bounds.width() * bounds.height())));
    const QSize size(std::max(1, int(std::ceil(bounds.width() * perUnit))),
                     std::max(1, int(std::ceil(bounds.height() * perUnit))));
    // The shape key already holds path, colours and angle. The size is added because the same
    // shape printed at another zoom needs another number of pixels.
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << shape << size;
    QImage picture = QVPictureCache::shared().find(key);
    if (picture.isNull()) {
        // Opaque colours make a picture without transparency, which the
        // file keeps without a mask.
        picture = QImage(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        // Scaled by the rounded size and not by perUnit, so that the picture covers the bounds
        // exactly and drawImage below maps it back without a gap at the right or bottom edge.
        p.scale(size.width() / bounds.width(), size.height() / bounds.height());
        p.translate(-bounds.topLeft());
        gradient.fillBezierPath(p, path, angle, bounds);
        // Painting ends before the picture is shared with the cache, so the entry holds the
        // finished pixels.
        p.end();
        QVPictureCache::shared().insert(key, picture);
    }
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(bounds, picture);
    painter.restore();
}

} // namespace

// Paints the shape into a mask in device pixels, blurs and tints it, then draws the result moved
// by the offset. `unturned` is the device transform from before the graphic's own turn, so the
// shadow falls the same way however the graphic is turned. `area` is in the painter's current
// coordinates and must enclose what `paint` draws; an empty `shape` bypasses the cache.
void QVLabelGraphic::drawShadow(QPainter &painter, const Shadow &shadow, const QTransform &unturned,
                                const QRectF &area, const std::function<void(QPainter &)> &paint,
                                const QByteArray &shape)
{
    QPaintDevice *device = painter.device();
    if (!device || area.isNull() || !shadow.color.isValid() || shadow.color.alpha() == 0)
        return;
    const QTransform toDevice = painter.deviceTransform();
    const qreal zoom = scaleOf(unturned);
    const qreal blur = shadow.blur * zoom;
    // Subtracting the mapped origin removes the transform's translation and leaves a pure
    // distance: at zoom 2 an offset of (3, -3) becomes (6, -6).
    const QPointF offset = unturned.map(shadow.offset) - unturned.map(QPointF(0, 0));
    // What is painted, with the reach of its blur, in device pixels.
    const QRectF painted = toDevice.mapRect(area).adjusted(-blur - 2, -blur - 2, blur + 2, blur + 2);
    // Only what lands on the device, or inside the clip, is worked out. A
    // widget paints into its window: its own rectangle lies where the
    // painter's redirection puts it, not at the window's corner (which cut
    // a shadow partway down a canvas set below other views).
    const qreal ratio = device->devicePixelRatio();
    QRectF visible(0, 0, device->width() * ratio, device->height() * ratio);
    // Undoing the logical transform leaves only the redirection and the pixel ratio, so this maps
    // the device's own rectangle to where it really lies. Uniting the two rectangles can only make
    // the area too large, never cut a shadow.
    if (const QTransform logical = painter.combinedTransform(); logical.isInvertible())
        visible |= (logical.inverted() * toDevice).mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        visible &= toDevice.mapRect(painter.clipBoundingRect());
    // The shadow lands at the shape's place plus the offset, so the visible area is moved back to
    // find the part of the shape that matters. With a device 600 wide and an offset of 10, that is
    // -10 to 590. It is then widened by the blur, because parts just outside still bleed in.
    visible.translate(-offset);
    const QRectF region = painted & visible.adjusted(-blur - 2, -blur - 2, blur + 2, blur + 2);
    if (region.isEmpty())
        return;
    // In pixels counted from the painted area's corner: the same shape
    // anywhere on the page makes the same picture.
    const QPointF anchor = painted.topLeft();
    // toAlignedRect rounds outward, so no partly covered pixel at the rim is lost.
    const QRect pixels = region.translated(-anchor).toAlignedRect();
    const qreal dpi = std::max(device->logicalDpiX(), device->logicalDpiY());
    // The strictest of three limits: never enlarge, at most kMaxShadowPixels, at most
    // kMaxShadowDpi. An area of 4000 by 4000 allows 0.5 and a device of 1,200 dpi allows 0.25, so
    // the mask becomes 1000 by 1000.
    const qreal k = std::min({1.0, std::sqrt(kMaxShadowPixels / (qreal(pixels.width()) * pixels.height())),
                              dpi > kMaxShadowDpi ? kMaxShadowDpi / dpi : 1.0});
    const QSize size(std::max(1, int(std::ceil(pixels.width() * k))),
                     std::max(1, int(std::ceil(pixels.height() * k))));

    QByteArray key;
    if (!shape.isEmpty()) {
        QDataStream out(&key, QIODevice::WriteOnly);
        // Position is left out on purpose: only the scaling and turning parts of the transform are
        // written, and the offset is applied when drawing. `pixels` must be in, because a shape
        // cut by the clip or the device's edge yields only part of the picture.
        out << shape << toDevice.m11() << toDevice.m12() << toDevice.m21() << toDevice.m22() << blur << k
            << pixels << size << shadow.color.rgba();
    }
    QImage tinted = key.isEmpty() ? QImage() : QVPictureCache::shared().find(key);
    if (tinted.isNull()) {
        // Only coverage is collected here. The colour `paint` uses is lost, but its alpha counts,
        // so a half transparent shape casts a fainter shadow.
        QImage mask(size, QImage::Format_Alpha8);
        mask.fill(0);
        {
            // The inner block ends this painter before the blur writes to the mask's bytes
            // directly.
            QPainter outline(&mask);
            outline.setRenderHint(QPainter::Antialiasing);
            // Read from left to right: to device pixels, then the corner of `pixels` to (0, 0),
            // then down to the mask's resolution.
            outline.setTransform(
                toDevice * QTransform::fromTranslate(-anchor.x() - pixels.x(), -anchor.y() - pixels.y()) *
                QTransform::fromScale(k, k));
            paint(outline);
        }
        blurAlpha(mask, blur * k);

        tinted = QImage(size, QImage::Format_ARGB32_Premultiplied);
        const QRgb colour = shadow.color.rgba();
        const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour), a = qAlpha(colour);
        for (int y = 0; y < size.height(); ++y) {
            const uchar *in = mask.constScanLine(y);
            QRgb *out = reinterpret_cast<QRgb *>(tinted.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // The format wants each channel already multiplied by alpha. Coverage 128 under a
                // colour of alpha 200 gives alpha 100, and a red of 51 is then stored as 20.
                const int alpha = in[x] * a / 255;
                out[x] = qRgba(r * alpha / 255, g * alpha / 255, b * alpha / 255, alpha);
            }
        }
        if (!key.isEmpty())
            QVPictureCache::shared().insert(key, tinted);
    }

    painter.save();
    painter.resetTransform();
    // After the reset, deviceTransform holds only the redirection and the pixel ratio. With its
    // inverse as world transform the painter's units are device pixels, the units the shadow was
    // worked out in.
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The target has the full size in pixels, so a picture made at a lower resolution is stretched
    // back here.
    painter.drawImage(QRectF(anchor + QPointF(pixels.topLeft()) + offset, QSizeF(pixels.size())), tinted);
    painter.restore();
}

QPen QVLabelGraphic::strokePen(quint32 stroke, const QColor &color, qreal width)
{
    QPen pen(color, width);
    // Flat caps keep the gaps open: square caps add half a width at both ends of a dash and would
    // close the gaps of the 1-1 pattern entirely.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dash lengths are in widths of the pen.
    switch (stroke) {
    case kStrokeDash1:
        pen.setDashPattern({1, 1});
        break;
    case kStrokeDash3:
        pen.setDashPattern({3, 3});
        break;
    case kStrokeDash6:
        pen.setDashPattern({6, 6});
        break;
    default:
        break;
    }
    return pen;
}

// Pictures from the two named origins belong to a source and are asked for by name; otherwise the
// graphic's own image is measured. The empty size returned when there is no source or the name is
// not a bare file name is negative, which paintPicture rejects.
QSizeF QVLabelGraphic::pictureNaturalSize() const
{
    if (mFillImageOrigin == kOriginBuiltIn || mFillImageOrigin == kOriginPersonal) {
        QVNamedPictureSource *source = namedPictureSource();
        if (!source || !QVStyleAttributes::isBareFileName(mFillImageName))
            return {};
        return source->imageSize(mFillImageOrigin, mFillImageName);
    }
    return QVPicture::pointSize(mFillImage);
}

// The wanted size reaches only the named source. The graphic's own image comes back as it is, so
// callers must scale it to their target when drawing.
QImage QVLabelGraphic::pictureAtSize(const QSizeF &size) const
{
    if (mFillImageOrigin == kOriginBuiltIn || mFillImageOrigin == kOriginPersonal) {
        QVNamedPictureSource *source = namedPictureSource();
        if (!source || !QVStyleAttributes::isBareFileName(mFillImageName))
            return {};
        return source->image(mFillImageOrigin, mFillImageName, size);
    }
    return mFillImage;
}

void QVLabelGraphic::paintPicture(QPainter &painter, const QPainterPath &path, qreal fraction,
                                  bool colourFirst)
{
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    // Drawn before the opacity is lowered below, so the colour keeps its own opacity and only the
    // picture is faded by `fraction`.
    if (colourFirst)
        painter.fillPath(path, colorWithOpacity(mFillColor.isValid() ? mFillColor : QColor(Qt::white)));
    const QRectF b = bounds();
    // Keeps zero, negative, infinite and undefined sizes away from the divisions below.
    const auto usable = [](const QSizeF &size) {
        return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 &&
               size.height() > 0;
    };
    painter.setOpacity(painter.opacity() * fraction);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (mFillImagePosition) {
    case kPositionFit: {
        const QSizeF natural = pictureNaturalSize();
        if (!usable(natural))
            break;
        // The smaller ratio makes the whole picture fit: 400 by 400 in bounds of 200 by 100 gives
        // 0.25, so 100 by 100, placed 50 points from the left edge.
        const qreal s = std::min(b.width() / natural.width(), b.height() / natural.height());
        // Going through float first matters: a product like 99.99999999999999 becomes 100 there,
        // where floor on the double would give 99.
        const qreal tw = std::floor(float(natural.width() * s)), th = std::floor(float(natural.height() * s));
        const QImage picture = pictureAtSize(QSizeF(tw, th));
        if (!picture.isNull() && tw > 0 && th > 0)
            painter.drawImage(QRectF(std::floor(float(b.x() + b.width() / 2 - tw / 2)),
                                     std::floor(float(b.y() + b.height() / 2 - th / 2)), tw, th),
                              picture);
        break;
    }
    case kPositionStretch: {
        const QImage picture = pictureAtSize(b.size());
        if (!picture.isNull() && usable(QVPicture::pointSize(picture)))
            painter.drawImage(b, picture);
        break;
    }
    // Neither side is scaled. The picture is centred, and whatever reaches past the shape is cut
    // by the clip.
    case kPositionNatural: {
        const QSizeF natural = pictureNaturalSize();
        if (!usable(natural))
            break;
        const QImage picture = pictureAtSize(natural);
        if (!picture.isNull())
            painter.drawImage(QRectF(std::floor(float(b.x() + b.width() / 2 - natural.width() / 2)),
                                     std::floor(float(b.y() + b.height() / 2 - natural.height() / 2)),
                                     natural.width(), natural.height()),
                              picture);
        break;
    }
    case kPositionTile: {
        const QSizeF natural = pictureNaturalSize();
        if (!usable(natural))
            break;
        // A separate QImage, because the pixel ratio set below must not change the one held by the
        // graphic.
        QImage picture = pictureAtSize(natural);
        if (picture.isNull())
            break;
        // The tile's size in points is the natural size, whatever the
        // picture's pixels.
        picture.setDevicePixelRatio(picture.width() / natural.width());
        // Whole tiles only: a width of 250 with tiles of 100 takes 3 columns, and the 50 points
        // too many are cut by the clip.
        const qreal columns = std::max(1.0, std::ceil(b.width() / natural.width()));
        const qreal rows = std::max(1.0, std::ceil(b.height() / natural.height()));
        // From the bounds' corner as origin: tiles then start there on
        // every device (PDF patterns take their phase from the origin).
        painter.translate(b.topLeft());
        painter.drawTiledPixmap(QRectF(0, 0, columns * natural.width(), rows * natural.height()),
                                QPixmap::fromImage(picture));
        break;
    }
    default:
        break;
    }
    painter.restore();
}

void QVLabelGraphic::paintFill(QPainter &painter, const QPainterPath &path,
                               const std::optional<Shadow> &shadow, const QTransform &unturned, bool pictures)
{
    const quint32 code = fill();
    // Relies on the fill codes running in order from kFillColor to kFillColorImage, with those
    // that use a picture last; the test below depends on the same order.
    if (code < kFillColor || code > kFillColorImage)
        return;
    if (!pictures && code >= kFillImage)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    if (shadow) {
        // The shape casts the shadow through white at the graphic's
        // opacity, under the fill proper.
        const QColor white = withAlpha(Qt::white, opacity() / 100.0);
        const QRectF area = path.boundingRect();
        QByteArray more;
        QDataStream(&more, QIODevice::WriteOnly) << white.rgba();
        drawShadow(
            painter, *shadow, unturned, area, [&](QPainter &p) { p.fillPath(path, white); },
            shadowShapeKey('F', path, area.topLeft(), more));
        painter.fillPath(path, white);
    }
    switch (code) {
    case kFillColor:
        painter.fillPath(path, colorWithOpacity(mFillColor));
        break;
    case kFillGradient: {
        const QColor first = colorWithOpacity(mFillColor.isValid() ? mFillColor : QColor(Qt::white));
        const QColor second = colorWithOpacity(mFillColor2.isValid() ? mFillColor2 : QColor(Qt::gray));
        const QVGradient gradient = QVGradient::gradientWithBeginningColorEndingColor(first, second);
        // Screens get the vector gradient directly. On paper the cached picture is used, and its
        // key must name both colours and the angle, since they are not part of the path.
        if (printsOnPaper(painter)) {
            QByteArray more;
            QDataStream(&more, QIODevice::WriteOnly) << first.rgba() << second.rgba() << mFillAngle;
            const QRectF area = path.boundingRect();
            drawGradientPicture(painter, path, gradient, -mFillAngle,
                                first.alpha() == 255 && second.alpha() == 255,
                                shadowShapeKey('G', path, area.topLeft(), more));
        } else {
            gradient.fillBezierPath(painter, path, -mFillAngle);
        }
        break;
    }
    case kFillImage:
        paintPicture(painter, path, opacity() > 0 ? opacity() / 100.0 : 0.01, false);
        break;
    case kFillColorImage: {
        // Both percentages count: an image alpha of 50 at opacity 80 gives a fraction of 0.4.
        qreal fraction = mFillImageColorAlpha / 100.0;
        if (opacity() > 0 && opacity() < 100)
            fraction *= opacity() / 100.0;
        paintPicture(painter, path, fraction, true);
        break;
    }
    default:
        break;
    }
    painter.restore();
}

void QVLabelGraphic::paintStroke(QPainter &painter, const QPainterPath &path,
                                 const std::optional<Shadow> &shadow, const QTransform &unturned)
{
    const quint32 code = stroke();
    if (code < kStrokeSolid || code > kStrokeDash6)
        return;
    const QPen pen = strokePen(code, colorWithOpacity(strokeColor()), strokeLineWidth());
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A filled graphic has already cast its shadow in paintFill, so the outline casts one only
    // when there is no fill. Otherwise two shadows would lie on top of each other.
    if (shadow && fill() == kFillNone) {
        // Half the line lies outside the path; the extra point leaves room for smoothed edges.
        const qreal reach = strokeLineWidth() / 2 + 1;
        const QRectF area = path.boundingRect().adjusted(-reach, -reach, reach, reach);
        QByteArray more;
        QDataStream(&more, QIODevice::WriteOnly) << pen.widthF() << pen.dashPattern() << pen.color().rgba()
                                                 << qint32(pen.capStyle()) << qint32(pen.joinStyle());
        drawShadow(
            painter, *shadow, unturned, area,
            [&](QPainter &p) {
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(path);
            },
            shadowShapeKey('S', path, area.topLeft(), more));
    }
    painter.setPen(pen);
    painter.drawPath(path);
    painter.restore();
}

void QVLabelGraphic::drawInViewIsSelected(QPainter &painter, QVGraphicView *view, bool selected)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken before the turn is added, as drawShadow needs the page's direction for the offset.
    const QTransform unturned = painter.deviceTransform();
    painter.setTransform(affineTransform(), true);
    const QPainterPath path = bezierPath();
    if (!path.isEmpty()) {
        const std::optional<Shadow> shadow = shadowObject();
        paintFill(painter, path, shadow, unturned, true);
        paintStroke(painter, path, shadow, unturned);
    }
    painter.restore();
    // The handles come after the restore because they apply the graphic's turn themselves; inside
    // it they would be turned twice.
    if (selected)
        drawHandlesInView(painter, view);
}

// Leaves out picture fills and does not apply the graphic's turn: the painter's transform is used
// as the caller set it.
void QVLabelGraphic::drawFill(QPainter &painter)
{
    const QPainterPath path = bezierPath();
    if (path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintFill(painter, path, shadowObject(), painter.deviceTransform(), false);
    painter.restore();
}

void QVLabelGraphic::drawStroke(QPainter &painter)
{
    const QPainterPath path = bezierPath();
    if (path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintStroke(painter, path, shadowObject(), painter.deviceTransform());
    painter.restore();
}

// The view's scale is a percentage, so 150 gives 1.5. Without a view, or with a scale of zero or
// less, the result is 1, so callers can divide by it.
qreal QVLabelGraphic::viewZoom(const QVGraphicView *view) const
{
    const qint16 scale = view ? view->scale() : 100;
    return scale > 0 ? scale / 100.0 : 1.0;
}

QRectF QVLabelGraphic::centerScanRect(QPainter &painter, const QRectF &rect)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return rect;
    const QRectF mapped = toDevice.mapRect(rect);
    const QRectF aligned(QPointF(std::round(mapped.left()), std::round(mapped.top())),
                         QPointF(std::round(mapped.right()), std::round(mapped.bottom())));
    return toDevice.inverted().mapRect(aligned);
}

void QVLabelGraphic::drawHandlesInView(QPainter &painter, QVGraphicView *view)
{
    drawHandlesInViewInColor(painter, view, Qt::black);
}

void QVLabelGraphic::drawHandlesInViewInColor(QPainter &painter, QVGraphicView *view, const QColor &color)
{
    painter.save();
    painter.setTransform(affineTransform(), true);
    const quint32 mask = knobMask();
    const QRectF b = bounds();
    // Bit n of the mask stands for knob n, so bit 0 is unused: a mask of 6 shows knobs 1 and 2.
    for (quint32 knob = 1; knob <= 8; ++knob) {
        if (!(mask & (1u << knob)))
            continue;
        QPointF point = knobPoint(b, knob);
        // The bottom row sits one point above the bottom edge.
        if (knob >= 6)
            point.ry() -= 1;
        drawHandleAtPointInViewInColor(painter, point, view, color);
    }
    painter.restore();
}

void QVLabelGraphic::drawHandleAtPointInViewInColor(QPainter &painter, const QPointF &point,
                                                    QVGraphicView *view, const QColor &color)
{
    // The square is five screen pixels whatever the zoom.
    const qreal z = viewZoom(view);
    const QPointF screen = point * z;
    const QRectF square = centerScanRect(painter, QRectF((std::floor(screen.x() - kKnobHitHalf) + 1) / z,
                                                         (std::floor(screen.y() - kKnobHitHalf) + 1) / z,
                                                         kKnobSize / z, kKnobSize / z));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!isLocked()) {
        const qreal one = 1 / z;
        // The larger square in the given colour shows as a frame one screen pixel wide once the
        // white one covers its middle. A locked graphic gets a black cross instead, whatever the
        // colour.
        painter.fillRect(square.adjusted(-one, -one, one, one), color);
        painter.fillRect(square, Qt::white);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1 / z));
        painter.drawLine(square.topLeft(), square.bottomRight());
        painter.drawLine(square.bottomLeft(), square.topRight());
    }
    painter.restore();
}

// Draws only in a view that is being edited, so other output shows nothing in the graphic's place.
void QVLabelGraphic::drawInvisible(QPainter &painter, QVGraphicView *view)
{
    if (!view || !view->editingView())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(affineTransform(), true);
    const QColor grey(170, 170, 170);
    QPen pen(grey, 1);
    pen.setDashPattern({3, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF b = bounds();
    const QPainterPath path = bezierPath();
    painter.drawPath(path.isEmpty() ? [&] {
        QPainterPath rect;
        rect.addRect(b);
        return rect;
    }()
                                    : path);
    painter.drawLine(b.topLeft(), b.bottomRight());
    painter.drawLine(b.bottomLeft(), b.topRight());

    // The caption at the largest of 12 sizes that fits.
    const QString caption = QVLocalizedString(QStringLiteral("Graphic_Invisible"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Wraps the caption at 30 points more than the width, while the test below still measures
    // against the graphic itself. Drawing starts 15 points to the left, which keeps the text
    // centred on the graphic. If even size 2 is too large, no caption appears.
    const QRectF container(0, 0, b.width() + 30, b.height() + 30);
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    for (int size = 24; size >= 2; size -= 2) {
        font.setPointSizeF(size);
        const QRectF used = QFontMetricsF(font).boundingRect(container, flags, caption);
        if (used.width() <= b.width() && used.height() <= b.height()) {
            painter.setFont(font);
            painter.setPen(grey);
            painter.drawText(QRectF(b.x() - 15, b.y() + std::floor((b.height() - used.height()) / 2),
                                    container.width(), used.height()),
                             flags, caption);
            break;
        }
    }
    painter.restore();
}

QRectF QVLabelGraphic::drawingBounds() const
{
    // Half the line plus one point, at least 3, plus one more: a width of 10 gives 7, a width of 2
    // gives 4.
    const qreal margin = stroke() != kStrokeNone ? std::max(strokeLineWidth() / 2.0 + 1, 3.0) + 1 : 4;
    const QRectF b = bounds();
    QRectF result = b.adjusted(-margin, -margin, margin, margin);
    if (canRotate() && rotation() != 0) {
        const QPainterPath path = bezierPath();
        // Control points enclose their curve, so this box may be larger than the shape but never
        // smaller, and it is quicker to work out than the exact one.
        const QRectF shape = path.isEmpty() ? b : path.controlPointRect();
        const qreal grow = margin + 10;
        result = affineTransform().mapRect(shape).adjusted(-grow, -grow, grow, grow);
    }
    if (shadow() != 0) {
        // The offset on either side, and the reach of the blur, so that no
        // shadow is cut or left behind.
        const qreal blur = std::max(0.0f, shadowBlur());
        // With offset 3 and blur 5 each side grows by 6 + 7 = 13.
        const qreal grow = 2 * std::abs(std::trunc(shadowOffset())) + (blur > 0 ? std::ceil(blur) + 2 : 0);
        result.adjust(-grow, -grow, grow, grow);
    }
    // The area is also remembered in the graphic, so this const method does change state.
    mDrawingBounds = result;
    return result;
}
