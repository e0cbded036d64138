/*
 * Checks the mapping between language numbers and bundle folders, the date order read from a
 * pattern, the names of months and days, and the translation of Qt date formats into percent
 * notation. Two settings act on the shared manager: the running language decides the names, the
 * locale decides the formats. The tests pin one or both with scoped objects before they ask the
 * manager.
 */
#include "values/QVLocalization.h"

#include "QVDateFormatterTestSupport.h"

#include <gtest/gtest.h>

TEST(QVLocalization, LanguagesAndTheirFolders)
{
    // Indexed by language number. 0, 2 and 5 share the French folder, so the mapping does not
    // invert: 0 gives French, and French gives 2.
    const char *folders[] = {"French", "English", "French", "Spanish", "German", "French"};
    for (int language = 0; language <= 5; ++language)
        EXPECT_EQ(QVLocalization::languageFolderName(language), QString::fromLatin1(folders[language]))
            << language;
    EXPECT_EQ(QVLocalization::languageForFolderName(QStringLiteral("English")), 1);
    EXPECT_EQ(QVLocalization::languageForFolderName(QStringLiteral("French")), 2);
    EXPECT_EQ(QVLocalization::languageForFolderName(QStringLiteral("Spanish")), 3);
    EXPECT_EQ(QVLocalization::languageForFolderName(QStringLiteral("German")), 4);
    // A main menu in the folder of any other language: language 0, whose
    // folder is the French one.
    EXPECT_EQ(QVLocalization::languageForFolderName(QStringLiteral("Italian")), 0);
    // Folder names are matched with regard to case, so this one counts as unknown.
    EXPECT_EQ(QVLocalization::languageForFolderName(QStringLiteral("english")), 0);
    EXPECT_EQ(QVLocalization::languageFolderName(QVLocalization::languageForFolderName("Italian")),
              QStringLiteral("French"));

    // Follows the order of kQVTestLocales. Reordering that table means reordering these numbers.
    const int expected[] = {2, 1, 4, 3};
    for (int i = 0; i < 4; ++i) {
        const PinnedRunningLocale running(kQVTestLocales[i]);
        EXPECT_EQ(QVLocalization::sharedManager().currentLanguage(), expected[i]) << kQVTestLocales[i].name;
    }
}

TEST(QVLocalization, DateOrderOfAShortPattern)
{
    const struct
    {
        const char *pattern;
        int order;
        const char *letters;
    } cases[] = {
        {"MM/dd/yy", 4, "MDY"},
        {"yyyy-MM-dd", 6, "YMD"},
        {"dd.MM.yy", 1, "DMY"},
        {"d/y/M", 2, "DYM"},
        {"M/y/d", 3, "MYD"},
        {"y/d/M", 5, "YDM"},
        {"d/M/yyyy", 1, "DMY"},
        // Letters are found without regard to case; an absent year comes last.
        {"DD/mm/YY", 1, "DMY"},
        {"MM/dd", 4, "MDY"},
    };
    for (const auto &c : cases) {
        // The order is a number from 1 to 6 that depends on which of the letters d, M and y comes
        // first, second and third, not on how often each is repeated. "yyyy-MM-dd" has y, M, d and
        // gives 6, which reads back as YMD.
        const int order = QVLocalization::dateOrderingForPattern(QString::fromLatin1(c.pattern));
        EXPECT_EQ(order, c.order) << c.pattern;
        EXPECT_EQ(QVLocalization::dateOrderingString(order), QString::fromLatin1(c.letters)) << c.pattern;
    }
    // 0 and 7 lie just outside the range and fall back on day, month, year.
    EXPECT_EQ(QVLocalization::dateOrderingString(0), QStringLiteral("DMY"));
    EXPECT_EQ(QVLocalization::dateOrderingString(7), QStringLiteral("DMY"));
}

TEST(QVLocalization, FormatsAndOrderOfEachLocale)
{
    const struct
    {
        const char *locale;
        int order;
        const char *date;
        const char *time;
    } cases[] = {
        {"fr_FR", 1, "%d/%m/%Y", "%H:%M"},
        {"en_US", 4, "%n/%e/%y", "%i:%M %p"},
        {"de_DE", 1, "%d.%m.%y", "%H:%M"},
        {"es_ES", 1, "%e/%n/%y", "%h:%M"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        // Pinned anew in each pass and before the manager is asked, since its answers depend on
        // the locale.
        const PinnedRunningLocale running(qvTestLocale(c.locale));
        const QVLocalization &localization = QVLocalization::sharedManager();
        EXPECT_EQ(localization.dateOrdering(), c.order);
        EXPECT_EQ(localization.dateOrderingString(), QVLocalization::dateOrderingString(c.order));
        EXPECT_EQ(localization.dateFormatString(), QString::fromLatin1(c.date));
        EXPECT_EQ(localization.timeFormatString(), QString::fromLatin1(c.time));
        // Date and time are joined by a single space, in that order, in all four locales.
        EXPECT_EQ(localization.dateTimeFormatString(),
                  QString::fromLatin1(c.date) + u' ' + QString::fromLatin1(c.time));
    }
}

TEST(QVLocalization, NamesAreStandAloneAndStartOnSunday)
{
    {
        const PinnedRunningLocale running(qvTestLocale("fr_FR"));
        const QVLocalization &localization = QVLocalization::sharedManager();
        ASSERT_EQ(localization.monthSymbols().size(), 12);
        ASSERT_EQ(localization.weekdaySymbols().size(), 7);
        EXPECT_EQ(localization.monthSymbols().front(), QStringLiteral("janvier"));
        // The lists start with January and Sunday, so index 6 is July here and index 1 below is
        // Monday.
        EXPECT_EQ(localization.shortMonthSymbols().at(6), QStringLiteral("juil."));
        EXPECT_EQ(localization.weekdaySymbols().front(), QStringLiteral("dimanche"));
        EXPECT_EQ(localization.shortWeekdaySymbols().at(1), QStringLiteral("lun."));
    }
    {
        // German short names differ on their own ("Jan") and inside a date ("Jan.").
        const PinnedRunningLocale running(qvTestLocale("de_DE"));
        const auto values = QVLocalization::sharedManager().values();
        EXPECT_EQ(values->shortMonthSymbols.front(), QStringLiteral("Jan"));
        EXPECT_EQ(values->formatShortMonthSymbols.front(), QStringLiteral("Jan."));
        EXPECT_EQ(values->weekdaySymbols.front(), QStringLiteral("Sonntag"));
    }
    // The names follow the running language, the formats the locale.
    const PinnedLocale locale(QLocale(QStringLiteral("en_US")));
    // An American locale with Spanish names: the month is "enero" while the date keeps the order
    // month, day, year. The blocks above end the earlier pins before this pair is set.
    const PinnedLanguage language(QStringLiteral("Spanish"));
    const QVLocalization &localization = QVLocalization::sharedManager();
    EXPECT_EQ(localization.monthSymbols().front(), QStringLiteral("enero"));
    EXPECT_EQ(localization.dateFormatString(), QStringLiteral("%n/%e/%y"));
    EXPECT_EQ(localization.currentLanguage(), 3);
}

TEST(QVLocalization, QtFormatsInPercentNotation)
{
    // The number of letters picks the code: d gives %e and dd gives %d. Quoted text is copied
    // without its quotes, so "H'h'mm" becomes %h, a literal h, then %M. A doubled quote inside
    // quotes yields one apostrophe.
    const struct
    {
        const char *qt;
        const char *percent;
    } cases[] = {
        {"dddd d MMMM yyyy", "%A %e %B %Y"},
        {"ddd dd MMM yy", "%a %d %b %y"},
        {"M/d/yy", "%n/%e/%y"},
        {"dddd, d 'de' MMMM 'de' yyyy", "%A, %e de %B de %Y"},
        {"h:mm AP", "%i:%M %p"},
        {"hh:mm:ss ap", "%I:%M:%S %p"},
        {"h:mm", "%h:%M"}, // without AM and PM, h counts to 23
        {"HH:mm:ss.zzz t", "%H:%M:%S.%F %Z"},
        {"H'h'mm", "%hh%M"},
        {"'o''clock' HH", "o'clock %H"},
        {"yyyy年M月d日", "%Y年%n月%e日"},
        {"", ""},
    };
    // Read as UTF-8 because one pattern holds Chinese characters, which must pass through
    // unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(QVLocalization::percentFormatFromQtFormat(QString::fromUtf8(c.qt)),
                  QString::fromUtf8(c.percent))
            << c.qt;
}
