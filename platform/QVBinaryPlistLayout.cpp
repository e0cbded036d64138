/*
 * Parses the fixed parts of a binary property list: the trailer, then object heads located through
 * the offset table. readTrailer() must succeed first, as readObjectHead() relies on its checked
 * widths and table position. Both return null on success and a message otherwise, so a non-null
 * result means failure.
 */
#include "platform/QVBinaryPlistLayout.h"

#include <cstring>

bool QVBinaryPlistLayout::isPowerOfTwoWidth(int width)
{
    return width == 1 || width == 2 || width == 4 || width == 8;
}

bool QVBinaryPlistLayout::isTableWidth(int width)
{
    return width == 3 || isPowerOfTwoWidth(width);
}

// The bytes 0x01 0x02 give 1 * 256 + 2 = 258. Widths above 8 would push the leading bytes out.
quint64 QVBinaryPlistLayout::readBigEndian(const uchar *p, int width)
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | p[i];
    return value;
}

const char *QVBinaryPlistLayout::readTrailer(const uchar *bytes, quint64 size, Trailer &trailer,
                                             bool *tooLarge)
{
    // Cleared up front, so that after any other error the caller reads false.
    if (tooLarge)
        *tooLarge = false;
    if (size < kHeaderSize + kTrailerSize || std::memcmp(bytes, "bplist00", kHeaderSize) != 0)
        return "not a binary property list";
    const uchar *end = bytes + size - kTrailerSize;
    trailer.offsetSize = end[6];
    trailer.refSize = end[7];
    trailer.count = readBigEndian(end + 8, 8);
    trailer.root = readBigEndian(end + 16, 8);
    trailer.table = readBigEndian(end + 24, 8);
    const quint64 dataEnd = size - kTrailerSize;
    if (!isTableWidth(trailer.offsetSize) || !isTableWidth(trailer.refSize))
        return "unsupported offset or reference width";
    if (trailer.count == 0 || trailer.root >= trailer.count)
        return "no objects, or a root outside the objects";
    if (trailer.table < kHeaderSize || trailer.table >= dataEnd)
        return "offset table outside the file";
    // Division avoids overflow from a huge count: 10 bytes of table with 2-byte offsets allow at
    // most 5 objects.
    if (trailer.count > (dataEnd - trailer.table) / quint64(trailer.offsetSize)) {
        if (tooLarge)
            *tooLarge = true;
        return "more objects than the offset table holds";
    }
    return nullptr;
}

const char *QVBinaryPlistLayout::readObjectHead(const uchar *bytes, const Trailer &trailer, quint64 index,
                                                ObjectHead &head)
{
    // The index must be below trailer.count, or this reads past the table.
    const quint64 offset =
        readBigEndian(bytes + trailer.table + index * quint64(trailer.offsetSize), trailer.offsetSize);
    if (offset < kHeaderSize || offset >= trailer.table)
        return "object offset outside the object area";
    const uchar marker = bytes[offset];
    head.kind = marker >> 4;
    head.info = marker & 0x0F;
    head.body = offset + 1;
    head.count = quint64(head.info);
    // Data, strings, arrays, sets and dictionaries of 15 or more members
    // give their length as an integer object after the marker.
    const int kind = head.kind;
    // For the bytes 0x4F 0x11 0x01 0x00 the length is 2 bytes wide, so count becomes 256 and body
    // lies 4 past the offset. Other kinds with info 15 carry no length.
    if (head.info == 0x0F && (kind == 0x4 || kind == 0x5 || kind == 0x6 || kind == 0xA || kind == 0xD)) {
        if (head.body >= trailer.table)
            return "truncated object length";
        const uchar lengthMarker = bytes[head.body];
        if ((lengthMarker >> 4) != 0x1 || (lengthMarker & 0x0F) > 3)
            return "bad object length";
        const int width = 1 << (lengthMarker & 0x0F);
        if (head.body + 1 + quint64(width) > trailer.table)
            return "truncated object length";
        // The count is as claimed and not compared with the space left; callers have to bound it.
        head.count = readBigEndian(bytes + head.body + 1, width);
        head.body += 1 + quint64(width);
    }
    return nullptr;
}
