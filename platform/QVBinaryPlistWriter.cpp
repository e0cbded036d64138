/*
 * Builds a binary property list in two stages. The add methods record objects as entries, whose
 * index is the Ref handed back: encoded scalars gather in mScalarBytes, large data in mLargeData,
 * and the members of containers in mMembers. write() or writeTo() then calls run(), which walks
 * the entries in order, notes where each begins, and ends with the offset table and the trailer.
 * Output gathers in mOut; with a device it is passed on through flush() and put(), and mFailed
 * remembers a failure.
 */
#include "platform/QVBinaryPlistWriter.h"

#include "platform/QVProgress.h"

#include <QHash>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Small parts are gathered up to this size before they go to a device.
constexpr qsizetype kChunk = 1 << 20;

// Sizes are limited to 1, 2, 4 and 8: 0x10000 takes 4 bytes though 3 would hold it.
int byteCount(quint64 value)
{
    return value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x100000000ull ? 4 : 8;
}

// The low four bits of an integer's marker: the power of two of its size.
char sizeExponent(int size)
{
    return char(size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3);
}

void appendBigEndian(QByteArray &out, quint64 value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

quint64 bitsOf(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// Hashing the encoding, marker included, keeps types apart: the integer 1 is 10 01 and true is 09,
// so they do not merge.
size_t QVBinaryPlistWriter::ScalarHash::operator()(Ref ref) const
{
    return qHash(writer->scalarBytes(ref));
}

bool QVBinaryPlistWriter::ScalarEqual::operator()(Ref a, Ref b) const
{
    return writer->scalarBytes(a) == writer->scalarBytes(b);
}

// The set stores Refs and reaches their bytes through this pointer, so the writer must stay at one
// address.
QVBinaryPlistWriter::QVBinaryPlistWriter() : mScalars(0, ScalarHash{this}, ScalarEqual{this}) {}

QVBinaryPlistWriter::~QVBinaryPlistWriter() = default;

QByteArrayView QVBinaryPlistWriter::scalarBytes(Ref ref) const
{
    const Entry &entry = mEntries[ref];
    return QByteArrayView(mScalarBytes.constData() + entry.start, qsizetype(entry.size));
}

// The entry is added before the lookup because the set hashes and compares a Ref through mEntries.
// If an equal scalar exists, both the entry and its bytes are taken back and the older Ref is
// returned: adding the string "a" twice leaves one entry and the two bytes 51 61.
QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addScalar(qsizetype start)
{
    const Ref ref = mEntries.size();
    mEntries.push_back(Entry{Kind::Scalar, quint64(start), quint64(mScalarBytes.size() - start)});
    const auto [found, inserted] = mScalars.insert(ref);
    if (inserted)
        return ref;
    mEntries.pop_back();
    mScalarBytes.truncate(start);
    return *found;
}

// The marker and, for 15 items and more, the count as an integer object.
void QVBinaryPlistWriter::appendMarker(QByteArray &out, quint8 high, quint64 count) const
{
    // 15 in the low nibble says that an integer follows, so a count of 15 itself needs the long
    // form. An ASCII string of 300 characters starts 5F 11 01 2C.
    if (count < 15) {
        out.append(char(high | quint8(count)));
        return;
    }
    out.append(char(high | 0xF));
    const int size = byteCount(count);
    out.append(char(0x10 | sizeExponent(size)));
    appendBigEndian(out, count, size);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addString(QStringView text)
{
    const qsizetype start = mScalarBytes.size();
    // An empty text counts as ASCII and becomes the single byte 50. In the UTF-16 form the count
    // is in units, so a surrogate pair counts as two.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    appendMarker(mScalarBytes, ascii ? 0x50 : 0x60, quint64(text.size()));
    for (QChar unit : text) {
        if (!ascii)
            mScalarBytes.append(char(unit.unicode() >> 8));
        mScalarBytes.append(char(unit.unicode() & 0xFF));
    }
    return addScalar(start);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addUtf8String(QByteArrayView utf8)
{
    // Pure ASCII skips the conversion and gives the same bytes as addString(), so equal texts
    // merge whichever method added them.
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) >= 0x80; }))
        return addString(QString::fromUtf8(utf8));
    const qsizetype start = mScalarBytes.size();
    appendMarker(mScalarBytes, 0x50, quint64(utf8.size()));
    mScalarBytes.append(utf8);
    return addScalar(start);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addFixed(char marker, quint64 bits, int size)
{
    const qsizetype start = mScalarBytes.size();
    mScalarBytes.append(marker);
    appendBigEndian(mScalarBytes, bits, size);
    return addScalar(start);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addInteger(qint64 value)
{
    const quint64 bits = quint64(value);
    // 255 becomes 10 FF and 256 becomes 11 01 00. The shorter forms are read as unsigned, which is
    // why a negative number needs the full 8 bytes.
    const int size = value < 0 ? 8 : byteCount(bits);
    return addFixed(char(0x10 | sizeExponent(size)), bits, size);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addUnsignedInteger(quint64 value)
{
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return addInteger(qint64(value));
    const qsizetype start = mScalarBytes.size();
    // Marker 14 announces 16 bytes: 8 zeros and then the value. In the 8-byte form such a value
    // would have the same bytes as a negative number.
    mScalarBytes.append(char(0x14));
    mScalarBytes.append(8, '\0');
    appendBigEndian(mScalarBytes, value, 8);
    return addScalar(start);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addReal(double value)
{
    return addFixed(char(0x23), bitsOf(value), 8);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addFloat(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return addFixed(char(0x22), bits, 4);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addBool(bool value)
{
    const qsizetype start = mScalarBytes.size();
    mScalarBytes.append(char(value ? 0x09 : 0x08));
    return addScalar(start);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addDate(double secondsSinceReferenceDate)
{
    return addFixed(char(0x33), bitsOf(secondsSinceReferenceDate), 8);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addUID(quint64 value)
{
    const int size = byteCount(value);
    // The low nibble is the size less one: 300 becomes 81 01 2C.
    return addFixed(char(0x80 | (size - 1)), value, size);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addData(QByteArrayView bytes)
{
    const qsizetype start = mScalarBytes.size();
    appendMarker(mScalarBytes, 0x40, quint64(bytes.size()));
    mScalarBytes.append(bytes);
    return addScalar(start);
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addLargeData(const QByteArray &bytes)
{
    mEntries.push_back(Entry{Kind::Large, mLargeData.size(), quint64(bytes.size())});
    mLargeData.push_back(bytes);
    return mEntries.size() - 1;
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addArray()
{
    // Until setArrayMembers() is called, the zero start and size make this an empty array.
    mEntries.push_back(Entry{Kind::Array, 0, 0});
    return mEntries.size() - 1;
}

QVBinaryPlistWriter::Ref QVBinaryPlistWriter::addDictionary()
{
    mEntries.push_back(Entry{Kind::Dictionary, 0, 0});
    return mEntries.size() - 1;
}

void QVBinaryPlistWriter::setMembers(Ref container, Kind kind, const std::vector<Ref> &first,
                                     const std::vector<Ref> *second)
{
    if (container >= mEntries.size() || mEntries[container].kind != kind)
        throw std::logic_error(
            "QVBinaryPlistWriter: members given to something not a container of that kind");
    Entry &entry = mEntries[container];
    // The members form one run in mMembers. For 2 pairs it is key, key, value, value, while size
    // stays 2 and run() doubles it.
    entry.start = mMembers.size();
    entry.size = first.size();
    mMembers.insert(mMembers.end(), first.begin(), first.end());
    if (second)
        mMembers.insert(mMembers.end(), second->begin(), second->end());
}

void QVBinaryPlistWriter::setArrayMembers(Ref array, const std::vector<Ref> &members)
{
    setMembers(array, Kind::Array, members, nullptr);
}

void QVBinaryPlistWriter::setDictionaryMembers(Ref dictionary, const std::vector<Ref> &keys,
                                               const std::vector<Ref> &values)
{
    if (keys.size() != values.size())
        throw std::logic_error("QVBinaryPlistWriter: a dictionary with unmatched keys and values");
    setMembers(dictionary, Kind::Dictionary, keys, &values);
}

void QVBinaryPlistWriter::run(Ref root)
{
    const quint64 count = mEntries.size();
    if (root >= count)
        throw std::logic_error("QVBinaryPlistWriter: a root that was never added");
    // Taken from the count, not the highest index: 256 objects get 2-byte references though index
    // 255 would fit in one.
    const int refSize = byteCount(count);
    qsizetype estimate = 8 + mScalarBytes.size() + qsizetype(mMembers.size()) * refSize + 32;
    for (const Entry &entry : mEntries) {
        estimate += 8; // its offset, and the marker of a container or of large data
        if (entry.kind == Kind::Large)
            estimate += qsizetype(entry.size);
    }
    // With a device the buffer is emptied after an object that brings it to kChunk, so at most
    // twice that is reserved; without one the whole list stays here.
    mOut.reserve(mDevice ? std::min(estimate, 2 * kChunk) : estimate);
    if (mProgress)
        mProgress->setTotal(estimate);
    mOut.append("bplist00", 8);
    std::vector<quint64> offsets;
    offsets.reserve(count);
    for (const Entry &entry : mEntries) {
        // position() includes the bytes already on the device, so offsets stay right after a
        // flush. The first object lies at 8, behind the header.
        offsets.push_back(position());
        switch (entry.kind) {
        case Kind::Scalar:
            mOut.append(mScalarBytes.constData() + entry.start, qsizetype(entry.size));
            break;
        case Kind::Large:
            appendMarker(mOut, 0x40, entry.size);
            appendLarge(mLargeData[entry.start]);
            break;
        case Kind::Array:
        case Kind::Dictionary: {
            appendMarker(mOut, entry.kind == Kind::Array ? 0xA0 : 0xD0, entry.size);
            const quint64 members = entry.kind == Kind::Array ? entry.size : 2 * entry.size;
            for (quint64 i = 0; i < members; ++i)
                appendBigEndian(mOut, mMembers[entry.start + i], refSize);
            break;
        }
        }
        if (mDevice && mOut.size() >= kChunk)
            flush();
    }
    const quint64 tableOffset = position();
    // The table lies after the objects, so a width that holds its position also holds every
    // object's offset.
    const int offsetSize = byteCount(tableOffset);
    for (quint64 offset : offsets)
        appendBigEndian(mOut, offset, offsetSize);
    // The trailer is 32 bytes: 6 zeros, two sizes of one byte, and three 8-byte numbers.
    mOut.append(6, '\0');
    mOut.append(char(offsetSize));
    mOut.append(char(refSize));
    appendBigEndian(mOut, count, 8);
    appendBigEndian(mOut, root, 8);
    appendBigEndian(mOut, tableOffset, 8);
}

void QVBinaryPlistWriter::flush()
{
    if (!mDevice || mOut.isEmpty())
        return;
    put(mOut.constData(), mOut.size());
    mWritten += quint64(mOut.size());
    // resize(0) keeps the reserved memory for the next chunk, where clear() would give it up.
    mOut.resize(0);
}

void QVBinaryPlistWriter::appendLarge(const QByteArray &bytes)
{
    if (!mDevice || bytes.size() < kChunk) {
        mOut.append(bytes);
        return;
    }
    // The object's marker is still in mOut and must reach the device before its contents.
    flush();
    put(bytes.constData(), bytes.size());
    mWritten += quint64(bytes.size());
}

void QVBinaryPlistWriter::put(const char *bytes, qsizetype size)
{
    if (!mProgress) {
        // A short write counts as a failure and is not retried. run() still goes on to its end,
        // but nothing more reaches the device.
        if (!mFailed && mDevice->write(bytes, size) != size)
            mFailed = true;
        return;
    }
    // A large buffer goes a piece at a time, so that the progress follows
    // the device and a cancel stops it within a piece.
    for (qsizetype done = 0; done < size && !mFailed;) {
        if (mProgress->isCancelled()) {
            mFailed = true;
            break;
        }
        const qsizetype piece = std::min(size - done, kChunk);
        if (mDevice->write(bytes + done, piece) != piece)
            mFailed = true;
        done += piece;
        mProgress->advance(piece);
    }
}

QByteArray QVBinaryPlistWriter::write(Ref root)
{
    run(root);
    return std::move(mOut);
}

bool QVBinaryPlistWriter::writeTo(QIODevice *device, Ref root, QVProgress *progress)
{
    mDevice = device;
    mProgress = progress;
    run(root);
    // The offset table and the trailer are still in mOut here, since run() does not flush after
    // them.
    flush();
    // The estimate of the size may exceed what was written by a few bytes
    // an entry: the bar ends full.
    if (mProgress && !mFailed && mProgress->completed() < mProgress->total())
        mProgress->advance(mProgress->total() - mProgress->completed());
    mProgress = nullptr;
    return !mFailed;
}
