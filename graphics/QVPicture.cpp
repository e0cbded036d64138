#include "graphics/QVPicture.h"

#include "values/gui/QVSafeImageReader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>

#include <algorithm>
#include <climits>
#include <cmath>
#include <list>
#include <mutex>
#include <optional>

namespace QVPicture {

namespace {

bool withinLimits(const QSize &size)
{
    return size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64(size.width()) * size.height() <= kMaxPixels;
}

// The size a PNG file's header gives, read here rather than by the PNG
// library, which complains on the terminal of a size beyond its own
// bounds; nothing for any other file.
std::optional<QSize> pngHeaderSize(const QByteArray &data)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // The signature, then the IHDR chunk: its length, type, width, height.
    if (data.size() < 24 || !data.startsWith(signature) || data.mid(12, 4) != "IHDR")
        return std::nullopt;
    const auto bigEndian = [&data](int at) {
        return (quint32(uchar(data[at])) << 24) | (quint32(uchar(data[at + 1])) << 16) |
               (quint32(uchar(data[at + 2])) << 8) | quint32(uchar(data[at + 3]));
    };
    const quint32 width = bigEndian(16), height = bigEndian(20);
    // Beyond an int, the size is only said to be too large.
    return QSize(int(std::min<quint32>(width, INT_MAX)), int(std::min<quint32>(height, INT_MAX)));
}

QImage decode(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    if (const std::optional<QSize> header = pngHeaderSize(data); header && !withinLimits(*header))
        return {};
    QVSafeImageReader reader(data);
    // The size comes from the header, before any pixel is decoded.
    const QSize size = reader.size();
    if (reader.outcome() != QVSafeImageReader::Outcome::Readable || !size.isValid() || !withinLimits(size))
        return {};
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // A file whose header lied about its size is refused all the same.
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        return {};
    return image;
}

double component(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

namespace {

// The pictures decoded last. A design's background or frame is read again
// for every page (or label) drawn: the same value gives the same picture,
// decoded once, which a printed PDF then holds once.
class DecodedPictures
{
public:
    static DecodedPictures &shared()
    {
        static DecodedPictures pictures;
        return pictures;
    }
    std::optional<QImage> find(const QVImageValue &value)
    {
        const std::lock_guard lock(mMutex);
        for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
            if (it->width == value.width && it->height == value.height && it->data == value.data) {
                mEntries.splice(mEntries.begin(), mEntries, it);
                return mEntries.front().image;
            }
        return std::nullopt;
    }
    void insert(const QVImageValue &value, const QImage &image)
    {
        const std::lock_guard lock(mMutex);
        mEntries.push_front({value.data, value.width, value.height, image});
        if (mEntries.size() > kEntries)
            mEntries.pop_back();
    }

private:
    static constexpr size_t kEntries = 8;
    struct Entry
    {
        QByteArray data;
        double width, height;
        QImage image;
    };
    std::mutex mMutex;
    std::list<Entry> mEntries;
};

} // namespace

QImage imageFromValue(const QVImageValue &value)
{
    if (!std::isfinite(value.width) || !std::isfinite(value.height) || value.width <= 0 || value.height <= 0)
        return {};
    if (std::optional<QImage> known = DecodedPictures::shared().find(value))
        return *known;
    QImage image = decode(value.data);
    if (!image.isNull()) {
        // Pixels per point, from the width; a picture stretched otherwise in
        // height keeps its pixels and is drawn at its size in points anyway.
        image.setDevicePixelRatio(image.width() / value.width);
    }
    DecodedPictures::shared().insert(value, image);
    return image;
}

bool isBeyondLimits(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    if (const std::optional<QSize> header = pngHeaderSize(data))
        return !withinLimits(*header);
    const QVSafeImageReader reader(data);
    if (reader.outcome() == QVSafeImageReader::Outcome::TooLarge)
        return true;
    const QSize size = reader.size();
    return size.isValid() && !withinLimits(size);
}

QImage imageFromMimeData(const QMimeData *data, bool *refused)
{
    if (refused)
        *refused = false;
    if (!data)
        return {};
    // The picture's own bytes, PNG first, each through the one reader of
    // pictures; never the toolkit's conversion of them, which would read an
    // SVG with its own reader.
    QStringList formats = data->formats();
    std::stable_partition(formats.begin(), formats.end(),
                          [](const QString &format) { return format == QLatin1String("image/png"); });
    bool offered = false;
    for (const QString &format : std::as_const(formats)) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        offered = true;
        const QImage image = imageFromData(data->data(format));
        if (!image.isNull())
            return image;
    }
    if (offered) {
        if (refused)
            *refused = true;
        return {};
    }
    // A picture of this program's own, held as an image.
    return data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

QImage imageFromData(const QByteArray &data)
{
    QImage image = decode(data);
    if (!image.isNull())
        image.setDevicePixelRatio(1);
    return image;
}

QVImageValue valueFromImage(const QImage &image, const QByteArray &fileData)
{
    QVImageValue value;
    if (image.isNull())
        return value;
    const QSizeF size = pointSize(image);
    value.width = size.width();
    value.height = size.height();
    if (!fileData.isEmpty()) {
        value.data = fileData;
        return value;
    }
    QBuffer buffer(&value.data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return value;
}

QSizeF pointSize(const QImage &image)
{
    return image.isNull() ? QSizeF() : image.deviceIndependentSize();
}

QColor colorFromValue(const QVColorValue &value)
{
    if (value.isWhiteSpace()) {
        const double w = component(value.white);
        return QColor::fromRgbF(float(w), float(w), float(w), float(component(value.alpha)));
    }
    return QColor::fromRgbF(float(component(value.red)), float(component(value.green)),
                            float(component(value.blue)), float(component(value.alpha)));
}

QVColorValue valueFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QVColorValue::rgb(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

} // namespace QVPicture
