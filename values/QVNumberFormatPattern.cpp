/*
 * Splits a number format into sections with literal affixes and digit counts, writes numbers by
 * them and reads typed numbers back. The constructor does the parsing once; appendValue then picks
 * a section by the sign of the value, and appendSection writes the rounded digits straight into
 * the output. The reference methods follow the same rules with plain strings. Reading goes through
 * valueForString, which expects text already passed through the TextCleaner it is given, since it
 * drops no grouping separators itself.
 */
#include "values/QVNumberFormatPattern.h"

#include "values/QVLocalization.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// What a fresh formatter and an empty format show: grouped, up to two decimals.
const QString kDefaultPattern = QStringLiteral("#,##0.##");

bool isDigitPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

int countOf(QStringView text, QChar c)
{
    return int(text.count(c));
}

// Adds one to a run of decimal digits; false when every digit was 9 (the run
// is then all zeros and the caller carries further).
bool incrementDigits(std::string &digits)
{
    // "129" becomes "130" and "99" becomes "00" with false. An empty run returns false as well, so
    // rounding to no decimals carries straight into the integer digits.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '9') {
            *it = '0';
        } else {
            ++*it;
            return true;
        }
    }
    return false;
}

bool startsWithAt(QStringView text, qsizetype at, QStringView what)
{
    // An empty text never matches, so a separator or symbol that is not set removes nothing.
    return !what.isEmpty() && text.size() - at >= what.size() && text.mid(at, what.size()) == what;
}

} // namespace

QVNumberFormatPattern::QVNumberFormatPattern() : QVNumberFormatPattern(kDefaultPattern) {}

QVNumberFormatPattern::QVNumberFormatPattern(const QString &format) : mFormat(format)
{
    // mFormat keeps an empty format as given; only the parsing falls back to the default. split
    // keeps empty parts, which the tests below rely on.
    const QStringList parts = (format.isEmpty() ? kDefaultPattern : format).split(u';');
    // Sections after the third are ignored.
    mSectionCount = int(std::min<qsizetype>(parts.size(), 3));
    mPositive = parseSection(parts.at(0));
    mZero = mPositive;
    mNegativeFromPositive = true;
    // Two sections mean positive and negative; three mean positive, zero and negative. An empty
    // negative section counts as not given, while an empty zero section is taken literally, so
    // "0;;" shows nothing for zero.
    if (mSectionCount == 2 && !parts.at(1).isEmpty()) {
        mNegative = parseSection(parts.at(1));
        mNegativeFromPositive = false;
    } else if (mSectionCount == 3) {
        mZero = parseSection(parts.at(1));
        mZeroWithDecimalComma = decimalCommaZero(parts.at(1));
        if (!parts.at(2).isEmpty()) {
            mNegative = parseSection(parts.at(2));
            mNegativeFromPositive = false;
        }
    }
    // The minus goes before the whole prefix: "$0.00" shows -5 as "-$5.00". A negative section
    // given by the format has to hold its own sign, because the number is passed on as a
    // magnitude.
    if (mNegativeFromPositive) {
        mNegative = mPositive;
        mNegative.prefix.prepend(u'-');
        mNegative.text.prepend(u'-');
    }
}

// "$#,##0.00 kg" gives the prefix "$", the suffix " kg", grouping, at least one integer digit and
// exactly two decimals.
QVNumberFormatPattern::Section QVNumberFormatPattern::parseSection(const QString &text)
{
    Section section;
    section.text = text;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigitPlaceholder(text.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        section.prefix = text; // literal text, such as a word shown for zero
        return section;
    }
    // ",0.00" groups: a comma right before the digits belongs to them. A "."
    // right before them is left to the prefix, where currency symbols such
    // as "Fr." put one.
    while (first > 0 && text.at(first - 1) == u',')
        --first;
    // A point or comma after the last placeholder joins the digits, not the suffix: "0." has no
    // decimals and shows no point, and "0," turns grouping on.
    while (last + 1 < text.size() && (text.at(last + 1) == u'.' || text.at(last + 1) == u','))
        ++last;

    const QStringView core = QStringView(text).mid(first, last - first + 1);
    // The last point divides the digits, and grouping commas count only before it.
    const qsizetype point = core.lastIndexOf(u'.');
    const QStringView integer = point < 0 ? core : core.left(point);
    const QStringView fraction = point < 0 ? QStringView() : core.mid(point + 1);

    section.hasDigits = true;
    section.prefix = text.left(first);
    section.suffix = text.mid(last + 1);
    section.grouping = integer.contains(u',');
    section.minimumIntegerDigits = std::min(countOf(integer, u'0'), kMaximumIntegerDigits);
    section.minimumFractionDigits = std::min(countOf(fraction, u'0'), kMaximumFractionDigits);
    // Only the numbers of "0" and "#" matter, not their order: "0.0#" and "0.#0" both show one to
    // two decimals. The upper limit also keeps the fraction within the array in Digits.
    section.maximumFractionDigits =
        std::min(countOf(fraction, u'0') + countOf(fraction, u'#'), kMaximumFractionDigits);
    return section;
}

// Reads the comma of a zero section such as "0,00" as a decimal comma. Taken as a grouping comma
// it would leave three integer digits and show zero as "000". The comma must follow a "0" and have
// only zeros up to the last placeholder, so "#,##0" is refused, as is text with a point.
std::optional<QVNumberFormatPattern::Section> QVNumberFormatPattern::decimalCommaZero(const QString &text)
{
    if (text.contains(u'.'))
        return std::nullopt;
    const qsizetype last = [&] {
        for (qsizetype i = text.size() - 1; i >= 0; --i)
            if (isDigitPlaceholder(text.at(i)))
                return i;
        return qsizetype(-1);
    }();
    // Without a placeholder `last` is -1, which lastIndexOf takes as the end of the text; the test
    // of `last` below discards that result.
    const qsizetype comma = text.lastIndexOf(u',', last);
    if (last < 0 || comma <= 0 || text.at(comma - 1) != u'0')
        return std::nullopt;
    const QStringView after = QStringView(text).mid(comma + 1, last - comma);
    if (!std::all_of(after.cbegin(), after.cend(), [](QChar c) { return c == u'0'; }))
        return std::nullopt;
    QString pointed = text;
    pointed[comma] = u'.';
    Section section = parseSection(pointed);
    // The section keeps the text as written, not the copy with the point.
    section.text = text;
    return section;
}

const QVNumberFormatPattern::Section &QVNumberFormatPattern::zeroFor(const QString &decimalSeparator) const
{
    if (!mZeroWithDecimalComma)
        return mZero;
    // Either sign of a decimal comma is enough: the separator to be written, or the locale of the
    // running language. The localization is asked only when the separator doesn't settle it.
    if (decimalSeparator == u"," ||
        QVLocalization::sharedManager().values()->namesLocale.decimalPoint() == u",")
        return *mZeroWithDecimalComma;
    return mZero;
}

QString QVNumberFormatPattern::stringForValue(double value, const QString &decimalSeparator,
                                              const QString &groupingSeparator) const
{
    QString out;
    appendValue(out, value, decimalSeparator, groupingSeparator);
    return out;
}

void QVNumberFormatPattern::appendValue(QString &out, double value, const QString &decimalSeparator,
                                        const QString &groupingSeparator) const
{
    // Not a number appends nothing, not even a prefix. The comparisons below would otherwise send
    // it to the negative section.
    if (std::isnan(value))
        return;
    // Negative zero equals 0 and takes the zero section without a minus. With the format "0.00",
    // -0.004 becomes "0.00" and -0.006 becomes "-0.01". A negative section of literal text is
    // shown however small the value is.
    if (value > 0)
        appendSection(out, mPositive, value, decimalSeparator, groupingSeparator);
    else if (value == 0)
        appendSection(out, zeroFor(decimalSeparator), 0.0, decimalSeparator, groupingSeparator);
    else if (mNegative.hasDigits && roundsToZero(-value, mNegative.maximumFractionDigits))
        // No "-0.00": a value too small to show is shown as the positive zero
        // it rounds to, and reads back as such.
        appendSection(out, mPositive, -value, decimalSeparator, groupingSeparator);
    else
        appendSection(out, mNegative, -value, decimalSeparator, groupingSeparator);
}

bool QVNumberFormatPattern::referenceRoundsToZero(double magnitude, int fractionDigits)
{
    if (magnitude >= 1)
        return false;
    std::string integer;
    std::string fraction;
    decimalDigits(magnitude, fractionDigits, integer, fraction);
    // The integer digits count as well: 0.995 to two decimals has the fraction "00" but carried a
    // 1, so it is not zero.
    return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
}

void QVNumberFormatPattern::appendReferenceSection(QString &out, const Section &section, double magnitude,
                                                   const QString &decimalSeparator,
                                                   const QString &groupingSeparator) const
{
    out += section.prefix;
    if (!section.hasDigits)
        return;
    if (std::isinf(magnitude)) {
        out += QChar(0x221E);
        out += section.suffix;
        return;
    }
    std::string integer;
    std::string fraction;
    decimalDigits(magnitude, section.maximumFractionDigits, integer, fraction);
    std::size_t keep = fraction.size();
    // Zeros beyond the required decimals go: 2.5 under "0.##" has the fraction "50" and keeps "5".
    while (keep > std::size_t(section.minimumFractionDigits) && fraction[keep - 1] == '0')
        --keep;
    fraction.resize(keep);
    if (integer.size() < std::size_t(section.minimumIntegerDigits))
        integer.insert(0, section.minimumIntegerDigits - integer.size(), '0');
    // A format without a required digit still shows "0" for zero, while 0.5 under "#.##" stays
    // ".5".
    if (integer.empty() && fraction.empty())
        integer = "0";

    const bool group = section.grouping && !groupingSeparator.isEmpty();
    const std::size_t count = integer.size();
    out.reserve(out.size() + qsizetype(count + count / 3 * groupingSeparator.size() + keep + 8));
    for (std::size_t i = 0; i < count; ++i) {
        // A separator goes where a multiple of three digits remains: 1234567 is split before its
        // second and fifth digits. The test of i keeps one from standing before "123".
        if (group && i > 0 && (count - i) % 3 == 0)
            out += groupingSeparator;
        out += QLatin1Char(integer[i]);
    }
    if (!fraction.empty()) {
        out += decimalSeparator.isEmpty() ? QStringLiteral(".") : decimalSeparator;
        out += QLatin1String(fraction.data(), qsizetype(fraction.size()));
    }
    out += section.suffix;
}

// The branches match those of appendValue one for one; the two give equal texts only as long as
// both choose sections alike.
QString QVNumberFormatPattern::referenceStringForValue(double value, const QString &decimalSeparator,
                                                       const QString &groupingSeparator) const
{
    QString out;
    if (std::isnan(value))
        return out;
    if (value > 0)
        appendReferenceSection(out, mPositive, value, decimalSeparator, groupingSeparator);
    else if (value == 0)
        appendReferenceSection(out, zeroFor(decimalSeparator), 0.0, decimalSeparator, groupingSeparator);
    else if (mNegative.hasDigits && referenceRoundsToZero(-value, mNegative.maximumFractionDigits))
        appendReferenceSection(out, mPositive, -value, decimalSeparator, groupingSeparator);
    else
        appendReferenceSection(out, mNegative, -value, decimalSeparator, groupingSeparator);
    return out;
}

// The digits of decimalDigits: up to 309 integer digits and one carried,
// then the fraction digits asked for.
struct QVNumberFormatPattern::Digits
{
    char integer[320];
    // Does not count integer[0], which is the place for a carry and holds '0' or '1'. The digits
    // stand at 1 to integerLength, and a number below one has none.
    int integerLength = 0;
    // Filled with zeros to the number of places asked for, and not ended by a null.
    char fraction[kMaximumFractionDigits];
    int fractionLength = 0;
};

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Below this many units of the last place kept, a double is closer to its
// neighbours than a unit: one decimal at most with that many places reads
// back as it, and it is then the shortest text's.
constexpr double kExactUnits = 9e14;

} // namespace

// A quick way to the digits of a non-negative number that needs no rounding at this many decimals;
// false leaves the work to roundedDigits. 12.5 with two decimals gives 1250 units, which divide
// back to 12.5, so the digits are "12" and "50". 1.005 gives 100 units, which read back as 1, and
// is refused.
bool QVNumberFormatPattern::wholeDigits(double magnitude, int fractionDigits, Digits &digits)
{
    // The table of powers ends at 1e15.
    if (fractionDigits > 15)
        return false;
    const double scaled = magnitude * kPowersOfTen[fractionDigits];
    // Written as a negation so that a value that is not a number is refused too, before the
    // conversion to an integer.
    if (!(scaled < kExactUnits))
        return false;
    // Rounding takes away the error of the product: 0.29 times 100 comes out just under 29 in
    // double precision.
    const auto units = quint64(std::nearbyint(scaled));
    // The decimal of `units` in the last place kept must read back as the
    // number: the shortest text then has no digit beyond it, nothing to round.
    if (double(units) / kPowersOfTen[fractionDigits] != magnitude)
        return false;
    // The digits of `units` from the last: the places kept, then the
    // integer digits up to the first that is not zero.
    char reversed[20];
    // The units have at most 15 digits and so do the decimals, so 20 places are enough.
    int count = 0;
    for (quint64 rest = units; rest > 0; rest /= 10)
        reversed[count++] = char('0' + rest % 10);
    // Zeros the number doesn't supply: 0.05 with two decimals has the single unit digit 5 and
    // needs a 0 before it. No integer digits are left then.
    while (count < fractionDigits)
        reversed[count++] = '0';
    const int length = count - fractionDigits;
    // Nothing was rounded, so the carry place stays empty.
    digits.integer[0] = '0';
    digits.integerLength = length;
    for (int k = 0; k < length; ++k)
        digits.integer[1 + k] = reversed[count - 1 - k];
    digits.fractionLength = fractionDigits;
    for (int k = 0; k < fractionDigits; ++k)
        digits.fraction[k] = reversed[fractionDigits - 1 - k];
    return true;
}

void QVNumberFormatPattern::roundedDigits(double magnitude, int fractionDigits, Digits &digits)
{
    // The limits must hold before wholeDigits, which uses the count as an index into the powers
    // and to fill the fraction.
    fractionDigits = std::clamp(fractionDigits, 0, kMaximumFractionDigits);
    // Whole numbers and decimals with no more places than kept, the usual
    // cells, have their digits without the shortest text made first.
    if (wholeDigits(std::fabs(magnitude), fractionDigits, digits))
        return;
    char buffer[1100];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(magnitude), std::chars_format::fixed);
    // to_chars writes no terminating null, so its end pointer marks the text; snprintf returns the
    // length instead.
    const char *end = result.ec == std::errc()
                          ? result.ptr
                          : buffer + std::snprintf(buffer, sizeof buffer, "%.20f", magnitude);
    const char *point = std::find(static_cast<const char *>(buffer), end, '.');
    const char *integer = buffer;
    // The "0" of "0.5" is skipped, which leaves no integer digits.
    while (integer < point && *integer == '0')
        ++integer;
    // One place kept in front for a carry.
    digits.integerLength = int(point - integer);
    std::memcpy(digits.integer + 1, integer, size_t(digits.integerLength));
    const char *fraction = point < end ? point + 1 : end;
    const int available = int(end - fraction);
    digits.fractionLength = fractionDigits;
    // No digit lies beyond the places kept: the rest is filled with zeros and nothing is rounded.
    if (available <= fractionDigits) {
        std::memcpy(digits.fraction, fraction, size_t(available));
        std::memset(digits.fraction + available, '0', size_t(fractionDigits - available));
        digits.integer[0] = '0';
        return;
    }
    std::memcpy(digits.fraction, fraction, size_t(fractionDigits));
    digits.integer[0] = '0';
    // The decision is made on the shortest decimal text, not on the binary value. 1.005 is stored
    // slightly below that number, but its text ends in 5, so two decimals give 1.01.
    if (fraction[fractionDigits] < '5')
        return;
    // Half away from zero: carry through the fraction, then the integer.
    for (int k = fractionDigits - 1; k >= 0; --k) {
        if (digits.fraction[k] != '9') {
            ++digits.fraction[k];
            return;
        }
        digits.fraction[k] = '0';
    }
    // Reached only when every decimal kept was 9, or none is kept.
    for (int k = digits.integerLength; k >= 1; --k) {
        if (digits.integer[k] != '9') {
            ++digits.integer[k];
            return;
        }
        digits.integer[k] = '0';
    }
    // Every integer digit was 9 as well, or there was none: 9.996 becomes 10.00 and 0.996 becomes
    // 1.00 at two decimals.
    digits.integer[0] = '1';
}

bool QVNumberFormatPattern::roundsToZero(double magnitude, int fractionDigits)
{
    // Such a number cannot round to zero, and this also keeps infinity, which has no digits, away
    // from roundedDigits.
    if (magnitude >= 1)
        return false;
    Digits digits;
    roundedDigits(magnitude, fractionDigits, digits);
    // A carry out of the fraction, as in 0.995 to two decimals, leaves zeros everywhere but here.
    if (digits.integer[0] != '0')
        return false;
    for (int k = 1; k <= digits.integerLength; ++k)
        if (digits.integer[k] != '0')
            return false;
    for (int k = 0; k < digits.fractionLength; ++k)
        if (digits.fraction[k] != '0')
            return false;
    return true;
}

void QVNumberFormatPattern::appendSection(QString &out, const Section &section, double magnitude,
                                          const QString &decimalSeparator,
                                          const QString &groupingSeparator) const
{
    // Most sections have neither prefix nor suffix: nothing is added then.
    if (!section.prefix.isEmpty())
        out += section.prefix;
    if (!section.hasDigits)
        return;
    // Infinity is shown by its sign between the affixes and must leave before digits are asked
    // for.
    if (std::isinf(magnitude)) {
        out += QChar(0x221E);
        out += section.suffix;
        return;
    }
    Digits digits;
    roundedDigits(magnitude, section.maximumFractionDigits, digits);
    // The integer digits without leading zeros (the carry place included).
    const char *integer = digits.integer[0] == '1' ? digits.integer : digits.integer + 1;
    int integerLength = digits.integerLength + (digits.integer[0] == '1' ? 1 : 0);
    while (integerLength > 0 && *integer == '0') {
        ++integer;
        --integerLength;
    }
    // Only optional zeros at the end are dropped: 2.5 under "0.0##" keeps one decimal, 2 under the
    // same format shows "2.0".
    int keep = digits.fractionLength;
    while (keep > section.minimumFractionDigits && digits.fraction[keep - 1] == '0')
        --keep;
    // Zeros to put in front: 7 under "000" needs two and shows "007".
    const int padding = std::max(0, section.minimumIntegerDigits - integerLength);
    // Neither integer digits nor decimals are left, as for zero under "#.##"; a single "0" is
    // written so that the number doesn't vanish.
    const bool lone = integerLength + padding == 0 && keep == 0; // "0"
    const int count = lone ? 1 : integerLength + padding;

    const bool group = section.grouping && !groupingSeparator.isEmpty();
    const QStringView decimal =
        decimalSeparator.isEmpty() ? QStringView(u".") : QStringView(decimalSeparator);
    // Seven digits have (7 - 1) / 3 = 2 separators, three digits have none.
    const qsizetype groups = group ? (count - 1) / 3 : 0;
    // Must equal what the loops below write, since they fill the space through a raw pointer.
    // 1234567.5 under "#,##0.00" takes 7 digits, 2 separators, the point and 2 decimals: 12
    // characters with one-character separators.
    const qsizetype length =
        count + groups * groupingSeparator.size() + (keep > 0 ? decimal.size() + keep : 0);
    const qsizetype start = out.size();
    out.resize(start + length);
    // Taken after the resize, which may move the text; the suffix is appended only once the
    // pointer is no longer used.
    char16_t *at = reinterpret_cast<char16_t *>(out.data()) + start;
    for (int i = 0; i < count; ++i) {
        if (group && i > 0 && (count - i) % 3 == 0) {
            // Read through a view: QString::utf16() copies a string of
            // static data to end it with a null, which threads formatting
            // with the same separator would do at once.
            const QStringView separator(groupingSeparator);
            std::copy(separator.utf16(), separator.utf16() + separator.size(), at);
            at += groupingSeparator.size();
        }
        *at++ = lone || i < padding ? u'0' : char16_t(integer[i - padding]);
    }
    if (keep > 0) {
        std::copy(decimal.utf16(), decimal.utf16() + decimal.size(), at);
        at += decimal.size();
        for (int k = 0; k < keep; ++k)
            *at++ = char16_t(digits.fraction[k]);
    }
    if (!section.suffix.isEmpty())
        out += section.suffix;
}

void QVNumberFormatPattern::decimalDigits(double value, int fractionDigits, std::string &integerDigits,
                                          std::string &fraction)
{
    fractionDigits = std::clamp(fractionDigits, 0, kMaximumFractionDigits);
    // The shortest text that reads back as the value, in fixed notation: at
    // most 309 integer digits, or 1074 fraction digits for the smallest
    // subnormal; the buffer covers both.
    char buffer[1100];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string_view text;
    if (result.ec == std::errc())
        text = std::string_view(buffer, std::size_t(result.ptr - buffer));
    else
        text = std::string_view(buffer, std::size_t(std::snprintf(buffer, sizeof buffer, "%.20f", value)));

    // Without a point this is npos, and substr then takes the whole text as the integer part.
    const std::size_t point = text.find('.');
    std::string_view integer = text.substr(0, point);
    const std::string_view digits =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    while (!integer.empty() && integer.front() == '0')
        integer.remove_prefix(1);
    integerDigits.assign(integer);

    const std::size_t wanted = std::size_t(fractionDigits);
    if (digits.size() <= wanted) {
        fraction.assign(digits);
        fraction.append(wanted - digits.size(), '0');
        return;
    }
    fraction.assign(digits.substr(0, wanted));
    // The order of the conditions is the carry: the integer digits are touched only when the
    // decimals overflow, and a leading 1 is added only when they overflow too. 9.996 to two
    // decimals passes through all three steps and gives "10" and "00".
    if (digits[wanted] >= '5' && !incrementDigits(fraction) && !incrementDigits(integerDigits))
        integerDigits.insert(integerDigits.begin(), '1');
}

// A grouping separator equal to the decimal separator is not removed, since the decimal point
// would go with it.
QVNumberFormatPattern::TextCleaner::TextCleaner(const QString &groupingSeparator,
                                                const QString &decimalSeparator,
                                                const QString &currencySymbol)
    : mGrouping(groupingSeparator), mDecimal(decimalSeparator), mCurrency(currencySymbol),
      mRemovesGrouping(!groupingSeparator.isEmpty() && groupingSeparator != decimalSeparator)
{
    const auto beginsWithDigit = [](const QString &text) {
        return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
    };
    // Lets removedLengthAt pass digits at once, unless one of these texts could match at a digit.
    mKeepsDigits = !beginsWithDigit(mGrouping) && !beginsWithDigit(mCurrency);
}

// The number of characters to drop at this position, 0 to keep the character. The order of the
// tests decides which rule wins where several fit.
qsizetype QVNumberFormatPattern::TextCleaner::removedLengthAt(QStringView text, qsizetype at) const
{
    const char16_t c = text.at(at).unicode();
    // Digits stay, unless a separator or the symbol given begins with one.
    if (c >= u'0' && c <= u'9' && mKeepsDigits)
        return 0;
    // Spaces, the no-break ones included, and the euro sign go whatever separators and symbol were
    // given.
    if (c == u' ' || c == 0x00A0 || c == 0x202F || c == 0x00DB || c == 0x20AC)
        return 1;
    // Comes before the rule that keeps points and commas, so with "." for grouping and "," for
    // decimals "1.234,5" becomes "1234,5".
    if (mRemovesGrouping && startsWithAt(text, at, mGrouping))
        return mGrouping.size();
    if (startsWithAt(text, at, mCurrency))
        return mCurrency.size();
    // No currency symbol begins with a digit, a sign, a point or a comma.
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-' || c == u'+')
        return 0;
    // Asked last, so that ordinary number characters never need the locale.
    const QString &localeCurrency = this->localeCurrency();
    if (startsWithAt(text, at, localeCurrency))
        return localeCurrency.size();
    return 0;
}

const QString &QVNumberFormatPattern::TextCleaner::localeCurrency() const
{
    // A flag of its own, because an empty symbol is a valid answer too. The const method fills
    // these members without a lock, so a cleaner belongs to one thread at a time.
    if (!mHasLocaleCurrency) {
        mLocaleCurrency = QLocale().currencySymbol();
        mHasLocaleCurrency = true;
    }
    return mLocaleCurrency;
}

QString QVNumberFormatPattern::TextCleaner::clean(const QString &text) const
{
    qsizetype i = 0;
    // Text with nothing to remove is returned as it is, without building a new string.
    while (i < text.size() && removedLengthAt(text, i) == 0)
        ++i;
    if (i == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(i));
    while (i < text.size()) {
        // After a removal the next position is tested afresh, so neighbouring pieces go together:
        // "$ 1,234.50" becomes "1234.50" with "$" and "," given.
        if (const qsizetype removed = removedLengthAt(text, i)) {
            i += removed;
        } else {
            out += text.at(i);
            ++i;
        }
    }
    return out;
}

// Takes off the sign, the affixes of one section and parentheses, then turns the rest into plain
// ASCII for the parser. False means the text is no number, and `*value` is then left untouched.
// "-0" gives plain zero.
bool QVNumberFormatPattern::valueForString(QStringView text, double *value, const TextCleaner &cleaner) const
{
    const QString &decimalSeparator = cleaner.decimalSeparator();
    const QString &groupingSeparator = cleaner.groupingSeparator();
    QStringView t = text.trimmed();
    bool negative = false;
    // Takes at most one sign per call. It is called before and after the affixes so that "-$5" and
    // "$-5" both read as -5; a second minus does not cancel the first.
    const auto takeSign = [&] {
        if (t.isEmpty())
            return;
        const QChar c = t.front();
        if (c == u'-' || c == QChar(0x2212)) {
            negative = true;
            t = t.mid(1);
        } else if (c == u'+') {
            t = t.mid(1);
        }
    };
    takeSign();

    // Prefixes and suffixes of the sections, compared as the typed text was
    // cleaned. The negative section is tried first: its affixes carry the sign.
    const Section *candidates[3] = {mNegativeFromPositive ? nullptr : &mNegative, &mPositive,
                                    mSectionCount == 3 ? &mZero : nullptr};
    for (const Section *section : candidates) {
        if (!section || !section->hasDigits)
            continue;
        // The affixes lose the same characters as the typed text did: the suffix " kg" must be
        // compared as "kg", since "5 kg" arrives as "5kg".
        const QString prefix = cleaner.clean(section->prefix);
        const QString suffix = cleaner.clean(section->suffix);
        // Without affixes a section would match any text and end the search before the later ones
        // are tried.
        if (prefix.isEmpty() && suffix.isEmpty())
            continue;
        // The length test keeps prefix and suffix from claiming the same characters.
        if (t.size() < prefix.size() + suffix.size() || !t.startsWith(prefix, Qt::CaseInsensitive) ||
            !t.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        t = t.mid(prefix.size(), t.size() - prefix.size() - suffix.size());
        if (section == &mNegative)
            negative = true;
        break;
    }
    takeSign();
    // Parentheses mean a negative number even when the format has none: "(12.50)" reads as -12.5.
    if (t.size() >= 2 && t.front() == u'(' && t.back() == u')') {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    // What a division by zero shows reads back as what it was.
    if (t.trimmed() == QStringView(u"\u221E")) {
        *value =
            negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }

    // A typed point is taken as the decimal point beside a different separator, such as a comma,
    // unless points group the digits.
    const bool dotIsDecimal =
        decimalSeparator != QStringLiteral(".") && groupingSeparator != QStringLiteral(".");
    const QStringView decimal =
        decimalSeparator.isEmpty() ? QStringView(u".") : QStringView(decimalSeparator);
    std::string ascii;
    ascii.reserve(std::size_t(t.size()));
    bool seenPoint = false;
    bool seenDigit = false;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t.at(i);
        if (c.isDigit()) {
            // Digits of other scripts become ASCII, the only digits from_chars reads.
            ascii += char('0' + c.digitValue());
            seenDigit = true;
            ++i;
        } else if (const qsizetype step = startsWithAt(t, i, decimal)   ? decimal.size()
                                          : (dotIsDecimal && c == u'.') ? 1
                                                                        : 0) {
            // A second decimal separator, as in "1.2.3", makes the text invalid.
            if (seenPoint)
                return false;
            seenPoint = true;
            ascii += '.';
            i += step;
        } else {
            return false;
        }
    }
    // A separator alone, or nothing after the affixes, is not a number; ".5" is.
    if (!seenDigit)
        return false;
    double result = 0;
    const auto parsed = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    // The parser must use up the whole text, and a number beyond the range of a double is refused.
    if (parsed.ec != std::errc() || parsed.ptr != ascii.data() + ascii.size())
        return false;
    *value = (negative && result != 0) ? -result : result;
    return true;
}
