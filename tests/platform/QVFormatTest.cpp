/*
 * Feeds a table of format strings and arguments to qvFormat and compares the text, covering C
 * conversions, the object conversion %@, numbered arguments and malformed formats.
 */
#include "platform/QVFormat.h"

#include <gtest/gtest.h>

namespace {
struct FormatCase
{
    const char *format;
    QVariantList args;
    // Null where just the length of the result is bounded and its text does not matter.
    const char *expected;
};
} // namespace

// Some rows fix rules that are easy to break. %c takes a character code, so 34 prints a double
// quote. Numbered arguments may be swapped or used twice. %d accepts a string that holds a number,
// and 2/3 with two decimals is rounded to 0.67, not cut to 0.66.
TEST(QVFormat, SubstitutesCocoaStyleConversions)
{
    const FormatCase cases[] = {
        {"plain", {}, "plain"},
        {"Annuler %@", {QStringLiteral("la saisie")}, "Annuler la saisie"},
        {"%@ widerrufen", {QStringLiteral("Tippen")}, "Tippen widerrufen"},
        {"code %x", {0x20002}, "code 20002"},
        {"code %X", {0xb0001}, "code B0001"},
        {"%x", {-1}, "ffffffff"},                  // a C int's pattern
        {"%lx", {qint64(-1)}, "ffffffffffffffff"}, // a long's
        {"%d / %i / %u", {-7, 8, 9u}, "-7 / 8 / 9"},
        {"%ld %lu %lld %qd", {qint64(1) << 40, 3, 4, 5}, "1099511627776 3 4 5"},
        {"%03d|%-4d|%4d|%+d", {7, 7, 7, 7}, "007|7   |   7|+7"},
        {"%f", {1.5}, "1.500000"},
        {"%.2f", {2.0 / 3.0}, "0.67"},
        {"%.0f", {2.6}, "3"},
        {"%g %e", {0.5, 1000.0}, "0.5 1.000000e+03"},
        {"100%%", {}, "100%"},
        {"%2$@ %1$@", {QStringLiteral("world"), QStringLiteral("hello")}, "hello world"},
        {"%1$@-%1$@", {QStringLiteral("a")}, "a-a"},
        {"%c%@%c", {int('"'), QStringLiteral("name"), int('"')}, "\"name\""},
        {"%@ and %@", {QStringLiteral("one")}, "one and "}, // a missing argument prints nothing
        {"%@", {42}, "42"},
        {"%@", {1.25}, "1.25"},
        {"%d", {QStringLiteral("12")}, "12"},
        {"%5@|%-5@", {QStringLiteral("ab"), QStringLiteral("cd")}, "   ab|cd   "},
        {"%k stays", {1}, "%k stays"}, // unknown conversion copied
        {"trailing %", {}, "trailing %"},
        {"%.3s", {QStringLiteral("abcdef")}, "abc"},
        {"é %@ ü", {QStringLiteral("ß")}, "é ß ü"},
        {"%99999999d", {1}, nullptr}, // a huge width must not exhaust memory
    };
    for (const FormatCase &c : cases) {
        // Formats are read as UTF-8, since one row has accented letters around its conversion.
        const QString result = qvFormat(QString::fromUtf8(c.format), c.args);
        if (c.expected)
            EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.format;
        else
            EXPECT_LE(result.size(), 5000) << c.format;
    }
}
