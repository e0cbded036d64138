#pragma once
// The one reader of pictures that come from outside: files the user
// chooses, pasted or dropped bytes, pictures inside documents and stores.
// Every picture the program decodes goes through it, so that what is drawn
// is what the picture holds and nothing else.
//
// An SVG picture is not handed to the toolkit's SVG reader as it is: that
// reader would follow an <image> to any file it names (the user's own
// photographs, keys, anything readable), and unpack a compressed SVG
// however large it grows. Here a compressed SVG is unpacked with a bound,
// and the document is written again without anything that reaches outside
// it: every reference that is not to the document itself or to a raster
// picture held whole in a data: URI goes, as do processing instructions
// (style sheets named by a path) and the document type. Only then is it
// drawn.
//
// Raster pictures go to the toolkit's readers, whose format is the one
// decided from the bytes; those readers read nothing but the bytes given.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QBuffer;
class QImageReader;
class QSvgRenderer;

class QVSafeImageReader
{
public:
    // The most an SVG picture may be, unpacked: past it the picture is
    // refused as too large.
    static constexpr qint64 kMaxSvgBytes = 16 * 1024 * 1024;

    enum class Outcome
    {
        Readable,
        Unreadable, // not a picture, or a damaged one
        TooLarge    // unpacks past the bound, or is larger than can be drawn
    };

    // The picture held by `data`.
    explicit QVSafeImageReader(const QByteArray &data);
    // The picture of the file at `path`.
    explicit QVSafeImageReader(const QString &path);
    ~QVSafeImageReader();
    QVSafeImageReader(const QVSafeImageReader &) = delete;
    QVSafeImageReader &operator=(const QVSafeImageReader &) = delete;

    // What is known before any pixel is decoded; after read(), what the
    // reading found.
    Outcome outcome() const { return mOutcome; }
    bool isSvg() const { return mSvg != nullptr; }
    // The picture's size in pixels, from its header (an SVG's own size);
    // invalid when the picture does not tell it.
    QSize size() const;
    // How a photograph's header says it is turned, and whether read()
    // turns it so (not by default).
    QImageIOHandler::Transformations transformation() const;
    void setAutoTransform(bool enabled);
    // Decodes the picture, turned as its header says; null when it cannot.
    QImage read();

    // Shorthands.
    static QImage fromData(const QByteArray &data, Outcome *outcome = nullptr);
    // A file's picture, turned as its header says.
    static QImage fromFile(const QString &path, Outcome *outcome = nullptr);
    // An icon from a file: an SVG drawn at the sizes icons are shown at.
    static QIcon iconFromFile(const QString &path);

    // The gzip or zlib stream `data` unpacked, at most `limit` bytes of it:
    // nothing when it is damaged, or when it unpacks past the limit (then
    // `tooLarge` is set).
    static std::optional<QByteArray> unpack(const QByteArray &data, qint64 limit, bool *tooLarge = nullptr);
    // The SVG document `svg` written again with nothing that reaches
    // outside it; nothing when it is no well-formed XML.
    static std::optional<QByteArray> withoutOutsideReferences(const QByteArray &svg);

private:
    void openSvg(const QByteArray &bytes);

    QByteArray mData;
    std::unique_ptr<QBuffer> mBuffer;
    std::unique_ptr<QImageReader> mRaster;
    std::unique_ptr<QSvgRenderer> mSvg;
    Outcome mOutcome = Outcome::Unreadable;
};
