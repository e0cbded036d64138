/*
 * Checks how duration formats are built from bundle elements, loaded, saved and reloaded, and
 * whether the text a formatter shows can be read back. The tests share one manager, so the fixture
 * resets its list around each of them. Where a test changes the language or the locale, it calls
 * reloadDurations before it reads the formatters. The bundle's QVDurations list is the reference:
 * the loaded entries are compared with it by index, and the fallback cases by size.
 */
#include "values/QVDurations.h"

#include "QVNumberTestSupport.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class QVDurationsTest : public ::testing::Test
{
protected:
    // std::nullopt puts the manager back on the bundle's entries, which LoadsTheBundleList counts
    // on. An empty QVariantList falls back on them too, but leaves a value stored under the
    // QVDurations key, as SavesAndReloads shows.
    void SetUp() override { QVDurations::sharedManager().saveDurations(std::nullopt); }
    // GoogleTest calls this even after a failed ASSERT, so entries saved by one test do not reach
    // the next.
    void TearDown() override { QVDurations::sharedManager().saveDurations(std::nullopt); }

    static QVariantList bundleList()
    {
        return QVBundle::mainBundle().propertyListForResource(QStringLiteral("QVDurations")).toList();
    }
};

TEST_F(QVDurationsTest, FormatOfABundleElement)
{
    // U+0001 ends a pair and U+0002 stands between a key and its value.
    const QChar e = u'\u0001';
    const QChar v = u'\u0002';
    // The values come as an integer and as a string on purpose: both must end up as plain text in
    // the format.
    QVariantMap element{{QStringLiteral("QVDurationName"), QStringLiteral("Short")},
                        {QStringLiteral("QVDurationKeyBaseUnit"), qint64(3)},
                        {QStringLiteral("QVDurationKeyShowCompleteDay"), QStringLiteral("48")}};
    // The order is fixed by the function: a QVariantMap sorts its keys and would put
    // QVDurationName last here, yet the name leads. Absent keys are written with a default, 0 for
    // most and 24 for QVDurationKeyDayDuration, while an absent decimal separator is left out
    // altogether.
    const QString expected = QStringLiteral("Duration:QVDurationName") + v + QStringLiteral("Short") + e +
                             QStringLiteral("QVDurationKeyBaseUnit") + v + u'3' + e +
                             QStringLiteral("QVDurationKeyDecimalNumber") + v + u'0' + e +
                             QStringLiteral("QVDurationKeyShowUnusedSegments") + v + u'0' + e +
                             QStringLiteral("QVDurationKeyShowCompleteDay") + v + QStringLiteral("48") + e +
                             QStringLiteral("QVDurationKeyShowFractionDay") + v + u'0' + e +
                             QStringLiteral("QVDurationKeyDayDuration") + v + QStringLiteral("24");
    EXPECT_EQ(QVDurations::durationFormatOfBundleElement(element), expected);

    // Once given, the separator takes its place right after QVDurationKeyDecimalNumber, not at the
    // end.
    element.insert(QStringLiteral("QVDurationKeyDecimalSeparator"), QStringLiteral(","));
    EXPECT_TRUE(QVDurations::durationFormatOfBundleElement(element).contains(
        QStringLiteral("QVDurationKeyDecimalNumber") + v + u'0' + e +
        QStringLiteral("QVDurationKeyDecimalSeparator") + v + u',' + e));
}

TEST_F(QVDurationsTest, LoadsTheBundleList)
{
    const QVariantList elements = bundleList();
    // Without a minimum, an empty bundle list would let the loop below pass without checking
    // anything.
    ASSERT_GE(elements.size(), 5);
    QVDurations &store = QVDurations::sharedManager();
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(store.durations().size(), elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QVariantMap element = elements.at(i).toMap();
        const auto &formatter = store.durations().at(i).formatter;
        ASSERT_TRUE(formatter);
        EXPECT_EQ(formatter->type(), 0x40000u);
        // Named in the running language.
        const QString name = element.value(QStringLiteral("QVDurationName")).toString();
        // The loaded formatter bears the localized name, so the element gets it too. Otherwise the
        // format rebuilt from the element below would differ in its name field alone.
        element.insert(QStringLiteral("QVDurationName"),
                       QVBundle::mainBundle().localizedStringForKeyValueTable(
                           name, name, QString(QVDurations::kNamesTable)));
        EXPECT_EQ(formatter->durationName(), element.value(QStringLiteral("QVDurationName")).toString());
        // durationFormat() comes without the "Duration:" prefix that durationFormatOfBundleElement
        // writes, so it is put back before comparing.
        EXPECT_EQ(QStringLiteral("Duration:") + formatter->durationFormat(),
                  QVDurations::durationFormatOfBundleElement(element));
    }
    // Every name is different: menus and the preferences tell them by name.
    QSet<QString> names;
    for (const auto &formatter : store.formatters())
        names.insert(formatter->durationName());
    // The set merges equal names, so one duplicate makes it smaller than the list.
    EXPECT_EQ(names.size(), elements.size());
}

TEST_F(QVDurationsTest, TheBuiltInNamesUseTheLanguagesDayLetterAndDecimalSeparator)
{
    const struct
    {
        const char *language;
        const char *days;
        const char *decimals;
    } cases[] = {{"French", "j HH:MM:SS", "HH:MM:SS,00"},
                 {"English", "d HH:MM:SS", "HH:MM:SS.00"},
                 {"German", "T HH:MM:SS", "HH:MM:SS,00"},
                 {"Spanish", "d HH:MM:SS", "HH:MM:SS,00"}};
    for (const auto &c : cases) {
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        // The folder has to be set first, since the reload is what brings in the names of that
        // language.
        QVDurations::sharedManager().reloadDurations();
        QStringList names;
        for (const auto &formatter : QVDurations::sharedManager().formatters())
            names << formatter->durationName();
        EXPECT_TRUE(names.contains(QString::fromUtf8(c.days))) << c.language;
        EXPECT_TRUE(names.contains(QString::fromUtf8(c.decimals))) << c.language;
        // The form with a point belongs to English alone in this table. Finding it under French,
        // German or Spanish would mean that a name was left untranslated.
        EXPECT_FALSE(c.language != std::string("English") && names.contains(QStringLiteral("HH:MM:SS.00")))
            << c.language;
    }
    // The bundle and the manager outlive this test, so both are put back. The loop uses EXPECT and
    // not ASSERT, so a failed check still leads here.
    QVBundle::mainBundle().setLanguageFolder(QString());
    QVDurations::sharedManager().reloadDurations();
}

TEST_F(QVDurationsTest, DefaultAndHHMMSSFormatters)
{
    const auto untitled = QVDurations::defaultFormatter();
    EXPECT_EQ(untitled->type(), 0x40000u);
    EXPECT_EQ(untitled->durationName(), QVLocalizedString(QStringLiteral("Sans nom")));
    EXPECT_EQ(untitled->durationComponents().size(), 2);
    EXPECT_EQ(untitled->durationComponents().value(QStringLiteral("QVDurationFormat")), QStringLiteral("0"));
    EXPECT_EQ(untitled->numberFormat(), QStringLiteral(",0.00;0.00;-,0.00"));
    // 3725 = 1 x 3600 + 2 x 60 + 5, and each part is padded to two digits.
    EXPECT_EQ(untitled->stringForObjectValue(3725), QStringLiteral("01:02:05"));

    const auto hms = QVDurations::HHMMSSFormatter();
    EXPECT_EQ(hms->type(), 0x40000u);
    EXPECT_EQ(hms->durationName(), QStringLiteral("HH:MM:SS"));
    EXPECT_EQ(hms->durationComponents().size(), 4);
    EXPECT_EQ(hms->durationBaseUnit(), 0);
    EXPECT_EQ(hms->durationDecimalNumber(), 0);
    // Hours do not wrap at a day: 93784 = 26 x 3600 + 3 x 60 + 4 gives 26 hours, not 2.
    EXPECT_EQ(hms->stringForObjectValue(93784), QStringLiteral("26:03:04"));
}

TEST_F(QVDurationsTest, SavesAndReloads)
{
    QVDurations &store = QVDurations::sharedManager();
    QVariantList entries = store.mutableDurations();
    ASSERT_FALSE(entries.isEmpty());
    QVariantMap first = entries.at(0).toMap();
    // This points to the formatter held inside the map, so renaming it changes what is saved from
    // first below, with no need to insert it again.
    const auto edited =
        qvObjectFromVariant<QVNumberFormatter>(first.value(QStringLiteral("QVDurationFormatter")));
    ASSERT_TRUE(edited);
    const QString before = store.durations().at(0).formatter->durationName();
    edited->setDurationName(QStringLiteral("Renamed"));
    EXPECT_EQ(store.durations().at(0).formatter->durationName(), before); // a copy was edited

    // The second entry has a type and no formatter, to see that such an entry survives saving:
    // durations() counts 2, formatters() only 1.
    entries = {first, QVariantMap{{QStringLiteral("QVDurationType"), -1}}};
    store.saveDurations(entries);
    ASSERT_EQ(store.durations().size(), 2);
    EXPECT_EQ(store.durations().at(0).formatter->durationName(), QStringLiteral("Renamed"));
    // An entry without a formatter stays, and is left out of the formatters.
    EXPECT_FALSE(store.durations().at(1).formatter);
    EXPECT_EQ(store.formatters().size(), 1);
    const QVariantList again = store.mutableDurations();
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again.at(1).toMap().value(QStringLiteral("QVDurationType")).toInt(), -1);

    // An empty saved array falls back on the bundle list.
    store.saveDurations(QVariantList());
    EXPECT_TRUE(QVUserDefaults::standardUserDefaults().contains(QStringLiteral("QVDurations")));
    EXPECT_EQ(store.durations().size(), bundleList().size());
    // Bytes that do not hold a list of entries must lead to the bundle list as well, once the
    // store reads the defaults again.
    QVUserDefaults::setObjectValueForKey(QByteArray("garbage"), QStringLiteral("QVDurations"));
    store.reloadDurations();
    EXPECT_EQ(store.durations().size(), bundleList().size());
}

// Every stored duration format reads back what it shows, in each locale.
TEST_F(QVDurationsTest, StoredFormatsRoundTrip)
{
    // The values sit on both sides of the minute, the hour and the day, and the last one is beyond
    // the range of a signed 32-bit integer.
    const double seconds[] = {0, 1, 59, 60, 61, 3599, 3600, 3725, 86399, 86400, 93784, 1000000, 4000000000};
    for (const QString &name : qvTestLocales()) {
        QVLocaleScope locale(name);
        QVDurations &store = QVDurations::sharedManager();
        // Reloaded inside the locale's scope, so that the formatters under test belong to that
        // locale.
        store.reloadDurations();
        ASSERT_FALSE(store.formatters().isEmpty());
        for (const QVNumberFormatterConstPtr &formatter : store.formatters()) {
            const int unit = formatter->durationBaseUnit();
            const double step = unit == 1 ? 60 : unit == 2 ? 3600 : 1;
            const bool decimals = step == 1 && formatter->durationDecimalNumber() > 0;
            for (double value : seconds) {
                // A format cannot give back what it does not show, so the value is first cut to
                // its base unit: 93784 becomes 93780 for minutes and 93600 for hours. Formats in
                // seconds with decimals get an extra 0.5, which one decimal can show and a double
                // holds exactly, so the comparison below can be exact.
                value = std::floor(value / step) * step + (decimals ? 0.5 : 0);
                const QString text = formatter->stringForObjectValue(value);
                SCOPED_TRACE(name.toStdString() + " " + formatter->durationName().toStdString() + " " +
                             text.toStdString());
                QVariant read;
                ASSERT_TRUE(formatter->getObjectValueForString(&read, text, nullptr));
                EXPECT_EQ(read.toDouble(), value);
            }
        }
    }
}

} // namespace
