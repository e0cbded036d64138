#include "io/QVTextCodec.h"

#include "platform/QVParallel.h"
#include "values/QVMacRoman.h"
#include "values/QVStringEncodingSniffer.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

using Sniffer = QVStringEncodingSniffer;

// A wrapped text-encoding number that names one of the encodings with a code
// of their own becomes that code, so that both spellings behave alike.
quint32 canonical(quint32 encoding)
{
    if (!(encoding & QVTextCodec::kWrappedEncodingFlag))
        return encoding;
    switch (encoding & ~QVTextCodec::kWrappedEncodingFlag) {
    case Sniffer::MacRoman:
        return QVTextCodec::MacOSRoman;
    case Sniffer::UTF8:
        return QVTextCodec::UTF8;
    case Sniffer::UTF16:
        return QVTextCodec::UTF16;
    case Sniffer::ISOLatin1:
        return QVTextCodec::ISOLatin1;
    case Sniffer::WindowsLatin1:
        return QVTextCodec::WindowsCP1252;
    case Sniffer::ASCII:
        return QVTextCodec::ASCII;
    default:
        return encoding;
    }
}

enum class Form
{
    None,
    MacRoman,
    Latin1,
    WindowsLatin1, // decoded through the table below, encoded through iconv
    UTF8,
    UTF16, // order from the mark, else big-endian
    UTF16BE,
    UTF16LE,
    UTF32,
    UTF32BE,
    UTF32LE,
    Iconv,
};

Form formOf(quint32 encoding)
{
    switch (encoding) {
    case QVTextCodec::MacOSRoman:
        return Form::MacRoman;
    case QVTextCodec::ISOLatin1:
        return Form::Latin1;
    case QVTextCodec::WindowsCP1252:
        return Form::WindowsLatin1;
    case QVTextCodec::UTF8:
        return Form::UTF8;
    case QVTextCodec::UTF16:
        return Form::UTF16;
    case QVTextCodec::UTF16BigEndian:
        return Form::UTF16BE;
    case QVTextCodec::UTF16LittleEndian:
        return Form::UTF16LE;
    case QVTextCodec::UTF32:
        return Form::UTF32;
    case QVTextCodec::UTF32BigEndian:
        return Form::UTF32BE;
    case QVTextCodec::UTF32LittleEndian:
        return Form::UTF32LE;
    default:
        return QVTextCodec::iconvName(encoding).isEmpty() ? Form::None : Form::Iconv;
    }
}

// Windows Latin 1 is ISO Latin 1 but for the bytes 0x80 to 0x9F, which
// hold typographic signs and a few letters instead of control characters;
// five of them have no character (0: none). Text imported on this system
// mostly comes in it, so it is decoded here rather than through iconv a
// line at a time.
constexpr std::array<char16_t, 32> kWindowsLatin1Controls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool isWindowsLatin1Hole(uchar byte)
{
    return byte >= 0x80 && byte <= 0x9F && kWindowsLatin1Controls[byte - 0x80] == 0;
}

// Each byte without a character becomes U+FFFD and counts as an error.
QString decodeWindowsLatin1(QByteArrayView bytes, bool *hadErrors)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    bool errors = false;
    for (const char byte : bytes) {
        const auto b = uchar(byte);
        char16_t c = b;
        if (b >= 0x80 && b <= 0x9F) {
            c = kWindowsLatin1Controls[b - 0x80];
            if (c == 0) {
                c = QChar::ReplacementCharacter;
                errors = true;
            }
        }
        *out++ = c;
    }
    *hadErrors = errors;
    return text;
}

// The Unicode forms through Qt. The mark is read (and dropped) for the forms
// that take their order from it; UTF-8 drops its own mark too.
QString decodeUnicode(QByteArrayView bytes, Form form, bool *hadErrors)
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    switch (form) {
    case Form::UTF16:
        if (bytes.startsWith("\xFF\xFE")) {
            encoding = QStringConverter::Utf16LE;
            bytes = bytes.sliced(2);
        } else {
            if (bytes.startsWith("\xFE\xFF"))
                bytes = bytes.sliced(2);
            encoding = QStringConverter::Utf16BE;
        }
        break;
    case Form::UTF32:
        if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) {
            encoding = QStringConverter::Utf32LE;
            bytes = bytes.sliced(4);
        } else {
            if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
                bytes = bytes.sliced(4);
            encoding = QStringConverter::Utf32BE;
        }
        break;
    case Form::UTF16BE:
        encoding = QStringConverter::Utf16BE;
        break;
    case Form::UTF16LE:
        encoding = QStringConverter::Utf16LE;
        break;
    case Form::UTF32BE:
        encoding = QStringConverter::Utf32BE;
        break;
    case Form::UTF32LE:
        encoding = QStringConverter::Utf32LE;
        break;
    default:
        break;
    }
    // A unit cut short by the end is an error Qt's decoder lets pass.
    const qsizetype unit = encoding == QStringConverter::Utf8 ? 1
                           : (encoding == QStringConverter::Utf32LE || encoding == QStringConverter::Utf32BE)
                               ? 4
                               : 2;
    const qsizetype cut = bytes.size() % unit;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes.first(bytes.size() - cut));
    *hadErrors = decoder.hasError() || cut != 0;
    if (cut != 0)
        text.append(QChar(QChar::ReplacementCharacter));
    return text;
}

// Converts as much of the input as iconv can into `out` from unit `used`
// on, growing `out` when it is full: 0 once the input is used up, else the
// errno that stopped it (EILSEQ, EINVAL).
template <typename Buffer>
int convertInto(iconv_t cd, char **in, size_t *inLeft, Buffer &out, qsizetype &used)
{
    constexpr size_t unit = sizeof(*out.data());
    for (;;) {
        char *outPtr = reinterpret_cast<char *>(out.data() + used);
        size_t outLeft = size_t(out.size() - used) * unit;
        const size_t done = iconv(cd, in, inLeft, &outPtr, &outLeft);
        used = out.size() - qsizetype(outLeft / unit);
        if (done != size_t(-1))
            return 0;
        if (errno != E2BIG)
            return errno;
        out.resize(out.size() * 2 + 16);
    }
}

// Through iconv into UTF-16; with `lossy` each invalid byte becomes U+FFFD
// and the reading goes on, otherwise the first one stops it.
QString decodeIconv(QByteArrayView bytes, const QByteArray &name, bool lossy, bool *hadErrors)
{
    *hadErrors = false;
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1)) {
        *hadErrors = true;
        return {};
    }
    QString out;
    out.resize(bytes.size() + 16);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    qsizetype used = 0;
    while (inLeft > 0) {
        const int error = convertInto(cd, &in, &inLeft, out, used);
        if (error == 0)
            continue;
        *hadErrors = true;
        if (!lossy)
            break;
        if (used + 1 > out.size())
            out.resize(out.size() * 2 + 16);
        out[used++] = QChar(QChar::ReplacementCharacter);
        if (error == EINVAL) // a sequence cut short by the end
            break;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (!*hadErrors && convertInto(cd, nullptr, nullptr, out, used) != 0)
        *hadErrors = true; // a stateful encoding left in the middle of a shift
    iconv_close(cd);
    out.truncate(used);
    return out;
}

// A lone surrogate cannot be written in any Unicode form.
qsizetype countLoneSurrogates(QStringView text)
{
    qsizetype count = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            ++count;
    }
    return count;
}

QByteArray encodeIconv(QStringView text, const QByteArray &name, qsizetype *unencodable)
{
    *unencodable = 0;
    iconv_t cd = iconv_open(name.constData(), "UTF-16LE");
    if (cd == iconv_t(-1)) {
        *unencodable = text.size();
        return {};
    }
    QByteArray out;
    out.resize(text.size() * 2 + 16);
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.data()));
    size_t inLeft = size_t(text.size()) * 2;
    qsizetype used = 0;
    while (inLeft > 0) {
        if (convertInto(cd, &in, &inLeft, out, used) == 0)
            continue;
        // A character the encoding lacks (or a lone surrogate): one "?" for it.
        ++*unencodable;
        size_t skip = 2;
        const auto *unit = reinterpret_cast<const uchar *>(in);
        const char16_t c = char16_t(unit[0] | unit[1] << 8);
        if (QChar::isHighSurrogate(c) && inLeft >= 4) {
            const char16_t next = char16_t(unit[2] | unit[3] << 8);
            if (QChar::isLowSurrogate(next))
                skip = 4;
        }
        in += skip;
        inLeft -= std::min(inLeft, skip);
        // Written raw: every encoding reached here keeps "?" as the ASCII byte.
        if (used + 1 > out.size())
            out.resize(out.size() * 2 + 16);
        out[used++] = '?';
    }
    convertInto(cd, nullptr, nullptr, out, used);
    iconv_close(cd);
    out.truncate(used);
    return out;
}

// The lines of `data` that hold bytes above 0x7F: every line holding such a
// byte not met before, the others as long as the sample is small. Control
// characters other than tabs are made spaces, so that the sniffer judges
// the letters alone. Every byte above 0x7F of the data is in the sample, so
// an encoding that reads the sample reads every such byte of the data.
QByteArray sniffingSample(QByteArrayView data)
{
    constexpr qsizetype kSmallSample = qsizetype(1) << 18;
    const auto isHigh = [](char c) { return uchar(c) >= 0x80; };
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    std::array<bool, 128> met{};
    QByteArray sample;
    const char *begin = data.data();
    const char *end = begin + data.size();
    for (const char *at = std::find_if(begin, end, isHigh); at != end;) {
        const char *lineStart = at;
        while (lineStart > begin && !isLineEnd(lineStart[-1]))
            --lineStart;
        const char *lineEnd = std::find_if(at, end, isLineEnd);
        bool fresh = false;
        for (const char *c = at; c < lineEnd; ++c) {
            if (isHigh(*c) && !met[uchar(*c) - 0x80])
                fresh = met[uchar(*c) - 0x80] = true;
        }
        if (fresh || sample.size() < kSmallSample) {
            for (const char *c = lineStart; c < lineEnd; ++c)
                sample.append(uchar(*c) < 0x20 && *c != '\t' ? ' ' : *c);
            sample.append('\n');
        }
        at = std::find_if(lineEnd, end, isHigh);
    }
    return sample;
}

// Text that is neither marked nor UTF-8 comes, on this system, mostly in
// Windows Latin 1 or ISO Latin 1, and from older Macs in Mac OS Roman; the
// sniffer ranks the three by the letters their readings make.
quint32 singleByteEncodingOf(QByteArrayView data)
{
    for (const quint32 sniffed : Sniffer::sniffData(sniffingSample(data))) {
        switch (sniffed) {
        case Sniffer::WindowsLatin1:
            return QVTextCodec::WindowsCP1252;
        case Sniffer::ISOLatin1:
            return QVTextCodec::ISOLatin1;
        case Sniffer::MacRoman:
            return QVTextCodec::MacOSRoman;
        default:
            break;
        }
    }
    // Mac OS Roman reads any byte.
    return QVTextCodec::MacOSRoman;
}

} // namespace

bool QVTextCodec::isSupported(quint32 encoding)
{
    return formOf(canonical(encoding)) != Form::None;
}

bool QVTextCodec::keepsASCIIBytes(quint32 encoding)
{
    encoding = canonical(encoding);
    switch (encoding) {
    case ASCII:
    case UTF8:
    case ISOLatin1:
    case ISOLatin2:
    case WindowsCP1250:
    case WindowsCP1251:
    case WindowsCP1252:
    case WindowsCP1253:
    case WindowsCP1254:
    case MacOSRoman:
        return true;
    default:
        break;
    }
    if (!(encoding & kWrappedEncodingFlag))
        return false;
    const quint32 number = encoding & ~kWrappedEncodingFlag;
    // The single-byte Mac, ISO 8859, DOS and Windows code pages and KOI8-R.
    return number == Sniffer::MacCyrillic || number == Sniffer::MacCentralEurRoman ||
           (number >= Sniffer::ISOLatin1 && number <= Sniffer::ISOLatin10) || number == Sniffer::DOSLatin2 ||
           number == Sniffer::DOSCyrillic || number == Sniffer::DOSRussian ||
           (number >= Sniffer::WindowsLatin1 && number <= Sniffer::WindowsVietnamese) ||
           number == Sniffer::KOI8R;
}

QByteArray QVTextCodec::iconvName(quint32 encoding)
{
    encoding = canonical(encoding);
    switch (encoding) {
    case ASCII:
        return "ASCII";
    case JapaneseEUC:
        return "EUC-JP";
    case UTF8:
        return "UTF-8";
    case ISOLatin1:
        return "ISO-8859-1";
    case ShiftJIS:
        return "SHIFT_JIS";
    case ISOLatin2:
        return "ISO-8859-2";
    case UTF16:
        return "UTF-16";
    case WindowsCP1251:
        return "WINDOWS-1251";
    case WindowsCP1252:
        return "WINDOWS-1252";
    case WindowsCP1253:
        return "WINDOWS-1253";
    case WindowsCP1254:
        return "WINDOWS-1254";
    case WindowsCP1250:
        return "WINDOWS-1250";
    case ISO2022JP:
        return "ISO-2022-JP";
    case MacOSRoman:
        return "MACINTOSH";
    default:
        break;
    }
    if (encoding & kWrappedEncodingFlag)
        return Sniffer::iconvName(encoding & ~kWrappedEncodingFlag);
    return {};
}

std::optional<QString> QVTextCodec::decode(QByteArrayView bytes, quint32 encoding)
{
    bool hadErrors = false;
    QString text = decodeLossy(bytes, encoding, &hadErrors);
    if (hadErrors)
        return std::nullopt;
    return text;
}

QString QVTextCodec::decodeLossy(QByteArrayView bytes, quint32 encoding, bool *hadErrors)
{
    bool errors = false;
    QString text;
    encoding = canonical(encoding);
    switch (const Form form = formOf(encoding)) {
    case Form::None:
        errors = true;
        break;
    case Form::MacRoman:
        text = QVMacRoman::decode(bytes);
        break;
    case Form::Latin1:
        text = QString::fromLatin1(bytes);
        break;
    case Form::WindowsLatin1:
        text = decodeWindowsLatin1(bytes, &errors);
        break;
    case Form::Iconv:
        text = decodeIconv(bytes, iconvName(encoding), true, &errors);
        break;
    default:
        text = decodeUnicode(bytes, form, &errors);
        break;
    }
    if (hadErrors)
        *hadErrors = errors;
    return text;
}

QByteArray QVTextCodec::encode(QStringView text, quint32 encoding, qsizetype *unencodable)
{
    qsizetype missing = 0;
    QByteArray bytes;
    encoding = canonical(encoding);
    switch (formOf(encoding)) {
    case Form::None:
        missing = text.size();
        break;
    case Form::MacRoman:
        bytes = QVMacRoman::encode(text, &missing);
        break;
    case Form::Latin1:
        bytes.reserve(text.size());
        for (qsizetype i = 0, n = text.size(); i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c <= 0xFF) {
                bytes.append(char(c));
                continue;
            }
            ++missing;
            bytes.append('?');
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
                ++i; // a pair of surrogates is one character
        }
        break;
    case Form::WindowsLatin1:
    case Form::Iconv:
        bytes = encodeIconv(text, iconvName(encoding), &missing);
        break;
    case Form::UTF8:
        missing = countLoneSurrogates(text);
        bytes = QStringEncoder(QStringConverter::Utf8).encode(text);
        break;
    case Form::UTF16:
    case Form::UTF16LE:
    case Form::UTF16BE:
    case Form::UTF32:
    case Form::UTF32LE:
    case Form::UTF32BE: {
        missing = countLoneSurrogates(text);
        const Form form = formOf(encoding);
        const bool wide = form == Form::UTF32 || form == Form::UTF32LE || form == Form::UTF32BE;
        const bool big = form == Form::UTF16BE || form == Form::UTF32BE;
        const bool marked = form == Form::UTF16 || form == Form::UTF32;
        QStringConverter::Encoding converter =
            wide ? (big ? QStringConverter::Utf32BE : QStringConverter::Utf32LE)
                 : (big ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        QStringEncoder encoder(converter,
                               marked ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        bytes = encoder.encode(text);
        break;
    }
    }
    if (unencodable)
        *unencodable = missing;
    return bytes;
}

bool QVTextCodec::canDecode(QByteArrayView bytes, quint32 encoding)
{
    // The single-byte encodings of the import tell without making the text.
    switch (formOf(canonical(encoding))) {
    case Form::MacRoman:
    case Form::Latin1:
        return true;
    case Form::WindowsLatin1:
        return std::none_of(bytes.begin(), bytes.end(),
                            [](char byte) { return isWindowsLatin1Hole(uchar(byte)); });
    default:
        return decode(bytes, encoding).has_value();
    }
}

bool QVTextCodec::canEncode(QStringView text, quint32 encoding)
{
    qsizetype missing = 0;
    encode(text, encoding, &missing);
    return missing == 0 && isSupported(encoding);
}

namespace {

// Whether the bytes are well-formed UTF-8; large texts are checked in slices
// side by side, each slice beginning on a byte that begins a character (or
// on a stray continuation byte past the three a character may hold, which
// fails its slice as it fails the whole).
bool isWellFormedUTF8InSlices(QByteArrayView data)
{
    const int slices = QVParallel::piecesFor(quint64(data.size()), quint64(4) << 20, 8);
    if (slices <= 1)
        return Sniffer::isWellFormedUTF8(data);
    std::vector<qsizetype> bounds(size_t(slices) + 1, data.size());
    bounds[0] = 0;
    for (int k = 1; k < slices; ++k) {
        qsizetype at = std::max(bounds[size_t(k) - 1], data.size() * k / slices);
        for (int back = 0; back < 3 && at < data.size() && (uchar(data[at]) & 0xC0) == 0x80; ++back)
            ++at;
        bounds[size_t(k)] = at;
    }
    std::atomic<bool> wellFormed{true};
    QVParallel::forEach(slices, [&](int k) {
        const qsizetype from = bounds[size_t(k)];
        if (!Sniffer::isWellFormedUTF8(data.sliced(from, bounds[size_t(k) + 1] - from)))
            wellFormed = false;
    });
    return wellFormed;
}

// What a preview reads is enough to judge the encoding by its NUL bytes.
QByteArrayView firstBytesToJudge(QByteArrayView data)
{
    return data.first(std::min<qsizetype>(data.size(), 64 * 1024));
}

// The bytes read as text in the encoding: no invalid sequence, no NUL or
// other control character, and some line break or field separator, which
// bytes of another kind read in pairs or fours seldom make (they make
// letters of far scripts).
bool readsAsUnicodeText(QByteArrayView sample, QStringConverter::Encoding encoding)
{
    // Stateful: a character cut by the end of the sample is no error.
    QStringDecoder decoder(encoding);
    const QString text = decoder(sample);
    // Invalid sequences may come out as replacement characters or unpaired
    // surrogates rather than as an error: none of them is text.
    if (decoder.hasError() || !text.isValidUtf16())
        return false;
    const bool controls = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f') || u == 0x7F || u == 0xFFFD;
    });
    const bool separated = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\n' || u == u'\r' || u == u'\t' || u == u';' || u == u',';
    });
    return !controls && separated;
}

// UTF-16 without a byte-order mark, told by its zero bytes: the high byte of
// every character of the Latin scripts, of digits, spaces, separators and
// line breaks is zero, so such text has zero bytes on one side of its pairs
// (the second byte little-endian, the first big-endian) and hardly any on
// the other; which it must then read as text. Nothing for any other data.
std::optional<quint32> unmarkedUTF16Of(QByteArrayView data)
{
    const QByteArrayView sample = firstBytesToJudge(data);
    if (!sample.contains('\0'))
        return std::nullopt;
    qsizetype zeros[2] = {0, 0};
    const qsizetype units = sample.size() / 2;
    for (qsizetype k = 0; k < 2 * units; ++k)
        zeros[k & 1] += sample[k] == '\0' ? 1 : 0;
    const bool little = zeros[1] > zeros[0];
    const qsizetype high = little ? zeros[1] : zeros[0];
    const qsizetype low = little ? zeros[0] : zeros[1];
    if (high == 0 || high < units / 8 || low > high / 8)
        return std::nullopt;
    if (!readsAsUnicodeText(sample.first(2 * units),
                            little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE))
        return std::nullopt;
    return little ? QVTextCodec::UTF16LittleEndian : QVTextCodec::UTF16BigEndian;
}

} // namespace

quint32 QVTextCodec::encodingOfImportedData(QByteArrayView data, qsizetype *markLength)
{
    qsizetype length = 0;
    quint32 encoding = 0;
    const auto marked = Sniffer::encodingOfByteOrderMark(data, &length);
    if (marked == Sniffer::UTF16BE)
        encoding = UTF16BigEndian;
    else if (marked == Sniffer::UTF16LE)
        encoding = UTF16LittleEndian;
    else if (marked == Sniffer::UTF32BE)
        encoding = UTF32BigEndian;
    else if (marked == Sniffer::UTF32LE)
        encoding = UTF32LittleEndian;
    else if (const std::optional<quint32> unmarked = marked ? std::nullopt : unmarkedUTF16Of(data)) {
        // Checked before UTF-8, which UTF-16 of ASCII characters also is.
        encoding = *unmarked;
        length = 0;
    } else {
        if (!(marked == Sniffer::UTF8 && isWellFormedUTF8InSlices(data.sliced(length))))
            length = 0;
        encoding = length > 0 || isWellFormedUTF8InSlices(data) ? UTF8 : singleByteEncodingOf(data);
    }
    if (markLength)
        *markLength = length;
    return encoding;
}

bool QVTextCodec::holdsUnexplainedNulBytes(QByteArrayView data)
{
    const QByteArrayView sample = firstBytesToJudge(data);
    if (!sample.contains('\0'))
        return false;
    for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                                      QStringConverter::Utf32LE, QStringConverter::Utf32BE})
        if (readsAsUnicodeText(sample, encoding))
            return false;
    return true;
}
