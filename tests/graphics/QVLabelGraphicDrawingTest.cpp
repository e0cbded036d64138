// The graphics' one drawing, read back from images at places computed from
// the same geometry: opacity, the shadow, fills with pictures, picture
// positions, dashes, knobs, turns, masks; the area a drawing covers.
#include "GraphicsTestSupport.h"

#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRenderingView.h"
#include "graphics/QVLabelTriangleRight.h"
#include "graphics/QVPicture.h"

#include <cmath>

using namespace GraphicsTest;

namespace {

// Gives a rectangle that paints nothing but its fill, so a probe inside it reads the fill colour
// and one outside reads the background. Tests that need a stroke, a shadow or another fill switch
// that one part on again afterwards.
std::shared_ptr<QVLabelRectangle> flatRectangle(const QRectF &bounds, const QColor &fill)
{
    auto rectangle = std::make_shared<QVLabelRectangle>();
    rectangle->setBounds(bounds);
    rectangle->setFill(QVLabelGraphic::kFillColor);
    rectangle->setFillColor(fill);
    rectangle->setStroke(0);
    rectangle->setShadow(0);
    return rectangle;
}

// A picture graphic with the quartered picture of `size`, filling `bounds`
// by `position`, without colour beneath.
std::shared_ptr<QVLabelRectangle> pictureFill(const QRectF &bounds, QSize size, quint32 position)
{
    // The white passed here has no part in the result: the next line switches the fill from colour
    // to picture alone, so what the picture leaves uncovered shows the background.
    auto rectangle = flatRectangle(bounds, Qt::white);
    rectangle->setFill(QVLabelGraphic::kFillImage);
    rectangle->setFillImage(quarteredPicture(size));
    rectangle->setFillImagePosition(position);
    return rectangle;
}

// Red, green, blue and yellow are also the quarters of quarteredPicture: red top left, green top
// right, blue bottom left, yellow bottom right. A probe's colour therefore tells which part of a
// picture landed there.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kWhite(Qt::white);

} // namespace

// Below 100 the opacity takes the place of the colour's alpha and is not multiplied with it: 80
// gives 0.8 * 255 = 204 even for a colour of alpha 128, where a product would give 102. At 100 the
// colour keeps its own alpha, so 128 stays 128.
TEST(QVLabelGraphicDrawing, OpacityReplacesTheColoursAlpha)
{
    struct Case
    {
        float opacity;
        QColor fill;
        int alpha;
    };
    for (const Case &c : {Case{50, QColor(255, 0, 0), 128}, Case{100, QColor(255, 0, 0, 128), 128},
                          Case{80, QColor(255, 0, 0, 128), 204}, Case{100, QColor(255, 0, 0), 255}}) {
        SCOPED_TRACE(c.opacity);
        auto rectangle = flatRectangle(QRectF(10, 10, 30, 30), c.fill);
        rectangle->setOpacity(c.opacity);
        // Drawn on a transparent image, as the probe at (5, 5) confirms, so that the alpha itself
        // can be read instead of a blend with white.
        const QImage image = render(rectangle, QSize(50, 50), 1, true);
        EXPECT_TRUE(colourIs(image, 25, 25, QColor(255, 0, 0, c.alpha), 2));
        EXPECT_TRUE(colourIs(image, 5, 5, Qt::transparent, 0));
    }
}

// The shape covers 20 to 60 both ways, so its unblurred shadow covers x from 25 to 65 and y from
// 24 to 64. The probes sit in the strips the shape leaves free and just past the shadow's edges.
// Black at 75% over white leaves 255 * 0.25, about 64, in each channel.
TEST(QVLabelGraphicDrawing, TheDefaultShadowFallsFiveRightAndFourDown)
{
    auto rectangle = flatRectangle(QRectF(20, 20, 40, 40), kGreen);
    rectangle->setShadow(1);
    rectangle->setShadowBlur(0);
    const QImage image = render(rectangle, QSize(90, 90));
    // The shadow: black at 75% on white.
    const QColor shadow(64, 64, 64);
    EXPECT_TRUE(colourIs(image, 62, 40, shadow, 4)); // right of the shape
    EXPECT_TRUE(colourIs(image, 40, 62, shadow, 4)); // under it
    EXPECT_TRUE(colourIs(image, 64, 63, shadow, 4)); // its far corner
    EXPECT_TRUE(colourIs(image, 66, 40, kWhite, 0)); // beyond its 5 points
    EXPECT_TRUE(colourIs(image, 62, 22, kWhite, 0)); // above its 4 points
    EXPECT_TRUE(colourIs(image, 22, 62, kWhite, 0)); // left of its start
    EXPECT_TRUE(colourIs(image, 40, 40, kGreen, 0)); // the fill over it

    // Blurred, it is lighter at its edge than inside and reaches no farther
    // than the drawing bounds.
    rectangle->setShadowBlur(10);
    const QImage blurred = render(rectangle, QSize(120, 120));
    EXPECT_LT(blurred.pixelColor(62, 40).red(), blurred.pixelColor(70, 40).red());
    // Rounded outwards to whole pixels, so a pixel the bounds cover only in part counts as inside
    // and may be tinted.
    const QRect covered = rectangle->drawingBounds().toAlignedRect();
    for (int y = 0; y < blurred.height(); ++y)
        for (int x = 0; x < blurred.width(); ++x)
            if (!covered.contains(x, y)) {
                // An assertion that ends the test at the first stray pixel; an expectation here
                // could report thousands of them.
                ASSERT_EQ(blurred.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;
            }
}

// With no fill the shadow is that of the outline alone, a hollow frame. The centre must stay
// white, since no fill lies over it to hide a shadow that was wrongly filled in.
TEST(QVLabelGraphicDrawing, AnOutlineCastsTheShadowOnlyWithoutFill)
{
    auto rectangle = flatRectangle(QRectF(20, 20, 40, 40), kGreen);
    rectangle->setFill(0);
    rectangle->setStroke(0x10000);
    rectangle->setStrokeWidth(2);
    rectangle->setShadow(1);
    rectangle->setShadowBlur(0);
    // The stroke of width 2 on the bottom edge covers y from 59 to 61; four points lower its
    // shadow covers 63 to 65, which holds the row probed at 64.
    QImage image = render(rectangle, QSize(90, 90));
    EXPECT_TRUE(colourIs(image, 40, 64, QColor(64, 64, 64), 4)); // under the bottom edge's shadow
    EXPECT_TRUE(colourIs(image, 40, 40, kWhite, 0));             // nothing inside
    // With a fill the fill casts it, filled under.
    rectangle->setFill(1);
    image = render(rectangle, QSize(90, 90));
    EXPECT_TRUE(colourIs(image, 40, 63, QColor(64, 64, 64), 4));
}

TEST(QVLabelGraphicDrawing, AColourUnderAPictureTakesBothFractions)
{
    auto rectangle = flatRectangle(QRectF(0, 0, 40, 40), kRed);
    rectangle->setFill(QVLabelGraphic::kFillColorImage);
    QImage blue(40, 40, QImage::Format_ARGB32);
    blue.fill(kBlue);
    rectangle->setFillImage(blue);
    rectangle->setFillImagePosition(QVLabelGraphic::kPositionStretch);
    rectangle->setOpacity(50);
    // The picture's share is the product of both settings, 0.5 * 0.5 = 0.25. Red at 0.5 over white
    // is about (255, 128, 128); three quarters of that plus a quarter of blue gives (191, 96,
    // 160).
    rectangle->setFillImageColorAlpha(50);
    // Red at 0.5 over white, then the picture at 0.25 over that.
    EXPECT_TRUE(colourIs(render(rectangle, QSize(40, 40)), 20, 20, QColor(191, 96, 160), 3));
    // A picture alone at opacity 0 is still drawn, at 0.01.
    rectangle->setFill(QVLabelGraphic::kFillImage);
    // Blue at 0.01 over white lowers red and green to 255 * 0.99, about 252, and leaves blue at
    // 255. That is 3 away from white, one more than the tolerance of 2.
    rectangle->setOpacity(0);
    EXPECT_TRUE(colourIs(render(rectangle, QSize(40, 40)), 20, 20, QColor(252, 252, 255), 2));
}

// Each case probes just inside the corners of the place where the picture should land and, where
// room is left, just outside it. Fit takes the smaller ratio, 100 / 200 = 0.5, and centres the 100
// x 50 result: 10 + (100 - 50) / 2 = 35. Natural centres without scaling and drops the half point:
// (101 - 40) / 2 = 30.5 becomes 30. In the tiles, x = 46 is 16 into the one starting at 30, past
// its middle at 15, hence green.
TEST(QVLabelGraphicDrawing, PicturePositions)
{
    struct Probe
    {
        int x, y;
        QColor colour;
    };
    struct Case
    {
        const char *what;
        QRectF bounds;
        QSize picture;
        quint32 position;
        QList<Probe> probes;
    };
    const Case cases[] = {
        // 200 x 100 fitted in (10, 10, 100, 100): drawn into (10, 35, 100, 50).
        {"fit",
         QRectF(10, 10, 100, 100),
         QSize(200, 100),
         QVLabelGraphic::kPositionFit,
         {{11, 36, kRed},
          {108, 36, kGreen},
          {11, 83, kBlue},
          {108, 83, kYellow},
          {50, 33, kWhite},
          {50, 86, kWhite}}},
        // 40 x 20 at its size in (0, 0, 101, 51): drawn into (30, 15, 40, 20).
        {"natural",
         QRectF(0, 0, 101, 51),
         QSize(40, 20),
         QVLabelGraphic::kPositionNatural,
         {{30, 15, kRed},
          {69, 15, kGreen},
          {30, 34, kBlue},
          {69, 34, kYellow},
          {29, 20, kWhite},
          {70, 20, kWhite}}},
        {"stretch",
         QRectF(0, 0, 80, 20),
         QSize(10, 10),
         QVLabelGraphic::kPositionStretch,
         {{1, 1, kRed}, {78, 1, kGreen}, {1, 18, kBlue}, {78, 18, kYellow}}},
        // 30 x 30 tiles in (0, 0, 70, 40): x = 0, 30, 60 and y = 0, 30,
        // cut by the outline.
        {"tile",
         QRectF(0, 0, 70, 40),
         QSize(30, 30),
         QVLabelGraphic::kPositionTile,
         {{1, 1, kRed},
          {31, 1, kRed},
          {61, 1, kRed},
          {46, 1, kGreen},
          {1, 31, kRed},
          {61, 31, kRed},
          {16, 16, kYellow},
          {69, 39, kRed},
          {71, 20, kWhite},
          {20, 41, kWhite}}},
        {"position 1 draws none", QRectF(0, 0, 40, 40), QSize(40, 40), 1, {{5, 5, kWhite}, {30, 30, kWhite}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The image is larger than the bounds in every case, so probes beyond the outline, such as
        // (71, 20) for the tiles, still fall on it.
        const QImage image = render(pictureFill(c.bounds, c.picture, c.position), QSize(120, 120));
        for (const Probe &p : c.probes)
            EXPECT_TRUE(colourIs(image, p.x, p.y, p.colour, 8));
    }
}

TEST(QVLabelGraphicDrawing, PicturesThatCannotBeDrawnDrawNothing)
{
    // A named picture while no catalogue gives one, a picture of no size.
    auto named = pictureFill(QRectF(0, 0, 40, 40), QSize(20, 20), QVLabelGraphic::kPositionFit);
    // From here the picture comes from the shared source by its name and no longer from the image
    // set by pictureFill, so with no source set nothing is drawn.
    named->setFillImageOrigin(QVLabelGraphic::kOriginBuiltIn);
    named->setFillImageName(QStringLiteral("Bois.jpg"));
    EXPECT_TRUE(colourIs(render(named, QSize(40, 40)), 20, 20, kWhite, 0));
    // A picture whose size is not above 0 or not a number is missing.
    const QVImageValue file = QVPicture::valueFromImage(quarteredPicture(QSize(20, 20)));
    EXPECT_FALSE(QVPicture::imageFromValue(file).isNull());
    for (const QSizeF size : {QSizeF(0, 20), QSizeF(20, -1), QSizeF(std::nan(""), 20), QSizeF(20, INFINITY)})
        EXPECT_TRUE(QVPicture::imageFromValue({file.data, size.width(), size.height()}).isNull());
    auto empty = pictureFill(QRectF(0, 0, 40, 40), QSize(20, 20), QVLabelGraphic::kPositionTile);
    empty->setFillImage(QVPicture::imageFromValue({file.data, 0, 20}));
    EXPECT_TRUE(colourIs(render(empty, QSize(40, 40)), 20, 20, kWhite, 0));

    // A catalogue that gives one answers only bare file names.
    struct Catalogue : QVNamedPictureSource
    {
        // Records every name whose size is asked for, which shows whether a refused name got as
        // far as the catalogue at all.
        QStringList asked;
        QSizeF imageSize(quint32, const QString &name) override
        {
            asked << name;
            return QSizeF(20, 20);
        }
        QImage image(quint32, const QString &, const QSizeF &) override
        {
            return quarteredPicture(QSize(20, 20));
        }
    } catalogue;
    // The source is shared by all graphics while the catalogue is a local of this test, so it must
    // be taken out again before the test ends. Keep the checks in between as expectations: an
    // assertion that failed would return early and leave a pointer to a dead object.
    QVLabelGraphic::setNamedPictureSource(&catalogue);
    EXPECT_TRUE(colourIs(render(named, QSize(40, 40)), 1, 1, kRed, 8));
    named->setFillImageName(QStringLiteral("../Bois.jpg"));
    EXPECT_TRUE(colourIs(render(named, QSize(40, 40)), 1, 1, kWhite, 0));
    QVLabelGraphic::setNamedPictureSource(nullptr);
    // The exact list checks two things: the name with a path never reached the catalogue, and the
    // one drawing with the bare name asked for its size once.
    EXPECT_EQ(catalogue.asked, QStringList{QStringLiteral("Bois.jpg")});
}

// The three styles have dashes of 1, 3 and 6 stroke widths: 4 / 4, 6 / 2 and 6 / 1. The gaps are
// as long as the dashes, so even steps are black and odd ones white.
TEST(QVLabelGraphicDrawing, DashesAreInStrokeWidths)
{
    struct Case
    {
        quint32 stroke;
        float width;
        int dash;
    };
    for (const Case &c : {Case{0x10001, 4, 4}, Case{0x10002, 2, 6}, Case{0x10003, 1, 6}}) {
        SCOPED_TRACE(c.stroke);
        auto line = std::make_shared<QVLabelLine>();
        // At y = 10.5 a line of width 1 covers exactly the pixel row 10; on a whole number it
        // would straddle two rows and be blended into both.
        line->setBounds(QRectF(0, 10.5, 120, 0));
        line->setStroke(c.stroke);
        line->setStrokeWidth(c.width);
        const QImage image = render(line, QSize(130, 20));
        for (int i = 0; i < 6; ++i) {
            // The middle of each dash or gap, away from its blended ends: for a length of 4 these
            // are x = 2, 6, 10 and so on.
            const int x = i * c.dash + c.dash / 2;
            EXPECT_TRUE(colourIs(image, x, 10, i % 2 ? kWhite : QColor(Qt::black), 40)) << "x = " << x;
        }
    }
}

TEST(QVLabelGraphicDrawing, KnobsAndCrosses)
{
    // White on a white background, so any black found below belongs to a knob.
    auto rectangle = flatRectangle(QRectF(20, 20, 60, 40), kWhite);
    rectangle->setStroke(0);
    // Knob 1 at (20, 20): its square from 18 to 22, framed from 17 to 23;
    // the bottom row one point above the bottom edge, at y = 59.
    QImage image = render({rectangle}, QSize(100, 100), 1, false, nullptr, true);
    EXPECT_TRUE(colourIs(image, 20, 20, kWhite, 0));
    EXPECT_TRUE(colourIs(image, 17, 20, Qt::black, 0));
    EXPECT_TRUE(colourIs(image, 23, 20, Qt::black, 0));
    EXPECT_TRUE(colourIs(image, 20, 16, kWhite, 0));
    EXPECT_TRUE(colourIs(image, 50, 59, kWhite, 0));    // knob 7's inside
    EXPECT_TRUE(colourIs(image, 50, 56, Qt::black, 0)); // its frame's top
    EXPECT_TRUE(colourIs(image, 50, 62, Qt::black, 0)); // its frame's bottom
    EXPECT_TRUE(colourIs(image, 50, 63, kWhite, 0));

    // Locked: black crosses, no frame.
    rectangle->setLock(1);
    image = render({rectangle}, QSize(100, 100), 1, false, nullptr, true);
    EXPECT_TRUE(colourIs(image, 17, 20, kWhite, 0));
    // Both points lie on a diagonal of the cross, its corner and its centre, while (20, 18) lies
    // between two arms. Limits are used instead of exact colours because slanted lines blend with
    // what is beneath.
    EXPECT_LT(image.pixelColor(18, 18).red(), 160);
    EXPECT_LT(image.pixelColor(20, 20).red(), 160);
    EXPECT_GT(image.pixelColor(20, 18).red(), 200);
}

TEST(QVLabelGraphicDrawing, ATurnedTriangleLiesWithinItsDrawingBounds)
{
    for (float angle : {30.0f, 45.0f, 100.0f, -20.0f}) {
        SCOPED_TRACE(angle);
        auto triangle = std::make_shared<QVLabelTriangleRight>();
        triangle->setBounds(QRectF(60, 50, 80, 30));
        triangle->setRotation(angle);
        triangle->setShadow(0);
        const QRectF covered = triangle->drawingBounds();
        // The reference, drawn without the view's clipping. Bounds that were too small would show
        // up twice: as painted pixels outside them, and as pixels missing from the view's image.
        const QImage whole = render(triangle, QSize(200, 200));
        // The rendering view clips every graphic to its drawing bounds.
        QVLabelRenderingView view(QRectF(0, 0, 200, 200), {triangle});
        const QImage clipped = view.imageOfRect(QRectF(0, 0, 200, 200));
        int painted = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                if (whole.pixel(x, y) == qRgb(255, 255, 255))
                    continue;
                ++painted;
                // Tested at the pixel's centre, so a pixel that is barely touched by the edge of
                // the bounds is judged by its middle.
                ASSERT_TRUE(covered.contains(x + 0.5, y + 0.5)) << x << ", " << y;
                ASSERT_TRUE(near(clipped.pixelColor(x, y), whole.pixelColor(x, y), 4)) << x << ", " << y;
            }
        // Without this an empty drawing would pass, as no pixel would reach the assertions. The
        // triangle's area is 80 * 30 / 2 = 1200, so most of it must have been painted.
        EXPECT_GT(painted, 1000);
    }
}

// The margin is the same on all four sides, even for a shadow that falls to one side. It is 7 with
// a stroke of width 10, 4 without a stroke, 16 with the sharp shadow and 28 with the blurred one:
// 10 - 28 = -18 and 100 + 2 * 28 = 156.
TEST(QVLabelGraphicDrawing, DrawingBounds)
{
    auto rectangle = flatRectangle(QRectF(10, 10, 100, 50), kRed);
    rectangle->setStroke(0x10000);
    rectangle->setStrokeWidth(10);
    EXPECT_EQ(rectangle->drawingBounds(), QRectF(3, 3, 114, 64));
    rectangle->setStroke(0);
    EXPECT_EQ(rectangle->drawingBounds(), QRectF(6, 6, 108, 58));
    rectangle->setShadow(1);
    rectangle->setShadowOffset(6.7f);
    rectangle->setShadowBlur(0);
    EXPECT_EQ(rectangle->drawingBounds(), QRectF(-6, -6, 132, 82));
    // The blur's reach is added.
    rectangle->setShadowBlur(10);
    EXPECT_EQ(rectangle->drawingBounds(), QRectF(-18, -18, 156, 106));
    // The cached bounds must follow the setters called since the start, not keep an earlier area.
    EXPECT_EQ(rectangle->cachedDrawingBounds(), QRectF(-18, -18, 156, 106));
}

TEST(QVLabelGraphicDrawing, AZoomedPictureInItsMask)
{
    auto picture = std::make_shared<QVLabelImage>();
    picture->setBounds(QRectF(10, 10, 40, 40));
    picture->setImage(quarteredPicture(QSize(40, 40)));
    auto mask = std::make_shared<QVLabelRectangle>();
    mask->setBounds(QRectF(10, 10, 40, 40));
    picture->maskWithGraphic(mask);
    picture->setImageZoom(1.5f);
    // Drawn into (10, 10, 60, 60), cut by the mask at 50.
    const QImage image = render(picture, QSize(70, 70));
    EXPECT_TRUE(colourIs(image, 15, 15, kRed, 8));
    // Tells the zoom apart from the plain size: the quarters now meet at 10 + 60 / 2 = 40, so (38,
    // 38) is still red, while unzoomed they would meet at 30 and it would be yellow.
    EXPECT_TRUE(colourIs(image, 38, 38, kRed, 8));
    EXPECT_TRUE(colourIs(image, 45, 15, kGreen, 8));
    EXPECT_TRUE(colourIs(image, 15, 45, kBlue, 8));
    EXPECT_TRUE(colourIs(image, 45, 45, kYellow, 8));
    // This point and the next lie within the zoomed picture, which reaches to 70, but past the
    // mask's edge at 50.
    EXPECT_TRUE(colourIs(image, 55, 30, kWhite, 0));
    EXPECT_TRUE(colourIs(image, 30, 55, kWhite, 0));
    // The mask's thin black frame around it.
    EXPECT_LT(image.pixelColor(50, 30).red(), 140);
}

TEST(QVLabelGraphicDrawing, TheRenderingViewDrawsTheFirstOnTop)
{
    auto front = flatRectangle(QRectF(0, 0, 30, 30), kRed);
    auto back = flatRectangle(QRectF(10, 10, 30, 30), kBlue);
    QVLabelRenderingView view(QRectF(0, 0, 50, 50), {front, back});
    const QImage image = view.imageOfRect(view.frame());
    // The two overlap from 10 to 30, where the first in the list must win; (35, 35) is covered by
    // the second alone.
    EXPECT_TRUE(colourIs(image, 20, 20, kRed, 0));
    EXPECT_TRUE(colourIs(image, 35, 35, kBlue, 0));
    EXPECT_TRUE(colourIs(image, 45, 5, kWhite, 0));
    // A graphic whose drawing lies outside the rectangle drawn is not asked.
    struct Counting : QVLabelRectangle
    {
        // Counts the calls and still draws through the base class, so the view meets an ordinary
        // rectangle.
        int draws = 0;
        void drawInViewIsSelected(QPainter &painter, QVGraphicView *v, bool selected) override
        {
            ++draws;
            QVLabelRectangle::drawInViewIsSelected(painter, v, selected);
        }
    };
    auto far = std::make_shared<Counting>();
    far->setBounds(QRectF(500, 500, 10, 10));
    QVLabelRenderingView(QRectF(0, 0, 50, 50), {far}).imageOfRect(QRectF(0, 0, 50, 50));
    EXPECT_EQ(far->draws, 0);
    // The area of several graphics is the smallest rectangle around their drawing bounds, margins
    // included, not around their plain bounds.
    EXPECT_EQ(QVLabelRenderingView::drawingBoundsOfGraphics({front, back}),
              front->drawingBounds() | back->drawingBounds());
}
