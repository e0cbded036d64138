#pragma once
// Mac OS Roman, the single-byte encoding of older Macintosh text files, in
// both directions. Qt has no codec for it and iconv's table differs from the
// system's in one place (the Apple sign), so the program keeps its own.
//
// Bytes below 0x80 are ASCII; the upper half comes from the table below.
// Every byte decodes, so a decode never fails; an encode reports the
// characters that have no byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

class QVMacRoman
{
public:
    // The Unicode characters of the bytes 0x80 to 0xFF.
    static const std::array<char16_t, 128> kUpperHalf;

    static char16_t characterForByte(uchar byte)
    {
        return byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
    }
    // The byte of a character; nothing when Mac OS Roman has none.
    static std::optional<uchar> byteForCharacter(char16_t character);

    static QString decode(QByteArrayView bytes);
    // Appends the decoded bytes to `out`.
    static void decodeAppend(const char *bytes, qsizetype length, QString &out);

    // Characters without a byte are written as "?" and counted in
    // `*unencodable` (a surrogate pair counts once).
    static QByteArray encode(QStringView text, qsizetype *unencodable = nullptr);
    static bool canEncode(QStringView text);
};
