// The store of page formats: its sources in order, the millimetre forms
// converted, saving.
#include "model/QVFormats.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/QVMeasure.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The map carries no unit: the key it is stored under, or the unit given to the conversion,
// decides whether its numbers are millimetres or points. The page width is the parameter because
// the tests tell one stored list from another by it. The vertical gap is left out on purpose, so
// that a size is missing; 21 labels agree with 3 across and 7 down.
QVariantMap millimetreFormat(double pageWidth)
{
    return {{QString(QVFormats::kNameKey), QStringLiteral("Ancienne planche")},
            {QString(QVFormats::kTypeKey), 0},
            {QString(QVFormats::kPageSizeHKey), pageWidth},
            {QString(QVFormats::kPageSizeVKey), 297.0},
            {QString(QVFormats::kLabelSizeHKey), 25.4},
            {QString(QVFormats::kLabelSizeVKey), 12.7},
            {QString(QVFormats::kMarginSizeHKey), 5.0},
            {QString(QVFormats::kMarginSizeVKey), 10.0},
            {QString(QVFormats::kSpaceSizeHKey), 2.54},
            {QString(QVFormats::kLabelNumberKey), 21},
            {QString(QVFormats::kLabelNumberHKey), 3},
            {QString(QVFormats::kLabelNumberVKey), 7},
            {QString(QVFormats::kLabelFormKey), 0x20300}};
}

// The user defaults and the shared store outlive a test, so both are emptied before and after each
// one; otherwise the outcome would depend on the order of the tests.
class Formats : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override
    {
        // The resource path is set again here because the bundle test points it at an empty
        // folder, where a later test would find no formats.
        clear();
        QVBundle::mainBundle().setResourcePath(QString());
    }
    static void clear()
    {
        QVUserDefaults::removeObjectForKey(QString(QVFormats::kDefaultsKey));
        QVUserDefaults::removeObjectForKey(QString(QVFormats::kOlderDefaultsKey));
        // Removing the two keys is not enough: the store keeps what it has loaded and would answer
        // from that, so it is reset as well.
        QVFormats::sharedManager().reset();
    }
    static double value(const QVariant &format, QLatin1StringView key)
    {
        return QVFormats::valueOf(format.toMap(), key);
    }
};

TEST_F(Formats, ConversionFromMillimetresTouchesTheEightSizesOnly)
{
    QVariantMap format = millimetreFormat(210);
    format.remove(QString(QVFormats::kSpaceSizeVKey));
    QVFormats::convertFormatToPixels(format, QVMeasure::Millimeters);
    struct Case
    {
        // A point is 1/72 inch and an inch is 25.4 mm, so points = mm × 72 / 25.4: 210 gives
        // 595.2756, 12.7 gives 36 and 2.54 gives 7.2.
        QLatin1StringView key;
        double points;
    } cases[] = {
        {QVFormats::kPageSizeHKey, 595.2756},  {QVFormats::kPageSizeVKey, 841.8898},
        {QVFormats::kLabelSizeHKey, 72},       {QVFormats::kLabelSizeVKey, 36},
        {QVFormats::kMarginSizeHKey, 14.1732}, {QVFormats::kMarginSizeVKey, 28.3465},
        {QVFormats::kSpaceSizeHKey, 7.2},      {QVFormats::kSpaceSizeVKey, 0}, // missing: 0
    };
    for (const Case &c : cases) {
        // The key is checked first because a missing one also reads as 0, which would let the
        // vertical gap pass without having been filled in.
        ASSERT_TRUE(format.contains(c.key)) << c.key.data();
        EXPECT_NEAR(format.value(c.key).toDouble(), c.points, 1e-3) << c.key.data();
    }
    EXPECT_EQ(format.value(QString(QVFormats::kLabelNumberKey)), QVariant(21));
    EXPECT_EQ(format.value(QString(QVFormats::kLabelFormKey)), QVariant(0x20300));
    EXPECT_EQ(format.value(QString(QVFormats::kNameKey)), QVariant(QStringLiteral("Ancienne planche")));

    // Points to points changes nothing but filling what is missing.
    QVariantMap points{{QString(QVFormats::kPageSizeHKey), 612.0}};
    QVFormats::convertFormatToPixels(points, QVMeasure::Points);
    EXPECT_EQ(points.value(QString(QVFormats::kPageSizeHKey)).toDouble(), 612.0);
    // One size went in and eight come out: the seven missing sizes are added, but no name, count
    // or form.
    EXPECT_EQ(points.size(), 8);
}

TEST_F(Formats, OlderUserDefaultInMillimetresWhenTheCurrentOneIsEmpty)
{
    // The current key is present but holds an empty list, which must count as having no formats,
    // so that loading goes on to the older key.
    QVUserDefaults::setObjectValueForKey(QVariantList(), QString(QVFormats::kDefaultsKey));
    QVUserDefaults::setObjectValueForKey(QVariantList{millimetreFormat(210)},
                                         QString(QVFormats::kOlderDefaultsKey));
    QVFormats &store = QVFormats::sharedManager();
    ASSERT_TRUE(store.loadFormats());
    ASSERT_TRUE(store.formats());
    ASSERT_EQ(store.formats()->size(), 1);
    // 210 mm became 595.28 points, so the list under the older key is converted as it is loaded.
    EXPECT_NEAR(value(store.formats()->front(), QVFormats::kPageSizeHKey), 595.28, 0.01);
    // Nothing is written back until the preferences save.
    EXPECT_TRUE(QVUserDefaults::objectValueForKeyInDefaultValue(QString(QVFormats::kDefaultsKey), {})
                    .toList()
                    .isEmpty());
}

TEST_F(Formats, CurrentUserDefaultInPointsWins)
{
    // The same helper, but its numbers now stand for points, since they go under the current key.
    QVariantMap points = millimetreFormat(595.28);
    QVUserDefaults::setObjectValueForKey(QVariantList{points}, QString(QVFormats::kDefaultsKey));
    QVUserDefaults::setObjectValueForKey(QVariantList{millimetreFormat(210)},
                                         QString(QVFormats::kOlderDefaultsKey));
    QVFormats &store = QVFormats::sharedManager();
    ASSERT_TRUE(store.loadFormats());
    // The tolerance has to be this tight: the older list would give 595.2756, only 0.0044 away.
    // Converting the current list by mistake would give about 1687.4.
    EXPECT_NEAR(value(store.formats()->front(), QVFormats::kPageSizeHKey), 595.28, 1e-9);
    // Numbers that the settings file keeps as text come back as numbers.
    EXPECT_NE(store.formats()->front().toMap().value(QString(QVFormats::kLabelNumberKey)).typeId(),
              QMetaType::QString);
}

TEST_F(Formats, BundleFormatsWhenNoUserDefaultHasAny)
{
    QVFormats &store = QVFormats::sharedManager();
    ASSERT_TRUE(store.loadFormats());
    ASSERT_TRUE(store.formats());
    // The bundle offers A4 and US Letter label sheets, in points once read.
    bool a4 = false, letter = false;
    for (const QVariant &format : *store.formats()) {
        const QVariantMap map = format.toMap();
        EXPECT_FALSE(map.value(QString(QVFormats::kNameKey)).toString().isEmpty());
        const QSizeF page = QVFormats::pageSize(map);
        // A4 is 210 × 297 mm, or 595.28 × 841.89 points; US Letter is 8.5 × 11 inches, or 612 ×
        // 792. Each flag gathers over the whole loop, so one matching format anywhere in the list
        // is enough.
        a4 |= qAbs(page.width() - 595.28) < 0.1 && qAbs(page.height() - 841.89) < 0.1;
        letter |= qAbs(page.width() - 612) < 0.1 && qAbs(page.height() - 792) < 0.1;
        // Every label of the grid lies on the page.
        const int across = int(value(format, QVFormats::kLabelNumberHKey));
        const int down = int(value(format, QVFormats::kLabelNumberVKey));
        EXPECT_EQ(across * down, int(value(format, QVFormats::kLabelNumberKey)))
            << qPrintable(map.value(QString(QVFormats::kNameKey)).toString());
        // Columns and rows count from 0, so this is the label furthest right and down. Half a
        // point is allowed for rounding.
        const QPointF last = QVFormats::labelOrigin(map, across - 1, down - 1);
        const QSizeF label = QVFormats::labelSize(map);
        EXPECT_LE(last.x() + label.width(), page.width() + 0.5)
            << qPrintable(map.value(QString(QVFormats::kNameKey)).toString());
        EXPECT_LE(last.y() + label.height(), page.height() + 0.5)
            << qPrintable(map.value(QString(QVFormats::kNameKey)).toString());
    }
    EXPECT_TRUE(a4);
    EXPECT_TRUE(letter);

    // No source at all: nothing.
    QTemporaryDir empty;
    QVBundle::mainBundle().setResourcePath(empty.path());
    // Without the reset, loading would succeed with the formats already held and never look in the
    // empty folder.
    store.reset();
    EXPECT_FALSE(store.loadFormats());
    EXPECT_FALSE(store.formats());
}

TEST_F(Formats, LoadedOnceThenOnlySavingReplacesThem)
{
    QVUserDefaults::setObjectValueForKey(QVariantList{millimetreFormat(100)},
                                         QString(QVFormats::kDefaultsKey));
    QVFormats &store = QVFormats::sharedManager();
    ASSERT_TRUE(store.loadFormats());
    QVUserDefaults::setObjectValueForKey(QVariantList{millimetreFormat(200)},
                                         QString(QVFormats::kDefaultsKey));
    // The second load succeeds without reading the changed user default: the width stays 100, not
    // 200.
    EXPECT_TRUE(store.loadFormats());
    EXPECT_EQ(value(store.formats()->front(), QVFormats::kPageSizeHKey), 100.0);

    // The working copy is the user's to change.
    QVariantList working = store.mutableFormats();
    // toMap gives a copy, so the changed map has to be put back into the list.
    QVariantMap first = working.front().toMap();
    first.insert(QString(QVFormats::kPageSizeHKey), 300.0);
    working[0] = first;
    EXPECT_EQ(value(store.formats()->front(), QVFormats::kPageSizeHKey), 100.0);
    // Saving replaces both the store's list and the user default, as the next two checks show.
    EXPECT_TRUE(store.saveFormats(working));
    EXPECT_EQ(value(store.formats()->front(), QVFormats::kPageSizeHKey), 300.0);
    EXPECT_EQ(value(QVUserDefaults::objectValueForKeyInDefaultValue(QString(QVFormats::kDefaultsKey), {})
                        .toList()
                        .front(),
                    QVFormats::kPageSizeHKey),
              300.0);

    // Saving nothing empties the store and leaves the user default: the
    // next load reads it again.
    EXPECT_TRUE(store.saveFormats(std::nullopt));
    EXPECT_FALSE(store.formats());
    EXPECT_TRUE(store.loadFormats());
    EXPECT_EQ(value(store.formats()->front(), QVFormats::kPageSizeHKey), 300.0);
}

TEST_F(Formats, SavingAnswersFalseWhenTheSettingsCannotBeWritten)
{
    QTemporaryDir folder;
    // A folder where the settings file should be: nothing can be written.
    const QString blocked = folder.filePath(QStringLiteral("settings.ini"));
    // A folder already has the name of the settings file, so opening that path for writing fails.
    ASSERT_TRUE(QDir().mkpath(blocked));
    QVUserDefaults::setStorageLocation(blocked);
    // The answer is kept and checked only after the storage location is set again, so that the
    // clean-up in TearDown does not work on the blocked path.
    const bool saved = QVFormats::sharedManager().saveFormats(QVariantList{millimetreFormat(1)});
    QVUserDefaults::setStorageLocation(QString());
    EXPECT_FALSE(saved);
}

TEST_F(Formats, LabelGridAndForms)
{
    QVariantMap format = millimetreFormat(210);
    // From points to points the numbers stay as they are, but the missing vertical gap becomes 0,
    // so the origins below can be worked out from the helper's own values.
    QVFormats::convertFormatToPixels(format, QVMeasure::Points);
    EXPECT_EQ(QVFormats::labelOrigin(format, 0, 0), QPointF(5, 10));
    // Third column, second row: x = 5 + 2 × 27.94 = 60.88 and y = 10 + 12.7 = 22.7. The margin
    // counts once, the label and its gap once for each step.
    const QPointF origin = QVFormats::labelOrigin(format, 2, 1);
    EXPECT_NEAR(origin.x(), 5 + 2 * (25.4 + 2.54), 1e-4);
    EXPECT_NEAR(origin.y(), 10 + 1 * 12.7, 1e-4);
    EXPECT_EQ(QVFormats::labelForm(format), 0x20300u);
    struct Case
    {
        quint32 form;
        double radius;
    } cases[] = {{0x10001, 0}, {0x20105, 4}, {0x20300, 8}, {0x20500, 14}, {0x30000, 0}, {42, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(QVFormats::labelCornerRadius(c.form), c.radius) << c.form;
}

} // namespace
