#include "model/QVColumnOrder.h"

#include <QChar>

#include <array>

namespace QVColumnOrder {

namespace {

constexpr std::array<char16_t, 128> makeAsciiFold()
{
    std::array<char16_t, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[c] = char16_t(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    return table;
}

constexpr std::array<char16_t, 128> kAsciiFold = makeAsciiFold();

} // namespace

char16_t foldedUnit(char16_t unit)
{
    if (unit < 128)
        return kAsciiFold[unit];
    return QChar::toCaseFolded(unit);
}

int compareText(const char16_t *a, std::size_t aLength, const char16_t *b, std::size_t bLength)
{
    const std::size_t common = aLength < bLength ? aLength : bLength;
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = a[i];
        const char16_t y = b[i];
        if (x == y)
            continue;
        const char16_t fx = foldedUnit(x);
        const char16_t fy = foldedUnit(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

bool beginsWith(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (foldedUnit(text[i].unicode()) != foldedUnit(prefix[i].unicode()))
            return false;
    return true;
}

bool containsText(QStringView text, QStringView part)
{
    if (part.isEmpty())
        return true;
    const qsizetype last = text.size() - part.size();
    for (qsizetype start = 0; start <= last; ++start)
        if (beginsWith(text.mid(start), part))
            return true;
    return false;
}

} // namespace QVColumnOrder
