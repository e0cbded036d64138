// The pictures of graphics, from a file's bytes or an archived value, draw
// only what they hold: an SVG naming a file of the user's draws none of it,
// and a compressed SVG that unpacks past its bound is refused as too large,
// as a picture whose header is too large is.
#include "graphics/QVPicture.h"

#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTemporaryDir>

using namespace PictureFixtures;

namespace {

TEST(QVPicture, AnSvgDrawsNothingOfTheFilesItNames)
{
    QTemporaryDir folder;
    const QString secret = writeSecretPicture(folder.path());
    for (const HostileSvg &c : svgsNaming(secret)) {
        SCOPED_TRACE(c.what);
        const QImage fromFile = QVPicture::imageFromData(c.svg);
        ASSERT_FALSE(fromFile.isNull());
        EXPECT_EQ(shareOf(fromFile, secretColor()), 0.0);
        EXPECT_GT(shareOf(fromFile, ownColor()), 0.9);
        QVImageValue value;
        value.data = c.svg;
        value.width = 64;
        value.height = 64;
        const QImage archived = QVPicture::imageFromValue(value);
        ASSERT_FALSE(archived.isNull());
        EXPECT_EQ(shareOf(archived, secretColor()), 0.0);
        EXPECT_FALSE(QVPicture::isBeyondLimits(c.svg));
    }
}

TEST(QVPicture, ACompressedSvgPastItsBoundIsTooLarge)
{
    const QByteArray &bomb = svgzBomb();
    EXPECT_TRUE(QVPicture::isBeyondLimits(bomb));
    EXPECT_TRUE(QVPicture::imageFromData(bomb).isNull());
    QVImageValue value;
    value.data = bomb;
    value.width = 64;
    value.height = 64;
    EXPECT_TRUE(QVPicture::imageFromValue(value).isNull());
    // A small one is a picture like any other.
    const QByteArray small = gzip(svgHolding(QByteArray()));
    EXPECT_FALSE(QVPicture::isBeyondLimits(small));
    EXPECT_EQ(QVPicture::imageFromData(small).size(), QSize(64, 64));
}

// Pasted or dropped, a picture is read from its own bytes, whatever the
// platform would convert them to; bytes that do not read are refused.
TEST(QVPicture, APastedPictureIsReadFromItsOwnBytes)
{
    QTemporaryDir folder;
    const QString secret = writeSecretPicture(folder.path());
    const std::vector<HostileSvg> svgs = svgsNaming(secret);
    const HostileSvg &hostile = svgs.front();
    for (const QString &format :
         {QStringLiteral("image/svg+xml"), QStringLiteral("image/svg+xml-compressed")}) {
        SCOPED_TRACE(qPrintable(format));
        DesktopMimeData data;
        data.setData(format, format.endsWith(QLatin1String("compressed")) ? gzip(hostile.svg) : hostile.svg);
        bool refused = true;
        const QImage image = QVPicture::imageFromMimeData(&data, &refused);
        EXPECT_FALSE(refused);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(shareOf(image, secretColor()), 0.0);
        EXPECT_GT(shareOf(image, ownColor()), 0.9);
    }
    DesktopMimeData bomb;
    bomb.setData(QStringLiteral("image/svg+xml"), svgzBomb());
    bool refused = false;
    EXPECT_TRUE(QVPicture::imageFromMimeData(&bomb, &refused).isNull());
    EXPECT_TRUE(refused);
    // A picture of the program's own, held as an image, is taken as it is.
    QMimeData own;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    own.setImageData(red);
    EXPECT_EQ(QVPicture::imageFromMimeData(&own, &refused), red);
    EXPECT_FALSE(refused);
}

} // namespace
