#pragma once
// The length units of label and record-sheet designs, label page formats and
// rulers: their codes, conversions, names and the unit that suits the user's
// measurement system. Stateless; one shared instance.

#include <QLocale>
#include <QString>

class QVMeasure
{
public:
    // The high 16 bits name the measurement system, the low 16 bits the unit.
    enum Unit : int
    {
        Points = 0x10001, // 1/72 inch, also the screen unit
        Inches = 0x20001,
        Centimeters = 0x30001,
        Millimeters = 0x30002,
    };
    enum System : int
    {
        ImperialSystem = 0x20000,
        MetricSystem = 0x30000
    };

    static constexpr float kPointsPerInch = 72.0f;
    static constexpr double kCentimetersPerInch = 2.54;
    static constexpr double kMillimetersPerCentimeter = 10.0;

    static QVMeasure &sharedManager();

    // The length in the target unit. Equal units, and any pair with a code
    // that is not one of the four units, give the value back unchanged.
    float convertValueFromUnitToUnit(float value, int fromUnit, int toUnit) const;

    // The platform ruler's unit name: "Inches", "Centimeters", else "Points".
    QString ruleMeasurementUnits(int unit) const;
    // The localized short name: "Measure_Unit_po" (inches),
    // "Measure_Unit_cm" (centimetres), else "Measure_Unit_px" (points).
    QString shortMeasurementUnitsString(int unit) const;
    // A number format with two decimals followed by the unit's short name, in
    // the three sections; "0.00;0.00;0.00" for millimetres and unknown codes.
    QString numberFormatForMeasureUnit(int unit) const;

    // MetricSystem when the system locale (not the program's default locale)
    // measures in metric units, else ImperialSystem.
    int measureSystem() const;
    static int measureSystemForLocale(const QLocale &locale);
    // Centimetres in a metric system, else inches.
    int measureUnit() const;

private:
    QVMeasure() = default;
};
