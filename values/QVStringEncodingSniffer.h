#pragma once
// Guesses the text encoding of a block of bytes before an import. The answer
// lists the encodings that read the whole block without errors, the most
// likely first. Byte-order marks and UTF-8 are checked strictly here; the
// other encodings are ranked from the uchardet library's guess and a few
// Western defaults, each kept only when the bytes decode in it without
// errors and without stray control characters.
//
// Encodings are named by the platform's text-encoding numbers, so that a
// value stored in a preference keeps its meaning; `iconvName` gives the name
// under which the importer decodes them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringConverter>

#include <optional>

class QVStringEncodingSniffer
{
public:
    enum TextEncoding : quint32
    {
        MacRoman = 0,
        MacCyrillic = 7,
        MacCentralEurRoman = 29,
        UTF16 = 0x0100, // byte order from the mark, big-endian without one
        ISOLatin1 = 0x0201,
        ISOLatin2 = 0x0202,
        ISOLatin3 = 0x0203,
        ISOLatin4 = 0x0204,
        ISOLatinCyrillic = 0x0205,
        ISOLatinArabic = 0x0206,
        ISOLatinGreek = 0x0207,
        ISOLatinHebrew = 0x0208,
        ISOLatin5 = 0x0209,
        ISOLatin6 = 0x020A,
        ISOLatinThai = 0x020B,
        ISOLatin7 = 0x020D,
        ISOLatin8 = 0x020E,
        ISOLatin9 = 0x020F,
        ISOLatin10 = 0x0210,
        DOSLatin2 = 0x0412,
        DOSCyrillic = 0x0413,
        DOSRussian = 0x041B,
        WindowsLatin1 = 0x0500,
        WindowsLatin2 = 0x0501,
        WindowsCyrillic = 0x0502,
        WindowsGreek = 0x0503,
        WindowsLatin5 = 0x0504,
        WindowsHebrew = 0x0505,
        WindowsArabic = 0x0506,
        WindowsBalticRim = 0x0507,
        WindowsVietnamese = 0x0508,
        ASCII = 0x0600,
        GB18030 = 0x0632,
        ISO2022JP = 0x0820,
        ISO2022CN = 0x0830,
        ISO2022KR = 0x0840,
        EUCJP = 0x0920,
        EUCTW = 0x0931,
        EUCKR = 0x0940,
        ShiftJIS = 0x0A01,
        KOI8R = 0x0A02,
        Big5 = 0x0A03,
        VISCII = 0x0A07,
        UTF8 = 0x08000100,
        UTF32 = 0x0C000100,
        UTF16BE = 0x10000100,
        UTF16LE = 0x14000100,
        UTF32BE = 0x18000100,
        UTF32LE = 0x1C000100,
    };

    // The encodings that read `data` without errors, most likely first;
    // empty for empty data or when none does.
    static QList<quint32> sniffData(const QByteArray &data);

    // The encoding announced by a byte-order mark at the start of `data`
    // (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) and the mark's length in bytes.
    static std::optional<quint32> encodingOfByteOrderMark(QByteArrayView data,
                                                          qsizetype *markLength = nullptr);
    // Well-formed UTF-8: no overlong forms, surrogates, values above
    // U+10FFFF or sequences cut short.
    static bool isWellFormedUTF8(QByteArrayView data);
    // `data` decodes in `encoding` without errors, and holds no control
    // characters but tabs and line breaks. A byte-order mark is not skipped.
    static bool readsWithoutErrors(QByteArrayView data, quint32 encoding);

    // The name iconv knows the encoding by; empty for an unknown value.
    static QByteArray iconvName(quint32 encoding);
    // The value of an encoding named by uchardet or iconv ("WINDOWS-1252",
    // "ISO-8859-1", "MAC-CENTRALEUROPE", ...), case-blind.
    static std::optional<quint32> encodingForName(QByteArrayView name);
    // The QStringConverter that decodes the encoding, when it has one.
    static std::optional<QStringConverter::Encoding> stringConverterEncoding(quint32 encoding);
};
