/*
 * Ties the tests that recognise duration suffixes to the localized strings of the current
 * language. The fixture selects a language folder on the main bundle, which is shared by the whole
 * process, so a folder must be set before a suffix is looked up or tested. One test tries chosen
 * suffixes for each language, the other reads the suffixes from the bundle and passes them through
 * the duration scanner and then to their recognisers.
 */
#include "platform/QVBundle.h"
#include "values/QVTextFolding.h"

#include <gtest/gtest.h>

using namespace QVStringAdditions;

namespace {
class QVTextFoldingSuffixes : public ::testing::Test
{
protected:
    void useLanguage(const QString &folder) { QVBundle::mainBundle().setLanguageFolder(folder); }
    // The main bundle outlives the test, so without this reset the last folder would stay in force
    // for later tests.
    void TearDown() override { QVBundle::mainBundle().setLanguageFolder(QString()); }
};

TEST_F(QVTextFoldingSuffixes, DurationSuffixesAreTheLanguagesOwnCaseBlind)
{
    using Test = bool (*)(QStringView);
    struct Case
    {
        const char *language;
        Test test;
        const char16_t *text;
        bool result;
    };
    const Case cases[] = {
        {"French", isHour, u"H", true},         {"French", isDay, u"j", true},
        {"French", isDay, u"d", false},         {"French", isYear, u"A", true},
        {"French", isMonth, u"MOIS", true},     {"French", isMinute, u"mn", false},
        {"French", isSecond, u"s", true},       {"French", isMilliSecond, u"MS", true},
        {"French", isMicroSecond, u"µs", true}, {"French", isNanoSecond, u"ns", true},
        {"French", isSecond, u"", false},       {"English", isDay, u"D", true},
        {"English", isDay, u"j", false},        {"English", isMonth, u"mo", true},
        {"English", isYear, u"y", true},        {"German", isDay, u"t", true},
    };
    for (const Case &c : cases) {
        useLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(c.test(c.text), c.result)
            << c.language << ": " << QStringView(c.text).toString().toStdString();
    }
}

TEST_F(QVTextFoldingSuffixes, SuffixesAreSingleTokensOfTheDurationScanner)
{
    // A suffix that the scanner would split could never be recognised.
    using Test = bool (*)(QStringView);
    const Test tests[] = {isYear,   isMonth,       isDay,         isHour,      isMinute,
                          isSecond, isMilliSecond, isMicroSecond, isNanoSecond};
    // Runs parallel to tests: keys[i] names the suffix that tests[i] must accept. A new unit goes
    // at the same index in both arrays and raises the count of the loop below.
    const char *keys[] = {
        "DURATION_YEAR_SUFFIX",        "DURATION_MONTH_SUFFIX",       "DURATION_DAY_SUFFIX",
        "DURATION_HOUR_SUFFIX",        "DURATION_MINUTE_SUFFIX",      "DURATION_SECOND_SUFFIX",
        "DURATION_MILLISECOND_SUFFIX", "DURATION_MICROSECOND_SUFFIX", "DURATION_NANOSECOND_SUFFIX"};
    for (const char *folder : {"English", "French", "Spanish", "German"}) {
        useLanguage(QString::fromLatin1(folder));
        for (int i = 0; i < 9; ++i) {
            const QString suffix = QVLocalizedString(QString::fromLatin1(keys[i]));
            EXPECT_EQ(wordPunctAndNumberArray(suffix), QStringList{suffix}) << folder << " " << keys[i];
            // Upper case differs from the form in the bundle, so this passes only if the
            // recogniser ignores case.
            EXPECT_TRUE(tests[i](suffix.toUpper())) << folder << " " << keys[i];
        }
    }
    useLanguage(QStringLiteral("French"));
    // A digit next to a letter ends the token, which gives 1, h and 30 and leaves the bare suffix
    // at index 1.
    const QStringList tokens = wordPunctAndNumberArray(u"1h30");
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_TRUE(isHour(tokens[1]));
}

} // namespace
