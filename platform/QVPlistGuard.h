#pragma once
// A check of a property list's structure before it is parsed (by libplist,
// or for keyed archives by QVBinaryPlistReader, which checks again as it reads).
//
// libplist 2.2 recurses once per nesting level (a deeply nested file
// overflows the stack, in the binary and the XML reader alike), parses a
// shared object of a binary list again at each reference (a few hundred
// bytes can expand exponentially) and misreads integers and references of
// odd widths. This check walks the structure itself, without recursion, and
// answers whether the parse is safe: the binary trailer, offset table,
// object markers, lengths and references are checked, the depth is bounded
// and the number of nodes the parse will make is counted; an XML list must
// be well formed and follow the property-list grammar.

#include <QByteArrayView>
#include <QString>

namespace QVPlistGuard {

enum class Verdict
{
    Ok,
    Malformed, // not a property list libplist reads correctly
    TooDeep,   // nesting beyond Limits::maxDepth
    TooLarge,  // a count beyond the file, or more nodes than Limits::maxNodes
};

struct Limits
{
    int maxDepth = 64;
    // Nodes the parse may make; 0 means twice the size of the data plus a
    // little, which every list without shared containers stays under (each
    // node but the root costs the file at least one reference byte).
    qint64 maxNodes = 0;
};

// Binary lists start with "bplist00"; anything else is checked as XML.
Verdict check(QByteArrayView data, const Limits &limits = {}, QString *reason = nullptr);

} // namespace QVPlistGuard
