/*
 * Checks the table between Mac Roman bytes and UTF-16 characters in both directions: all 256 bytes
 * there and back, a few known pairs, and text that has no byte. Encoding replaces what it cannot
 * write with "?" and reports the count through a pointer.
 */
#include "values/QVMacRoman.h"

#include <gtest/gtest.h>

#include <set>

TEST(QVMacRoman, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = QVMacRoman::decode(all);
    ASSERT_EQ(text.size(), 256);
    // Starts at -1 so that the 0 expected below proves encode writes the count even when nothing
    // is missing.
    qsizetype missing = -1;
    EXPECT_EQ(QVMacRoman::encode(text, &missing), all);
    EXPECT_EQ(missing, 0);
    // The upper half names 128 different characters, none of them ASCII.
    std::set<char16_t> distinct(QVMacRoman::kUpperHalf.begin(), QVMacRoman::kUpperHalf.end());
    EXPECT_EQ(distinct.size(), 128u);
    // The set is sorted, so its first element is the smallest character of the upper half.
    EXPECT_GE(*distinct.begin(), 0xA0);
}

TEST(QVMacRoman, KnownCharacters)
{
    const struct
    {
        uchar byte;
        char16_t character;
    } cases[] = {
        {0x41, u'A'},      {0x80, u'\u00C4'}, {0x8E, u'\u00E9'}, {0xA5, u'\u2022'},
        {0xCA, u'\u00A0'}, {0xCE, u'\u0152'}, {0xD2, u'\u201C'}, {0xDB, u'\u20AC'},
        {0xDE, u'\uFB01'}, {0xF0, u'\uF8FF'}, {0xF5, u'\u0131'}, {0xFF, u'\u02C7'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(QVMacRoman::characterForByte(c.byte), c.character);
        EXPECT_EQ(QVMacRoman::byteForCharacter(c.character), c.byte);
    }
}

TEST(QVMacRoman, CharactersWithoutAByteAreCounted)
{
    qsizetype missing = 0;
    // é has a byte; the currency sign, a CJK character and a pair of
    // surrogates (one character) have none.
    EXPECT_EQ(QVMacRoman::encode(u"\u00E9\u00A4\u6F22\U0001F600x", &missing), QByteArray("\x8E???x"));
    // The surrogate pair is two UTF-16 units but counts once and gives a single "?".
    EXPECT_EQ(missing, 3);
    EXPECT_FALSE(QVMacRoman::canEncode(u"caf\u00E9 \u6F22"));
    EXPECT_TRUE(QVMacRoman::canEncode(u"caf\u00E9 \u2030 \u20AC"));
}
