#include "appearance/QVGradient.h"

#include "ReliefTestSupport.h"

#include "platform/QVKeyedArchiver.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace reliefs;

namespace {

QColor grey(double level)
{
    return QColor::fromRgbF(level, level, level);
}

QVGradient twoStops(const QColor &from, const QColor &to, int mode = QVGradient::Linear)
{
    return QVGradient::gradientWithBeginningColorEndingColor(from, to).gradientWithBlendingMode(mode);
}

QImage filled(const std::function<void(QPainter &)> &draw, int width = 101, int height = 51)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    draw(painter);
    return image;
}

} // namespace

TEST(QVGradientStops, StopsKeepTheOrderOfTheirPositions)
{
    QVGradient gradient;
    gradient.addElement({1, 0, 0, 1, 0.5f});
    gradient.addElement({0, 1, 0, 1, 0.2f});
    gradient.addElement({0, 0, 1, 1, 0.5f}); // after the stop already at 0.5
    gradient.addElement({1, 1, 1, 1, 0.9f});
    gradient.addElement({0, 0, 0, 1, -0.1f});
    QList<float> positions;
    for (const QVGradientElement &element : gradient.elements())
        positions.append(element.position);
    EXPECT_EQ(positions, (QList<float>{-0.1f, 0.2f, 0.5f, 0.5f, 0.9f}));
    EXPECT_EQ(gradient.elementAtIndex(2)->red, 1);
    EXPECT_EQ(gradient.elementAtIndex(3)->blue, 1);
    EXPECT_EQ(gradient.elementAtIndex(5), nullptr);
    EXPECT_EQ(gradient.elementAtIndex(-1), nullptr);

    // Removing by position takes the first stop there.
    EXPECT_EQ(gradient.removeElementAtPosition(0.5f), (QVGradientElement{1, 0, 0, 1, 0.5f}));
    EXPECT_EQ(gradient.elementAtIndex(2)->blue, 1);
    EXPECT_TRUE(std::isnan(gradient.removeElementAtPosition(0.3f).position));
    EXPECT_EQ(gradient.removeElementAtIndex(0).position, -0.1f);
    EXPECT_TRUE(std::isnan(gradient.removeElementAtIndex(9).position));
    EXPECT_EQ(gradient.numberOfElements(), 3);
}

TEST(QVGradientStops, ColourStopsAnswerChangedCopies)
{
    const QVGradient gradient = twoStops(Qt::red, Qt::blue);
    const QVGradient more = gradient.addColorStopAtPosition(QColor::fromHsvF(1 / 3.0, 1, 1), 0.5f);
    EXPECT_EQ(gradient.numberOfElements(), 2);
    ASSERT_EQ(more.numberOfElements(), 3);
    EXPECT_EQ(more.colorStopAtIndex(1), QColor(Qt::green));
    EXPECT_EQ(more.removeColorStopAtIndex(1).elements(), gradient.elements());
    EXPECT_EQ(more.removeColorStopAtPosition(0.5f).elements(), gradient.elements());

    const QVGradient chromatic = more.gradientWithBlendingMode(QVGradient::Chromatic);
    EXPECT_EQ(chromatic.blendingMode(), QVGradient::Chromatic);
    const QVGradient faded = chromatic.gradientWithAlphaComponent(0.25f);
    EXPECT_EQ(faded.blendingMode(), QVGradient::Linear);
    for (const QVGradientElement &element : faded.elements())
        EXPECT_EQ(element.alpha, 0.25f);

    try {
        gradient.colorStopAtIndex(2);
        FAIL() << "no exception";
    } catch (const std::out_of_range &) {
    }
    try {
        gradient.removeColorStopAtIndex(7);
        FAIL() << "no exception";
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "-[QVGradient removeColorStopAtIndex:]: index (7) beyond bounds");
    }
    try {
        gradient.removeColorStopAtPosition(0.25f);
        FAIL() << "no exception";
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(),
                     "-[QVGradient removeColorStopAtPosition:]: no such colorStop at position (0.250000)");
    }
}

TEST(QVGradientStops, AnUnknownBlendingModeIsRefusedAndTheOldOneKept)
{
    QVGradient gradient = twoStops(Qt::black, Qt::white, QVGradient::InverseChromatic);
    for (int mode : {3, -1, 100}) {
        EXPECT_THROW(gradient.setBlendingMode(mode), std::invalid_argument) << mode;
        EXPECT_EQ(gradient.blendingMode(), QVGradient::InverseChromatic);
    }
    EXPECT_TRUE(sameColor(gradient.colorAtPosition(0.5f), grey(0.5)));
}

// ---------------------------------------------------------------------------
// Evaluation

TEST(QVGradientEvaluation, ColoursAtPositions)
{
    struct Case
    {
        const char *label;
        QVGradient gradient;
        float position;
        QColor expected;
    };
    const QVGradient single = QVGradient().addColorStopAtPosition(QColor(10, 20, 30, 40), 0.4f);
    const QVGradient inner =
        QVGradient().addColorStopAtPosition(Qt::red, 0.2f).addColorStopAtPosition(Qt::blue, 0.8f);
    const Case cases[] = {
        {"no stop is white", QVGradient(), 0.3f, Qt::white},
        {"one stop before it", single, 0, QColor(10, 20, 30, 40)},
        {"one stop after it", single, 0.9f, QColor(10, 20, 30, 40)},
        {"before the first stop", inner, -1, Qt::red},
        {"after the last stop", inner, 2, Qt::blue},
        {"between, linearly", inner, 0.5f, QColor::fromRgbF(0.5, 0, 0.5)},
        {"step: at 0.5 the first stop there", QVGradient::aquaNormalGradient(), 0.5f, grey(0.83)},
        {"step: just above 0.5 the second", QVGradient::aquaNormalGradient(), 0.5001f, grey(0.95)},
        {"chromatic red to blue: yellow", twoStops(Qt::red, Qt::blue, 1), 0.25f, Qt::yellow},
        {"chromatic red to blue: green", twoStops(Qt::red, Qt::blue, 1), 0.5f, Qt::green},
        {"chromatic red to blue: cyan", twoStops(Qt::red, Qt::blue, 1), 0.75f, Qt::cyan},
        {"inverse chromatic: magenta", twoStops(Qt::red, Qt::blue, 2), 0.5f, Qt::magenta},
        {"chromatic greys: the linear ramp", twoStops(grey(0.2), grey(0.8), 1), 0.5f, grey(0.5)},
        {"chromatic grey to red takes red's hue", twoStops(Qt::white, Qt::red, 1), 0.5f,
         QColor::fromRgbF(1, 0.5, 0.5)},
        {"chromatic alpha is linear", twoStops(QColor(255, 0, 0, 0), Qt::red, 1), 0.5f,
         QColor::fromRgbF(1, 0, 0, 0.5)},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(sameColor(c.gradient.colorAtPosition(c.position), c.expected, 2)) << c.label;
}

TEST(QVGradientEvaluation, HueConversions)
{
    const std::pair<std::array<float, 3>, std::array<float, 3>> toRgb[] = {
        {{0, 1, 1}, {1, 0, 0}},
        {{120, 1, 1}, {0, 1, 0}},
        {{359.5f, 1, 1}, QVGradient::transformHSV_RGB(0.5f, 1, 1)},
        {{400, 1, 1}, QVGradient::transformHSV_RGB(41, 1, 1)},
        {{-30, 1, 1}, {0, 0, 0}},
        {{200, 0, 0.4f}, {0.4f, 0.4f, 0.4f}},
    };
    for (const auto &[hsv, rgb] : toRgb) {
        const std::array<float, 3> got = QVGradient::transformHSV_RGB(hsv[0], hsv[1], hsv[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], rgb[i], 1e-5) << hsv[0] << " component " << i;
    }
    const std::pair<std::array<float, 3>, std::array<float, 3>> toHsv[] = {
        {{1, 0, 0}, {0, 1, 1}},   {{1, 0, 0.5f}, {330, 1, 1}}, {{0, 0.5f, 0.25f}, {150, 1, 0.5f}},
        {{0, 0, 1}, {240, 1, 1}}, {{0, 0, 0}, {NAN, 0, 0}},    {{0.5f, 0.5f, 0.5f}, {NAN, 0, 0.5f}},
    };
    for (const auto &[rgb, hsv] : toHsv) {
        const std::array<float, 3> got = QVGradient::transformRGB_HSV(rgb[0], rgb[1], rgb[2]);
        if (std::isnan(hsv[0]))
            EXPECT_TRUE(std::isnan(got[0]));
        else
            EXPECT_NEAR(got[0], hsv[0], 1e-4);
        EXPECT_NEAR(got[1], hsv[1], 1e-5);
        EXPECT_NEAR(got[2], hsv[2], 1e-5);
    }
}

TEST(QVGradientEvaluation, Presets)
{
    struct Case
    {
        const char *label;
        QVGradient gradient;
        int stops;
        QColor first, last;
        int mode;
    };
    const Case cases[] = {
        {"unified normal", QVGradient::unifiedNormalGradient(), 2, grey(0.75), grey(0.90), 0},
        {"unified pressed", QVGradient::unifiedPressedGradient(), 2, grey(0.60), grey(0.75), 0},
        {"unified selected", QVGradient::unifiedSelectedGradient(), 2, grey(0.85), grey(0.95), 0},
        {"unified dark", QVGradient::unifiedDarkGradient(), 2, grey(0.68), grey(0.83), 0},
        {"source list", QVGradient::sourceListUnselectedGradient(), 2, grey(0.43), grey(0.60), 0},
        {"source list selected", QVGradient::sourceListSelectedGradient(), 2,
         QColor::fromRgbF(0.06, 0.37, 0.85), QColor::fromRgbF(0.30, 0.60, 0.92), 0},
        {"aqua", QVGradient::aquaNormalGradient(), 4, grey(0.95), grey(0.92), 0},
        {"aqua 2", QVGradient::aquaNormalGradient2(), 4, grey(0.98), grey(0.96), 0},
        {"aqua pressed", QVGradient::aquaPressedGradient(), 4, grey(0.80), grey(0.77), 0},
        {"aqua selected", QVGradient::aquaSelectedGradient(), 4, QColor::fromRgbF(0.58, 0.86, 0.98),
         QColor::fromRgbF(0.56, 0.70, 0.90), 0},
        {"rainbow", QVGradient::rainbowGradient(), 2, Qt::red, QColor::fromRgbF(0.54, 0, 1), 1},
        {"hydrogen", QVGradient::hydrogenSpectrumGradient(), 12, QColor::fromRgbF(0.001, 0.0003, 0),
         QColor::fromRgbF(0.0007, 0, 0.001), 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.gradient.numberOfElements(), c.stops) << c.label;
        EXPECT_EQ(c.gradient.blendingMode(), c.mode) << c.label;
        EXPECT_TRUE(sameColor(c.gradient.colorStopAtIndex(0), c.first, 1)) << c.label;
        EXPECT_TRUE(sameColor(c.gradient.colorStopAtIndex(c.stops - 1), c.last, 1)) << c.label;
    }
    // The spectrum is dark between its lines and bright on them.
    const QVGradient spectrum = QVGradient::hydrogenSpectrumGradient();
    EXPECT_LT(spectrum.colorAtPosition(0.4f).valueF(), 0.01);
    EXPECT_TRUE(sameColor(spectrum.colorAtPosition(0.71f), QColor::fromHsvF(200 / 360.0, 1, 1), 2));
    // The rainbow runs through the hues upward.
    EXPECT_TRUE(
        sameColor(QVGradient::rainbowGradient().colorAtPosition(0.5f), QColor::fromHsvF(0.38, 1, 1), 3));
}

// ---------------------------------------------------------------------------
// Drawing

TEST(QVGradientDrawing, AxialFillsStartAtTheSideOfTheAngle)
{
    const QVGradient gradient = twoStops(Qt::black, Qt::white);
    struct Case
    {
        float angle;
        QPoint dark, light;
    };
    // The rectangle (10, 5, 81, 41) of a 101 × 51 image.
    const Case cases[] = {
        {0, {10, 25}, {90, 25}},  {90, {50, 5}, {50, 45}}, {180, {90, 25}, {10, 25}},
        {270, {50, 45}, {50, 5}}, {45, {10, 5}, {90, 45}}, {-45, {10, 45}, {90, 5}},
    };
    for (const Case &c : cases) {
        const QImage image =
            filled([&](QPainter &p) { gradient.fillRect(p, QRectF(10, 5, 81, 41), c.angle); });
        EXPECT_LT(image.pixelColor(c.dark).valueF(), 0.04) << c.angle;
        EXPECT_GT(image.pixelColor(c.light).valueF(), 0.96) << c.angle;
        EXPECT_TRUE(sameColor(image.pixelColor(50, 25), grey(0.5), 4)) << c.angle;
        EXPECT_EQ(image.pixelColor(9, 25).alpha(), 0) << c.angle;
        EXPECT_EQ(image.pixelColor(50, 4).alpha(), 0) << c.angle;
    }
    // At 45 degrees the axis is (w + h) cos 45 long: the ramp is linear along it.
    const QImage swatch = filled([&](QPainter &p) { gradient.drawSwatchInRect(p, QRectF(0, 0, 100, 50)); });
    const double length = 150 * std::cos(M_PI / 4);
    const double along = ((80.5 - 50) + (10.5 - 25)) * std::cos(M_PI / 4); // from the centre
    EXPECT_TRUE(sameColor(swatch.pixelColor(80, 10), grey(0.5 + along / length), 3));
}

TEST(QVGradientDrawing, TheStepOfTheAquaGradientIsSharp)
{
    const QImage image = filled(
        [](QPainter &p) { QVGradient::aquaNormalGradient().fillRect(p, QRectF(0, 0, 100, 10), 0); }, 100, 10);
    EXPECT_TRUE(sameColor(image.pixelColor(49, 5), grey(0.83), 2));
    EXPECT_TRUE(sameColor(image.pixelColor(50, 5), grey(0.95), 2));
    EXPECT_TRUE(sameColor(image.pixelColor(0, 5), grey(0.95), 2));
    EXPECT_TRUE(sameColor(image.pixelColor(99, 5), grey(0.92), 2));
}

// A linear blend of stops of one opacity (a graphic's fill) is drawn
// through its own stops; drawn, it shows at every place the colour the
// gradient answers there (within the pixel's width): random gradients of 2
// to 6 stops, some on one place (steps), some at the ends.
TEST(QVGradientDrawing, DrawnColoursAreTheEvaluatedOnes)
{
    std::srand(49);
    const auto unit = [] { return double(std::rand() % 1001) / 1000.0; };
    constexpr int kWidth = 400;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        QVGradient gradient;
        const int count = 2 + trial % 5;
        const float alpha = float(0.5 + unit() / 2);
        for (int i = 0; i < count; ++i) {
            const float position = i == 0 ? 0.0f : i == count - 1 ? 1.0f : float(unit());
            gradient = gradient.addColorStopAtPosition(
                QColor::fromRgbF(float(unit()), float(unit()), float(unit()), alpha), position);
            if (trial % 7 == 3 && i == 1) // a step: two stops on one place
                gradient =
                    gradient.addColorStopAtPosition(QColor::fromRgbF(0.1f, 0.9f, 0.2f, alpha), position);
        }
        const QImage image =
            filled([&](QPainter &p) { gradient.fillRect(p, QRectF(0, 0, kWidth, 4), 0); }, kWidth, 4);
        for (int x = 0; x < kWidth; ++x) {
            const float at = (x + 0.5f) / kWidth;
            // Beside a stop (a step, a turn of the ramp) the pixel may take
            // either side.
            bool nearStop = false;
            for (qsizetype i = 0; i < gradient.numberOfElements(); ++i)
                nearStop |= std::abs(gradient.elementAtIndex(i)->position - at) < 2.0f / kWidth;
            if (nearStop)
                continue;
            // The colours over the pixel's width bound what it may show.
            const QColor before = gradient.colorAtPosition(std::max(0.0f, at - 1.0f / kWidth)).toRgb();
            const QColor after = gradient.colorAtPosition(std::min(1.0f, at + 1.0f / kWidth)).toRgb();
            const QColor drawn = image.pixelColor(x, 2).toRgb();
            const auto within = [](int value, int a, int b) {
                return value >= std::min(a, b) - 4 && value <= std::max(a, b) + 4;
            };
            EXPECT_TRUE(within(drawn.red(), before.red(), after.red()) &&
                        within(drawn.green(), before.green(), after.green()) &&
                        within(drawn.blue(), before.blue(), after.blue()) &&
                        within(drawn.alpha(), before.alpha(), after.alpha()))
                << "at " << at << ": " << drawn.name(QColor::HexArgb).toStdString() << " between "
                << before.name(QColor::HexArgb).toStdString() << " and "
                << after.name(QColor::HexArgb).toStdString();
        }
    }
}

TEST(QVGradientDrawing, PathsAreFilledOverTheirExtentAlongTheAngle)
{
    const QVGradient gradient = twoStops(Qt::black, Qt::white);
    QPainterPath diamond;
    diamond.moveTo(50, 0);
    diamond.lineTo(100, 25);
    diamond.lineTo(50, 50);
    diamond.lineTo(0, 25);
    diamond.closeSubpath();
    const QPainterPath before = diamond;
    for (float angle : {0.0f, 90.0f, 30.0f}) {
        const QImage image = filled([&](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing, false);
            gradient.fillBezierPath(p, diamond, angle);
        });
        EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0) << angle; // outside the path
        EXPECT_TRUE(sameColor(image.pixelColor(50, 25), grey(0.5), 4)) << angle;
        // The ends of the path along the angle are the ends of the ramp.
        const double radians = angle * M_PI / 180;
        const QPointF unit(std::cos(radians), std::sin(radians));
        double lowest = 1e9;
        QPointF darkest;
        for (const QPointF &corner : {QPointF(50, 1), QPointF(99, 25), QPointF(50, 49), QPointF(1, 25)}) {
            const double along = QPointF::dotProduct(corner, unit);
            if (along < lowest) {
                lowest = along;
                darkest = corner;
            }
        }
        EXPECT_LT(image.pixelColor(darkest.toPoint()).valueF(), 0.1) << angle;
    }
    EXPECT_EQ(diamond, before);
}

TEST(QVGradientDrawing, RadialFillsReachTheInscribedEllipse)
{
    const QVGradient gradient = twoStops(Qt::black, Qt::white);
    const QRectF rect(0, 0, 101, 51);
    const QImage image = filled([&](QPainter &p) { gradient.radialFillRect(p, rect); });
    // The centre is a little way in: 1 / (R + 1).
    EXPECT_TRUE(sameColor(image.pixelColor(50, 25), grey(1 / 51.5), 3));
    // Half way to the ellipse along both axes, whatever their lengths.
    EXPECT_TRUE(sameColor(image.pixelColor(75, 25), grey((25.5 + 1) / 51.5), 4));
    EXPECT_TRUE(sameColor(image.pixelColor(50, 38), grey((25.5 + 1) / 51.5), 6));
    // The last colour goes on to the corners.
    EXPECT_TRUE(sameColor(image.pixelColor(0, 0), Qt::white));
    EXPECT_TRUE(sameColor(image.pixelColor(100, 50), Qt::white));

    QPainterPath circle;
    circle.addEllipse(QRectF(20, 0, 50, 50));
    const QImage clipped = filled([&](QPainter &p) { gradient.radialFillBezierPath(p, circle); });
    EXPECT_EQ(clipped.pixelColor(21, 1).alpha(), 0);
    EXPECT_LT(clipped.pixelColor(45, 25).valueF(), 0.08);
}

// ---------------------------------------------------------------------------
// Archive

TEST(QVGradientArchive, RoundTrips)
{
    for (const QVGradient &gradient :
         {QVGradient(), QVGradient::aquaSelectedGradient(), QVGradient::hydrogenSpectrumGradient(),
          twoStops(QColor(10, 20, 30, 40), QColor(200, 100, 50), QVGradient::InverseChromatic)}) {
        const QByteArray data =
            QVKeyedArchiver::archivedDataWithRootObject(std::make_shared<QVGradient>(gradient));
        QVKeyedUnarchiver unarchiver(data);
        const auto read = unarchiver.decodeRootObjectOfClass<QVGradient>(QStringLiteral("QVGradient"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->elements(), gradient.elements());
        EXPECT_EQ(read->blendingMode(), gradient.blendingMode());
    }
}

namespace {

// A gradient that writes what it is told, to make bad archives.
class RawGradient : public QVGradient
{
public:
    RawGradient(int count, int mode, int values) : mCount(count), mMode(mode), mValues(values) {}
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        for (int i = 0; i < mValues; ++i)
            coder.encodeFloatForKey(0.5f, u'$' + QString::number(i));
        coder.encodeIntForKey(mCount, QLatin1String(kElementCountKey));
        coder.encodeIntForKey(mMode, QLatin1String(kBlendingModeKey));
    }

private:
    int mCount, mMode, mValues;
};

} // namespace

TEST(QVGradientArchive, BadArchivesAreRefused)
{
    struct Case
    {
        const char *label;
        int count, mode, values;
        bool readable;
    };
    const Case cases[] = {
        {"well formed", 2, 1, 10, true},
        {"unknown mode", 2, 3, 10, false},
        {"more stops than values", 3, 0, 10, false},
        {"a huge count", 2000000000, 0, 10, false},
        {"a negative count", -1, 0, 10, false},
    };
    for (const Case &c : cases) {
        const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(
            std::make_shared<RawGradient>(c.count, c.mode, c.values));
        QString error;
        const QVariant read = QVKeyedUnarchiver::unarchiveObjectWithData(data, {"QVGradient"}, &error);
        EXPECT_EQ(read.isValid(), c.readable) << c.label << ": " << qPrintable(error);
    }
}
