#include "io/QVTextCodec.h"

#include <gtest/gtest.h>

namespace {
using C = QVTextCodec;
} // namespace

TEST(QVTextCodec, DecodesAndEncodesByCode)
{
    const struct
    {
        const char *label;
        quint32 encoding;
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
        qsizetype missing = -1;
        EXPECT_EQ(C::decode(C::encode(c.text, c.encoding, &missing), c.encoding).value_or(QString()), c.text);
        EXPECT_EQ(missing, 0);
    }
}

TEST(QVTextCodec, InvalidBytesAreReported)
{
    EXPECT_FALSE(C::decode("caf\xE9", C::UTF8));                        // Latin 1 read as UTF-8
    EXPECT_FALSE(C::decode("\x81", C::WindowsCP1252));                  // a byte Windows Latin 1 leaves out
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

TEST(QVTextCodec, CharactersTheEncodingLacksAreCounted)
{
    const struct
    {
        quint32 encoding;
        QString text;
        QByteArray bytes;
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
        EXPECT_FALSE(C::canEncode(c.text, c.encoding));
    }
    qsizetype missing = 0;
    EXPECT_TRUE(C::encode(u"abc", 0x7777, &missing).isEmpty());
    EXPECT_EQ(missing, 3);
}

TEST(QVTextCodec, UnicodeIsWrittenWithAMark)
{
    EXPECT_EQ(C::encode(u"a", C::UTF16), QByteArray("\xFF\xFE"
                                                    "a\0",
                                                    4));
    EXPECT_EQ(C::encode(u"a", C::UTF16BigEndian), QByteArray("\0a", 2));
    EXPECT_EQ(C::encode(u"a", C::UTF8), QByteArray("a"));
}

TEST(QVTextCodec, EncodingOfImportedData)
{
    const struct
    {
        const char *label;
        QByteArray data;
        quint32 encoding;
        qsizetype mark;
    } cases[] = {
        {"ASCII", "a;b\n", C::UTF8, 0},
        {"UTF-8", "caf\xC3\xA9", C::UTF8, 0},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         C::UTF8, 3},
        {"UTF-8 mark before Latin 1",
         "\xEF\xBB\xBF"
         "caf\xE9",
         C::MacOSRoman, 0},
        {"Mac Roman", "caf\x8E", C::MacOSRoman, 0},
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        qsizetype mark = -1;
        EXPECT_EQ(C::encodingOfImportedData(c.data, &mark), c.encoding);
        EXPECT_EQ(mark, c.mark);
    }
}

TEST(QVTextCodec, OnlyByteSafeEncodingsKeepASCIIBytes)
{
    for (quint32 e : {quint32(C::UTF8), quint32(C::MacOSRoman), quint32(C::ISOLatin1),
                      quint32(C::WindowsCP1252), C::kWrappedEncodingFlag | 0x020F})
        EXPECT_TRUE(C::keepsASCIIBytes(e)) << e;
    for (quint32 e : {quint32(C::UTF16), quint32(C::UTF32), quint32(C::ShiftJIS), quint32(C::ISO2022JP)})
        EXPECT_FALSE(C::keepsASCIIBytes(e)) << e;
}
