#include "values/QVNameOrder.h"

#include "values/QVTextFolding.h"

namespace {

// One pass over both names, each character seen through `unit`.
template <typename Unit> int compareFolded(const QString &a, const QString &b, Unit unit)
{
    const qsizetype na = a.size(), nb = b.size();
    qsizetype i = 0, j = 0;
    while (i < na && j < nb) {
        const bool digitA = a.at(i).isDigit(), digitB = b.at(j).isDigit();
        if (digitA && digitB) {
            // Runs of digits by value: leading zeros skipped, the longer run
            // the larger number, then digit by digit.
            qsizetype ei = i, ej = j;
            while (ei < na && a.at(ei).isDigit())
                ++ei;
            while (ej < nb && b.at(ej).isDigit())
                ++ej;
            qsizetype si = i, sj = j;
            while (si < ei - 1 && a.at(si).digitValue() == 0)
                ++si;
            while (sj < ej - 1 && b.at(sj).digitValue() == 0)
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (; si < ei; ++si, ++sj)
                if (a.at(si).digitValue() != b.at(sj).digitValue())
                    return a.at(si).digitValue() < b.at(sj).digitValue() ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // A run of digits stands as the digit zero against anything else,
        // whatever script its digits are written in: the order stays strict.
        const char16_t x = digitA ? u'0' : unit(a.at(i));
        const char16_t y = digitB ? u'0' : unit(b.at(j));
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

} // namespace

int qvCompareNames(const QString &a, const QString &b)
{
    // First as a person reads them, an accented letter as its plain letter
    // (Océano between Lavanda and Papel); names that read the same are
    // then told apart by their letters, case still ignored.
    const int read = compareFolded(a, b, [](QChar c) {
        const char16_t folded = Uppr_Unichar_NoDiac(c.unicode());
        return folded == c.unicode() ? c.toCaseFolded().unicode() : QChar(folded).toCaseFolded().unicode();
    });
    if (read != 0)
        return read;
    return compareFolded(a, b, [](QChar c) { return c.toCaseFolded().unicode(); });
}
