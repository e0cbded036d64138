/*
 * Checks which string encodings a run of bytes may be read in. Most tests feed small tables of
 * bytes to the static calls, which answer either for one numeric code or with the list of codes
 * that fit. Others build a detector that holds the data and a position, and drive it with advance
 * for one step or acceptData for the rest. A failed row prints its label, or its code and byte, so
 * that it can be found in its table.
 */
#include "values/QVStringEncodingDetector.h"

#include <gtest/gtest.h>

namespace {

using D = QVStringEncodingDetector;

// A negative size takes the text up to its first zero byte. Data that holds zero bytes must
// therefore pass its size: bytes("\0a\0b", 4) keeps four bytes, while without the 4 it would be
// empty.
QByteArray bytes(const char *text, qsizetype size = -1)
{
    return size < 0 ? QByteArray(text) : QByteArray(text, size);
}

TEST(QVStringEncodingDetector, EmptyDataIsAcceptedByEveryDetector)
{
    // QList compares element by element, so the codes must come back in this rising order as well
    // as be complete. The gaps are part of the contract: 16 is not a known code.
    const QList<quint32> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 30};
    EXPECT_EQ(D::validEncodingsForData(QByteArray()), all);
    EXPECT_EQ(D::knownEncodings(), all);
}

TEST(QVStringEncodingDetector, FactoryAnswersOnlyKnownCodes)
{
    for (quint32 code : D::knownEncodings()) {
        const auto detector = D::newWithDataForEncoding("x", code);
        // The assertion ends the test on a null detector, so the next line never dereferences one.
        ASSERT_TRUE(detector) << code;
        EXPECT_EQ(detector->encoding(), code);
    }
    // An unknown code gives a null pointer here, so a caller must test the result before use. The
    // static check below answers false for the same code instead.
    EXPECT_EQ(D::newWithDataForEncoding("x", 16), nullptr);
    EXPECT_EQ(D::newWithDataForEncoding("x", 0), nullptr);
    EXPECT_FALSE(D::validEncodingForData(16, "x"));
}

TEST(QVStringEncodingDetector, WholeDataLists)
{
    const QList<quint32> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 30};
    // Code 10 reads units of two bytes, so three bytes leave half a unit over and it drops out.
    // The even "abcd" passes because without a mark it reads big-endian as U+6162 and U+6364, both
    // assigned characters.
    const QList<quint32> allButUnicode = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 21, 30};
    struct Case
    {
        const char *label;
        QByteArray data;
        QList<quint32> expected;
    } cases[] = {
        {"even ASCII letters", "abcd", all},
        {"odd ASCII letters", "abc", allButUnicode},
        // Real text holds tabs and line breaks: every rule takes them.
        {"tabs and line breaks", "ab\tc\r\n", all},
        {"other control byte", "ab\x01", {}},
        {"control byte inside a UTF-16 unit", "a\x01", {10}},
        {"lone control byte", "\x01", {}},
        {"UTF-8 e acute", "caf\xC3\xA9", {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 21, 30}},
        {"Latin-1 e acute", "caf\xE9", {1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 21, 30}},
    };
    // The expected lists follow from the whole data, not from single bytes. "ab\x01" fits nothing,
    // yet "a\x01" still fits code 10, because its two bytes join into the one unit U+6101 and the
    // 0x01 is no longer a control character.
    for (const Case &c : cases)
        EXPECT_EQ(D::validEncodingsForData(c.data), c.expected) << c.label;
}

TEST(QVStringEncodingDetector, UTF8AcceptsOnlyWellFormedSequences)
{
    // The rows sit on both sides of each limit. E2 82 AC gives 0x2000 + 0x80 + 0x2C = U+20AC. ED
    // 9F BF is U+D7FF and EE 80 80 is U+E000, so ED A0 80, which would be U+D800, must fail
    // between them. C0 AF would give 0x2F, a slash that fits in one byte, so it is overlong. F4 8F
    // BF BF is U+10FFFF, and F4 90 80 80 would be one beyond it.
    struct Case
    {
        const char *label;
        QByteArray data;
        bool valid;
    } cases[] = {
        {"ASCII", "plain text", true},
        {"tab and line breaks", "a\tb\nc\r\n", true},
        {"e acute", "\xC3\xA9", true},
        {"euro sign", "\xE2\x82\xAC", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"first after surrogates", "\xEE\x80\x80", true},
        {"four bytes", "\xF0\x9D\x84\x9E", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"truncated two-byte", "caf\xC3", false},
        {"truncated three-byte", "\xE2\x82", false},
        {"truncated four-byte", "\xF0\x9D\x84", false},
        {"lone continuation", "\xA9", false},
        {"overlong slash C0", "\xC0\xAF", false},
        {"overlong C1", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"overlong four-byte", "\xF0\x80\x80\xAF", false},
        {"high surrogate", "\xED\xA0\x80", false},
        {"low surrogate", "\xED\xBF\xBF", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"continuation replaced by ASCII", "\xC3\x41", false},
        {"control byte", "a\x02", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(D::validEncodingForData(D::UTF8StringEncoding, c.data), c.valid) << c.label;
}

TEST(QVStringEncodingDetector, UnicodeByteOrderAndCodeUnits)
{
    // A mark settles the byte order and the unit size; without one the data reads as big-endian
    // UTF-16. The pair 3D D8 00 DE after a little-endian mark gives D83D and DE00, which is
    // 0x10000 + 0xF400 + 0x200 = U+1F600. Some literals are split after a hex escape because the
    // escape takes in every hex digit that follows: "\xFEa" would be read as one number too large
    // for a byte.
    struct Case
    {
        const char *label;
        QByteArray data;
        bool valid;
    } cases[] = {
        {"little-endian mark",
         bytes("\xFF\xFE"
               "a\0b\0",
               6),
         true},
        {"big-endian mark", bytes("\xFE\xFF\0a\0b", 6), true},
        {"no mark, big-endian", bytes("\0a\0b", 4), true},
        {"mark alone", bytes("\xFF\xFE", 2), true},
        {"two zero bytes without UTF-32 mark", bytes("\0\0\0a", 4), false},
        {"UTF-32 big-endian mark", bytes("\0\0\xFE\xFF\0\0\0a", 8), true},
        {"UTF-32 little-endian mark",
         bytes("\xFF\xFE\0\0"
               "a\0\0\0",
               8),
         true},
        {"UTF-32 above U+10FFFF", bytes("\0\0\xFE\xFF\0\x11\0\0", 8), false},
        {"UTF-32 cut unit", bytes("\0\0\xFE\xFF\0\0", 6), false},
        {"odd length", bytes("\0a\0", 3), false},
        {"surrogate pair", bytes("\xFF\xFE\x3D\xD8\x00\xDE", 6), true},
        {"lone high surrogate",
         bytes("\xFF\xFE\x3D\xD8"
               "a\0",
               6),
         false},
        {"lone low surrogate", bytes("\xDE\x00", 2), false},
        {"non-character U+FFFF", bytes("\0a\xFF\xFF", 4), false},
        {"unassigned U+0378", bytes("\x03\x78", 2), false},
        {"tab and line feed", bytes("\xFF\xFE\t\0\n\0", 6), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(D::validEncodingForData(D::UnicodeStringEncoding, c.data), c.valid) << c.label;
}

TEST(QVStringEncodingDetector, BigEndianMarkIsReadAsACharacter)
{
    // Two units need four calls: one for the mark step, one that consumes FE FF as a character,
    // one for the letter, and one that finds nothing left.
    const auto detector = D::newWithDataForEncoding(bytes("\xFE\xFF\0a", 4), D::UnicodeStringEncoding);
    bool atEnd = false;
    ASSERT_TRUE(detector->advance(&atEnd));
    EXPECT_EQ(detector->curPosition(), 0); // the mark step consumes nothing
    ASSERT_TRUE(detector->advance(&atEnd));
    EXPECT_EQ(detector->curPosition(), 2);
    ASSERT_TRUE(detector->advance(&atEnd));
    // False here does not mean a bad sequence: the data has run out, and atEnd turns true to say
    // so.
    EXPECT_FALSE(detector->advance(&atEnd));
    EXPECT_TRUE(atEnd);
}

TEST(QVStringEncodingDetector, ShiftJISSequences)
{
    // A lead byte needs a trail byte in range, while half-width katakana such as B1 stand alone.
    // In "ab\x82" both letters pass, then 82 finds no second byte and the whole data fails. Under
    // lead EF the accepted trails stop between 9E and 9F.
    struct Case
    {
        const char *label;
        QByteArray data;
        bool valid;
    } cases[] = {
        {"hiragana a", "\x82\xA0", true},
        {"ASCII around kanji", "a \x88\x9F b\n", true},
        {"half-width katakana", "\xB1\xB2", true},
        {"lead EF with trail 9E", "\xEF\x9E", true},
        {"lead EF with trail 9F", "\xEF\x9F", false},
        {"trail below 0x40", "\x82\x20", false},
        {"trail FD", "\x82\xFD", false},
        {"lead cut at the end", "ab\x82", false},
        {"lead F0", "\xF0\x40", false},
        {"byte 0x80", "\x80\x40", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(D::validEncodingForData(D::ShiftJISStringEncoding, c.data), c.valid) << c.label;
}

TEST(QVStringEncodingDetector, ISO2022JPEscapeStates)
{
    // Validity depends on the set chosen by the last escape. In the first row "a" is read as
    // ASCII, ESC $ B switches to two-byte kanji, 30 21 is one character, and ESC ( B switches back
    // for "b" and the line feed. An escape has to fit the current state: returning to ASCII while
    // already in it fails, as does a kanji escape inside kanji.
    struct Case
    {
        const char *label;
        QByteArray data;
        bool valid;
    } cases[] = {
        {"kanji and back", "a\x1B$B\x30\x21\x1B(Bb\n", true},
        {"older kanji set, then JIS Roman", "\x1B$@\x30\x21\x1B(Jx", true},
        {"kanji byte out of range", "\x1B$B\x30\x7F\x1B(B", false},
        {"odd kanji byte", "\x1B$B\x30", false},
        {"return to ASCII from ASCII", "\x1B(B", false},
        {"kanji escape inside kanji", "\x1B$B\x1B$@", false},
        {"unknown escape", "\x1B$A", false},
        {"escape cut short", "\x1B$", false},
        {"other control byte", "a\x07", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(D::validEncodingForData(D::ISO2022JPStringEncoding, c.data), c.valid) << c.label;
}

TEST(QVStringEncodingDetector, SingleByteRules)
{
    // Each code has its own set of accepted bytes, and that set need not be one unbroken range.
    // For CP1251, 0xE0 passes, 0xF2 fails and 0xFF passes, so a lower and an upper bound could not
    // replace it.
    struct Case
    {
        quint32 code;
        uchar byte;
        bool valid;
    } cases[] = {
        {D::ASCIIStringEncoding, 0x1F, false},         {D::ASCIIStringEncoding, 0x20, true},
        {D::JapaneseEUCStringEncoding, 0x85, false},   {D::JapaneseEUCStringEncoding, 0xA1, true},
        {D::JapaneseEUCStringEncoding, 0xFF, false},   {D::ISOLatin1StringEncoding, 0x7F, false},
        {D::ISOLatin1StringEncoding, 0xA0, false},     {D::ISOLatin1StringEncoding, 0xA1, true},
        {D::SymbolStringEncoding, 0xFE, true},         {D::SymbolStringEncoding, 0xFF, false},
        {D::ISOLatin2StringEncoding, 0x85, false},     {D::ISOLatin2StringEncoding, 0xA0, true},
        {D::WindowsCP1251StringEncoding, 0xC0, false}, {D::WindowsCP1251StringEncoding, 0xE0, true},
        {D::WindowsCP1251StringEncoding, 0xF2, false}, {D::WindowsCP1251StringEncoding, 0xFF, true},
        {D::WindowsCP1252StringEncoding, 0x80, true},  {D::WindowsCP1252StringEncoding, 0x81, false},
        {D::WindowsCP1252StringEncoding, 0x9D, false}, {D::WindowsCP1253StringEncoding, 0xAA, false},
        {D::WindowsCP1253StringEncoding, 0x8E, false}, {D::WindowsCP1253StringEncoding, 0xFF, false},
        {D::WindowsCP1253StringEncoding, 0x8B, true},  {D::WindowsCP1254StringEncoding, 0x9E, false},
        {D::WindowsCP1254StringEncoding, 0x9F, true},  {D::WindowsCP1250StringEncoding, 0x83, false},
        {D::WindowsCP1250StringEncoding, 0x84, true},  {D::MacOSRomanStringEncoding, 0xFF, true},
        {D::MacOSRomanStringEncoding, 0x00, false},
    };
    for (const Case &c : cases) {
        // The count and character form makes a one-byte array even for 0x00, which a C string
        // could not carry.
        const QByteArray data(1, char(c.byte));
        // The cast prints the byte as a number; a bare uchar would be streamed as a character.
        EXPECT_EQ(D::validEncodingForData(c.code, data), c.valid) << c.code << " byte " << int(c.byte);
    }
}

TEST(QVStringEncodingDetector, AcceptDataStopsAtTheFirstInvalidSequenceAndNeverMovesBack)
{
    // The literal is split so that the letters "cd", which are hex digits, do not become part of
    // the \x01 escape.
    const auto detector = D::newWithDataForEncoding("ab\x01"
                                                    "cd",
                                                    D::ASCIIStringEncoding);
    EXPECT_FALSE(detector->acceptData());
    // The position stays on the offending byte: "a" and "b" are consumed and 0x01 at index 2 is
    // not. A second call meets the same byte, fails again and leaves the position where it was.
    EXPECT_EQ(detector->curPosition(), 2);
    EXPECT_FALSE(detector->acceptData());
    EXPECT_EQ(detector->curPosition(), 2);

    const auto whole = D::newWithDataForEncoding("\xC3\xA9t\xC3\xA9", D::UTF8StringEncoding);
    EXPECT_TRUE(whole->acceptData());
    // Positions count bytes, not characters: the three characters take 2 + 1 + 2 = 5.
    EXPECT_EQ(whole->curPosition(), 5);
    bool atEnd = false;
    EXPECT_FALSE(whole->advance(&atEnd));
    EXPECT_TRUE(atEnd);
}

} // namespace
