/*
 * Checks conversion between bytes and text under numeric encoding codes, in both directions, along
 * with the guesses made about bytes of unknown origin. Most tests walk a table of cases, each
 * pairing an input with the expected result, and share no state. Strict decoding must give nothing
 * for bad input, while lossy decoding must replace what it cannot read and raise a flag. Encoding
 * reports through an out parameter how many characters it could not write. For Windows Latin 1 the
 * system's iconv serves as the reference, byte by byte.
 */
#include "io/QVTextCodec.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>

namespace {
using C = QVTextCodec;
} // namespace

// Decodes the bytes, then encodes the expected text and decodes that again. The round trip
// compares text, so it does not depend on whether the encoder writes a byte order mark.
TEST(QVTextCodec, DecodesAndEncodesByCode)
{
    const struct
    {
        const char *label;
        // Either a code of the codec's own or a number from another numbering combined with
        // kWrappedEncodingFlag. The wrapped 0 reads 8E as é, just as C::MacOSRoman does.
        quint32 encoding;
        // Literals that hold zero bytes pass their length, because a QByteArray made from a bare
        // literal ends at the first zero. Some are split in two because a hex escape swallows the
        // hex digits after it: \xFE directly followed by a would be one escape.
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Mac OS Roman", C::MacOSRoman, QByteArray("caf\x8E \xDB"), u"caf\u00E9 \u20AC"_qs},
        {"UTF-8", C::UTF8, QByteArray("caf\xC3\xA9 \xE2\x82\xAC"), u"caf\u00E9 \u20AC"_qs},
        {"ISO Latin 1", C::ISOLatin1, QByteArray("caf\xE9 \xA4"), u"caf\u00E9 \u00A4"_qs},
        {"Windows Latin 1", C::WindowsCP1252, QByteArray("caf\xE9 \x80"), u"caf\u00E9 \u20AC"_qs},
        {"UTF-16 with its mark", C::UTF16,
         QByteArray("\xFF\xFE"
                    "a\0\xE9\0",
                    6),
         u"a\u00E9"_qs},
        {"UTF-16 BE", C::UTF16BigEndian, QByteArray("\0a\0\xE9", 4), u"a\u00E9"_qs},
        {"UTF-32 LE", C::UTF32LittleEndian, QByteArray("a\0\0\0", 4), u"a"_qs},
        {"wrapped Mac Roman number", C::kWrappedEncodingFlag | 0, QByteArray("\x8E"), u"\u00E9"_qs},
        {"wrapped ISO Latin 9", C::kWrappedEncodingFlag | 0x020F, QByteArray("\xA4"), u"\u20AC"_qs},
        {"Windows Cyrillic", C::WindowsCP1251, QByteArray("\xC0"), u"\u0410"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(C::isSupported(c.encoding));
        const auto decoded = C::decode(c.bytes, c.encoding);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.text);
        // Starts at -1 so that the check for 0 proves encode writes the count even when nothing is
        // lost.
        qsizetype missing = -1;
        EXPECT_EQ(C::decode(C::encode(c.text, c.encoding, &missing), c.encoding).value_or(QString()), c.text);
        EXPECT_EQ(missing, 0);
    }
}

// One bad byte makes strict decoding refuse the whole input, whereas lossy decoding puts U+FFFD in
// its place and keeps the characters around it.
TEST(QVTextCodec, InvalidBytesAreReported)
{
    EXPECT_FALSE(C::decode("caf\xE9", C::UTF8));                        // Latin 1 read as UTF-8
    EXPECT_FALSE(C::decode("\x81", C::WindowsCP1252));                  // a byte Windows Latin 1 leaves out
    // Three bytes make one UTF-16 unit and a half, so the last byte has no partner.
    EXPECT_FALSE(C::decode(QByteArray("\0a\0", 3), C::UTF16BigEndian)); // an odd byte
    EXPECT_FALSE(C::decode("abc", 0x7777));                             // an unknown code
    bool hadErrors = false;
    EXPECT_EQ(C::decodeLossy("a\xFF"
                             "b",
                             C::UTF8, &hadErrors),
              u"a\uFFFDb"_qs);
    EXPECT_TRUE(hadErrors);
    EXPECT_EQ(C::decodeLossy("a\x81"
                             "b",
                             C::WindowsCP1252, &hadErrors),
              u"a\uFFFDb"_qs);
    EXPECT_TRUE(hadErrors);
    EXPECT_TRUE(C::canDecode("\x81\xFF", C::MacOSRoman)); // every byte has a character
}

namespace {

// A byte of Windows Latin 1 as the system's iconv reads it; nothing when it
// refuses it.
std::optional<QString> iconvWindowsLatin1(char byte)
{
    // The LE name makes iconv write no mark, so the character itself lands in out[0]. Reading it
    // there as a char16_t relies on a little-endian machine.
    iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (cd == iconv_t(-1))
        return std::nullopt;
    char16_t out[2] = {};
    char *in = &byte, *to = reinterpret_cast<char *>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    const bool ok = iconv(cd, &in, &inLeft, &to, &outLeft) != size_t(-1);
    // Closed before the result is looked at, so a refused byte releases the converter too.
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return QString(QChar(out[0]));
}

} // namespace

// Windows Latin 1 is decoded through a table of our own: every byte reads
// as iconv reads it, and the bytes iconv refuses are errors.
TEST(QVTextCodec, WindowsLatin1ReadsAsIconvDoes)
{
    // Both grow in step through the loop, so that after it the 256 bytes can be decoded in one go
    // and compared with the joined results.
    QByteArray every;
    QString expected;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const QByteArray byte(1, char(b));
        every += byte;
        const std::optional<QString> reference = iconvWindowsLatin1(char(b));
        // Two optionals are compared: a refused byte passes only when decode gives nothing as
        // well.
        EXPECT_EQ(C::decode(byte, C::WindowsCP1252), reference);
        EXPECT_EQ(C::canDecode(byte, C::WindowsCP1252), reference.has_value());
        // One replacement character for each refused byte, so lossy decoding must neither merge
        // nor drop neighbouring errors.
        expected += reference.value_or(QString(QChar(QChar::ReplacementCharacter)));
    }
    bool hadErrors = false;
    EXPECT_EQ(C::decodeLossy(every, C::WindowsCP1252, &hadErrors), expected);
    // Holds because the run includes refused bytes, such as the 81 of the test above. The same
    // bytes make canDecode say no to the whole run.
    EXPECT_TRUE(hadErrors);
    EXPECT_FALSE(C::canDecode(every, C::WindowsCP1252));
}

TEST(QVTextCodec, CharactersTheEncodingLacksAreCounted)
{
    const struct
    {
        quint32 encoding;
        QString text;
        // Left empty where the output is not checked. For the lone surrogate only the count is
        // fixed, not what is written in its place.
        QByteArray bytes;
        // Counts characters, not UTF-16 units: U+1F600 takes two units but yields a single ? and
        // adds one. So é, U+0410 and U+1F600 in Mac OS Roman give 8E ? ? and 2.
        qsizetype missing;
    } cases[] = {
        {C::MacOSRoman, u"\u00E9\u0410\U0001F600"_qs, QByteArray("\x8E??"), 2},
        {C::ISOLatin1, u"\u00E9\u20AC\U0001F600"_qs, QByteArray("\xE9??"), 2},
        {C::WindowsCP1252, u"\u20AC\u0410\U0001F600z"_qs, QByteArray("\x80??z"), 2},
        {C::ASCII, u"a\u00E9"_qs, QByteArray("a?"), 1},
        {C::UTF8, u"a\xD800"_qs, QByteArray(), 1}, // a lone surrogate
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        qsizetype missing = -1;
        const QByteArray bytes = C::encode(c.text, c.encoding, &missing);
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(bytes, c.bytes);
        }
        EXPECT_EQ(missing, c.missing);
        // canEncode must agree with the count: each case loses at least one character.
        EXPECT_FALSE(C::canEncode(c.text, c.encoding));
    }
    qsizetype missing = 0;
    // With an unknown code nothing is written, and all three characters count as missing.
    EXPECT_TRUE(C::encode(u"abc", 0x7777, &missing).isEmpty());
    EXPECT_EQ(missing, 3);
}

// Of the three codes tried here, UTF16, which names no byte order, is the one that gets a mark: FF
// FE, then little-endian units. UTF16BigEndian and UTF8 come out bare.
TEST(QVTextCodec, UnicodeIsWrittenWithAMark)
{
    EXPECT_EQ(C::encode(u"a", C::UTF16), QByteArray("\xFF\xFE"
                                                    "a\0",
                                                    4));
    EXPECT_EQ(C::encode(u"a", C::UTF16BigEndian), QByteArray("\0a", 2));
    EXPECT_EQ(C::encode(u"a", C::UTF8), QByteArray("a"));
}

namespace {

QByteArray unmarkedUTF16(QStringView text, bool bigEndian)
{
    // QStringEncoder writes no mark unless asked to. encode returns a deferred conversion that
    // refers to the temporary encoder; turning it into a QByteArray in the return statement
    // completes it while the encoder is still alive.
    return QStringEncoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE).encode(text);
}

} // namespace

// A mark decides only if the rest fits it: EF BB BF before bytes that are not UTF-8 is ignored.
// Without one, several encodings may accept the bytes and the likelier text wins: caf 8E is café
// in Mac OS Roman but cafŽ in Windows Latin 1. FF FE 00 00 must be tried before FF FE, because the
// UTF-32 mark begins with the UTF-16 one.
TEST(QVTextCodec, EncodingOfImportedData)
{
    const struct
    {
        const char *label;
        QByteArray data;
        quint32 encoding;
        // Length in bytes of the mark at the front, 0 when there is none or when it was not
        // believed.
        qsizetype mark;
    } cases[] = {
        {"ASCII", "a;b\n", C::UTF8, 0},
        {"UTF-8", "caf\xC3\xA9", C::UTF8, 0},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         C::UTF8, 3},
        {"UTF-8 mark before Windows Latin 1",
         "\xEF\xBB\xBF"
         "l\x92\xE9t\xE9",
         C::WindowsCP1252, 0},
        {"Mac Roman", "caf\x8E", C::MacOSRoman, 0},
        {"Mac Roman, rare among many ASCII lines", QByteArray(200000, 'a') + "\ncaf\x8E cr\x8Fme\n",
         C::MacOSRoman, 0},
        {"Windows Latin 1", "l\x92\xE9t\xE9 \x80 5", C::WindowsCP1252, 0},
        {"Windows Latin 1 after a control character", "\x01l\x92\xE9t\xE9", C::WindowsCP1252, 0},
        {"UTF-16 LE",
         QByteArray("\xFF\xFE"
                    "a\0",
                    4),
         C::UTF16LittleEndian, 2},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0a", 4), C::UTF16BigEndian, 2},
        {"UTF-32 LE",
         QByteArray("\xFF\xFE\0\0"
                    "a\0\0\0",
                    8),
         C::UTF32LittleEndian, 4},
        {"empty", "", C::UTF8, 0},
        // Without a mark, UTF-16 shows in its zero bytes, whether its
        // characters are all ASCII (which is UTF-8 too) or not.
        {"UTF-16 LE without a mark", unmarkedUTF16(u"Nom;Prénom\r\nZoé;Ève\r\n", false), C::UTF16LittleEndian,
         0},
        {"UTF-16 BE without a mark", unmarkedUTF16(u"Nom;Prénom\r\nZoé;Ève\r\n", true), C::UTF16BigEndian, 0},
        {"ASCII UTF-16 LE without a mark", unmarkedUTF16(u"Nom;Ville\nAnne;Nice\n", false),
         C::UTF16LittleEndian, 0},
        {"ASCII UTF-16 BE without a mark", unmarkedUTF16(u"Nom;Ville\nAnne;Nice\n", true), C::UTF16BigEndian,
         0},
        // A few zero bytes in other text are no UTF-16.
        {"UTF-8 with a zero byte", QByteArray("Nom;Prix\nAnne\0;2,5\nBruno;3\n", 26), C::UTF8, 0},
        {"UTF-32 LE without a mark", QByteArray("N\0\0\0;\0\0\0b\0\0\0\n\0\0\0", 16), C::UTF8, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        qsizetype mark = -1;
        EXPECT_EQ(C::encodingOfImportedData(c.data, &mark), c.encoding);
        EXPECT_EQ(mark, c.mark);
    }
}

// In an encoding that keeps them, a byte of the ASCII range stands only for its ASCII character,
// so a separator can be sought in the raw bytes. UTF-16 and UTF-32 pad with zero bytes, while
// Shift JIS and ISO-2022-JP use ASCII values inside other characters.
TEST(QVTextCodec, OnlyByteSafeEncodingsKeepASCIIBytes)
{
    for (quint32 e : {quint32(C::UTF8), quint32(C::MacOSRoman), quint32(C::ISOLatin1),
                      quint32(C::WindowsCP1252), C::kWrappedEncodingFlag | 0x020F})
        EXPECT_TRUE(C::keepsASCIIBytes(e)) << e;
    for (quint32 e : {quint32(C::UTF16), quint32(C::UTF32), quint32(C::ShiftJIS), quint32(C::ISO2022JP)})
        EXPECT_FALSE(C::keepsASCIIBytes(e)) << e;
}

// NUL bytes tell a file that is no text, unless UTF-16 or UTF-32 of some
// byte order reads them as text.
TEST(QVTextCodec, NulBytesThatNoUnicodeExplainsAreToldApart)
{
    const auto utf = [](QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encoder(encoding,
                               mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder(QStringLiteral("Nom;Prix\nAnne;2,5 €\nZoé;3\n")));
    };
    QByteArray archive("PK\x03\x04\x14\0\0\0\x08\0", 10);
    // Filler that is the same on each run: i = 1 gives 131, i = 2 gives 6, and each seventh byte
    // is zero. As seven is odd, the zeros fall on even and odd offsets alike, unlike those of
    // Latin text in UTF-16.
    for (int i = 0; i < 300; ++i)
        archive += char(i % 7 == 0 ? 0 : i * 131 % 256);
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool binary;
    } cases[] = {
        {"plain text", QByteArray("Nom;Prix\nAnne;2,5\n"), false},
        {"Latin 1 text", QByteArray("Zo\xe9;3\n"), false},
        {"empty", QByteArray(), false},
        {"UTF-16 LE", utf(QStringConverter::Utf16LE, false), false},
        {"UTF-16 BE", utf(QStringConverter::Utf16BE, false), false},
        {"UTF-16 with a mark", utf(QStringConverter::Utf16LE, true), false},
        {"UTF-32 LE", utf(QStringConverter::Utf32LE, false), false},
        {"UTF-32 BE with a mark", utf(QStringConverter::Utf32BE, true), false},
        {"a zip archive", archive, true},
        {"text with a NUL", QByteArray("Nom;Prix\nAnne\0;2,5\nBruno;3\n", 26), true},
        {"NULs in a row", QByteArray(64, '\0'), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVTextCodec::holdsUnexplainedNulBytes(c.bytes), c.binary) << c.name;
    // A character cut by the end of what is read is no fault.
    const QByteArray cut = utf(QStringConverter::Utf32LE, false);
    // Each character takes four bytes, so dropping two leaves the last one half there, as happens
    // when only the head of a file is examined.
    EXPECT_FALSE(QVTextCodec::holdsUnexplainedNulBytes(cut.chopped(2)));
}
