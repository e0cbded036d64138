/*
 * Checks the conversion between points, inches, centimetres and millimetres, the ruler names, and
 * the choice of measure system from a locale. Conversions go through 72 points or 2.54 centimetres
 * to the inch. Codes that are not units leave a value unchanged, and get the name of points on a
 * ruler.
 */
#include "values/QVMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr int kPt = QVMeasure::Points, kIn = QVMeasure::Inches, kCm = QVMeasure::Centimeters,
              kMm = QVMeasure::Millimeters;
} // namespace

TEST(QVMeasure, ConvertsBetweenTheFourUnits)
{
    struct Case
    {
        float value;
        int from, to;
        double expected, tolerance;
    };
    // A tolerance of 0 asks for the exact result, used where the numbers are exact in binary, such
    // as -36 points to -0.5 inch. The others allow for rounding to float.
    const Case cases[] = {
        {72, kPt, kIn, 1, 0},          {72, kPt, kCm, 2.54, 1e-6},      {72, kPt, kMm, 25.4, 1e-5},
        {1, kIn, kPt, 72, 0},          {1, kIn, kCm, 2.54, 1e-6},       {1, kIn, kMm, 25.4, 1e-5},
        {1, kCm, kPt, 28.3465, 1e-4},  {2.54f, kCm, kIn, 1, 1e-6},      {2.54f, kCm, kMm, 25.4, 1e-5},
        {210, kMm, kPt, 595.28, 1e-2}, {25.4f, kMm, kIn, 1, 1e-6},      {25.4f, kMm, kCm, 2.54, 1e-6},
        {21, kCm, kPt, 595.28, 1e-2},  {29.7f, kCm, kPt, 841.89, 1e-2}, {-36, kPt, kIn, -0.5, 0},
        {0, kCm, kPt, 0, 0},
    };
    const QVMeasure &measure = QVMeasure::sharedManager();
    for (const Case &c : cases)
        EXPECT_NEAR(measure.convertValueFromUnitToUnit(c.value, c.from, c.to), c.expected, c.tolerance)
            << c.value << " from " << std::hex << c.from << " to " << c.to;

    // The factor 2.54 is applied in double precision and rounded once.
    EXPECT_EQ(measure.convertValueFromUnitToUnit(210, kMm, kPt), float(210.0f * 72.0f / 2.54 / 10.0));
    EXPECT_EQ(measure.convertValueFromUnitToUnit(1, kCm, kPt), float(72.0f / 2.54));
}

TEST(QVMeasure, RoundTripsComeBackAndUnknownCodesChangeNothing)
{
    const QVMeasure &measure = QVMeasure::sharedManager();
    const int units[] = {kPt, kIn, kCm, kMm};
    for (int from : units)
        for (int to : units) {
            const float there = measure.convertValueFromUnitToUnit(123.456f, from, to);
            // The tolerance is relative, a millionth of the value or about 0.00012, since two
            // conversions each round to float.
            EXPECT_NEAR(measure.convertValueFromUnitToUnit(there, to, from), 123.456f, 123.456 * 1e-6)
                << std::hex << from << " -> " << to;
        }
    for (int unit : units) {
        EXPECT_EQ(measure.convertValueFromUnitToUnit(5.5f, unit, unit), 5.5f);
        EXPECT_EQ(measure.convertValueFromUnitToUnit(5.5f, 0x40001, unit), 5.5f);
        // 0x30000 is a measure system in the last test, not a unit. Passed as a unit, it changes
        // nothing, whichever side it is on.
        EXPECT_EQ(measure.convertValueFromUnitToUnit(5.5f, unit, 0x30000), 5.5f);
        EXPECT_EQ(measure.convertValueFromUnitToUnit(5.5f, 0, unit), 5.5f);
    }
}

TEST(QVMeasure, RulerUnitNames)
{
    const QVMeasure &measure = QVMeasure::sharedManager();
    EXPECT_EQ(measure.ruleMeasurementUnits(kIn), QStringLiteral("Inches"));
    EXPECT_EQ(measure.ruleMeasurementUnits(kCm), QStringLiteral("Centimeters"));
    EXPECT_EQ(measure.ruleMeasurementUnits(kPt), QStringLiteral("Points"));
    // Millimetres have no ruler name of their own and share the one of points, as does the unknown
    // code 0.
    EXPECT_EQ(measure.ruleMeasurementUnits(kMm), QStringLiteral("Points"));
    EXPECT_EQ(measure.ruleMeasurementUnits(0), QStringLiteral("Points"));
}

TEST(QVMeasure, MeasureSystemFollowsTheLocale)
{
    EXPECT_EQ(QVMeasure::measureSystemForLocale(QLocale(QLocale::French, QLocale::France)), 0x30000);
    EXPECT_EQ(QVMeasure::measureSystemForLocale(QLocale(QLocale::German, QLocale::Germany)), 0x30000);
    EXPECT_EQ(QVMeasure::measureSystemForLocale(QLocale(QLocale::English, QLocale::UnitedStates)), 0x20000);

    const QVMeasure &measure = QVMeasure::sharedManager();
    EXPECT_EQ(&measure, &QVMeasure::sharedManager());
    // Compared with the machine's own locale instead of a fixed value, so the test holds wherever
    // it runs.
    EXPECT_EQ(measure.measureSystem(), QVMeasure::measureSystemForLocale(QLocale::system()));
    // The default unit follows from the system: centimetres for 0x30000, inches otherwise.
    EXPECT_EQ(measure.measureUnit(), measure.measureSystem() == 0x30000 ? kCm : kIn);
}
