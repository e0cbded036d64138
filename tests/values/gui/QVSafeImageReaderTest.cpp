// The one reader of pictures from outside draws what a picture holds and
// nothing else: an SVG that names a file of the user's draws none of it,
// and a compressed SVG unpacks within its bound or is refused, at once.
#include "values/gui/QVSafeImageReader.h"

#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace PictureFixtures;

namespace {

using Outcome = QVSafeImageReader::Outcome;

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(QVSafeImageReader, AnSvgDrawsNothingOfTheFilesItNames)
{
    QTemporaryDir folder;
    const QString secret = writeSecretPicture(folder.path());
    for (const HostileSvg &c : svgsNaming(secret)) {
        SCOPED_TRACE(c.what);
        Outcome outcome = Outcome::Unreadable;
        const QImage fromBytes = QVSafeImageReader::fromData(c.svg, &outcome);
        EXPECT_EQ(outcome, Outcome::Readable);
        ASSERT_EQ(fromBytes.size(), QSize(64, 64));
        EXPECT_EQ(shareOf(fromBytes, secretColor()), 0.0);
        EXPECT_GT(shareOf(fromBytes, ownColor()), 0.9);
        // The same from a file, as the personal pictures are read.
        const QString path = folder.filePath(QStringLiteral("hostile.svg"));
        ASSERT_TRUE(writeBytes(path, c.svg));
        const QImage fromFile = QVSafeImageReader::fromFile(path);
        EXPECT_EQ(shareOf(fromFile, secretColor()), 0.0);
        EXPECT_GT(shareOf(fromFile, ownColor()), 0.9);
        // And as an icon.
        const QImage icon = QVSafeImageReader::iconFromFile(path).pixmap(32, 32).toImage();
        EXPECT_EQ(shareOf(icon, secretColor()), 0.0);
        EXPECT_GT(shareOf(icon, ownColor()), 0.9);
    }
}

// What a picture holds whole it keeps: its own parts, and a raster picture
// in a data: URI.
TEST(QVSafeImageReader, AnSvgKeepsWhatItHoldsWhole)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray svg =
        svgHolding("<defs><rect id=\"half\" width=\"64\" height=\"32\" fill=\"#ffff00\"/></defs>"
                   "<use xlink:href=\"#half\"/>"
                   "<image x=\"0\" y=\"32\" width=\"64\" height=\"32\" preserveAspectRatio=\"none\" "
                   "xlink:href=\"data:image/png;base64," +
                   pngBytes(red).toBase64() + "\"/>");
    const QImage image = QVSafeImageReader::fromData(svg);
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_GT(shareOf(image, Qt::yellow), 0.45);
    EXPECT_GT(shareOf(image, Qt::red), 0.45);
}

TEST(QVSafeImageReader, ACompressedSvgUnpacksWithinItsBound)
{
    // A small one reads as the plain one does.
    const QByteArray svg = svgHolding(QByteArray());
    const QImage plain = QVSafeImageReader::fromData(svg);
    ASSERT_FALSE(plain.isNull());
    Outcome outcome = Outcome::Unreadable;
    EXPECT_EQ(QVSafeImageReader::fromData(gzip(svg), &outcome), plain);
    EXPECT_EQ(outcome, Outcome::Readable);

    // A megabyte that unpacks to a gigabyte is refused as too large (how fast
    // is the benchmark's to measure).
    const QByteArray &bomb = svgzBomb();
    ASSERT_LT(bomb.size(), 4 * 1024 * 1024);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bomb.svgz"));
    ASSERT_TRUE(writeBytes(path, bomb));
    EXPECT_TRUE(QVSafeImageReader::fromData(bomb, &outcome).isNull());
    EXPECT_EQ(outcome, Outcome::TooLarge);
    EXPECT_EQ(QVSafeImageReader(bomb).outcome(), Outcome::TooLarge);
    EXPECT_TRUE(QVSafeImageReader::fromFile(path, &outcome).isNull());
    EXPECT_EQ(outcome, Outcome::TooLarge);
    EXPECT_TRUE(QVSafeImageReader::iconFromFile(path).isNull());
}

TEST(QVSafeImageReader, UnpacksWhatIsWholeAndRefusesTheRest)
{
    const QByteArray text(100'000, 'a');
    const QByteArray packed = gzip(text);
    const struct
    {
        const char *what;
        QByteArray bytes;
        qint64 limit;
        bool read;
        bool tooLarge;
    } cases[] = {
        {"whole", packed, 100'000, true, false},
        {"one byte over the bound", packed, 99'999, false, true},
        {"cut short", packed.left(packed.size() / 2), 1'000'000, false, false},
        {"damaged", QByteArray("\x1f\x8b\x08\x00garbage", 11), 1'000'000, false, false},
        {"empty", QByteArray(), 1'000'000, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool tooLarge = false;
        const std::optional<QByteArray> unpacked = QVSafeImageReader::unpack(c.bytes, c.limit, &tooLarge);
        EXPECT_EQ(unpacked.has_value(), c.read);
        EXPECT_EQ(tooLarge, c.tooLarge);
        if (unpacked) {
            EXPECT_EQ(*unpacked, text);
        }
    }
}

// Raster pictures read as the toolkit reads them; what is no picture, or
// no well-formed SVG, reads as nothing.
TEST(QVSafeImageReader, RasterPicturesReadAndTheRestIsUnreadable)
{
    QImage red(5, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVSafeImageReader reader(pngBytes(red));
    EXPECT_FALSE(reader.isSvg());
    EXPECT_EQ(reader.size(), QSize(5, 3));
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), red);
    for (const QByteArray &bytes :
         {QByteArray("no picture at all"), QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect>"),
          QByteArray()}) {
        Outcome outcome = Outcome::Readable;
        EXPECT_TRUE(QVSafeImageReader::fromData(bytes, &outcome).isNull()) << bytes.constData();
        EXPECT_EQ(outcome, Outcome::Unreadable) << bytes.constData();
    }
}

} // namespace
