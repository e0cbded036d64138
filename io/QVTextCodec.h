#pragma once
// Decoding and encoding of text in the encodings an import or an export may
// name, by the platform's string-encoding codes, which the preferences and
// the import profiles store: 30 Mac OS Roman, 4 UTF-8, 10 UTF-16 (with a
// byte-order mark), 5 ISO Latin 1, 12 Windows Latin 1 and the others below.
// A code with the high bit 0x80000000 carries one of the wider table of
// text-encoding numbers (QVStringEncodingSniffer) in its low bits.
//
// Mac OS Roman, and the decoding of Windows Latin 1, go through our own
// tables, the Unicode forms through Qt and everything else through iconv.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

class QVTextCodec
{
public:
    enum StringEncoding : quint32
    {
        ASCII = 1,
        NEXTSTEP = 2,
        JapaneseEUC = 3,
        UTF8 = 4,
        ISOLatin1 = 5,
        Symbol = 6,
        NonLossyASCII = 7,
        ShiftJIS = 8,
        ISOLatin2 = 9,
        UTF16 = 10, // byte order from the mark; big-endian without one
        WindowsCP1251 = 11,
        WindowsCP1252 = 12, // Windows Latin 1
        WindowsCP1253 = 13,
        WindowsCP1254 = 14,
        WindowsCP1250 = 15,
        ISO2022JP = 21,
        MacOSRoman = 30,
        UTF32 = 0x8C000100, // byte order from the mark; big-endian without one
        UTF16BigEndian = 0x90000100,
        UTF16LittleEndian = 0x94000100,
        UTF32BigEndian = 0x98000100,
        UTF32LittleEndian = 0x9C000100,
    };
    // The high bit of a code that wraps a text-encoding number.
    static constexpr quint32 kWrappedEncodingFlag = 0x80000000;

    static bool isSupported(quint32 encoding);
    // Every byte below 0x80 is its ASCII character and never part of a
    // longer sequence: UTF-8 and the single-byte encodings. Text in such an
    // encoding can be cut at line ends, tabs and quotes without decoding it.
    static bool keepsASCIIBytes(quint32 encoding);
    // The name iconv knows the encoding by; empty when it has none.
    static QByteArray iconvName(quint32 encoding);

    // The whole text; nothing when a byte sequence is invalid in the
    // encoding or the encoding is unknown. A UTF-8, UTF-16 or UTF-32
    // byte-order mark is not part of the text.
    static std::optional<QString> decode(QByteArrayView bytes, quint32 encoding);
    // The same, with U+FFFD in place of each invalid sequence; `*hadErrors`
    // tells whether there was one (or the encoding is unknown: empty text).
    static QString decodeLossy(QByteArrayView bytes, quint32 encoding, bool *hadErrors = nullptr);
    static bool canDecode(QByteArrayView bytes, quint32 encoding);

    // The bytes of the text. Characters the encoding lacks are written as
    // "?" and counted in `*unencodable`; an unknown encoding gives empty
    // bytes with every character counted. UTF-16 and UTF-32 are written with
    // a byte-order mark, little-endian.
    static QByteArray encode(QStringView text, quint32 encoding, qsizetype *unencodable = nullptr);
    static bool canEncode(QStringView text, quint32 encoding);

    // The encoding of a file offered for import: the one its byte-order mark
    // names (UTF-8, or UTF-16 and UTF-32 with their byte order:
    // UTF16BigEndian ...), else UTF-16 of the byte order whose zero bytes
    // tell it (mark length 0: the high byte of Latin letters, digits,
    // separators and line breaks is zero), else UTF-8 when the bytes are
    // well-formed UTF-8,
    // else the single-byte encoding the encoding sniffer
    // (QVStringEncodingSniffer) ranks first among Windows Latin 1, ISO
    // Latin 1 and Mac OS Roman, judged on the lines holding bytes above
    // 0x7F; Mac OS Roman, which reads any bytes, when it ranks none.
    // `*markLength` gets the length of the mark (0 without one). A UTF-8
    // mark followed by bytes that are not UTF-8 is no mark.
    static quint32 encodingOfImportedData(QByteArrayView data, qsizetype *markLength = nullptr);
    // The first bytes of a file hold NUL bytes that no Unicode encoding
    // explains (UTF-16 or UTF-32 of either byte order, with or without a
    // mark, reading as text with line breaks or field separators and
    // without NUL or other control characters): the file does not look
    // like text.
    static bool holdsUnexplainedNulBytes(QByteArrayView data);
};
