/*
 * Loads a binary property list in stages: header, trailer and offset table first, then the heads
 * of objects followed by a wide gap, from which the holes are derived. The rest is read around
 * those holes, and holes that another object reaches into are filled. Afterwards fill() reads
 * holes into memory for good, while copy() fetches their contents from the file and leaves them
 * open. The binary searches depend on mHoles staying sorted and disjoint. Once reading has
 * succeeded, a disk error surfaces as an exception.
 */
#include "platform/QVArchiveFileBytes.h"

#include "platform/QVArchiveException.h"
#include "platform/QVBinaryPlistLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

using namespace QVBinaryPlistLayout;

namespace {

// Holes start this far past their object's offset: an object head takes at
// most 10 bytes, so no head, wherever it starts, reaches into a hole.
constexpr quint64 kHeadRoom = 32;
// A document has a few thousand objects; a file that claims far more is
// read whole, without a table of its objects (the unarchiver judges it).
constexpr quint64 kMostObjects = quint64(1) << 20;

// Where the object whose head is `head` ends, as far as any reader of it
// goes; the end of the object area for kinds no reader accepts.
quint64 objectEnd(const ObjectHead &head, const Trailer &trailer)
{
    // The head was checked to end at or before the table, so this cannot wrap. Dividing in span()
    // avoids the overflow that count * width could have with a huge claimed count; such an object
    // is taken to reach the table.
    const quint64 room = trailer.table - head.body;
    const auto span = [&](quint64 count, quint64 width) {
        return count > room / width ? trailer.table : head.body + count * width;
    };
    switch (head.kind) {
    case 0x0:
        return head.body;
    case 0x1:
    case 0x2:
        return span(1, quint64(1) << std::min(head.info, 4));
    case 0x3:
        return span(1, 8);
    case 0x4:
    case 0x5:
        return span(head.count, 1);
    case 0x6:
        return span(head.count, 2);
    case 0x8:
        return span(1, quint64(head.info) + 1);
    case 0xA:
        return span(head.count, quint64(trailer.refSize));
    case 0xD:
        // A dictionary stores a key and a value reference per entry: three entries with 2-byte
        // references take 12 bytes.
        return span(head.count, 2 * quint64(trailer.refSize));
    default:
        return trailer.table;
    }
}

quint64 objectOffset(const uchar *bytes, const Trailer &trailer, quint64 index)
{
    // The index must be below trailer.count; readTrailer() has checked that so many entries fit in
    // the file.
    return readBigEndian(bytes + trailer.table + index * quint64(trailer.offsetSize), trailer.offsetSize);
}

} // namespace

bool QVArchiveFileBytes::read(QFile &file, quint64 smallestDeferred)
{
    mFile = &file;
    mHoles.clear();
    mWritable = nullptr;
    mDamaged = false;
    mBytes.clear();
    const qint64 size = file.size();
    // Holes need seeking, which a sequential device lacks. With the default limit, files below
    // 131072 bytes are read whole.
    if (file.isSequential() || size < qint64(2 * smallestDeferred)) {
        mBytes = file.readAll();
        return file.error() == QFileDevice::NoError;
    }
    // Beyond what the unarchiver reads.
    if (quint64(size) >= std::numeric_limits<quint32>::max())
        return damaged();
    char header[kHeaderSize];
    if (file.read(header, kHeaderSize) != qint64(kHeaderSize))
        return false;
    if (std::memcmp(header, "bplist00", kHeaderSize) != 0) {
        // The text form, which nothing writes this large.
        if (quint64(size) > kLargestTextArchive)
            return damaged();
        // The header check has consumed the first bytes, so go back or the text would lack its
        // beginning.
        file.seek(0);
        mBytes = file.readAll();
        return file.error() == QFileDevice::NoError;
    }
    mBytes = QByteArray(size, Qt::Uninitialized);
    // Taken while the array is unshared. Calling data() again after a caller copied bytes() would
    // detach, and filled holes would not show in that copy.
    mWritable = mBytes.data();
    if (!findHoles(smallestDeferred) || !readOutside(0, quint64(size))) {
        mBytes.clear();
        return false;
    }
    // Has to follow readOutside(), because it parses the heads of all objects from memory.
    keepOnlyUnreached();
    return true;
}

bool QVArchiveFileBytes::readAt(quint64 offset, quint64 length, char *to)
{
    // Seeks each time, so callers need not care about the file position. A short read counts as
    // failure.
    return length == 0 || (mFile->seek(qint64(offset)) && mFile->read(to, qint64(length)) == qint64(length));
}

// Reads [from, to) but the holes.
bool QVArchiveFileBytes::readOutside(quint64 from, quint64 to)
{
    // With a hole at [100, 200) in 300 bytes, this reads [0, 100) and then [200, 300).
    for (const Hole &hole : mHoles) {
        if (hole.start > from && !readAt(from, hole.start - from, mWritable + from))
            return false;
        from = std::max(from, hole.end);
    }
    return from >= to || readAt(from, to - from, mWritable + from);
}

bool QVArchiveFileBytes::findHoles(quint64 smallestDeferred)
{
    const quint64 size = quint64(mBytes.size());
    const auto *bytes = reinterpret_cast<const uchar *>(mWritable);
    if (!readAt(0, kHeaderSize, mWritable) ||
        !readAt(size - kTrailerSize, kTrailerSize, mWritable + size - kTrailerSize))
        return false;
    Trailer trailer;
    if (readTrailer(bytes, size, trailer))
        return damaged();
    if (trailer.count > kMostObjects)
        return true; // read whole: the unarchiver tells what is wrong
    if (!readAt(trailer.table, size - kTrailerSize - trailer.table, mWritable + trailer.table))
        return false;

    // The objects in file order; each one's contents end before the next.
    std::vector<std::pair<quint64, quint64>> objects; // offset, index
    objects.reserve(size_t(trailer.count));
    for (quint64 index = 0; index < trailer.count; ++index) {
        const quint64 offset = objectOffset(bytes, trailer, index);
        if (offset < kHeaderSize || offset >= trailer.table)
            return damaged();
        objects.emplace_back(offset, index);
    }
    std::sort(objects.begin(), objects.end());
    for (size_t k = 0; k < objects.size();) {
        const quint64 offset = objects[k].first;
        const quint64 index = objects[k].second;
        // Several indexes may share an offset. Skipping them all makes `next` strictly greater;
        // otherwise the gap would come out as 0 and the object would never be deferred.
        while (k < objects.size() && objects[k].first == offset)
            ++k;
        const quint64 next = k < objects.size() ? objects[k].first : trailer.table;
        if (next - offset < kHeadRoom + smallestDeferred)
            continue;
        if (!readAt(offset, kHeadRoom, mWritable + offset))
            return false;
        ObjectHead head;
        // Data claiming to run past the next object is not deferred. The gap is wider than any
        // head, so the subtraction cannot wrap.
        if (readObjectHead(bytes, trailer, index, head) || head.kind != 0x4 || head.count > next - head.body)
            continue;
        // For 100000 bytes of data at offset 1000, the head takes 6 bytes, so the body starts at
        // 1006 and the hole is [1032, 101006).
        const quint64 start = offset + kHeadRoom;
        const quint64 end = head.body + head.count;
        if (end >= start + smallestDeferred)
            mHoles.push_back({start, end, offset});
    }
    return true;
}

// A damaged file may have objects that reach into another's contents: those
// contents are read now, so that every object reads what the file holds.
void QVArchiveFileBytes::keepOnlyUnreached()
{
    if (mHoles.empty())
        return;
    const auto *bytes = reinterpret_cast<const uchar *>(mWritable);
    Trailer trailer;
    readTrailer(bytes, quint64(mBytes.size()), trailer); // passed before holes were found
    for (quint64 index = 0; index < trailer.count && !mHoles.empty(); ++index) {
        ObjectHead head;
        // An unreadable head leaves the object's extent unknown, so no hole can be kept.
        if (readObjectHead(bytes, trailer, index, head)) {
            fill(0, quint64(mBytes.size()));
            return;
        }
        const quint64 offset = objectOffset(bytes, trailer, index);
        const quint64 end = objectEnd(head, trailer);
        // Finds the first hole ending after the offset: with holes [100, 200) and [300, 400),
        // offset 200 gives the second.
        auto hole = std::upper_bound(mHoles.begin(), mHoles.end(), offset,
                                     [](quint64 at, const Hole &h) { return at < h.end; });
        while (hole != mHoles.end() && hole->start < end) {
            // The data object itself naturally covers its hole; several indexes at that offset all
            // count as the owner.
            if (hole->owner == offset) {
                ++hole;
                continue;
            }
            const auto at = hole - mHoles.begin();
            fillHole(size_t(at));
            // fillHole() erases the entry and invalidates iterators; the following hole now sits
            // at the same position.
            hole = mHoles.begin() + at;
        }
    }
}

void QVArchiveFileBytes::fillHole(size_t index)
{
    // A copy, since the erase would invalidate a reference.
    const Hole hole = mHoles[index];
    mHoles.erase(mHoles.begin() + qsizetype(index));
    if (!readAt(hole.start, hole.end - hole.start, mWritable + hole.start))
        failed();
}

// A hole that is merely touched is read completely: ten bytes wanted from [100, 200) bring in all
// hundred.
void QVArchiveFileBytes::fill(quint64 offset, quint64 length)
{
    const quint64 end = offset + length;
    auto hole = std::upper_bound(mHoles.begin(), mHoles.end(), offset,
                                 [](quint64 at, const Hole &h) { return at < h.end; });
    while (hole != mHoles.end() && hole->start < end) {
        const auto at = hole - mHoles.begin();
        fillHole(size_t(at));
        hole = mHoles.begin() + at;
    }
}

// Alternates between memory and file. With a hole at [100, 200), copying 200 bytes from 50 takes
// [50, 100) from memory, [100, 200) from the file and [200, 250) from memory. The range must lie
// within the file.
void QVArchiveFileBytes::copy(quint64 offset, quint64 length, char *to)
{
    const quint64 end = offset + length;
    auto hole = std::upper_bound(mHoles.begin(), mHoles.end(), offset,
                                 [](quint64 at, const Hole &h) { return at < h.end; });
    quint64 at = offset;
    while (at < end) {
        // The maximum covers a start inside a hole, where nothing precedes the file read. Without
        // a further hole this is `end`, so the branch below always has a valid hole.
        const quint64 readUntil = hole != mHoles.end() && hole->start < end ? std::max(at, hole->start) : end;
        if (readUntil > at)
            std::memcpy(to + (at - offset), mBytes.constData() + at, size_t(readUntil - at));
        at = readUntil;
        if (at < end) {
            const quint64 holeEnd = std::min(end, hole->end);
            if (!readAt(at, holeEnd - at, to + (at - offset)))
                failed();
            at = holeEnd;
            ++hole;
        }
    }
}

void QVArchiveFileBytes::failed() const
{
    throw QVArchiveException(QVArchiveException::NotAPropertyList,
                             QStringLiteral("the file could not be read: %1").arg(mFile->errorString()));
}
