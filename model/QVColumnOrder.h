#pragma once
// The one order of each column type, shared by the sorted index, its
// searches and the bulk index build, so that every path agrees on which
// values are equal and which come first.
//
// Numbers: empty (NaN) first, then -infinity, the finite values, +infinity;
// two empties are equal and so are 0 and -0. Dates: the empty (null) date
// first, then instants in time order; a NaN instant counts as empty. Texts:
// the running language's collation (QVTextCollation: letters first, an
// accented letter as its letter, accents breaking the ties, case never
// counting), then, among texts it weighs alike, the folded order: the
// canonically decomposed text (é is e followed by its accent), case folded
// character by character, compared unit by unit, the shorter first where
// one begins the other. Texts are equal when both say so, which comes to
// the folded order's equality: the same letters and accents, case ignored,
// a precomposed letter equal to its decomposed spelling.

#include "values/QVTextCollation.h"

#include <QString>
#include <QStringView>

#include <bit>
#include <cmath>
#include <cstddef>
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

// The simple case folding of one unit (surrogates stay as they are): what
// the substring searches, which ignore case only, compare.
char16_t foldedUnit(char16_t unit);

// Whether every unit of a text is its own decomposition, starts a character
// and folds to one unit: such a text orders by its folded units alone, with
// no decomposition. Every text below U+00C0 is one.
bool isPlainText(const char16_t *text, std::size_t length);

// The units a text orders by: its canonical decomposition, each character
// case folded. Two texts compare as their keys do, unit by unit.
QString collationKey(QStringView text);

// How many units a text begins with, at most `most`, that lie below U+00C0:
// each is a character of its own that folds to one unit, so that the key
// begins with them folded one by one, whatever follows.
inline std::size_t plainBeginning(const char16_t *text, std::size_t length, std::size_t most)
{
    const std::size_t end = length < most ? length : most;
    // Most texts hold no unit from U+0080 on, which one pass with no branch
    // tells.
    char16_t any = 0;
    for (std::size_t i = 0; i < end; ++i)
        any |= text[i];
    if (any < 0x80)
        return end;
    std::size_t count = 0;
    while (count < end && text[count] < 0xC0)
        ++count;
    return count;
}

// The case folding of a unit below U+00C0.
inline char16_t foldedPlainUnit(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
        return char16_t(unit + 0x20);
    return unit == 0xB5 ? char16_t(0x3BC) : unit; // the micro sign folds to mu
}

// Up to `count` units of a text's key from its unit `from` on, read by
// decomposing the text from its start; answers how many there are.
std::size_t decomposedKeyUnitsFrom(const char16_t *text, std::size_t length, std::size_t from, char16_t *out,
                                   std::size_t count);

// The same, of a text whose first `plain` units lie below U+00C0 (0 will
// do): the key's units there are the text's own, folded, and only what
// follows is decomposed, apart from them.
inline std::size_t keyUnitsFrom(const char16_t *text, std::size_t length, std::size_t plain, std::size_t from,
                                char16_t *out, std::size_t count)
{
    std::size_t made = 0;
    for (; made < count && from + made < plain; ++made)
        out[made] = foldedPlainUnit(text[from + made]);
    if (made == count || plain == length)
        return made;
    return made + decomposedKeyUnitsFrom(text + plain, length - plain, from + made - plain, out + made,
                                         count - made);
}

// The folded order alone: -1, 0 or 1.
int compareFolded(const char16_t *a, std::size_t aLength, const char16_t *b, std::size_t bLength);
inline int compareFolded(QStringView a, QStringView b)
{
    return compareFolded(reinterpret_cast<const char16_t *>(a.utf16()), std::size_t(a.size()),
                         reinterpret_cast<const char16_t *>(b.utf16()), std::size_t(b.size()));
}

// The order of texts: the collation, then the folded order. -1, 0 or 1.
inline int compareText(const QVTextCollation &collation, QStringView a, QStringView b)
{
    const int c = collation.compare(a, b);
    return c != 0 ? c : compareFolded(a, b);
}
// The same in the running language's collation.
inline int compareText(QStringView a, QStringView b)
{
    return compareText(QVTextCollation::running(), a, b);
}

// Whether the folded key of `text` begins with that of `prefix`.
bool keyBeginsWith(QStringView text, QStringView prefix);
// Whether `text` begins with `prefix`, case ignored and accents counted:
// the keys begin alike and the text's next character is no accent of the
// last one (Muñoz does not begin with "Mun", Öz not with "O").
bool beginsWith(QStringView text, QStringView prefix);
// Whether `text` contains `part`, case ignored (unit by unit, as
// foldedUnit folds).
bool containsText(QStringView text, QStringView part);

} // namespace QVColumnOrder
