/*
 * Checks how date patterns become %-formats, how a locale's four styles are derived, and how the
 * shared date store is built, saved and reloaded. The pattern tests call static functions of
 * QVDates, at most under a pinned locale or language. The store tests work on the one shared
 * manager and the user defaults behind it, pin locale and language first, and then call
 * reloadDates so that the store is built under them. One pattern test starts this same program
 * again, because its time conventions come from the environment of the process.
 */
#include "values/QVDates.h"

#include "QVDateFormatterTestSupport.h"
#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The store is one shared object backed by the user defaults, so entries saved by one test would
// show up in the next. Saving no list at all, before and after, keeps the tests independent of
// their order, and TearDown still runs when an ASSERT ends a test early.
class QVDatesTest : public ::testing::Test
{
protected:
    void SetUp() override { QVDates::sharedManager().saveDates(std::nullopt); }
    void TearDown() override { QVDates::sharedManager().saveDates(std::nullopt); }

    // Fills in the four keys the tests read from an entry. The code defaults to 0, as in a new
    // entry, while entries built from a locale carry 1. Name and format are read as UTF-8 because
    // a name such as "Année" is not ASCII.
    static QVariantMap entry(const char *name, const char *format, int code = 0)
    {
        return QVariantMap{{QStringLiteral("QVDateName"), QString::fromUtf8(name)},
                           {QStringLiteral("QVDateCode"), code},
                           {QStringLiteral("QVDateType"), 1},
                           {QStringLiteral("QVDateFormat"), QString::fromUtf8(format)}};
    }
};

// A run of letters converts as a whole: a lone M gives the month as %n, MM gives %m, MMM gives %b
// and MMMM gives %B. One run that cannot be written refuses the entire pattern, so "dd F" yields
// nothing rather than "%d F".
TEST(QVDatesPatterns, PatternsConvertToPercentFormats)
{
    const struct
    {
        const char *pattern;
        const char *format; // nullptr: refused
    } cases[] = {
        {"dd/MM/yyyy", "%d/%m/%Y"},
        {"d MMM yyyy", "%e %b %Y"},
        {"EEEE d MMMM yyyy", "%A %e %B %Y"},
        {"EEE d MMM yy", "%a %e %b %y"},
        {"M/d/yy", "%n/%e/%y"},
        {"yyyy-MM-dd", "%Y-%m-%d"},
        {"d. MMMM yyyy", "%e. %B %Y"},
        {"d 'de' MMMM 'de' yyyy", "%e de %B de %Y"}, // quotes go, the text stays
        {"DDD/yyyy", "%j/%Y"},
        {"D yyy", "%j %Y"},
        {"dd.MM.y", "%d.%m.y"}, // a single y is not one of the conversions
        // Only the first occurrence is looked at, and only a whole word is replaced.
        {"dd/dd", "%d/dd"},
        {"ddMM", "ddMM"},
        // What the %-notation cannot write.
        {"d MMMMM yyyy", nullptr},
        {"EEEEE d", nullptr},
        {"G yyyy", nullptr},
        {"QQQ yyyy", nullptr},
        {"W/yyyy", nullptr},
        {"dd F", nullptr},
        {"GGGG", nullptr},
    };
    for (const auto &c : cases) {
        const QString format = QVDates::dateFormatFromPattern(QString::fromUtf8(c.pattern));
        // Refusal is a null string, so the check is isNull: an empty string that is not null would
        // fail it.
        if (c.format)
            EXPECT_EQ(format, QString::fromUtf8(c.format)) << c.pattern;
        else
            EXPECT_TRUE(format.isNull()) << c.pattern << " gave " << format.toStdString();
    }
}

// Qt writes the weekday as ddd or dddd, whereas in the patterns d stands for the day of the month
// and E for the weekday. Only runs of three or four d change; "dd" and "d" stay days.
TEST(QVDatesPatterns, QtFormatsNameTheWeekdayWithE)
{
    EXPECT_EQ(QVDates::patternFromQtFormat(QStringLiteral("dddd d MMMM yyyy")),
              QStringLiteral("EEEE d MMMM yyyy"));
    EXPECT_EQ(QVDates::patternFromQtFormat(QStringLiteral("ddd dd/MM")), QStringLiteral("EEE dd/MM"));
    // Quoted letters are literal text, so four d inside quotes must not turn into a weekday.
    EXPECT_EQ(QVDates::patternFromQtFormat(QStringLiteral("'dddd' d")), QStringLiteral("'dddd' d"));
}

// Styles are numbered from 1, the short one, to 4, the full one, hence the style - 1 into the
// table. The numbers just outside, 0 and 5, must give a null string.
TEST(QVDatesPatterns, FourStylesOfEachLocale)
{
    const struct
    {
        const char *locale;
        const char *formats[4];
    } cases[] = {
        {"fr_FR", {"%d/%m/%Y", "%e %b %Y", "%e %B %Y", "%A %e %B %Y"}},
        {"en_US", {"%n/%e/%y", "%b %e, %Y", "%B %e, %Y", "%A, %B %e, %Y"}},
        {"de_DE", {"%d.%m.%y", "%e. %b %Y", "%e. %B %Y", "%A, %e. %B %Y"}},
        {"es_ES", {"%e/%n/%y", "%e de %b de %Y", "%e de %B de %Y", "%A, %e de %B de %Y"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        for (int style = 1; style <= 4; ++style)
            EXPECT_EQ(QVDates::localeDateFormat(style), QString::fromUtf8(c.formats[style - 1])) << style;
        EXPECT_EQ(QVDates::shortDateFormat(), QString::fromUtf8(c.formats[0]));
        EXPECT_TRUE(QVDates::localeDateFormat(0).isNull());
        EXPECT_TRUE(QVDates::localeDateFormat(5).isNull());
    }
    // A weekday written last leaves with what ties it to the date.
    const PinnedLocale hungarian(QLocale(QStringLiteral("hu_HU")));
    // The full stop after d belongs to the day and has to stay, so what is cut with the weekday
    // must end there.
    EXPECT_EQ(QVDates::localeDatePattern(QVDates::LongStyle), QStringLiteral("yyyy. MMMM d."));
}

// A German desktop whose time conventions are another language's (the C
// library's, often chosen for its ISO dates): the dates that name the month
// and the day are written as German writes them, "9. März 2025", not in the
// other language's order ("9 März 2025"), the short one too, which names
// the month there. Run again under such a region, as the program would be.
TEST(QVDatesPatterns, NamedDatesAreWrittenAsTheLanguageWritesThemWhateverTheTimeConventions)
{
    // The variable marks the second run, which makes its checks here and returns; without the
    // return it would start yet another process.
    if (qEnvironmentVariableIsSet("QUIREL_TEST_LC_TIME")) {
        // The system locale takes its formats from the environment, which a locale built from the
        // name "de_DE" would not do. Pinning it as the default hands those mixed conventions to
        // QVDates.
        const PinnedLocale system(QLocale::system());
        // The ASSERTs in this branch are preconditions: they prove that language and region really
        // differ, so the expectations cannot pass merely because the process runs with plain
        // German conventions.
        ASSERT_EQ(QLocale().language(), QLocale::German);
        // The region's own long dates are not German's.
        ASSERT_EQ(QLocale().dateFormat(QLocale::LongFormat), QStringLiteral("dddd, d MMMM yyyy"));
        EXPECT_EQ(QVDates::localeDateFormat(QVDates::MediumStyle), QStringLiteral("%e. %b %Y"));
        EXPECT_EQ(QVDates::localeDateFormat(QVDates::LongStyle), QStringLiteral("%e. %B %Y"));
        EXPECT_EQ(QVDates::localeDateFormat(QVDates::FullStyle), QStringLiteral("%A, %e. %B %Y"));
        ASSERT_EQ(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("d MMM yyyy"));
        EXPECT_EQ(QVDates::localeDateFormat(QVDates::ShortStyle), QStringLiteral("%d.%m.%y"));
        return;
    }
    QProcess again;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the current environment, so the child keeps everything else it needs to
    // start. The second variable is also the mark tested at the top.
    environment.insert(QStringLiteral("QUIREL_TEST_LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("QUIREL_TEST_LC_TIME"), QStringLiteral("C.UTF-8"));
    again.setProcessEnvironment(environment);
    // One stream for both outputs, so that the failure messages below show all the child said.
    again.setProcessChannelMode(QProcess::MergedChannels);
    // The filter must spell this suite and test exactly, or the child selects nothing; rename them
    // together.
    again.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=QVDatesPatterns."
                                "NamedDatesAreWrittenAsTheLanguageWritesThemWhateverTheTimeConventions")});
    // The limit is one minute. It is an ASSERT because output and exit code mean little until the
    // child has ended.
    ASSERT_TRUE(again.waitForFinished(60000));
    const QByteArray said = again.readAll();
    // Checked beside the exit code, which is only meaningful when the child did not crash.
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0) << said.constData();
    // A filter that matches no test can still exit with 0, so the count of one passed test is what
    // proves the branch above ran.
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.constData();
}

// Names go by position in the list, not by what is left: the third pattern is still "Long"
// although it ends up second in the result.
TEST(QVDatesPatterns, BuiltEntriesSkipWhatDoesNotConvertAndRepeats)
{
    // Only the language is pinned, as the patterns are given here and the locale has no say in
    // them.
    const PinnedLanguage language(QStringLiteral("French"));
    // The medium style repeats the short one, the full one cannot be written.
    const QVariantList dates =
        QVDates::datesFromPatterns({QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MM/yyyy"),
                                    QStringLiteral("d MMMM yyyy"), QStringLiteral("G d MMMM yyyy")});
    ASSERT_EQ(dates.size(), 2);
    const QVariantMap first = dates.at(0).toMap();
    EXPECT_EQ(first.value("QVDateName").toString(), QStringLiteral("Court"));
    EXPECT_EQ(first.value("QVDateFormat").toString(), QStringLiteral("%d/%m/%Y"));
    EXPECT_EQ(first.value("QVDateCode").toInt(), 1);
    EXPECT_EQ(first.value("QVDateType").toInt(), 1);
    EXPECT_EQ(dates.at(1).toMap().value("QVDateName").toString(), QStringLiteral("Long"));
    // A refused pattern and a null one both drop out, and a list shorter than four styles is
    // accepted.
    EXPECT_TRUE(QVDates::datesFromPatterns({QStringLiteral("G"), QString()}).isEmpty());
}

TEST_F(QVDatesTest, BuildsTheStoreFromTheLocaleWithLocalizedNames)
{
    const struct
    {
        const char *locale;
        const char *names[4];
    } cases[] = {
        {"fr_FR", {"Court", "Moyen", "Long", "Complet"}},
        {"en_US", {"Short", "Medium", "Long", "Full"}},
        {"de_DE", {"Kurz", "Mittel", "Lang", "Vollständig"}},
        {"es_ES", {"Corto", "Medio", "Largo", "Completo"}},
    };
    QVDates &store = QVDates::sharedManager();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        // Pinning a locale does not tell the store anything; without the reload it would keep the
        // entries of the previous round.
        store.reloadDates();
        ASSERT_EQ(store.dates().size(), 4);
        for (int style = 1; style <= 4; ++style) {
            const QVariantMap date = store.dates().at(style - 1).toMap();
            EXPECT_EQ(date.value("QVDateName").toString(), QString::fromUtf8(c.names[style - 1]));
            // Compared with the function rather than with literals: FourStylesOfEachLocale checks
            // the texts, this checks that the store uses them in style order.
            EXPECT_EQ(date.value("QVDateFormat").toString(), QVDates::localeDateFormat(style));
            EXPECT_EQ(date.value("QVDateCode").toInt(), 1);
        }
        EXPECT_EQ(store.formats().size(), 4);
        // The built store is not written to the user defaults.
        EXPECT_FALSE(QVUserDefaults::objectForKey(QStringLiteral("QVDates")).isValid());
    }

    // In the C locale the short and medium styles are the same: only the short one is listed.
    const PinnedLocale c(QLocale::c());
    // The pinned language ended with the loop, so formats are compared here and names are not.
    store.reloadDates();
    EXPECT_EQ(store.formats(), (QStringList{"%e %b %Y", "%e %B %Y", "%A, %e %B %Y"}));
}

TEST_F(QVDatesTest, SavedEntriesAreAPlainArrayInTheDefaults)
{
    const PinnedRunningLocale running(qvTestLocale("fr_FR"));
    QVDates &store = QVDates::sharedManager();
    store.reloadDates();
    QVariantList entries = store.mutableDates();
    entries.append(entry("Année", "%Y"));
    entries.append(QVDates::emptyDate());
    entries.prepend(entry("ISO", "%Y-%m-%d"));
    // Editing a copy leaves the store as it is until saved.
    EXPECT_EQ(store.dates().size(), 4);
    EXPECT_TRUE(store.saveDates(entries));

    // One entry in front, four from the locale and two behind make seven, but formats() lists six:
    // the empty entry has no format to offer. That puts "Année" at index 5 and the empty entry at
    // 6.
    EXPECT_EQ(store.dates().size(), 7);
    EXPECT_EQ(store.formats(),
              (QStringList{"%Y-%m-%d", "%d/%m/%Y", "%e %b %Y", "%e %B %Y", "%A %e %B %Y", "%Y"}));
    EXPECT_EQ(store.dates().at(0).toMap().value("QVDateName").toString(), QStringLiteral("ISO"));

    // A plain array of dictionaries in the defaults.
    const QVariant stored = QVUserDefaults::objectForKey(QStringLiteral("QVDates"));
    // The type is checked first because toList would also convert a list of strings.
    ASSERT_EQ(stored.typeId(), QMetaType::QVariantList);
    ASSERT_EQ(stored.toList().size(), 7);
    EXPECT_EQ(stored.toList().at(5).toMap().value("QVDateName").toString(), QStringLiteral("Année"));
    // Reads the entries back from the defaults, so the checks after it cover the round trip; the
    // code must still be an int and not, say, a string.
    store.reloadDates();
    EXPECT_EQ(store.dates().at(5).toMap().value("QVDateCode").typeId(), QMetaType::Int);
    const QVariantMap empty = store.dates().at(6).toMap();
    EXPECT_EQ(empty.value("QVDateCode").toInt(), 0);
    EXPECT_EQ(empty.value("QVDateType").toInt(), 1);
    EXPECT_EQ(empty.value("QVDateFormat").toString(), QString());
}

TEST_F(QVDatesTest, AnEmptyOrUnreadableArrayRebuildsFromTheLocale)
{
    const PinnedRunningLocale running(qvTestLocale("en_US"));
    QVDates &store = QVDates::sharedManager();
    store.reloadDates();
    const QStringList built = store.formats();
    ASSERT_EQ(built.first(), QStringLiteral("%n/%e/%y"));

    // Saving an empty list succeeds but does not leave an empty store: the locale's entries take
    // its place.
    EXPECT_TRUE(store.saveDates(QVariantList()));
    EXPECT_EQ(store.formats(), built);

    // Entries that are no dictionaries are left out.
    QVUserDefaults::setObjectValueForKey(QVariantList{QStringLiteral("junk"), 12}, QStringLiteral("QVDates"));
    // The defaults were written without going through the store, so only a reload picks them up.
    // Both elements are dropped, and the list left empty counts as no list.
    store.reloadDates();
    EXPECT_EQ(store.formats(), built);

    QVUserDefaults::setObjectValueForKey(QStringLiteral("not an array"), QStringLiteral("QVDates"));
    store.reloadDates();
    EXPECT_EQ(store.formats(), built);

    // Loading again changes nothing until the store is reloaded.
    EXPECT_TRUE(store.saveDates(QVariantList{entry("Mine", "%d")}));
    QVUserDefaults::removeObjectForKey(QStringLiteral("QVDates"));
    // The key is gone from the defaults, so "%d" can only come from memory: loading an already
    // loaded store reports success and reads nothing again.
    EXPECT_TRUE(store.loadDates());
    EXPECT_EQ(store.formats(), QStringList{"%d"});
    store.reloadDates();
    EXPECT_EQ(store.formats(), built);
}

// With just two keys, a new entry has neither name nor format, and reading those gives empty
// strings. Being static, emptyDate needs no fixture.
TEST(QVDatesEntries, ANewEntryHasTypeOneAndCodeZero)
{
    const QVariantMap date = QVDates::emptyDate();
    EXPECT_EQ(date.size(), 2);
    EXPECT_EQ(date.value("QVDateType").toInt(), 1);
    EXPECT_EQ(date.value("QVDateCode").toInt(), 0);
}

} // namespace
