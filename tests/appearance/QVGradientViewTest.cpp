#include "appearance/QVGradientView.h"
#include "appearance/QVGradientViewAquaNormal.h"
#include "appearance/QVGradientViewSourcePopUp.h"
#include "appearance/QVGradientViewUnifiedSelected.h"
#include "appearance/QVLabelToolViewH.h"
#include "appearance/QVLabelToolViewV.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QImage grab(QWidget &view, const QRegion &region = QRegion())
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    // The region is drawn where it lies in the view.
    view.render(&image, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
    return image;
}

bool near(QRgb a, QColor b, int tolerance = 6)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

::testing::AssertionResult pixelNear(const QImage &image, int x, int y, const QColor &expected)
{
    const QRgb pixel = image.pixel(x, y);
    if (near(pixel, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << qRed(pixel) << "," << qGreen(pixel) << ","
           << qBlue(pixel) << ", expected " << expected.red() << "," << expected.green() << ","
           << expected.blue();
}

} // namespace

// The ramp runs between the two opposite edges along the angle, whatever
// the view's shape: at 270 degrees the begin colour on top.
TEST(QVGradientView, EndPixelsOfTallAndWideViews)
{
    const QColor white(255, 255, 255), gray(128, 128, 128);
    for (const QSize size : {QSize(20, 300), QSize(400, 24)}) {
        SCOPED_TRACE(size.width());
        QVLabelToolViewH horizontal;
        horizontal.resize(size);
        const QImage h = grab(horizontal);
        const int x = size.width() / 2;
        EXPECT_TRUE(pixelNear(h, x, 0, white));
        EXPECT_TRUE(pixelNear(h, x, size.height() - 1, gray));
        // The middle row lies halfway.
        EXPECT_TRUE(pixelNear(h, x, size.height() / 2, QColor(191, 191, 191)));
        // Flat across.
        EXPECT_EQ(h.pixel(0, size.height() / 3), h.pixel(size.width() - 1, size.height() / 3));

        QVLabelToolViewV vertical;
        vertical.resize(size);
        const QImage v = grab(vertical);
        EXPECT_TRUE(pixelNear(v, x, 0, gray));
        EXPECT_TRUE(pixelNear(v, x, size.height() - 1, white));

        // The source pop-up strip: lighter on top, its right edge light grey.
        QVGradientViewSourcePopUp source;
        source.resize(size);
        const QImage s = grab(source);
        EXPECT_TRUE(pixelNear(s, 0, 0, QColor(237, 243, 255)));
        EXPECT_TRUE(pixelNear(s, 0, size.height() - 1, QColor(206, 212, 222)));
        EXPECT_TRUE(pixelNear(s, size.width() - 1, size.height() / 2, QColor(170, 170, 170)));

        // Colours set by the owner, and the whole rectangle painted.
        QVGradientView view;
        view.setColorBegin(Qt::red);
        view.setColorEnd(Qt::blue);
        view.resize(size);
        const QImage g = grab(view);
        EXPECT_TRUE(pixelNear(g, 0, 0, Qt::red));
        EXPECT_TRUE(pixelNear(g, size.width() - 1, size.height() - 1, Qt::blue));
    }
}

TEST(QVGradientView, PartialRepaintEqualsTheFullOne)
{
    QVLabelToolViewH view;
    view.resize(120, 80);
    const QImage full = grab(view);
    const QRect part(10, 50, 40, 20);
    const QImage partial = grab(view, QRegion(part));
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            ASSERT_EQ(partial.pixel(x, y), full.pixel(x, y)) << x << "," << y;
    // Nothing outside the part was painted.
    EXPECT_EQ(partial.pixel(0, 0), QColor(Qt::magenta).rgb());
}

TEST(QVGradientView, PresetViews)
{
    QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        QVGradientViewAquaNormal::drawContents(painter, QRectF(image.rect()));
    }
    // Green frame, then the aqua step: 0.95 on the left, 0.83 just before the middle, 0.95 after it.
    EXPECT_TRUE(pixelNear(image, 0, 20, QColor(0, 255, 0)));
    EXPECT_TRUE(pixelNear(image, 1, 20, QColor(242, 242, 242)));
    EXPECT_TRUE(pixelNear(image, 49, 20, QColor(212, 212, 212)));
    EXPECT_TRUE(pixelNear(image, 51, 20, QColor(242, 242, 242)));
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        QVGradientViewUnifiedSelected::drawContents(painter, QRectF(image.rect()));
    }
    EXPECT_TRUE(pixelNear(image, 0, 0, QColor(128, 128, 128)));
    EXPECT_TRUE(pixelNear(image, 99, 39, QColor(128, 128, 128)));
    EXPECT_GT(qRed(image.pixel(50, 20)), 215);
}
