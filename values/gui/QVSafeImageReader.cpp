#include "values/gui/QVSafeImageReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

bool isCompressed(const QByteArray &head)
{
    return head.startsWith("\x1f\x8b");
}

// What the toolkit's SVG reader would take for an SVG document.
bool looksLikeSvg(const QByteArray &head)
{
    return head.contains("<svg") || head.contains("<?xml") || head.contains("<!DOCTYPE svg") ||
           head.contains("<!--");
}

// How many bytes of a picture's start are looked at to tell its kind.
constexpr qsizetype kHeadBytes = 4096;

// Whether `bytes` are a raster picture: the toolkit reads it with one of
// its raster readers, which read nothing but those bytes.
bool isRasterPicture(const QByteArray &bytes)
{
    if (bytes.isEmpty() || isCompressed(bytes))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader(&buffer).format();
    return !format.isEmpty() && !format.startsWith("svg");
}

// A reference an SVG document may keep: to a part of itself, or to a
// raster picture held whole in a base64 data: URI (which the SVG reader
// decodes from its last "base64," on).
bool isInsideReference(QStringView value)
{
    value = value.trimmed();
    if (value.startsWith(u'#'))
        return true;
    if (!value.startsWith(u"data:", Qt::CaseInsensitive))
        return false;
    const qsizetype at = value.lastIndexOf(u"base64,");
    if (at < 0)
        return false;
    return isRasterPicture(QByteArray::fromBase64(value.mid(at + 7).toLatin1()));
}

// Any link (xlink:href, href) a reader could follow.
bool isReference(const QXmlStreamAttribute &attribute)
{
    return attribute.name().compare(u"href", Qt::CaseInsensitive) == 0;
}

// The most pixels a picture may be drawn into: the toolkit's own bound on
// what one of its readers allocates.
bool isDrawable(const QSize &size)
{
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return size.isValid() && !size.isEmpty() &&
           (limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit);
}

} // namespace

QVSafeImageReader::QVSafeImageReader(const QByteArray &data) : mData(data)
{
    mBuffer = std::make_unique<QBuffer>();
    mBuffer->setData(mData);
    mBuffer->open(QIODevice::ReadOnly);
    mRaster = std::make_unique<QImageReader>(mBuffer.get());
    // The format is decided from the bytes, as the toolkit decides it,
    // before anything is decoded.
    const QByteArray format = mRaster->format();
    const QByteArray head = mData.left(kHeadBytes);
    if (format.startsWith("svg") || (format.isEmpty() && (isCompressed(head) || looksLikeSvg(head)))) {
        mRaster.reset();
        mBuffer.reset();
        openSvg(mData);
        return;
    }
    if (format.isEmpty()) {
        mRaster.reset();
        return;
    }
    mOutcome = Outcome::Readable;
}

QVSafeImageReader::QVSafeImageReader(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    mRaster = std::make_unique<QImageReader>(path);
    const QByteArray format = mRaster->format();
    bool svg = format.startsWith("svg") || suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
    QFile file(path);
    if (!svg && format.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(kHeadBytes);
        svg = isCompressed(head) || looksLikeSvg(head);
        file.close();
    }
    if (!svg) {
        if (format.isEmpty())
            mRaster.reset();
        else
            mOutcome = Outcome::Readable;
        return;
    }
    mRaster.reset();
    if (!file.open(QIODevice::ReadOnly)) {
        mOutcome = Outcome::Unreadable;
        return;
    }
    // One byte past the bound tells a file too large, whatever its size
    // says.
    const QByteArray bytes = file.read(kMaxSvgBytes + 1);
    if (bytes.size() > kMaxSvgBytes) {
        mOutcome = Outcome::TooLarge;
        return;
    }
    openSvg(bytes);
}

QVSafeImageReader::~QVSafeImageReader() = default;

void QVSafeImageReader::openSvg(const QByteArray &bytes)
{
    mOutcome = Outcome::Unreadable;
    QByteArray plain;
    if (isCompressed(bytes)) {
        bool tooLarge = false;
        std::optional<QByteArray> unpacked = unpack(bytes, kMaxSvgBytes, &tooLarge);
        if (!unpacked) {
            if (tooLarge)
                mOutcome = Outcome::TooLarge;
            return;
        }
        plain = std::move(*unpacked);
    } else if (bytes.size() > kMaxSvgBytes) {
        mOutcome = Outcome::TooLarge;
        return;
    } else {
        plain = bytes;
    }
    const std::optional<QByteArray> safe = withoutOutsideReferences(plain);
    if (!safe)
        return;
    auto renderer = std::make_unique<QSvgRenderer>();
    if (!renderer->load(*safe) || !renderer->isValid() || renderer->defaultSize().isEmpty())
        return;
    mSvg = std::move(renderer);
    mOutcome = isDrawable(mSvg->defaultSize()) ? Outcome::Readable : Outcome::TooLarge;
}

QSize QVSafeImageReader::size() const
{
    if (mSvg)
        return mSvg->defaultSize();
    return mRaster ? mRaster->size() : QSize();
}

QImageIOHandler::Transformations QVSafeImageReader::transformation() const
{
    return mRaster ? mRaster->transformation() : QImageIOHandler::TransformationNone;
}

void QVSafeImageReader::setAutoTransform(bool enabled)
{
    if (mRaster)
        mRaster->setAutoTransform(enabled);
}

QImage QVSafeImageReader::read()
{
    if (mOutcome != Outcome::Readable)
        return QImage();
    if (mSvg) {
        QImage image(mSvg->defaultSize(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            mOutcome = Outcome::TooLarge;
            return image;
        }
        image.fill(Qt::transparent);
        QPainter painter(&image);
        mSvg->render(&painter);
        return image;
    }
    QImage image;
    if (!mRaster || !mRaster->read(&image) || image.isNull()) {
        mOutcome = Outcome::Unreadable;
        return QImage();
    }
    return image;
}

QImage QVSafeImageReader::fromData(const QByteArray &data, Outcome *outcome)
{
    QVSafeImageReader reader(data);
    QImage image = reader.read();
    if (outcome)
        *outcome = reader.outcome();
    return image;
}

QImage QVSafeImageReader::fromFile(const QString &path, Outcome *outcome)
{
    QVSafeImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (outcome)
        *outcome = reader.outcome();
    return image;
}

QIcon QVSafeImageReader::iconFromFile(const QString &path)
{
    QVSafeImageReader reader(path);
    QIcon icon;
    if (reader.outcome() != Outcome::Readable)
        return icon;
    if (!reader.mSvg) {
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
        return icon;
    }
    // Drawn at each size an icon is shown at, as the toolkit's SVG icons are.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(reader.mSvg->defaultSize().scaled(side, side, Qt::KeepAspectRatio),
                     QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            continue;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        reader.mSvg->render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

std::optional<QByteArray> QVSafeImageReader::unpack(const QByteArray &data, qint64 limit, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    z_stream stream{};
    // A gzip or a zlib header, told apart by the library.
    if (inflateInit2(&stream, MAX_WBITS + 32) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    std::array<char, 1 << 16> chunk;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(chunk.size() - stream.avail_out);
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && produced > 0)) {
            // Damaged, or cut short.
            inflateEnd(&stream);
            return std::nullopt;
        }
        if (out.size() + produced > limit) {
            inflateEnd(&stream);
            if (tooLarge)
                *tooLarge = true;
            return std::nullopt;
        }
        out.append(chunk.data(), produced);
        if (status != Z_STREAM_END && produced == 0 && stream.avail_in == 0) {
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    return out;
}

std::optional<QByteArray> QVSafeImageReader::withoutOutsideReferences(const QByteArray &svg)
{
    QXmlStreamReader reader(svg);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    // Within a <style> element: its text is a style sheet.
    int styleDepth = 0;
    int depth = 0;
    // Within an element left out, with what it holds.
    int skipDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (skipDepth > 0) {
            if (token == QXmlStreamReader::StartElement)
                ++skipDepth;
            else if (token == QXmlStreamReader::EndElement)
                --skipDepth;
            if (token != QXmlStreamReader::Invalid)
                continue;
        }
        switch (token) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            break;
        case QXmlStreamReader::StartElement: {
            const QXmlStreamAttributes attributes = reader.attributes();
            const auto outside = std::find_if(attributes.cbegin(), attributes.cend(), [](const auto &attribute) {
                return isReference(attribute) && !isInsideReference(attribute.value());
            });
            // A picture or a copy of something outside draws nothing once
            // its reference goes: it goes whole.
            if (outside != attributes.cend() && (reader.name() == u"image" || reader.name() == u"use")) {
                skipDepth = 1;
                break;
            }
            ++depth;
            // Declared first, so that the element itself takes their prefixes.
            for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations()) {
                if (declaration.prefix().isEmpty())
                    writer.writeDefaultNamespace(declaration.namespaceUri().toString());
                else
                    writer.writeNamespace(declaration.namespaceUri().toString(),
                                          declaration.prefix().toString());
            }
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            for (const QXmlStreamAttribute &attribute : attributes) {
                if (isReference(attribute) && !isInsideReference(attribute.value()))
                    continue;
                writer.writeAttribute(attribute);
            }
            if (reader.name() == u"style" || styleDepth > 0)
                ++styleDepth;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            writer.writeEndElement();
            if (styleDepth > 0)
                --styleDepth;
            break;
        case QXmlStreamReader::Characters:
            // A style sheet that would bring in another one by its address.
            if (styleDepth > 0 && reader.text().contains(u"@import", Qt::CaseInsensitive))
                break;
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
            // Style sheets named by a path, entities defined outside:
            // nothing of them is kept.
            break;
        }
    }
    if (reader.hasError() || depth != 0)
        return std::nullopt;
    return out;
}
