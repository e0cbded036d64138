/*
 * Checks that colours and dates survive storage in the user defaults as archived data, and that
 * values which don't decode to the requested kind give the caller's default. Each test writes
 * through the static setters to an ini file in its own temporary folder, then reads back through
 * the typed getters. Lookup goes from the stored value to the registered one and last to the
 * default passed in the call.
 */
#include "platform/QVUserDefaults.h"

#include "platform/QVKeyedArchiver.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QVUserDefaultsColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        QVUserDefaults::setStorageLocation(path());
    }
    // Runs before mDir is destroyed, so the store has left the file by the time its folder is
    // deleted.
    void TearDown() override { QVUserDefaults::setStorageLocation(QString()); }

    QString path() const { return mDir.filePath(QStringLiteral("defaults.ini")); }
    // Sets the same location again, so that later reads have to come from what was written to the
    // file.
    void reload() { QVUserDefaults::setStorageLocation(path()); }

    QTemporaryDir mDir;
    // These components are exact binary fractions, so comparing with == holds even if they are
    // stored in single precision.
    const QVColorValue rgb = QVColorValue::rgb(0.25, 0.5, 0.75, 0.5);
    const QVColorValue grey = QVColorValue::grey(0.25);
    // Differs from both stored colours, so a getter that wrongly answers the default can't pass
    // for a successful read.
    const QVColorValue fallback = QVColorValue::rgb(1, 0, 0);
    const QDateTime date = QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30), Qt::UTC);
    const QDateTime fallbackDate = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
};

TEST_F(QVUserDefaultsColorTest, ColoursAndDatesAreStoredAsArchivedData)
{
    QVUserDefaults::setColorValueForKey(&rgb, "Rgb");
    QVUserDefaults::setColorValueForKey(&grey, "Grey");
    QVUserDefaults::setDateValueForKey(date, "Date");
    QVUserDefaults::setCalendarDateValueForKey(date, "Calendar");
    for (bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after restart" : "same session");
        if (restarted)
            reload();
        EXPECT_EQ(QVUserDefaults::colorValueForKeyInDefaultValue("Rgb", fallback), rgb);
        EXPECT_EQ(QVUserDefaults::colorValueForKeyInDefaultValue("Grey", fallback), grey);
        EXPECT_EQ(QVUserDefaults::dateValueForKeyInDefaultValue("Date", fallbackDate), date);
        EXPECT_EQ(QVUserDefaults::calendarDateValueForKeyInDefaultValue("Calendar", fallbackDate), date);
        const QVariant stored = QVUserDefaults::objectValueForKeyInDefaultValue("Rgb", {});
        // The raw object is the archive's bytes, not a colour variant; unarchiving it with NSColor
        // as the accepted class must give the same colour.
        ASSERT_EQ(stored.typeId(), QMetaType::QByteArray);
        EXPECT_EQ(QVKeyedUnarchiver::unarchiveObjectWithData(stored.toByteArray(), {"NSColor"})
                      .value<QVColorValue>(),
                  rgb);
    }
}

TEST_F(QVUserDefaultsColorTest, OtherKindsOfValueAnswerTheDefault)
{
    QVUserDefaults::setDateValueForKey(date, "ArchivedDate");
    QVUserDefaults::setColorValueForKey(&rgb, "ArchivedColour");
    QVUserDefaults::setStringValueForKey("red", "Text");
    QVUserDefaults::setIntValueForKey(3, "Number");
    // Starts with the signature of a binary property list but holds no valid one, so decoding has
    // to fail beyond the first bytes.
    QVUserDefaults::setObjectValueForKey(QByteArray("bplist00 not an archive"), "Garbage");
    // A valid archive of the wrong kind: it decodes, but to a string, so the colour getter must
    // also check the type of the result.
    QVUserDefaults::setObjectValueForKey(QVKeyedArchiver::archivedDataWithRootObject(QStringLiteral("red")),
                                         "ArchivedString");
    for (const char *key : {"ArchivedDate", "Text", "Number", "Garbage", "ArchivedString", "Missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(QVUserDefaults::colorValueForKeyInDefaultValue(key, fallback), fallback);
    }
    for (const char *key : {"ArchivedColour", "Text", "Garbage", "Missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(QVUserDefaults::dateValueForKeyInDefaultValue(key, fallbackDate), fallbackDate);
    }
}

TEST_F(QVUserDefaultsColorTest, NilRemovesAndRegisteredDefaultsAnswer)
{
    // Registered defaults may hold either a plain colour value or its archived data; the colour
    // getter must accept both.
    QVUserDefaults::registerDefaults(
        {{"RegisteredColour", QVariant::fromValue(grey)},
         {"RegisteredData", QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(rgb))}});
    EXPECT_EQ(QVUserDefaults::colorValueForKeyInDefaultValue("RegisteredColour", fallback), grey);
    EXPECT_EQ(QVUserDefaults::colorValueForKeyInDefaultValue("RegisteredData", fallback), rgb);

    QVUserDefaults::setColorValueForKey(&rgb, "RegisteredColour");
    EXPECT_EQ(QVUserDefaults::colorValueForKeyInDefaultValue("RegisteredColour", fallback), rgb);
    // A null pointer removes only the stored entry: rgb goes and the registered grey answers
    // again, not the fallback.
    QVUserDefaults::setColorValueForKey(nullptr, "RegisteredColour");
    EXPECT_EQ(QVUserDefaults::colorValueForKeyInDefaultValue("RegisteredColour", fallback), grey);

    QVUserDefaults::setColorValueForKey(&rgb, "Colour");
    QVUserDefaults::setColorValueForKey(nullptr, "Colour");
    EXPECT_EQ(QVUserDefaults::colorValueForKeyInDefaultValue("Colour", fallback), fallback);
    QVUserDefaults::setDateValueForKey(date, "Date");
    // For dates a null QDateTime plays the part that the null pointer plays for colours.
    QVUserDefaults::setDateValueForKey(QDateTime(), "Date");
    EXPECT_EQ(QVUserDefaults::dateValueForKeyInDefaultValue("Date", fallbackDate), fallbackDate);
    EXPECT_FALSE(QSettings(path(), QSettings::IniFormat).contains("Colour"));
}

} // namespace
