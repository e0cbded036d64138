/*
 * Ranks the encodings that a block of bytes may be in, likeliest first. sniffData tries in turn a
 * byte order mark, plain ASCII, the zero bytes of unmarked UTF-16, UTF-8, and last a guess by
 * uchardet set against three Western code pages; the first three end the search when they succeed.
 * A candidate is listed only if the data decodes in it to characters of text, which
 * readsWithoutErrors tests with the decoders here or with iconv. Single-byte pages often pass that
 * test together, so they are ordered by how many lower-case letters they give.
 */
#include "values/QVStringEncodingSniffer.h"

#include <QChar>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <span>

namespace {

// One row of the table behind the lookups by code and by name. Aliases that are not filled in are
// null, and names are kept in upper case because encodingForName folds its input that way before
// comparing.
struct EncodingName
{
    quint32 encoding;
    const char *iconv;                   // the name the importer decodes with
    std::array<const char *, 4> aliases; // other names uchardet or users give
    // Decides whether a guess by uchardet competes by lowerCaseScore or is listed ahead of the
    // single-byte pages. ASCII is false here although its characters take one byte.
    bool singleByte;
};

using E = QVStringEncodingSniffer;

const std::span<const EncodingName> encodingNames()
{
    static const EncodingName names[] = {
        {E::MacRoman, "MACINTOSH", {"MAC", "MACROMAN", "MAC-ROMAN", "X-MAC-ROMAN"}, true},
        {E::MacCyrillic, "MAC-CYRILLIC", {"MACCYRILLIC", "X-MAC-CYRILLIC"}, true},
        {E::MacCentralEurRoman, "MAC-CENTRALEUROPE", {"X-MAC-CE", "MACCENTRALEUROPE"}, true},
        {E::UTF16, "UTF-16", {}, false},
        {E::ISOLatin1, "ISO-8859-1", {"LATIN1", "ISO_8859-1", "ISO8859-1"}, true},
        {E::ISOLatin2, "ISO-8859-2", {"LATIN2", "ISO8859-2"}, true},
        {E::ISOLatin3, "ISO-8859-3", {"LATIN3", "ISO8859-3"}, true},
        {E::ISOLatin4, "ISO-8859-4", {"LATIN4", "ISO8859-4"}, true},
        {E::ISOLatinCyrillic, "ISO-8859-5", {"ISO8859-5"}, true},
        {E::ISOLatinArabic, "ISO-8859-6", {"ISO8859-6"}, true},
        {E::ISOLatinGreek, "ISO-8859-7", {"ISO8859-7"}, true},
        {E::ISOLatinHebrew, "ISO-8859-8", {"ISO8859-8"}, true},
        {E::ISOLatin5, "ISO-8859-9", {"LATIN5", "ISO8859-9"}, true},
        {E::ISOLatin6, "ISO-8859-10", {"LATIN6", "ISO8859-10"}, true},
        {E::ISOLatinThai, "ISO-8859-11", {"TIS-620", "ISO8859-11"}, true},
        {E::ISOLatin7, "ISO-8859-13", {"LATIN7", "ISO8859-13"}, true},
        {E::ISOLatin8, "ISO-8859-14", {"LATIN8", "ISO8859-14"}, true},
        {E::ISOLatin9, "ISO-8859-15", {"LATIN-9", "ISO8859-15"}, true},
        {E::ISOLatin10, "ISO-8859-16", {"LATIN10", "ISO8859-16"}, true},
        {E::DOSLatin2, "IBM852", {"CP852"}, true},
        {E::DOSCyrillic, "IBM855", {"CP855"}, true},
        {E::DOSRussian, "IBM866", {"CP866"}, true},
        {E::WindowsLatin1, "WINDOWS-1252", {"CP1252"}, true},
        {E::WindowsLatin2, "WINDOWS-1250", {"CP1250"}, true},
        {E::WindowsCyrillic, "WINDOWS-1251", {"CP1251"}, true},
        {E::WindowsGreek, "WINDOWS-1253", {"CP1253"}, true},
        {E::WindowsLatin5, "WINDOWS-1254", {"CP1254"}, true},
        {E::WindowsHebrew, "WINDOWS-1255", {"CP1255"}, true},
        {E::WindowsArabic, "WINDOWS-1256", {"CP1256"}, true},
        {E::WindowsBalticRim, "WINDOWS-1257", {"CP1257"}, true},
        {E::WindowsVietnamese, "WINDOWS-1258", {"CP1258"}, true},
        {E::ASCII, "ASCII", {"US-ASCII"}, false},
        {E::GB18030, "GB18030", {}, false},
        {E::ISO2022JP, "ISO-2022-JP", {}, false},
        {E::ISO2022CN, "ISO-2022-CN", {}, false},
        {E::ISO2022KR, "ISO-2022-KR", {}, false},
        {E::EUCJP, "EUC-JP", {}, false},
        {E::EUCTW, "EUC-TW", {}, false},
        {E::EUCKR, "EUC-KR", {}, false},
        {E::ShiftJIS, "SHIFT_JIS", {"SHIFT-JIS", "SJIS"}, false},
        {E::KOI8R, "KOI8-R", {}, true},
        {E::Big5, "BIG5", {}, false},
        {E::VISCII, "VISCII", {}, true},
        {E::UTF8, "UTF-8", {}, false},
        {E::UTF32, "UTF-32", {}, false},
        {E::UTF16BE, "UTF-16BE", {}, false},
        {E::UTF16LE, "UTF-16LE", {}, false},
        {E::UTF32BE, "UTF-32BE", {}, false},
        {E::UTF32LE, "UTF-32LE", {}, false},
    };
    return names;
}

const EncodingName *entryFor(quint32 encoding)
{
    for (const EncodingName &entry : encodingNames()) {
        if (entry.encoding == encoding)
            return &entry;
    }
    return nullptr;
}

// Characters that do not occur in text: control characters other than tab
// and line breaks, and non-characters (a byte-swapped mark reads as U+FFFE).
bool isTextCharacter(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    // These are controls in the ISO-8859 sets but mostly printable in the Windows pages: 0x93
    // reads as U+0093 in ISO-8859-1 and is refused, while Windows-1252 reads it as a quotation
    // mark. One such byte is enough to drop ISO-8859-1 from the candidates.
    if (c >= 0x80 && c <= 0x9F)
        return false;
    return !QChar::isNonCharacter(c);
}

// Decodes UTF-16 or UTF-32 strictly: pairs of surrogates only, nothing above U+10FFFF.
template <typename Visit>
bool decodeUnicode(QByteArrayView data, int unitSize, bool littleEndian, Visit visit)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const qsizetype size = data.size();
    if (size % unitSize != 0)
        return false;
    const auto unitAt = [&](qsizetype i) -> char32_t {
        char32_t value = 0;
        // In 20 AC read as big-endian the first byte is shifted by 8 and the second by 0, giving
        // 0x20AC; little-endian reverses the shifts and gives 0xAC20.
        for (int k = 0; k < unitSize; ++k)
            value |= char32_t(bytes[i + k]) << (8 * (littleEndian ? k : unitSize - 1 - k));
        return value;
    };
    for (qsizetype i = 0; i < size; i += unitSize) {
        char32_t c = unitAt(i);
        if (unitSize == 2 && QChar::isHighSurrogate(c)) {
            if (i + 2 >= size || !QChar::isLowSurrogate(unitAt(i + 2)))
                return false;
            c = QChar::surrogateToUcs4(char16_t(c), char16_t(unitAt(i + 2)));
            i += 2;
        } else if (c > 0x10FFFF || QChar::isSurrogate(c)) {
            return false;
        }
        if (!visit(c))
            return false;
    }
    return true;
}

// Decodes UTF-8 strictly, calling `visit` with each code point.
template <typename Visit> bool decodeUTF8(QByteArrayView data, Visit visit)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size;) {
        const uchar b = bytes[i];
        if (b < 0x80) {
            if (!visit(char32_t(b)))
                return false;
            ++i;
            continue;
        }
        int length = 0;
        uchar low = 0x80, high = 0xBF;
        char32_t c = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0F;
            low = b == 0xE0 ? 0xA0 : 0x80;  // overlong
            high = b == 0xED ? 0x9F : 0xBF; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07;
            low = b == 0xF0 ? 0x90 : 0x80;  // overlong
            high = b == 0xF4 ? 0x8F : 0xBF; // above U+10FFFF
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const uchar next = bytes[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
            c = (c << 6) | (next & 0x3F);
        }
        if (!visit(c))
            return false;
        i += length;
    }
    return true;
}

// Decodes through iconv into UTF-32; false on any invalid or cut sequence.
template <typename Visit> bool decodeWithIconv(QByteArrayView data, const char *name, Visit visit)
{
    // Naming the byte order in the target makes iconv write no mark, so each four bytes of output
    // are one character for visit.
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == iconv_t(-1))
        return false;
    bool ok = true;
    char *in = const_cast<char *>(data.data());
    size_t inLeft = size_t(data.size());
    char buffer[4096];
    while (ok && inLeft > 0) {
        char *out = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        // E2BIG means only that the buffer is full: its characters are visited below and the loop
        // goes on from where iconv stopped. in and inLeft carry the position from one round to the
        // next.
        if (done == size_t(-1) && errno != E2BIG)
            ok = false; // EILSEQ or EINVAL: an invalid or cut sequence
        const auto *produced = reinterpret_cast<const uchar *>(buffer);
        const size_t count = (sizeof(buffer) - outLeft) / 4;
        for (size_t k = 0; ok && k < count; ++k) {
            const uchar *p = produced + 4 * k;
            ok = visit(char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24);
        }
    }
    if (ok) {
        // Stateful encodings may still owe a shift back to their initial state.
        char *out = buffer;
        size_t outLeft = sizeof(buffer);
        ok = iconv(cd, nullptr, nullptr, &out, &outLeft) != size_t(-1);
    }
    iconv_close(cd);
    return ok;
}

bool isSingleByte(quint32 encoding)
{
    const EncodingName *entry = entryFor(encoding);
    return entry && entry->singleByte;
}

// How much a single-byte reading looks like running text: the bytes above
// 0x7F that it reads as lower-case letters. Accented letters in prose are
// mostly lower case, while the wrong code page turns them into symbols,
// punctuation or capitals.
int lowerCaseScore(QByteArrayView data, quint32 encoding)
{
    const EncodingName *entry = entryFor(encoding);
    if (!entry)
        return 0;
    iconv_t cd = iconv_open("UTF-32LE", entry->iconv);
    if (cd == iconv_t(-1))
        return 0;
    // Filled first, so that the data itself is counted with one lookup per byte and no call to
    // iconv. A byte that does not give exactly one character by itself stays false and adds
    // nothing.
    std::array<bool, 128> lower{};
    for (int b = 0x80; b <= 0xFF; ++b) {
        char byte = char(b);
        uchar out[4] = {};
        char *in = &byte, *outPtr = reinterpret_cast<char *>(out);
        size_t inLeft = 1, outLeft = sizeof(out);
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 0) {
            const char32_t c =
                char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
            lower[b - 0x80] = QChar::isLower(c);
        }
        // Puts the descriptor back in its initial state, so that a failed or held-back byte cannot
        // affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    int score = 0;
    for (char byte : data) {
        const auto b = uchar(byte);
        // With the byte E9, Windows-1252 scores 1 for é and Mac Roman 0 for È; with 8E it is Mac
        // Roman that reads é and Windows-1252 that reads Ž.
        if (b >= 0x80 && lower[b - 0x80])
            ++score;
    }
    return score;
}

// Feeds the whole data as one chunk and then closes it, as uchardet settles its answer at the end.
// A charset name that the table does not know gives no guess, just like a failure.
std::optional<quint32> uchardetGuess(const QByteArray &data)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return std::nullopt;
    std::optional<quint32> guess;
    if (uchardet_handle_data(detector, data.constData(), size_t(data.size())) == 0) {
        uchardet_data_end(detector);
        // The name belongs to the detector, so it is looked up before the detector is deleted.
        if (const char *name = uchardet_get_charset(detector))
            guess = QVStringEncodingSniffer::encodingForName(QByteArrayView(name));
    }
    uchardet_delete(detector);
    return guess;
}

} // namespace

std::optional<quint32> QVStringEncodingSniffer::encodingOfByteOrderMark(QByteArrayView data,
                                                                        qsizetype *markLength)
{
    // The UTF-32 little-endian mark begins with the UTF-16 one: test it first.
    struct Mark
    {
        QByteArrayView bytes;
        quint32 encoding;
    };
    // The lengths are spelled out because two of the marks contain zero bytes, which would end a C
    // string early.
    static const Mark marks[] = {
        {QByteArrayView("\xFF\xFE\x00\x00", 4), UTF32LE}, {QByteArrayView("\x00\x00\xFE\xFF", 4), UTF32BE},
        {QByteArrayView("\xEF\xBB\xBF", 3), UTF8},        {QByteArrayView("\xFF\xFE", 2), UTF16LE},
        {QByteArrayView("\xFE\xFF", 2), UTF16BE},
    };
    for (const Mark &mark : marks) {
        if (data.startsWith(mark.bytes)) {
            if (markLength)
                *markLength = mark.bytes.size();
            return mark.encoding;
        }
    }
    if (markLength)
        *markLength = 0;
    return std::nullopt;
}

// Checks form only: its visitor accepts every character, so control characters and non-characters
// pass here although readsWithoutErrors refuses them for UTF8. Empty data is well formed.
bool QVStringEncodingSniffer::isWellFormedUTF8(QByteArrayView data)
{
    // Runs of ASCII, most of a large file, are passed eight bytes at a
    // time; each other sequence is checked on its own.
    const char *bytes = data.data();
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size;) {
        if (size - i >= 8) {
            quint64 word;
            // The copy allows reading at any alignment. The mask tests the top bit of all eight
            // bytes at once, so byte order does not matter. A byte above 0x7F anywhere in the word
            // sends it to the path below, which moves on by one ASCII byte or one sequence and
            // then tries a word again.
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const qsizetype length = b >= 0xC2 && b <= 0xDF   ? 2
                                 : b >= 0xE0 && b <= 0xEF ? 3
                                 : b >= 0xF0 && b <= 0xF4 ? 4
                                                          : 0;
        // The length must be checked before sliced, which needs a range inside the data.
        // decodeUTF8 then gets exactly one sequence and applies the second-byte limits, so E0 80
        // 80 is refused there.
        if (length == 0 || size - i < length ||
            !decodeUTF8(data.sliced(i, length), [](char32_t) { return true; }))
            return false;
        i += length;
    }
    return true;
}

// True only if the whole data decodes strictly and each decoded character passes isTextCharacter.
// A code without a table entry, or one that iconv cannot open, counts as not reading.
bool QVStringEncodingSniffer::readsWithoutErrors(QByteArrayView data, quint32 encoding)
{
    switch (encoding) {
    case ASCII:
        return std::all_of(data.begin(), data.end(),
                           [](char b) { return uchar(b) < 0x80 && isTextCharacter(uchar(b)); });
    case UTF8:
        return decodeUTF8(data, isTextCharacter);
    case UTF16BE:
    case UTF16LE:
        return decodeUnicode(data, 2, encoding == UTF16LE, isTextCharacter);
    case UTF32BE:
    case UTF32LE:
        return decodeUnicode(data, 4, encoding == UTF32LE, isTextCharacter);
    case UTF16:
    case UTF32: {
        // The mark, when there is one, gives the byte order and is read as U+FEFF.
        const qsizetype unit = encoding == UTF16 ? 2 : 4;
        qsizetype length = 0;
        const auto mark = encodingOfByteOrderMark(data, &length);
        // The mark's length must match the unit: for UTF16, FF FE 00 00 is found as the four-byte
        // UTF-32 mark, so little stays false and the data fails on U+FFFE. Without a mark both
        // encodings are read as big-endian.
        const bool little = length == unit && (mark == UTF16LE || mark == UTF32LE);
        return decodeUnicode(data, int(unit), little, isTextCharacter);
    }
    default:
        break;
    }
    const EncodingName *entry = entryFor(encoding);
    return entry && decodeWithIconv(data, entry->iconv, isTextCharacter);
}

QList<quint32> QVStringEncodingSniffer::sniffData(const QByteArray &data)
{
    QList<quint32> result;
    if (data.isEmpty())
        return result;

    qsizetype markLength = 0;
    if (const auto marked = encodingOfByteOrderMark(data, &markLength)) {
        if (readsWithoutErrors(QByteArrayView(data).sliced(markLength), *marked))
            return {*marked};
        // A mark followed by bytes that do not read in its encoding proves
        // nothing: the data is judged as if it had none.
    }

    const auto add = [&](quint32 encoding) {
        if (!result.contains(encoding) && readsWithoutErrors(data, encoding))
            result.append(encoding);
    };
    static const quint32 westernDefaults[] = {WindowsLatin1, MacRoman, ISOLatin1};

    // Seven-bit data can still fail the ASCII test: ISO-2022 escape sequences contain 0x1B, which
    // is not a text character, so such data goes on to uchardet.
    const bool sevenBit = std::all_of(data.begin(), data.end(), [](char b) { return uchar(b) < 0x80; });
    if (sevenBit && readsWithoutErrors(data, ASCII)) {
        result = {ASCII, UTF8};
        for (quint32 encoding : westernDefaults)
            add(encoding);
        return result;
    }

    // UTF-16 without a mark shows as zero bytes, in the odd places when
    // little-endian, in the even ones when big-endian, for Latin text.
    if (data.contains('\0') && data.size() % 2 == 0) {
        qsizetype evenZeros = 0, oddZeros = 0;
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (data[i] == '\0')
                ++(i % 2 ? oddZeros : evenZeros);
        }
        // 48 00 69 00 has two zeros at odd offsets and none at even ones, so UTF16LE comes first.
        // UTF16BE is tried as well and is listed here too, since 0x4800 and 0x6900 are valid
        // characters.
        if (oddZeros >= evenZeros) {
            add(UTF16LE);
            add(UTF16BE);
        } else {
            add(UTF16BE);
            add(UTF16LE);
        }
        if (!result.isEmpty())
            return result;
    }

    // Multi-byte UTF-8 is almost never well-formed by chance.
    add(UTF8);

    const std::optional<quint32> guess = uchardetGuess(data);
    QList<quint32> singleByte;
    // A single-byte guess has no advantage over the defaults beyond its place at the front, which
    // settles ties in the sort below. A multi-byte guess is tested and listed at once, ahead of
    // them all.
    if (guess && isSingleByte(*guess))
        singleByte.append(*guess);
    else if (guess)
        add(*guess);
    for (quint32 encoding : westernDefaults) {
        if (!singleByte.contains(encoding))
            singleByte.append(encoding);
    }
    singleByte.removeIf([&](quint32 encoding) { return !readsWithoutErrors(data, encoding); });
    QList<std::pair<int, quint32>> scored;
    for (quint32 encoding : singleByte)
        scored.append({lowerCaseScore(data, encoding), encoding});
    // Must be stable: Windows-1252 and ISO-8859-1 read E9 alike, and equal scores keep the guess
    // first and then the order of westernDefaults.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[score, encoding] : scored) {
        if (!result.contains(encoding))
            result.append(encoding);
    }
    return result;
}

QByteArray QVStringEncodingSniffer::iconvName(quint32 encoding)
{
    const EncodingName *entry = entryFor(encoding);
    return entry ? QByteArray(entry->iconv) : QByteArray();
}

std::optional<quint32> QVStringEncodingSniffer::encodingForName(QByteArrayView name)
{
    // Case and surrounding white space do not count, so "sjis" finds ShiftJIS through its alias;
    // beyond that a name must match exactly.
    const QByteArray wanted = name.toByteArray().trimmed().toUpper();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const EncodingName &entry : encodingNames()) {
        if (wanted == entry.iconv)
            return entry.encoding;
        for (const char *alias : entry.aliases) {
            if (alias && wanted == alias)
                return entry.encoding;
        }
    }
    return std::nullopt;
}

std::optional<QStringConverter::Encoding> QVStringEncodingSniffer::stringConverterEncoding(quint32 encoding)
{
    switch (encoding) {
    case UTF8:
    // ASCII shares the UTF-8 converter because its bytes mean the same there. Encodings that reach
    // the default have no converter value, and iconvName gives the name to decode them with.
    case ASCII:
        return QStringConverter::Utf8;
    case UTF16:
        return QStringConverter::Utf16;
    case UTF16BE:
        return QStringConverter::Utf16BE;
    case UTF16LE:
        return QStringConverter::Utf16LE;
    case UTF32:
        return QStringConverter::Utf32;
    case UTF32BE:
        return QStringConverter::Utf32BE;
    case UTF32LE:
        return QStringConverter::Utf32LE;
    case ISOLatin1:
        return QStringConverter::Latin1;
    default:
        return std::nullopt;
    }
}
