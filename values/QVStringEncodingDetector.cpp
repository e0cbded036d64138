/*
 * Tests whether a block of bytes could be text in a given encoding by walking it one sequence at a
 * time under that encoding's byte rules. newWithDataForEncoding picks the detector for a code,
 * acceptData calls advance until the data ends or a sequence fails, and advance asks the
 * subclass's rule how many bytes to pass. The one-byte encodings share a template and differ only
 * in a predicate, while the UTF-16/32 and ISO-2022-JP rules keep state between calls. A detector
 * must therefore see its data from the start and in order, and validEncodingsForData builds a new
 * one for each code.
 */
#include "values/QVStringEncodingDetector.h"

#include <QChar>

// Members are set in the order the class declares them, so _data already holds its bytes when
// _buffer takes their address. Modifying _data later could move the bytes away from the three
// pointers.
QVStringEncodingDetector::QVStringEncodingDetector(const QByteArray &data, quint32 encoding)
    : _encoding(encoding), _data(data), _buffer(reinterpret_cast<const uchar *>(_data.constData())),
      _position(_buffer), _eofPos(_buffer + _data.size()), _bufLength(_data.size())
{
}

bool QVStringEncodingDetector::advance(bool *atEnd)
{
    if (_position >= _eofPos) {
        // atEnd is written only here. A refused sequence leaves it alone, so a caller must set it
        // to false beforehand to tell the two false results apart.
        if (atEnd)
            *atEnd = true;
        return false;
    }
    // A rule may accept without setting toSkip; the position then stays put and the next call sees
    // the same bytes. The Unicode rule does this once, for a big-endian mark.
    qsizetype toSkip = 0;
    if (!isValidSequenceMaxLengthToSkip(_position, _eofPos - _position, &toSkip))
        return false;
    // A rule never claims more than it was given; guard anyway so that a
    // faulty rule cannot walk past the end.
    _position += std::min(toSkip, qsizetype(_eofPos - _position));
    return true;
}

// The loop ends because each accepted step moves forward, apart from the single zero step of the
// Unicode rule. Empty data is accepted at once, and after a refusal curPosition gives the offset
// of the sequence that failed.
bool QVStringEncodingDetector::acceptData()
{
    bool atEnd = false;
    while (advance(&atEnd)) {
    }
    return atEnd;
}

namespace {

// One-byte encodings: a rule on the byte alone.
template <quint32 Code, bool (*Accepts)(uchar)> class SingleByteDetector : public QVStringEncodingDetector
{
public:
    explicit SingleByteDetector(const QByteArray &data) : QVStringEncodingDetector(data, Code) {}

protected:
    bool isValidSequenceMaxLengthToSkip(const uchar *bytes, qsizetype, qsizetype *toSkip) override
    {
        const uchar b = bytes[0];
        // The predicates turn down everything below 0x20, so tab, line feed and carriage return
        // have to be let through before they are asked.
        if (!isTextControl(b) && !Accepts(b))
            return false;
        *toSkip = 1;
        return true;
    }
};

constexpr bool printable(uchar b)
{
    return b >= 0x20;
}
constexpr bool japaneseEUCByte(uchar b)
{
    return b >= 0x20 && (b < 0x80 || (b >= 0xA1 && b <= 0xFE));
}
constexpr bool isoLatin1Byte(uchar b)
{
    return b >= 0x20 && !(b >= 0x7F && b <= 0xA0);
}
constexpr bool symbolByte(uchar b)
{
    return b >= 0x20 && b <= 0xFE;
}
constexpr bool isoLatin2Byte(uchar b)
{
    return b >= 0x20 && !(b >= 0x80 && b <= 0x9F);
}
constexpr bool cp1251Byte(uchar b)
{
    return b >= 0x20 && !(b >= 0xB0 && b <= 0xDF) && !(b >= 0xF2 && b <= 0xFE);
}
// The five excluded values have no character in Windows-1252. Such gaps help to tell the Windows
// pages apart: 0x8D is refused here and by cp1254Byte but accepted by cp1250Byte.
constexpr bool cp1252Byte(uchar b)
{
    return b >= 0x20 && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}
constexpr bool cp1253Byte(uchar b)
{
    return b >= 0x20 && b != 0x81 && b != 0x88 && !(b >= 0x8C && b <= 0x90) && b != 0x98 && b != 0x9A &&
           !(b >= 0x9C && b <= 0x9F) && b != 0xAA && b != 0xD2 && b != 0xFF;
}
constexpr bool cp1254Byte(uchar b)
{
    return b >= 0x20 && b != 0x81 && !(b >= 0x8D && b <= 0x90) && b != 0x9D && b != 0x9E;
}
constexpr bool cp1250Byte(uchar b)
{
    return b >= 0x20 && b != 0x81 && b != 0x83 && b != 0x88 && b != 0x90 && b != 0x98;
}

using NSASCIIStringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::ASCIIStringEncoding, printable>;
using NSNEXTSTEPStringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::NEXTSTEPStringEncoding, printable>;
using NSJapaneseEUCStringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::JapaneseEUCStringEncoding, japaneseEUCByte>;
using NSISOLatin1StringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::ISOLatin1StringEncoding, isoLatin1Byte>;
using NSSymbolStringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::SymbolStringEncoding, symbolByte>;
using NSNonLossyASCIIStringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::NonLossyASCIIStringEncoding, printable>;
using NSISOLatin2StringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::ISOLatin2StringEncoding, isoLatin2Byte>;
using NSWindowsCP1251StringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::WindowsCP1251StringEncoding, cp1251Byte>;
using NSWindowsCP1252StringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::WindowsCP1252StringEncoding, cp1252Byte>;
using NSWindowsCP1253StringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::WindowsCP1253StringEncoding, cp1253Byte>;
using NSWindowsCP1254StringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::WindowsCP1254StringEncoding, cp1254Byte>;
using NSWindowsCP1250StringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::WindowsCP1250StringEncoding, cp1250Byte>;
using NSMacOSRomanStringEncodingDetector =
    SingleByteDetector<QVStringEncodingDetector::MacOSRomanStringEncoding, printable>;

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above
// U+10FFFF, no lone continuation bytes and no sequence cut short.
class NSUTF8StringEncodingEncodingDetector : public QVStringEncodingDetector
{
public:
    explicit NSUTF8StringEncodingEncodingDetector(const QByteArray &data)
        : QVStringEncodingDetector(data, UTF8StringEncoding)
    {
    }

protected:
    // The lead byte gives the length and, for four leads, a narrower second byte. E2 82 AC has a
    // three-byte lead and two ordinary continuation bytes, so toSkip becomes 3.
    bool isValidSequenceMaxLengthToSkip(const uchar *bytes, qsizetype maxLength, qsizetype *toSkip) override
    {
        const uchar b = bytes[0];
        if (b < 0x80) {
            if (b < 0x20 && !isTextControl(b))
                return false;
            *toSkip = 1;
            return true;
        }
        // Length and the allowed range of the second byte, which is where
        // overlong forms, surrogates and values above U+10FFFF show.
        int length = 0;
        uchar low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // E0 80 80 would be an overlong U+0000 and ED A0 80 the surrogate U+D800; both fail at
            // their second byte. The four-byte leads work alike: F4 90 80 80 would be U+110000.
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return false; // continuation byte, overlong lead 0xC0 0xC1, or 0xF5 and above
        }
        // Has to precede the reads of bytes[1] and beyond, which may lie past the end of the data.
        // A sequence cut off by the end is refused, so a block split in the middle of a character
        // fails.
        if (maxLength < length)
            return false;
        if (bytes[1] < low || bytes[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (bytes[i] < 0x80 || bytes[i] > 0xBF)
                return false;
        }
        *toSkip = length;
        return true;
    }
};

// Shift-JIS: ASCII and half-width katakana in one byte, the double-byte
// characters with lead bytes 0x81 to 0x9F and 0xE0 to 0xEF.
class NSShiftJISStringEncodingDetector : public QVStringEncodingDetector
{
public:
    explicit NSShiftJISStringEncodingDetector(const QByteArray &data)
        : QVStringEncodingDetector(data, ShiftJISStringEncoding)
    {
    }

protected:
    bool isValidSequenceMaxLengthToSkip(const uchar *bytes, qsizetype maxLength, qsizetype *toSkip) override
    {
        const uchar b = bytes[0];
        if ((b >= 0x20 && b < 0x80) || isTextControl(b) || (b >= 0xA1 && b <= 0xDF)) {
            *toSkip = 1;
            return true;
        }
        if (maxLength < 2)
            return false;
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)))
            return false;
        const uchar next = bytes[1];
        // A trail byte may fall in the ASCII range: 83 5C is one character, and skipping both
        // bytes keeps the 5C from being read as a backslash. After lead 0xEF the trail stops at
        // 0x9E rather than 0xFC.
        if (next < 0x40 || next > (b == 0xEF ? 0x9E : 0xFC))
            return false;
        *toSkip = 2;
        return true;
    }
};

// UTF-16 or UTF-32, byte order from the mark at the start (big-endian 16-bit
// without one). Code units must form valid characters that are assigned
// and not non-characters.
class NSUnicodeStringEncodingDetector : public QVStringEncodingDetector
{
public:
    explicit NSUnicodeStringEncodingDetector(const QByteArray &data)
        : QVStringEncodingDetector(data, UnicodeStringEncoding)
    {
    }

protected:
    bool isValidSequenceMaxLengthToSkip(const uchar *bytes, qsizetype maxLength, qsizetype *toSkip) override
    {
        if (maxLength < 2)
            return false;
        // The mark counts only at the very start. The flag is set before any return below, because
        // the big-endian case consumes nothing: without it the next call would find the same two
        // bytes and accept them again without end.
        if (!_swapTested) {
            _swapTested = true;
            if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
                return true; // big-endian; the mark is then read as U+FEFF
            }
            if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
                _swapBytes = true;
                // FF FE 00 00 could also be a UTF-16 mark followed by U+0000; it is taken as
                // UTF-32, and every later step then reads four bytes.
                if (maxLength >= 4 && bytes[2] == 0 && bytes[3] == 0) {
                    _isUTF32 = true;
                    *toSkip = 4;
                } else {
                    *toSkip = 2;
                }
                return true;
            }
            if (bytes[0] == 0 && bytes[1] == 0) {
                if (maxLength >= 4 && bytes[2] == 0xFE && bytes[3] == 0xFF) {
                    _isUTF32 = true;
                    *toSkip = 4;
                    return true;
                }
                return false;
            }
        }
        char32_t c = 0;
        qsizetype used = 0;
        if (_isUTF32) {
            if (maxLength < 4)
                return false;
            // The upper two bytes are widened before the shift, since a uchar promotes to int and
            // 0x80 << 24 would not fit in one.
            c = _swapBytes ? (char32_t(bytes[3]) << 24 | char32_t(bytes[2]) << 16 | bytes[1] << 8 | bytes[0])
                           : (char32_t(bytes[0]) << 24 | char32_t(bytes[1]) << 16 | bytes[2] << 8 | bytes[3]);
            used = 4;
            if (c > 0x10FFFF || QChar::isSurrogate(c))
                return false;
        } else {
            const auto unitAt = [&](qsizetype i) -> char16_t {
                return _swapBytes ? char16_t(bytes[i + 1] << 8 | bytes[i])
                                  : char16_t(bytes[i] << 8 | bytes[i + 1]);
            };
            const char16_t unit = unitAt(0);
            used = 2;
            c = unit;
            if (QChar::isLowSurrogate(unit))
                return false;
            if (QChar::isHighSurrogate(unit)) {
                if (maxLength < 4 || !QChar::isLowSurrogate(unitAt(2)))
                    return false;
                // D8 3D DE 00 gives the units 0xD83D and 0xDE00, which combine to U+1F600, and all
                // four bytes are used.
                c = QChar::surrogateToUcs4(unit, unitAt(2));
                used = 4;
            }
        }
        // Which characters count as assigned depends on the Unicode tables of the Qt in use.
        // Private-use characters have a category of their own and pass.
        if (QChar::isNonCharacter(c) || QChar::category(c) == QChar::Other_NotAssigned)
            return false;
        *toSkip = used;
        return true;
    }

private:
    bool _swapBytes = false;
    bool _swapTested = false;
    bool _isUTF32 = false;
};

// ISO-2022-JP: ASCII or JIS Roman one byte at a time, the two JIS kanji sets
// two bytes at a time, switched by escape sequences.
class NSISO2022JPStringEncodingDetector : public QVStringEncodingDetector
{
public:
    explicit NSISO2022JPStringEncodingDetector(const QByteArray &data)
        : QVStringEncodingDetector(data, ISO2022JPStringEncoding)
    {
    }

protected:
    bool isValidSequenceMaxLengthToSkip(const uchar *bytes, qsizetype maxLength, qsizetype *toSkip) override
    {
        const uchar b = bytes[0];
        if (isTextControl(b)) {
            *toSkip = 1;
            return true;
        }
        if (b >= 0x20) {
            if (_currentEscEncoding <= 1) {
                *toSkip = 1;
                return true;
            }
            // A space, 0x20, is outside this range, so text must switch back to a one-byte set
            // before using one.
            const auto jis = [](uchar c) { return c >= 0x21 && c <= 0x7E; };
            if (maxLength < 2 || !jis(b) || !jis(bytes[1]))
                return false;
            *toSkip = 2;
            return true;
        }
        if (b != 0x1B || maxLength < 3)
            return false;
        // A switch is taken only across the two groups: to a kanji set from a one-byte set, and
        // back only from a kanji set. In 1B 24 42 24 22 1B 28 42 the steps are 3, 2 and 3 bytes,
        // ending in ASCII.
        const bool inSingleByte = _currentEscEncoding <= 1;
        if (bytes[1] == '$' && bytes[2] == '@' && inSingleByte)
            _currentEscEncoding = 2;
        else if (bytes[1] == '$' && bytes[2] == 'B' && inSingleByte)
            _currentEscEncoding = 3;
        else if (bytes[1] == '(' && bytes[2] == 'B' && !inSingleByte)
            _currentEscEncoding = 0;
        else if (bytes[1] == '(' && bytes[2] == 'J' && !inSingleByte)
            _currentEscEncoding = 1;
        else
            return false;
        *toSkip = 3;
        return true;
    }

private:
    qint32 _currentEscEncoding = 0; // 0 ASCII, 1 JIS Roman, 2 older JIS kanji, 3 newer JIS kanji
};

template <class Detector> std::unique_ptr<QVStringEncodingDetector> newWithData(const QByteArray &data)
{
    return std::make_unique<Detector>(data);
}

} // namespace

// The caller owns the returned detector, which stands at the first byte. Each code handled here
// must also stand in knownEncodings, or validEncodingsForData will never try it.
std::unique_ptr<QVStringEncodingDetector>
QVStringEncodingDetector::newWithDataForEncoding(const QByteArray &data, quint32 encoding)
{
    switch (encoding) {
    case ASCIIStringEncoding:
        return newWithData<NSASCIIStringEncodingDetector>(data);
    case NEXTSTEPStringEncoding:
        return newWithData<NSNEXTSTEPStringEncodingDetector>(data);
    case JapaneseEUCStringEncoding:
        return newWithData<NSJapaneseEUCStringEncodingDetector>(data);
    case UTF8StringEncoding:
        return newWithData<NSUTF8StringEncodingEncodingDetector>(data);
    case ISOLatin1StringEncoding:
        return newWithData<NSISOLatin1StringEncodingDetector>(data);
    case SymbolStringEncoding:
        return newWithData<NSSymbolStringEncodingDetector>(data);
    case NonLossyASCIIStringEncoding:
        return newWithData<NSNonLossyASCIIStringEncodingDetector>(data);
    case ShiftJISStringEncoding:
        return newWithData<NSShiftJISStringEncodingDetector>(data);
    case ISOLatin2StringEncoding:
        return newWithData<NSISOLatin2StringEncodingDetector>(data);
    case UnicodeStringEncoding:
        return newWithData<NSUnicodeStringEncodingDetector>(data);
    case WindowsCP1251StringEncoding:
        return newWithData<NSWindowsCP1251StringEncodingDetector>(data);
    case WindowsCP1252StringEncoding:
        return newWithData<NSWindowsCP1252StringEncodingDetector>(data);
    case WindowsCP1253StringEncoding:
        return newWithData<NSWindowsCP1253StringEncodingDetector>(data);
    case WindowsCP1254StringEncoding:
        return newWithData<NSWindowsCP1254StringEncodingDetector>(data);
    case WindowsCP1250StringEncoding:
        return newWithData<NSWindowsCP1250StringEncodingDetector>(data);
    case ISO2022JPStringEncoding:
        return newWithData<NSISO2022JPStringEncodingDetector>(data);
    case MacOSRomanStringEncoding:
        return newWithData<NSMacOSRomanStringEncodingDetector>(data);
    default:
        return nullptr;
    }
}

// The order of this list is the order of the results of validEncodingsForData. A code listed here
// without a case in newWithDataForEncoding would never be reported, as a null detector counts as a
// refusal.
const QList<quint32> &QVStringEncodingDetector::knownEncodings()
{
    static const QList<quint32> codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 30};
    return codes;
}

bool QVStringEncodingDetector::validEncodingForData(quint32 encoding, const QByteArray &data)
{
    const auto detector = newWithDataForEncoding(data, encoding);
    return detector && detector->acceptData();
}

// Walks the data once per code, each time up to the first sequence that fails. Empty data holds
// nothing to refuse, so it returns every known code.
QList<quint32> QVStringEncodingDetector::validEncodingsForData(const QByteArray &data)
{
    QList<quint32> result;
    for (quint32 code : knownEncodings()) {
        if (validEncodingForData(code, data))
            result.append(code);
    }
    return result;
}
