/*
 * Checks the unit names and number formats that QVMeasure takes from the bundle's string table.
 * The fixture switches the bundle's language and QVMeasure is asked right after, with no reload in
 * between. One test compares exact texts in French and English, the other makes sure that four
 * languages have a text for each named unit.
 */
#include "platform/QVBundle.h"
#include "values/QVMeasure.h"

#include <gtest/gtest.h>

namespace {
// Runs the test in one language of the bundle, whatever the machine's.
class QVMeasureLocalized : public ::testing::Test
{
protected:
    void useLanguage(const QString &folder) { QVBundle::mainBundle().setLanguageFolder(folder); }
    // The main bundle is shared by the whole program, so the language chosen here must not stay
    // for later tests.
    void TearDown() override { QVBundle::mainBundle().setLanguageFolder(QString()); }
};

TEST_F(QVMeasureLocalized, ShortNamesAndNumberFormatsComeFromTheStringTable)
{
    const QVMeasure &measure = QVMeasure::sharedManager();
    useLanguage(QStringLiteral("French"));
    EXPECT_EQ(measure.shortMeasurementUnitsString(QVMeasure::Inches), QStringLiteral("po"));
    EXPECT_EQ(measure.shortMeasurementUnitsString(QVMeasure::Centimeters), QStringLiteral("cm"));
    EXPECT_EQ(measure.shortMeasurementUnitsString(QVMeasure::Points), QStringLiteral("pt"));
    // Millimetres and unknown codes are named as points.
    EXPECT_EQ(measure.shortMeasurementUnitsString(QVMeasure::Millimeters), QStringLiteral("pt"));
    EXPECT_EQ(measure.shortMeasurementUnitsString(0), QStringLiteral("pt"));

    // The format repeats the same text in three sections parted by semicolons, each with the
    // unit's short name after the number.
    EXPECT_EQ(measure.numberFormatForMeasureUnit(QVMeasure::Points),
              QStringLiteral("0.00 pt;0.00 pt;0.00 pt"));
    EXPECT_EQ(measure.numberFormatForMeasureUnit(QVMeasure::Inches),
              QStringLiteral("0.00 po;0.00 po;0.00 po"));
    EXPECT_EQ(measure.numberFormatForMeasureUnit(QVMeasure::Centimeters),
              QStringLiteral("0.00 cm;0.00 cm;0.00 cm"));
    // Millimetres get the plain format, though their short name is the point's.
    EXPECT_EQ(measure.numberFormatForMeasureUnit(QVMeasure::Millimeters), QStringLiteral("0.00;0.00;0.00"));
    EXPECT_EQ(measure.numberFormatForMeasureUnit(0x40001), QStringLiteral("0.00;0.00;0.00"));

    // The reference taken above stays in use: inches change from "po" to "in" through the same
    // object.
    useLanguage(QStringLiteral("English"));
    EXPECT_EQ(measure.shortMeasurementUnitsString(QVMeasure::Inches), QStringLiteral("in"));
    EXPECT_EQ(measure.numberFormatForMeasureUnit(QVMeasure::Inches),
              QStringLiteral("0.00 in;0.00 in;0.00 in"));
}

TEST_F(QVMeasureLocalized, EveryLanguageNamesTheUnits)
{
    const QVMeasure &measure = QVMeasure::sharedManager();
    for (const char *folder : {"English", "French", "Spanish", "German"}) {
        useLanguage(QString::fromLatin1(folder));
        // Millimetres are left out because they have no name of their own and would repeat the
        // check for points.
        for (int unit : {QVMeasure::Points, QVMeasure::Inches, QVMeasure::Centimeters}) {
            const QString name = measure.shortMeasurementUnitsString(unit);
            EXPECT_FALSE(name.isEmpty()) << folder;
            // A result that begins like this is the table's key, returned because the language has
            // no text for it.
            EXPECT_FALSE(name.startsWith(u"Measure_Unit"))
                << folder << " has no text for " << std::hex << unit;
        }
    }
}

} // namespace
