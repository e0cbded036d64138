/*
 * Checks the color helpers at three jobs: writing a color as an HTML string, making it paler by
 * level, and carrying it to and from the stored value type. Fractions are compared within a
 * tolerance because QColor holds channels as 16-bit integers, so 0.5 does not come back exactly.
 */
#include "values/gui/QVColorAdditions.h"

#include <gtest/gtest.h>

using namespace QVColorAdditions;

namespace {

TEST(QVColorAdditions, HTMLString)
{
    // Half a channel is written as 7F, not 80, and the alpha of the last row leaves no trace in
    // the string.
    struct Case
    {
        QColor color;
        const char *expected;
    } cases[] = {
        {QColor::fromRgbF(1.0, 0.5, 0.0), "#FF7F00"},
        {QColor(Qt::white), "#FFFFFF"},
        {QColor(Qt::black), "#000000"},
        {QColor(18, 52, 171), "#1234AB"},
        {QColor::fromHsv(0, 255, 255), "#FF0000"},
        {QColor::fromRgbF(0.2, 0.4, 0.6, 0.5), "#336699"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qvHTMLString(c.color), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(QVColorAdditions, BreakColorsArePalerByLevel)
{
    const QColor base = QColor::fromHsvF(0.5f, 0.2f, 0.8f, 0.9f);
    EXPECT_EQ(qvBreakColor(base, 0), base);
    // Saturation starts at 0.2 and has run out by level 3, so it must rest at 0 while value and
    // alpha stay put.
    const QColor level3 = qvBreakColor(base, 3).toHsv();
    EXPECT_NEAR(level3.hsvSaturationF(), 0.0, 1e-4);
    EXPECT_NEAR(level3.valueF(), 0.8, 1e-3);
    EXPECT_NEAR(level3.alphaF(), 0.9, 1e-3);

    const QColor orange = QColor::fromHsvF(30.0f / 360.0f, 0.5f, 1.0f);
    const QColor level1 = qvBreakColor(orange, 1).toHsv();
    // One level takes 0.5 to 0.4. Hue is checked here and not above, since a color without
    // saturation has no hue.
    EXPECT_NEAR(level1.hsvSaturationF(), 0.4, 1e-3);
    EXPECT_NEAR(level1.hsvHueF(), 30.0 / 360.0, 1e-3);
    EXPECT_NEAR(level1.valueF(), 1.0, 1e-3);
}

TEST(QVColorAdditions, ConversionsWithStoredValues)
{
    const QVColorValue value = QVColorValue::rgb(0.2, 0.4, 0.6, 0.5);
    const QColor color = qvColorFromValue(value);
    EXPECT_NEAR(color.redF(), 0.2, 1e-4);
    EXPECT_NEAR(color.alphaF(), 0.5, 1e-4);
    const QVColorValue back = qvColorValueFromColor(color);
    EXPECT_EQ(back.space, QVColorValue::CalibratedRGB);
    EXPECT_NEAR(back.red, 0.2, 1e-4);
    EXPECT_NEAR(back.green, 0.4, 1e-4);
    EXPECT_NEAR(back.blue, 0.6, 1e-4);
    EXPECT_NEAR(back.alpha, 0.5, 1e-4);

    // A stored grey has one level, which must reach red, green and blue alike.
    const QColor grey = qvColorFromValue(QVColorValue::grey(0.25, 1.0));
    EXPECT_NEAR(grey.redF(), 0.25, 1e-4);
    EXPECT_NEAR(grey.greenF(), 0.25, 1e-4);
    EXPECT_NEAR(grey.blueF(), 0.25, 1e-4);

    EXPECT_TRUE(qvEqualToColor(qvColorFromValue(value), color));
    EXPECT_FALSE(qvEqualToColor(color, QColor(Qt::red)));
}

} // namespace
