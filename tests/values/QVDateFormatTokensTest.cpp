// The date format cut into tokens and text, as the date preferences edit
// it: round trips that lose nothing, the token table, and the reference
// date for every weekday 1 January falls on.
#include "values/QVDateFormatTokens.h"

#include "QVDateFormatterTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Writes tokens in brackets and text in quotes, so that one string comparison checks the kind, the
// content and the boundaries of the elements.
QString shape(const QList<QVDateFormatToken> &elements)
{
    QStringList parts;
    for (const QVDateFormatToken &element : elements)
        parts.append(element.isToken ? QStringLiteral("[") + element.tokenValue + QStringLiteral("]")
                                     : QStringLiteral("'") + element.displayName + QStringLiteral("'"));
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(QVDateFormatTokens, StoredFormatsComeBackUnchanged)
{
    const PinnedRunningLocale locale(qvTestLocale("fr_FR"));
    const QDate reference = QVDateFormatTokens::referenceDate(2024);
    const struct
    {
        const char *format;
        const char *shape;
    } cases[] = {
        {"%A %d %B %Y", "[%A] ' ' [%d] ' ' [%B] ' ' [%Y]"},
        {"Le %e/%m/%y", "'Le ' [%e] '/' [%m] '/' [%y]"},
        {"%a%j%b%n", "[%a] [%j] [%b] [%n]"},
        // Conversions the field does not edit, and an escaped percent sign,
        // stay as text and are kept.
        {"%d/%m %H:%M", "[%d] '/' [%m] ' %H:%M'"},
        {"%%d %Y", "'%%d ' [%Y]"},
        {"%Ade", "[%A] 'de'"},
        {"100 % %", "'100 % %'"},
        {"fin %", "'fin %'"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QString format = QString::fromUtf8(c.format);
        // A conversion is a percent sign and one letter, so "%Ade" is a token followed by the text
        // "de". An escaped percent sign is passed over as a pair, or the "d" in "%%d" would turn
        // into a day. An empty format gives no elements.
        const QList<QVDateFormatToken> elements = QVDateFormatTokens::tokenizedString(format, reference);
        EXPECT_EQ(shape(elements), QString::fromUtf8(c.shape)) << c.format;
        // Joining the elements must give back the stored format character for character, or
        // opening the preferences would alter it.
        EXPECT_EQ(QVDateFormatTokens::untokenizedString(elements), format) << c.format;
    }
}

TEST(QVDateFormatTokens, TokensShowTheirPartOfTheReferenceDateAndOfferTheirMenu)
{
    const PinnedRunningLocale locale(qvTestLocale("fr_FR"));
    const QDate reference = QVDateFormatTokens::referenceDate(2024); // Monday 1 January 2024
    // Tags start again at 0 in each menu, so a tag means nothing without its menu type. A null
    // text marks the abbreviated names, for which the loop asks no more than that something is
    // shown.
    const struct
    {
        const char *conversion;
        QVDateFormatToken::Menu menu;
        int tag;
        const char *shown;
    } cases[] = {
        {"%a", QVDateFormatToken::DayOfWeek, 0, nullptr},
        {"%A", QVDateFormatToken::DayOfWeek, 1, "lundi"},
        {"%e", QVDateFormatToken::DayOfWeek, 2, "1"},
        {"%d", QVDateFormatToken::DayOfWeek, 3, "01"},
        {"%j", QVDateFormatToken::DayOfWeek, 4, "001"},
        {"%b", QVDateFormatToken::MonthOfDay, 0, nullptr},
        {"%B", QVDateFormatToken::MonthOfDay, 1, "janvier"},
        {"%n", QVDateFormatToken::MonthOfDay, 2, "1"},
        {"%m", QVDateFormatToken::MonthOfDay, 3, "01"},
        {"%y", QVDateFormatToken::YearOfMonth, 0, "24"},
        {"%Y", QVDateFormatToken::YearOfMonth, 1, "2024"},
    };
    for (const auto &c : cases) {
        const QString conversion = QString::fromLatin1(c.conversion);
        const QVDateFormatToken token = QVDateFormatToken::token(conversion, reference);
        EXPECT_TRUE(token.isToken) << c.conversion;
        EXPECT_TRUE(token.hasMenu) << c.conversion;
        EXPECT_EQ(token.menuType, c.menu) << c.conversion;
        EXPECT_EQ(QVDateFormatTokens::tagOfConversion(conversion), c.tag) << c.conversion;
        // The tag and the conversion must lead back to each other: "%d" has tag 3, and tag 3 of
        // the day menu gives "%d", while tag 3 of the month menu gives "%m".
        EXPECT_EQ(QVDateFormatTokens::conversionForMenuTag(c.menu, c.tag), conversion) << c.conversion;
        if (c.shown)
            EXPECT_EQ(token.displayName, QString::fromUtf8(c.shown)) << c.conversion;
        else
            EXPECT_FALSE(token.displayName.isEmpty()) << c.conversion;
    }
    // Items outside a menu choose nothing; other conversions are no token.
    EXPECT_TRUE(QVDateFormatTokens::conversionForMenuTag(QVDateFormatToken::YearOfMonth, 2).isEmpty());
    // The month menu ends at tag 3, so 4 is the first tag past its end.
    EXPECT_TRUE(QVDateFormatTokens::conversionForMenuTag(QVDateFormatToken::MonthOfDay, 4).isEmpty());
    EXPECT_FALSE(QVDateFormatToken::token(QStringLiteral("%H"), reference).isToken);
    EXPECT_EQ(QVDateFormatTokens::menuTypeName(QVDateFormatToken::MonthOfDay), QStringLiteral("monthOfDay"));
}

TEST(QVDateFormatTokens, TheReferenceDateIsAMondayOfJanuaryForEveryFirstWeekday)
{
    // One year for each weekday that 1 January can fall on. Six of them give the first Monday of
    // the month; when the year starts on a Sunday, as 2023 does, the result is the second Monday,
    // the 9th and not the 2nd.
    const struct
    {
        int year;
        int firstWeekday; // Qt: 1 Monday .. 7 Sunday
        int day;
    } cases[] = {{2024, 1, 1}, {2019, 2, 7}, {2020, 3, 6}, {2015, 4, 5},
                 {2021, 5, 4}, {2022, 6, 3}, {2023, 7, 9}};
    for (const auto &c : cases) {
        // Checks the table itself first, so that a mistyped year stops the test here and is not
        // taken for a wrong reference date.
        ASSERT_EQ(QDate(c.year, 1, 1).dayOfWeek(), c.firstWeekday) << c.year;
        const QDate reference = QVDateFormatTokens::referenceDate(c.year);
        EXPECT_EQ(reference, QDate(c.year, 1, c.day)) << c.year;
        EXPECT_EQ(reference.dayOfWeek(), 1) << c.year;
    }
}
