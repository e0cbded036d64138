/*
 * Converts lengths with a direct formula for each pair of units, and picks the unit that suits a
 * measurement system. The choice runs from a locale to its system and from there to centimetres or
 * inches.
 */
#include "values/QVMeasure.h"

QVMeasure &QVMeasure::sharedManager()
{
    static QVMeasure manager;
    return manager;
}

// For example 72 points are 1 inch, 2.54 centimetres or 25.4 millimetres.
float QVMeasure::convertValueFromUnitToUnit(float value, int fromUnit, int toUnit) const
{
    if (fromUnit == toUnit)
        return value;
    // The points-to-inches factor is applied in single precision; the steps
    // with 2.54 and 10 in double precision, rounded once to the result.
    const float v = value;
    // The inner switches have no default: a target code they don't know leaves through the break
    // and reaches the last return, as an unknown source code does.
    switch (fromUnit) {
    case Points:
        switch (toUnit) {
        case Inches:
            return v / kPointsPerInch;
        case Centimeters:
            // The division is between floats; the double factor 2.54 then widens the rest of the
            // expression.
            return float(v / kPointsPerInch * kCentimetersPerInch);
        case Millimeters:
            return float(v / kPointsPerInch * kCentimetersPerInch * kMillimetersPerCentimeter);
        }
        break;
    case Inches:
        switch (toUnit) {
        case Points:
            return v * kPointsPerInch;
        case Centimeters:
            return float(v * kCentimetersPerInch);
        case Millimeters:
            return float(v * kCentimetersPerInch * kMillimetersPerCentimeter);
        }
        break;
    case Centimeters:
        switch (toUnit) {
        case Points:
            // The product with 72 is still a float, and the division by 2.54 is done in double:
            // 2.54 centimetres give 72 points.
            return float(v * kPointsPerInch / kCentimetersPerInch);
        case Inches:
            return float(v / kCentimetersPerInch);
        case Millimeters:
            return float(v * kMillimetersPerCentimeter);
        }
        break;
    case Millimeters:
        switch (toUnit) {
        case Points:
            return float(v * kPointsPerInch / kCentimetersPerInch / kMillimetersPerCentimeter);
        case Inches:
            return float(v / kCentimetersPerInch / kMillimetersPerCentimeter);
        case Centimeters:
            return float(v / kMillimetersPerCentimeter);
        }
        break;
    }
    return value;
}

QString QVMeasure::ruleMeasurementUnits(int unit) const
{
    switch (unit) {
    case Inches:
        return QStringLiteral("Inches");
    case Centimeters:
        return QStringLiteral("Centimeters");
    // Millimetres land here too and are named "Points".
    default:
        return QStringLiteral("Points");
    }
}

int QVMeasure::measureSystemForLocale(const QLocale &locale)
{
    // QLocale tells the US and the UK imperial systems apart; both become ImperialSystem here.
    return locale.measurementSystem() == QLocale::MetricSystem ? MetricSystem : ImperialSystem;
}

int QVMeasure::measureSystem() const
{
    return measureSystemForLocale(QLocale::system());
}

int QVMeasure::measureUnit() const
{
    return measureSystem() == MetricSystem ? Centimeters : Inches;
}
