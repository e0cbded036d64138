// The unit names that come from the string table.
#include "platform/QVBundle.h"
#include "values/QVMeasure.h"

namespace {
QString shortNameKey(int unit)
{
    switch (unit) {
    case QVMeasure::Inches:
        return QStringLiteral("Measure_Unit_po");
    case QVMeasure::Centimeters:
        return QStringLiteral("Measure_Unit_cm");
    default:
        return QStringLiteral("Measure_Unit_px");
    }
}
} // namespace

QString QVMeasure::shortMeasurementUnitsString(int unit) const
{
    return QVLocalizedString(shortNameKey(unit));
}

QString QVMeasure::numberFormatForMeasureUnit(int unit) const
{
    switch (unit) {
    case Points:
    case Inches:
    case Centimeters: {
        const QString name = QVLocalizedString(shortNameKey(unit));
        return QStringLiteral("0.00 %1;0.00 %1;0.00 %1").arg(name);
    }
    default:
        // Millimetres too: the format shows no unit for them.
        return QStringLiteral("0.00;0.00;0.00");
    }
}
