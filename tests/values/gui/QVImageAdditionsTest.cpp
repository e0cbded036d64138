/*
 * Checks tinting and colorizing on images of a few pixels, small enough to compare pixel by pixel.
 * Tinting lays one color over an image through a painter composition mode, while colorizing maps
 * grey levels onto shades of a color.
 */
#include "values/gui/QVImageAdditions.h"

#include <gtest/gtest.h>

using namespace QVImageAdditions;

namespace {

// One opaque red pixel beside a transparent one.
QImage redAndClear()
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    return image;
}

TEST(QVImageAdditions, TintCoversOnlyOpaquePixels)
{
    // Converted first, so that the checks do not depend on the format the helper returns.
    const QImage tinted =
        tintedImageWithColor(redAndClear(), Qt::blue).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(tinted.size(), QSize(2, 1));
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 0);
}

TEST(QVImageAdditions, TintWithAnotherOperation)
{
    const QImage filled =
        tintedImageWithColorOperation(redAndClear(), Qt::green, QPainter::CompositionMode_Source)
            .convertToFormat(QImage::Format_ARGB32);
    // Source mode replaces what lies beneath, alpha included, so the clear pixel is filled too.
    EXPECT_EQ(filled.pixel(0, 0), qRgba(0, 255, 0, 255));
    EXPECT_EQ(filled.pixel(1, 0), qRgba(0, 255, 0, 255));
    EXPECT_TRUE(tintedImageWithColor(QImage(), Qt::green).isNull());
}

TEST(QVImageAdditions, ColorizeMapsGreyLevelsOntoTheColour)
{
    QImage greys(4, 1, QImage::Format_ARGB32);
    greys.setPixel(0, 0, qRgba(0, 0, 0, 255));
    greys.setPixel(1, 0, qRgba(128, 128, 128, 255));
    greys.setPixel(2, 0, qRgba(255, 255, 255, 255));
    greys.setPixel(3, 0, qRgba(128, 128, 128, 100));
    // The input gets a ratio of 2 so that the check for 1.0 below shows the ratio is not carried
    // over.
    greys.setDevicePixelRatio(2.0);

    const QColor colour(200, 100, 50);
    const QImage result = qvColorizedImage(greys, colour);
    ASSERT_EQ(result.size(), QSize(4, 1));
    EXPECT_EQ(result.devicePixelRatio(), 1.0);
    // Allows each channel to be off by 2 for rounding. The highlight, for example, expects red 200
    // + 0.6 * 55 = 233 and green 100 + 0.6 * 155 = 193.
    const auto near = [](QRgb pixel, int r, int g, int b) {
        return std::abs(qRed(pixel) - r) <= 2 && std::abs(qGreen(pixel) - g) <= 2 &&
               std::abs(qBlue(pixel) - b) <= 2;
    };
    EXPECT_TRUE(near(result.pixel(0, 0), 80, 40, 20));    // shadow: 40% of the colour
    EXPECT_TRUE(near(result.pixel(1, 0), 200, 100, 50));  // mid grey: the colour
    EXPECT_TRUE(near(result.pixel(2, 0), 233, 193, 173)); // highlight: 60% towards white
    // Alpha passes through as it was, whatever the grey level.
    EXPECT_EQ(qAlpha(result.pixel(3, 0)), 100);

    EXPECT_EQ(qvColorizedImage(greys, QColor()), greys); // no colour: unchanged
}

} // namespace
