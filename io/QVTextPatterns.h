#pragma once
// The separator and quote searches shared by the delimited-text parser and
// its line index: a pattern of one or more bytes (or UTF-16 units), and the
// searches for its first character and for the whole pattern.

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace QVTextPatterns {

// A separator or quote, as bytes or UTF-16 units.
template <typename Ch> struct Pattern
{
    const Ch *p = nullptr;
    qsizetype n = 0;

    bool matchAt(const Ch *at, const Ch *end) const
    {
        // One character, the usual separator or quote, without a call.
        if (n == 1)
            return at < end && *at == *p;
        return n > 0 && end - at >= n && std::equal(p, p + n, at);
    }
};

template <typename Ch> const Ch *findChar(const Ch *from, const Ch *end, Ch c)
{
    if constexpr (sizeof(Ch) == 1) {
        const void *hit = std::memchr(from, c, size_t(end - from));
        return hit ? static_cast<const Ch *>(hit) : end;
    } else {
        return std::find(from, end, c);
    }
}

template <typename Ch> const Ch *findPattern(const Ch *from, const Ch *end, const Pattern<Ch> &pattern)
{
    if (pattern.n == 0)
        return end;
    if (pattern.n == 1)
        return findChar(from, end, pattern.p[0]);
    while ((from = findChar(from, end, pattern.p[0])) != end) {
        if (pattern.matchAt(from, end))
            return from;
        ++from;
    }
    return end;
}

// The closing quote of a quoted field whose text begins at `from`: the
// first quote not doubled; null when the field is never closed. Doubled
// quotes are told through `doubled`, when given.
inline const char *closingQuote(const char *from, const char *end, const Pattern<char> &quote,
                                bool *doubled = nullptr)
{
    const char *q = from;
    while ((q = findChar(q, end, quote.p[0])) != end) {
        if (!quote.matchAt(q, end)) {
            ++q;
        } else if (quote.matchAt(q + quote.n, end)) {
            if (doubled)
                *doubled = true;
            q += 2 * quote.n;
        } else {
            return q;
        }
    }
    return nullptr;
}

} // namespace QVTextPatterns
