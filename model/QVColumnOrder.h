#pragma once
// The one order of each column type, shared by the sorted index, its
// searches and the bulk index build, so that every path agrees on which
// values are equal and which come first.
//
// Numbers: empty (NaN) first, then -infinity, the finite values, +infinity;
// two empties are equal and so are 0 and -0. Dates: the empty (null) date
// first, then instants in time order; a NaN instant counts as empty. Texts:
// UTF-16 units compared one by one after case folding, nothing else ignored
// (accents count, the locale does not).

#include <QStringView>

#include <bit>
#include <cmath>
#include <cstdint>

namespace QVColumnOrder {

// A key whose unsigned order is the number order above.
inline std::uint64_t numberKey(double value)
{
    if (std::isnan(value))
        return 0;
    if (value == 0.0)
        value = 0.0; // -0 and +0 are one value
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // Negative numbers reverse their order, positive ones go above them; the
    // smallest key so made (-infinity) is well above 0.
    return (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
}

// The null date, in seconds from the reference date.
inline constexpr double kNullDateInterval = -63177062400.0;

inline std::uint64_t dateKey(double interval)
{
    if (interval == kNullDateInterval)
        return 0;
    return numberKey(interval);
}

inline int compareKeys(std::uint64_t a, std::uint64_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The unit a text comparison sees: the simple case folding of the unit.
char16_t foldedUnit(char16_t unit);

int compareText(const char16_t *a, std::size_t aLength, const char16_t *b, std::size_t bLength);
inline int compareText(QStringView a, QStringView b)
{
    return compareText(reinterpret_cast<const char16_t *>(a.utf16()), std::size_t(a.size()),
                       reinterpret_cast<const char16_t *>(b.utf16()), std::size_t(b.size()));
}

// Whether `text` begins with `prefix`, case ignored, with the folding above.
bool beginsWith(QStringView text, QStringView prefix);
// Whether `text` contains `part`, case ignored.
bool containsText(QStringView text, QStringView part);

} // namespace QVColumnOrder
