/*
 * Checks the two places that hand out images by name: a cache that loads from the bundle's
 * resource folder, and an icon dictionary that also takes registered images. Both are shared by
 * the whole process, as is the bundle path, so the fixture points the bundle at a scratch folder
 * and puts everything back afterwards. The tests then add and delete files there to tell a kept
 * image from one loaded again.
 */
#include "values/gui/QVImageCache.h"
#include "support/TestPaths.h"
#include "values/gui/QV_IconServer.h"

#include "platform/QVBundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The picture of tests/data/images/qv_swatch.png, drawn here again.
QImage swatch()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    const QRgb pixels[8] = {qRgba(255, 0, 0, 255),     qRgba(0, 255, 0, 255),     qRgba(0, 0, 255, 255),
                            qRgba(0, 0, 0, 0),         qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255),
                            qRgba(128, 128, 128, 255), qRgba(255, 255, 0, 128)};
    // Fills row by row, four to a row: entry 5, opaque black, lands at column 1, row 1.
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, pixels[i]);
    return image;
}

// QImage comparison also looks at the format, and a loaded file may have another one than the
// drawn image, so both sides are converted first.
bool samePixels(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// A bundle of our own in a scratch folder, so that tests can add and remove images.
class QVImageRegistriesTest : public ::testing::Test
{
protected:
    // The old path must be saved before it is replaced. The cache is cleaned so that an image
    // loaded earlier under the same name cannot answer for the new folder.
    void SetUp() override
    {
        ASSERT_TRUE(resources.isValid());
        ASSERT_TRUE(QFile::copy(quirelTestData(QStringLiteral("/images/qv_swatch.png")), imagePath()));
        previousPath = QVBundle::mainBundle().resourcePath();
        QVBundle::mainBundle().setResourcePath(resources.path());
        QVImageCache::sharedCache().cleanCache();
    }
    // Icon names are removed one by one, so a test that adds another name to the dictionary must
    // have it removed here too. This also runs when a test stops at a failed ASSERT.
    void TearDown() override
    {
        QVImageCache::sharedCache().cleanCache();
        QV_IconServer::sharedDictionary().remove(QStringLiteral("qv_swatch"));
        QV_IconServer::sharedDictionary().remove(QStringLiteral("registered"));
        QVBundle::mainBundle().setResourcePath(previousPath);
    }
    QString imagePath() const { return resources.filePath(QStringLiteral("qv_swatch.png")); }

    // Deletes the folder when the fixture is destroyed, which is after TearDown has pointed the
    // bundle elsewhere.
    QTemporaryDir resources;
    QString previousPath;
};

// Justifies the other tests in comparing loaded images with swatch().
TEST_F(QVImageRegistriesTest, TheFixtureIsTheSwatch)
{
    const QImage loaded(quirelTestData(QStringLiteral("/images/qv_swatch.png")));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_TRUE(samePixels(loaded, swatch()));
}

TEST_F(QVImageRegistriesTest, CacheLoadsByNameAndKeepsWhatItLoaded)
{
    QVImageCache &cache = QVImageCache::sharedCache();
    EXPECT_EQ(&cache, &QVImageCache::sharedCache());
    // The folder holds only a .png, so the bare name and even the .tiff name must lead to it.
    for (const char *name : {"qv_swatch", "qv_swatch.png", "qv_swatch.tiff"}) {
        const QImage image = cache.imageWithName(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_TRUE(samePixels(image, swatch())) << name;
    }
    // Copies of a QImage share their cache key while a fresh load gets a new one, so an equal key
    // proves that the kept image was returned.
    const qint64 key = cache.imageWithName(QStringLiteral("qv_swatch")).cacheKey();

    ASSERT_TRUE(QFile::remove(imagePath()));
    EXPECT_EQ(cache.imageWithName(QStringLiteral("qv_swatch")).cacheKey(), key); // from the cache
    // The uncached call goes to the disk and finds the file gone, although the cache still holds
    // the image.
    EXPECT_TRUE(cache.uncachedImageWithName(QStringLiteral("qv_swatch")).isNull());
    cache.cleanCache();
    // With the cache emptied the name has to be loaded again, and the file no longer exists.
    EXPECT_TRUE(cache.imageWithName(QStringLiteral("qv_swatch")).isNull());
}

TEST_F(QVImageRegistriesTest, CacheStoresNothingForMissingImages)
{
    QVImageCache &cache = QVImageCache::sharedCache();
    EXPECT_TRUE(cache.imageWithName(QStringLiteral("absent")).isNull());
    EXPECT_TRUE(cache.imageWithName(QString()).isNull());
    // An image that appears later is found: the miss was not remembered.
    ASSERT_TRUE(QFile::copy(imagePath(), resources.filePath(QStringLiteral("absent.png"))));
    EXPECT_FALSE(cache.imageWithName(QStringLiteral("absent")).isNull());

    // An uncached load is fresh every time.
    const QImage first = cache.uncachedImageWithName(QStringLiteral("qv_swatch"));
    EXPECT_TRUE(samePixels(first, swatch()));
    EXPECT_NE(first.cacheKey(), cache.uncachedImageWithName(QStringLiteral("qv_swatch")).cacheKey());

    // An unreadable file is no image.
    QFile broken(resources.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file exists and its name matches, so only decoding can fail.
    broken.write("not a picture");
    broken.close();
    EXPECT_TRUE(cache.imageWithName(QStringLiteral("broken")).isNull());
}

TEST_F(QVImageRegistriesTest, IconServer)
{
    QImage registered(3, 3, QImage::Format_ARGB32);
    registered.fill(Qt::cyan);
    QV_IconServer::registerImageWithName(registered, QStringLiteral("registered"));
    // Neither a null image nor an empty name may leave an entry behind, as the two checks below
    // confirm.
    QV_IconServer::registerImageWithName(QImage(), QStringLiteral("null image"));
    QV_IconServer::registerImageWithName(registered, QString());
    EXPECT_FALSE(QV_IconServer::sharedDictionary().contains(QStringLiteral("null image")));
    EXPECT_FALSE(QV_IconServer::sharedDictionary().contains(QString()));
    EXPECT_EQ(QV_IconServer::imageWithNameForObject(QStringLiteral("registered")), registered);

    EXPECT_TRUE(QV_IconServer::imageWithNameForObject(QString()).isNull());
    EXPECT_TRUE(QV_IconServer::imageWithNameForObject(QStringLiteral("absent")).isNull());
    // A failed lookup adds no entry either.
    EXPECT_FALSE(QV_IconServer::sharedDictionary().contains(QStringLiteral("absent")));

    // This name was never registered, so the server has to load it from the bundle, and it then
    // enters the dictionary.
    const QImage loaded = QV_IconServer::imageWithNameForObject(QStringLiteral("qv_swatch"));
    EXPECT_TRUE(samePixels(loaded, swatch()));
    EXPECT_TRUE(QV_IconServer::sharedDictionary().contains(QStringLiteral("qv_swatch")));
    ASSERT_TRUE(QFile::remove(imagePath()));
    EXPECT_FALSE(QV_IconServer::imageWithNameForObject(QStringLiteral("qv_swatch")).isNull()); // kept
}

} // namespace
