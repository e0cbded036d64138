#pragma once
// The layout of a binary property list ("bplist00"): its trailer, offset
// table and object headers, read with every position checked against the
// data. Shared by the structure check that runs before any parse and by
// the reader that reads archives in place, so that both find the same
// objects where the file puts them.

#include <QtGlobal>

namespace QVBinaryPlistLayout {

constexpr quint64 kHeaderSize = 8; // "bplist00"
constexpr quint64 kTrailerSize = 32;

quint64 readBigEndian(const uchar *p, int width);

// Widths of integers, offsets and references libplist reads correctly
// (the lists the structure check passes are still read by it).
bool isPowerOfTwoWidth(int width);
// Widths of offsets and references: those of integers, and 3, which the
// platform's writer and libplist's use for files and object counts between
// 64 K and 16 M (and libplist reads).
bool isTableWidth(int width);

struct Trailer
{
    int offsetSize = 0; // bytes of an entry of the offset table
    int refSize = 0;    // bytes of a reference to an object
    quint64 count = 0;  // objects
    quint64 root = 0;
    quint64 table = 0; // the offset table's position: objects lie before it
};

// Why the trailer cannot be used, or nullptr. `tooLarge` tells a count of
// objects beyond what the offset table can hold from the other faults.
const char *readTrailer(const uchar *bytes, quint64 size, Trailer &trailer, bool *tooLarge = nullptr);

struct ObjectHead
{
    int kind = 0;      // the marker's high nibble
    int info = 0;      // its low nibble
    quint64 count = 0; // the length: the low nibble, or the integer that follows it
    quint64 body = 0;  // where the object's contents start
};

// The marker and length of object `index` (below trailer.count); why they
// cannot be read, or nullptr.
const char *readObjectHead(const uchar *bytes, const Trailer &trailer, quint64 index, ObjectHead &head);

} // namespace QVBinaryPlistLayout
