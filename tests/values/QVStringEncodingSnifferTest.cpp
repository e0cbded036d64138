/*
 * Checks the guessing of a text's encoding from its bytes, where the answer is a list with the
 * likeliest encoding first. Fixtures are written as UTF-8, turned into the charset under test by
 * iconv, and handed to the sniffer, whose first entries must name that charset again. Further
 * tests cover the parts such a guess rests on: byte order marks, strict UTF-8, and whether data
 * reads without errors in one given encoding. The last ones check that encodings, iconv names and
 * Qt's converter encodings map to one another.
 */
#include "values/QVStringEncodingSniffer.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

using S = QVStringEncodingSniffer;

// Encodes UTF-8 text into `charset`, so that fixtures are written as readable text.
QByteArray encode(const char *utf8, const char *charset)
{
    // iconv_open takes the target charset first and the source second.
    iconv_t cd = iconv_open(charset, "UTF-8");
    // An empty result stands for failure, both for a charset iconv does not know and for text it
    // cannot convert. A test that uses the result should check for it, or it would go on to sniff
    // empty data.
    if (cd == iconv_t(-1))
        return {};
    QByteArray in(utf8);
    // Four output bytes for each input byte, and 16 more, leave room for the conversion; iconv
    // fails when the output buffer is full.
    QByteArray out(in.size() * 4 + 16, '\0');
    // iconv moves both pointers forward and lowers both counts as it works. The pointers lead into
    // the arrays' own storage, so neither array may be resized before the call is over.
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    // Only size_t(-1) means an error. Other results count the characters converted in a way that
    // cannot be reversed, so a result above zero is still a success.
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok)
        return {};
    // outLeft is the unused part of the buffer. For "é" the buffer has 2 * 4 + 16 = 24 bytes;
    // Windows-1252 needs one of them, 23 are left, and the array is cut to 24 - 23 = 1.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// The ligature and the curly apostrophe have no place in ISO Latin 1, so this text can be encoded
// in Windows-1252 and Mac Roman but not in ISO-8859-1.
const char *const frenchProse =
    "Le c\u0153ur d\u00e9\u00e7u mais l\u2019\u00e2me plut\u00f4t na\u00efve, il r\u00eava de "
    "partir en cano\u00eb au del\u00e0 des \u00eeles, pr\u00e8s du ma\u00eetre o\u00f9 br\u00fblent les "
    "feux.\n\u00c0 l\u2019\u00e9t\u00e9, o\u00f9 es-tu\u00a0? \u00c7a va tr\u00e8s bien, merci.\tFin.\n";

// Every accented letter here exists in ISO Latin 1, Windows-1252 and Mac Roman alike, so this text
// can be encoded in all three.
const char *const frenchTable = "R\u00e9pertoire des \u00e9l\u00e8ves\tNom\tPr\u00e9nom\t\u00c2ge\n"
                                "Dupont\tRen\u00e9\t12\nLef\u00e8vre\tAgn\u00e8s\t11\n"
                                "Th\u00e9ry\tH\u00e9l\u00e8ne\t10\n";

TEST(QVStringEncodingSniffer, ByteOrderMarks)
{
    // The marks overlap: the UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 one, FF
    // FE. The longer must be tried first, or the fourth row would answer UTF-16 with a length of
    // 2.
    struct Case
    {
        const char *label;
        QByteArray data;
        quint32 encoding;
        qsizetype length;
    } cases[] = {
        {"UTF-8",
         QByteArray("\xEF\xBB\xBF"
                    "caf\xC3\xA9"),
         S::UTF8, 3},
        {"UTF-16 LE",
         QByteArray("\xFF\xFE"
                    "h\0i\0",
                    6),
         S::UTF16LE, 2},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0h\0i", 6), S::UTF16BE, 2},
        {"UTF-32 LE",
         QByteArray("\xFF\xFE\0\0"
                    "h\0\0\0",
                    8),
         S::UTF32LE, 4},
        {"UTF-32 BE", QByteArray("\0\0\xFE\xFF\0\0\0h", 8), S::UTF32BE, 4},
    };
    for (const Case &c : cases) {
        // Starting from -1 shows whether the call writes the length at all.
        qsizetype length = -1;
        EXPECT_EQ(S::encodingOfByteOrderMark(c.data, &length), c.encoding) << c.label;
        EXPECT_EQ(length, c.length) << c.label;
        // A mark whose following bytes read well settles the matter alone: the list holds that one
        // encoding and no weaker candidates.
        EXPECT_EQ(S::sniffData(c.data), QList<quint32>{c.encoding}) << c.label;
    }
    qsizetype length = -1;
    // Two of the three bytes of the UTF-8 mark are no mark. The length is then set to 0, so a
    // caller can skip that many bytes without a special case.
    EXPECT_EQ(S::encodingOfByteOrderMark("\xEF\xBB", &length), std::nullopt);
    EXPECT_EQ(length, 0);
    // The length pointer may be left out. The data starts like the UTF-32 big-endian mark, but its
    // third byte is 00 where the mark has FE.
    EXPECT_EQ(S::encodingOfByteOrderMark(QByteArray("\0\0\0h", 4)), std::nullopt);
}

TEST(QVStringEncodingSniffer, MarkFollowedByBytesThatDoNotReadIsIgnored)
{
    // A UTF-8 mark, then Latin-1: the mark proves nothing.
    const QList<quint32> found = S::sniffData("\xEF\xBB\xBF"
                                              "caf\xE9 cr\xE8me");
    // After "caf", E9 opens a three-byte sequence and a space follows, so the rest is not UTF-8
    // and the mark cannot save it.
    EXPECT_FALSE(found.contains(S::UTF8));
    // A UTF-16 mark and an odd number of bytes after it.
    EXPECT_FALSE(S::sniffData(QByteArray("\xFF\xFE"
                                         "h\0i",
                                         5))
                     .contains(S::UTF16LE));
}

TEST(QVStringEncodingSniffer, EmptyAndUnreadableData)
{
    // No data gives no candidates, so the list must be checked before its first entry is taken.
    EXPECT_TRUE(S::sniffData(QByteArray()).isEmpty());
    // Control characters that no text holds.
    EXPECT_TRUE(S::sniffData("ab\x01\x02"
                             "cd")
                    .isEmpty());
}

TEST(QVStringEncodingSniffer, PureASCIIWithTabsAndLineBreaks)
{
    const QList<quint32> found = S::sniffData("Name\tAge\r\nAnne\t12\nPaul\t9\n");
    // The size is asserted first because the next two lines index into the list.
    ASSERT_GE(found.size(), 2);
    // Pure ASCII bytes read the same in ASCII, UTF-8 and Windows-1252, so the order is a matter of
    // preference: the narrowest comes first, then UTF-8.
    EXPECT_EQ(found[0], S::ASCII);
    EXPECT_EQ(found[1], S::UTF8);
    EXPECT_TRUE(found.contains(S::WindowsLatin1));
}

TEST(QVStringEncodingSniffer, WellFormedUTF8ComesFirst)
{
    // The last text is the hardest: its two bytes C3 A9 also read as two Latin-1 characters, yet
    // UTF-8 must win even on so little evidence.
    for (const char *text : {frenchProse, frenchTable, "caf\u00e9", "\u00e9"}) {
        const QList<quint32> found = S::sniffData(text);
        ASSERT_FALSE(found.isEmpty()) << text;
        EXPECT_EQ(found[0], S::UTF8) << text;
    }
}

TEST(QVStringEncodingSniffer, StrictUTF8Check)
{
    // E0 9F BF would give U+07FF, which fits in two bytes, so the three-byte form is overlong. F0
    // 9F 98 80 gives 0x1F000 + 0x600 = U+1F600. U+10FFFD is the last code point that is not a
    // noncharacter.
    struct Case
    {
        const char *label;
        QByteArray data;
        bool valid;
    } cases[] = {
        {"accents", "d\xC3\xA9j\xC3\xA0 vu", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"U+10FFFD", "\xF4\x8F\xBF\xBD", true},
        {"overlong", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x9F\xBF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"truncated", "caf\xC3", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lone continuation", "a\x80", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(S::isWellFormedUTF8(c.data), c.valid) << c.label;
        // The ASCII prefix leaves the validity of what follows unchanged, so both calls must
        // agree. It also moves the sequence away from the start of the data.
        EXPECT_EQ(S::sniffData("ok " + c.data).contains(S::UTF8), c.valid) << c.label;
    }
}

TEST(QVStringEncodingSniffer, WindowsLatin1FrenchText)
{
    const QByteArray data = encode(frenchProse, "WINDOWS-1252");
    ASSERT_FALSE(data.isEmpty());
    const QList<quint32> found = S::sniffData(data);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found[0], S::WindowsLatin1);
    // The ligature becomes the byte 9C, which can only continue a UTF-8 sequence and not open one,
    // so UTF-8 is ruled out by the first accented word.
    EXPECT_FALSE(found.contains(S::UTF8));
    // The curly apostrophe and the ligature are C1 controls in ISO Latin 1.
    EXPECT_FALSE(found.contains(S::ISOLatin1));
}

TEST(QVStringEncodingSniffer, Latin1FrenchText)
{
    const QByteArray data = encode(frenchTable, "ISO-8859-1");
    const QList<quint32> found = S::sniffData(data);
    ASSERT_GE(found.size(), 2);
    // Without bytes 0x80 to 0x9F both read the same; Mac Roman comes after them.
    const QList<quint32> western = {S::ISOLatin1, S::WindowsLatin1};
    EXPECT_TRUE(western.contains(found[0]));
    EXPECT_TRUE(western.contains(found[1]));
    // indexOf gives -1 for an absent entry, so this asks two things at once: Mac Roman is in the
    // list, and it stands behind the first two.
    EXPECT_GT(found.indexOf(S::MacRoman), 1);
}

TEST(QVStringEncodingSniffer, MacRomanFrenchText)
{
    for (const char *text : {frenchProse, frenchTable}) {
        // In Mac Roman "é" is 8E and "è" is 8F. Windows-1252 has no character at 8F, and ISO Latin
        // 1 has a control there.
        const QByteArray data = encode(text, "MACINTOSH");
        ASSERT_FALSE(data.isEmpty());
        const QList<quint32> found = S::sniffData(data);
        ASSERT_FALSE(found.isEmpty()) << text;
        EXPECT_EQ(found[0], S::MacRoman) << text;
    }
}

TEST(QVStringEncodingSniffer, UTF16WithoutMark)
{
    // Six units of two bytes each. The explicit 12 keeps the zero bytes, and value(0) stays within
    // bounds even if the list is empty, where found[0] would not.
    EXPECT_EQ(S::sniffData(QByteArray("N\0o\0m\0\t\0\xE9\0\n\0", 12)).value(0), S::UTF16LE);
    EXPECT_EQ(S::sniffData(QByteArray("\0N\0o\0m\0\t\0\xE9\0\n", 12)).value(0), S::UTF16BE);
}

TEST(QVStringEncodingSniffer, OtherScriptsFollowTheLibrarysGuess)
{
    struct Case
    {
        const char *text;
        const char *charset;
        quint32 expected;
    } cases[] = {
        {"\u041f\u0440\u0438\u0432\u0435\u0442, \u043a\u0430\u043a \u0434\u0435\u043b\u0430? "
         "\u042d\u0442\u043e \u0442\u0435\u0441\u0442\u043e\u0432\u044b\u0439 \u0442\u0435\u043a\u0441\u0442 "
         "\u043d\u0430 \u0440\u0443\u0441\u0441\u043a\u043e\u043c \u044f\u0437\u044b\u043a\u0435.\n",
         "WINDOWS-1251", S::WindowsCyrillic},
        {"\u3053\u308c\u306f\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\u3067\u3059\u3002"
         "\u3072\u3089\u304c\u306a\u3068\u30ab\u30bf\u30ab\u30ca\u3002\n",
         "SHIFT_JIS", S::ShiftJIS},
    };
    for (const Case &c : cases) {
        const QByteArray data = encode(c.text, c.charset);
        ASSERT_FALSE(data.isEmpty()) << c.charset;
        // An empty list answers 0xFFFFFFFF instead of the usual default 0, so it shows up as a
        // plain mismatch.
        EXPECT_EQ(S::sniffData(data).value(0, 0xFFFFFFFF), c.expected) << c.charset;
    }
}

TEST(QVStringEncodingSniffer, ReadsWithoutErrors)
{
    EXPECT_TRUE(S::readsWithoutErrors("caf\x8E", S::MacRoman));
    // Windows-1252 assigns no character to 0x81, so one such byte is enough to refuse the data.
    EXPECT_FALSE(S::readsWithoutErrors("caf\x81", S::WindowsLatin1));
    EXPECT_FALSE(S::readsWithoutErrors("caf\x85", S::ISOLatin1)); // a C1 control
    EXPECT_TRUE(S::readsWithoutErrors("caf\xE9\t\r\n", S::ISOLatin1));
    EXPECT_FALSE(S::readsWithoutErrors("caf\xE9", S::ASCII));
    // A zero byte is well-formed UTF-8, but it is a control character that text does not hold, so
    // the check asks for more than correct sequences.
    EXPECT_FALSE(S::readsWithoutErrors(QByteArray("\0a", 2), S::UTF8));
    // The same two bytes mean different things by encoding. With the order fixed as big-endian
    // they are the noncharacter U+FFFE; under plain UTF16, just below, they are a mark that
    // selects little-endian.
    EXPECT_FALSE(S::readsWithoutErrors(QByteArray("\xFF\xFE", 2), S::UTF16BE)); // U+FFFE
    EXPECT_TRUE(S::readsWithoutErrors(QByteArray("\xFF\xFE"
                                                 "a\0",
                                                 4),
                                      S::UTF16));
    // 00 D8 is the high surrogate D800, and the next unit, 00 61, reads as U+6100, which is no low
    // surrogate.
    EXPECT_FALSE(S::readsWithoutErrors(QByteArray("\0\xD8\0a", 4), S::UTF16LE)); // lone surrogate
    EXPECT_FALSE(S::readsWithoutErrors("\x82", S::ShiftJIS));                    // cut short
    // An unknown code answers false even for plain letters.
    EXPECT_FALSE(S::readsWithoutErrors("abc", 0xDEAD));
}

TEST(QVStringEncodingSniffer, NamesForTheImporter)
{
    // Case does not matter in a name, and a name need not say what the constant says: TIS-620
    // leads to ISOLatinThai.
    struct Case
    {
        const char *name;
        quint32 encoding;
    } cases[] = {
        {"WINDOWS-1252", S::WindowsLatin1},
        {"windows-1252", S::WindowsLatin1},
        {"ISO-8859-1", S::ISOLatin1},
        {"MAC-CENTRALEUROPE", S::MacCentralEurRoman},
        {"MACINTOSH", S::MacRoman},
        {"SHIFT_JIS", S::ShiftJIS},
        {"TIS-620", S::ISOLatinThai},
        {"UTF-8", S::UTF8},
        {"ASCII", S::ASCII},
        {"IBM866", S::DOSRussian},
    };
    for (const Case &c : cases)
        EXPECT_EQ(S::encodingForName(c.name), c.encoding) << c.name;
    EXPECT_EQ(S::encodingForName(""), std::nullopt);
    EXPECT_EQ(S::encodingForName("X-UNKNOWN"), std::nullopt);
    EXPECT_TRUE(S::iconvName(0xDEAD).isEmpty());

    // Every encoding the sniffer can answer has a name iconv opens, and that
    // name leads back to it.
    const quint32 all[] = {S::MacRoman,
                           S::MacCyrillic,
                           S::MacCentralEurRoman,
                           S::UTF16,
                           S::ISOLatin1,
                           S::ISOLatin2,
                           S::ISOLatin3,
                           S::ISOLatin4,
                           S::ISOLatinCyrillic,
                           S::ISOLatinArabic,
                           S::ISOLatinGreek,
                           S::ISOLatinHebrew,
                           S::ISOLatin5,
                           S::ISOLatin6,
                           S::ISOLatinThai,
                           S::ISOLatin7,
                           S::ISOLatin8,
                           S::ISOLatin9,
                           S::ISOLatin10,
                           S::DOSLatin2,
                           S::DOSCyrillic,
                           S::DOSRussian,
                           S::WindowsLatin1,
                           S::WindowsLatin2,
                           S::WindowsCyrillic,
                           S::WindowsGreek,
                           S::WindowsLatin5,
                           S::WindowsHebrew,
                           S::WindowsArabic,
                           S::WindowsBalticRim,
                           S::WindowsVietnamese,
                           S::ASCII,
                           S::GB18030,
                           S::ISO2022JP,
                           S::ISO2022CN,
                           S::ISO2022KR,
                           S::EUCJP,
                           S::EUCTW,
                           S::EUCKR,
                           S::ShiftJIS,
                           S::KOI8R,
                           S::Big5,
                           S::VISCII,
                           S::UTF8,
                           S::UTF32,
                           S::UTF16BE,
                           S::UTF16LE,
                           S::UTF32BE,
                           S::UTF32LE};
    // The way from code to name and back must end at the same code. Two codes that shared a name
    // would fail here, since the name can lead back to only one of them.
    for (quint32 encoding : all) {
        const QByteArray name = S::iconvName(encoding);
        // GNU iconv takes an empty name to mean the charset of the locale, so an empty name could
        // open and prove nothing.
        ASSERT_FALSE(name.isEmpty()) << encoding;
        EXPECT_EQ(S::encodingForName(name), encoding) << name.constData();
        iconv_t cd = iconv_open("UTF-8", name.constData());
        EXPECT_NE(cd, iconv_t(-1)) << name.constData();
        // A failed open returns no descriptor, so there is nothing that may be closed.
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
}

TEST(QVStringEncodingSniffer, StringConverterEncodings)
{
    EXPECT_EQ(S::stringConverterEncoding(S::UTF8), QStringConverter::Utf8);
    EXPECT_EQ(S::stringConverterEncoding(S::UTF16LE), QStringConverter::Utf16LE);
    EXPECT_EQ(S::stringConverterEncoding(S::UTF32BE), QStringConverter::Utf32BE);
    EXPECT_EQ(S::stringConverterEncoding(S::ISOLatin1), QStringConverter::Latin1);
    // Windows-1252 must not pass for Latin-1: the two differ from 0x80 to 0x9F, where 9C is a
    // ligature in one and a control in the other. No value means that QStringConverter has no
    // encoding of its own for it.
    EXPECT_EQ(S::stringConverterEncoding(S::WindowsLatin1), std::nullopt);
    EXPECT_EQ(S::stringConverterEncoding(S::MacRoman), std::nullopt);
}

} // namespace
