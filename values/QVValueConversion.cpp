/*
 * Reads numbers from variants and from text for the value arrays. Variants first pass through
 * numberOf, which sorts them into signed, unsigned or floating, and each numberAs function then
 * narrows that wide form by its own rule. A variant that is no number yields nothing, so a caller
 * can tell it from zero. The text functions scan by hand and give 0 when no number is found.
 */
#include "values/QVValueConversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace QVValueConversion {

namespace {

enum class Kind
{
    None,
    Signed,
    Unsigned,
    Floating
};

// Only the member that matches kind carries the value; the others stay zero.
struct Number
{
    Kind kind = Kind::None;
    qint64 i = 0;
    quint64 u = 0;
    double d = 0.0;
};

// Goes by the stored type, not by what the variant could convert to, so the text "12" gives None.
// A boolean counts as signed 1 or 0.
Number numberOf(const QVariant &value)
{
    Number n;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        n.kind = Kind::Signed;
        n.i = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        n.kind = Kind::Signed;
        n.i = value.toLongLong();
        break;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        n.kind = Kind::Unsigned;
        n.u = value.toULongLong();
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        n.kind = Kind::Floating;
        n.d = value.toDouble();
        break;
    default:
        break;
    }
    return n;
}

bool isSpace(char16_t c)
{
    return QChar::isSpace(c);
}

} // namespace

// Integers beyond 53 bits are rounded: 9007199254740993 gives 9007199254740992.
std::optional<double> numberAsDouble(const QVariant &value)
{
    const Number n = numberOf(value);
    switch (n.kind) {
    case Kind::Signed:
        return double(n.i);
    case Kind::Unsigned:
        return double(n.u);
    case Kind::Floating:
        return n.d;
    case Kind::None:
        break;
    }
    return std::nullopt;
}

// Integers wrap but fractional types saturate: the integer 4294967297 gives 1, while the double
// 3e9 gives 2147483647.
std::optional<qint32> numberAsInt(const QVariant &value)
{
    const Number n = numberOf(value);
    switch (n.kind) {
    case Kind::Signed:
        return qint32(n.i);
    case Kind::Unsigned:
        return qint32(n.u);
    case Kind::Floating:
        // NaN fails both comparisons below and would reach the cast, which is undefined for it, as
        // it is for values out of range.
        if (std::isnan(n.d))
            return 0;
        if (n.d <= double(std::numeric_limits<qint32>::min()))
            return std::numeric_limits<qint32>::min();
        if (n.d >= double(std::numeric_limits<qint32>::max()))
            return std::numeric_limits<qint32>::max();
        return qint32(n.d);
    case Kind::None:
        break;
    }
    return std::nullopt;
}

// Negative values wrap, whole or fractional: -1 and -1.5 both give 4294967295. Large doubles wrap
// as well instead of saturating, so 4294967296.0 gives 0.
std::optional<quint32> numberAsUnsigned(const QVariant &value)
{
    const Number n = numberOf(value);
    switch (n.kind) {
    case Kind::Signed:
        return quint32(n.i);
    case Kind::Unsigned:
        return quint32(n.u);
    case Kind::Floating:
        // Within the 64-bit range the value is truncated and keeps its low
        // 32 bits, like an integer; anything else has no sensible word.
        if (std::isnan(n.d) || n.d <= -9.2e18 || n.d >= 9.2e18)
            return 0u;
        return quint32(qint64(n.d));
    case Kind::None:
        break;
    }
    return std::nullopt;
}

// The accepted characters are copied to a plain string for std::from_chars, which ignores the
// locale. The sign is held back because from_chars takes no leading plus. For " -1.5e3x" the
// string is "1.5e3" and the result -1500.
double textDoubleValue(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Collect the longest prefix shaped like digits[.digits][e[sign]digits].
    std::string digits;
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    bool any = false;
    while (isDigit(i)) {
        digits += char(text[i++].unicode());
        any = true;
    }
    if (i < n && text[i] == u'.') {
        qsizetype k = i + 1;
        std::string fraction;
        while (isDigit(k))
            fraction += char(text[k++].unicode());
        // A point needs a digit on at least one side: ".5" and "5." are numbers, a lone "." is
        // not.
        if (any || !fraction.empty()) {
            digits += '.';
            digits += fraction;
            any = true;
            i = k;
        }
    }
    if (!any)
        return 0.0;
    // The exponent is built apart and joined only once a digit follows, so "2em" and "2e+" both
    // read as 2.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype k = i + 1;
        std::string exponent = "e";
        if (k < n && (text[k] == u'+' || text[k] == u'-'))
            exponent += char(text[k++].unicode());
        if (isDigit(k)) {
            while (isDigit(k))
                exponent += char(text[k++].unicode());
            digits += exponent;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity; underflow gives zero.
        const bool huge = digits.find('e') == std::string::npos || digits[digits.find('e') + 1] != '-';
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// Stops at the first character that is no digit, so "12.9" gives 12 and "1e3" gives 1. One sign is
// accepted; "--5" gives 0.
qint32 textIntValue(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // One above the largest int, so that "-2147483648" is reached exactly. Clamping at each digit
    // keeps the intermediate value at 21474836489 or less, so digit runs of any length cannot
    // overflow 64 bits.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = std::min(limit, value * 10 + (text[i].unicode() - u'0'));
        ++i;
    }
    if (negative)
        return qint32(std::max(-value, qint64(std::numeric_limits<qint32>::min())));
    return qint32(std::min(value, qint64(std::numeric_limits<qint32>::max())));
}

} // namespace QVValueConversion
