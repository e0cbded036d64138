#pragma once
// Pictures from outside for the tests of the one reader of pictures: a
// file of bright green pixels that a hostile SVG names, SVG pictures that
// name it in every way an SVG can, and a compressed SVG that unpacks far
// past what a picture may (made here, never kept in the tree).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QUrl>

#include <zlib.h>

#include <vector>

namespace PictureFixtures {

// The secret's colour: nothing the SVGs below draw themselves.
inline QColor secretColor()
{
    return QColor(0, 255, 0);
}
// What the SVGs draw themselves.
inline QColor ownColor()
{
    return QColor(0, 0, 255);
}

// A PNG file of 64 × 64 bright green pixels in `folder`; its path.
inline QString writeSecretPicture(const QString &folder)
{
    QImage secret(64, 64, QImage::Format_RGB32);
    secret.fill(secretColor());
    const QString path = QDir(folder).filePath(QStringLiteral("secret.png"));
    secret.save(path, "PNG");
    return path;
}

inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An SVG of 64 × 64 points, blue, with `inside` over it.
inline QByteArray svgHolding(const QByteArray &inside, const QByteArray &before = QByteArray())
{
    return before +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
           "<rect width=\"64\" height=\"64\" fill=\"#0000ff\"/>" +
           inside + "</svg>";
}

struct HostileSvg
{
    const char *what;
    QByteArray svg;
};

// SVGs that name the secret file, each in its own way, all over the
// picture.
inline std::vector<HostileSvg> svgsNaming(const QString &secret)
{
    const QByteArray path = secret.toUtf8();
    const QByteArray url = QUrl::fromLocalFile(secret).toEncoded();
    const auto image = [](const QByteArray &attribute, const QByteArray &value) {
        return "<image x=\"0\" y=\"0\" width=\"64\" height=\"64\" " + attribute + "=\"" + value + "\"/>";
    };
    // An SVG inside a data: URI that names the file in its turn.
    const QByteArray nested = "data:image/svg+xml;base64," + svgHolding(image("xlink:href", path)).toBase64();
    return {
        {"xlink:href, a path", svgHolding(image("xlink:href", path))},
        {"href, a path", svgHolding(image("href", path))},
        {"a file URL", svgHolding(image("xlink:href", url))},
        {"inside a group, with a document type",
         svgHolding("<g>" + image("xlink:href", path) + "</g>",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n")},
        {"an SVG in a data URI", svgHolding(image("xlink:href", nested))},
        {"a style sheet by its path",
         svgHolding(image("xlink:href", path),
                    "<?xml-stylesheet type=\"text/css\" href=\"" + path + "\"?>\n")},
    };
}

// The share of the image's pixels that are close to `color`.
inline double shareOf(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 close = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor pixel = QColor::fromRgba(rgb.pixel(x, y));
            if (pixel.alpha() > 128 && std::abs(pixel.red() - color.red()) < 60 &&
                std::abs(pixel.green() - color.green()) < 60 && std::abs(pixel.blue() - color.blue()) < 60)
                ++close;
        }
    return double(close) / (qint64(rgb.width()) * rgb.height());
}

// What the desktop's clipboard does with a picture it is offered: it also
// offers an image, which the toolkit's own readers make from the
// picture's bytes when asked.
struct DesktopMimeData : QMimeData
{
    QStringList formats() const override
    {
        return QMimeData::formats() << QStringLiteral("application/x-qt-image");
    }
    QVariant retrieveData(const QString &type, QMetaType metaType) const override
    {
        if (type == QLatin1String("application/x-qt-image"))
            for (const QString &format : QMimeData::formats())
                if (format.startsWith(QLatin1String("image/")))
                    return QImage::fromData(data(format));
        return QMimeData::retrieveData(type, metaType);
    }
};

// `bytes` compressed as gzip, at the fastest level unless told otherwise
// (Z_BEST_COMPRESSION with Z_RLE packs runs of one byte a thousandfold).
inline QByteArray gzip(const QByteArray &bytes, int level = Z_BEST_SPEED, int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, MAX_WBITS + 16, 8, strategy);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A compressed SVG of about a megabyte that unpacks to a gigabyte: a
// small blue picture, then a comment of spaces. Made once a run.
inline const QByteArray &svgzBomb()
{
    static const QByteArray bomb = [] {
        constexpr qint64 kUnpacked = qint64(1) << 30;
        z_stream stream{};
        // Runs of one byte: a thousandfold, quickly.
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 9, Z_RLE);
        QByteArray out;
        std::vector<char> chunk(1 << 20);
        const auto feed = [&](const QByteArray &bytes, int flush) {
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
            stream.avail_in = uInt(bytes.size());
            do {
                stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
                stream.avail_out = uInt(chunk.size());
                deflate(&stream, flush);
                out.append(chunk.data(), qsizetype(chunk.size() - stream.avail_out));
            } while (stream.avail_out == 0);
        };
        feed("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
             "<rect width=\"64\" height=\"64\" fill=\"#0000ff\"/><!--",
             Z_NO_FLUSH);
        const QByteArray spaces(1 << 20, ' ');
        for (qint64 done = 0; done < kUnpacked; done += spaces.size())
            feed(spaces, Z_NO_FLUSH);
        feed("--></svg>", Z_FINISH);
        deflateEnd(&stream);
        return out;
    }();
    return bomb;
}

} // namespace PictureFixtures
