#pragma once
// Binary property lists ("bplist00") written by the program itself, in time
// and memory linear in their size, straight into one buffer or onto a
// device.
//
// Why not libplist here: its writer copies the whole file three times, and
// both its trees and its writer slow down more than linearly with the
// number of objects (a dictionary looks its keys up one by one; its
// writer's table of shared values grows in buckets of fixed number), so
// large documents and preference files took minutes and gigabytes.
//
// Objects are added one at a time and referred to by the number they were
// given. Scalars (strings, numbers, booleans, dates, UIDs, small data)
// equal in type and value are stored once, as on the platform. A container
// is added before its members and given them once they are added, so that
// it comes before what it holds, as the platform's writer orders them.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <unordered_set>
#include <vector>

class QIODevice;
class QVProgress;

class QVBinaryPlistWriter
{
public:
    using Ref = quint64;

    QVBinaryPlistWriter();
    ~QVBinaryPlistWriter();
    QVBinaryPlistWriter(const QVBinaryPlistWriter &) = delete;
    QVBinaryPlistWriter &operator=(const QVBinaryPlistWriter &) = delete;

    // ASCII text is stored in bytes, any other in UTF-16.
    Ref addString(QStringView text);
    Ref addUtf8String(QByteArrayView utf8);
    // Negative numbers take 8 bytes in two's complement, as on the platform.
    Ref addInteger(qint64 value);
    // Beyond the signed range: the 16-byte form, which readers take for unsigned.
    Ref addUnsignedInteger(quint64 value);
    Ref addReal(double value);
    // The 4-byte form, which the platform writes for single-precision numbers.
    Ref addFloat(float value);
    Ref addBool(bool value);
    Ref addDate(double secondsSinceReferenceDate); // from 1 January 2001 GMT
    Ref addUID(quint64 value);
    Ref addData(QByteArrayView bytes);
    // Data kept in their own buffer (shared, not copied) until written, and
    // written straight onto a device; never merged with equal data.
    Ref addLargeData(const QByteArray &bytes);

    Ref addArray();
    void setArrayMembers(Ref array, const std::vector<Ref> &members);
    Ref addDictionary();
    // Keys are strings, one per value.
    void setDictionaryMembers(Ref dictionary, const std::vector<Ref> &keys, const std::vector<Ref> &values);

    // The whole list with `root` as its top object. The writer takes
    // nothing more after either.
    QByteArray write(Ref root);
    // False when the device took less than all of the bytes. With a
    // progress, the bytes to write are its total and each piece the device
    // takes (a megabyte at most) advances it; once it is cancelled nothing
    // more is written and the answer is false.
    bool writeTo(QIODevice *device, Ref root, QVProgress *progress = nullptr);

private:
    enum class Kind : quint8
    {
        Scalar, // its encoded bytes in mScalarBytes
        Large,  // a buffer of mLargeData
        Array,
        Dictionary,
    };
    struct Entry
    {
        Kind kind;
        quint64
            start; // scalars: offset in mScalarBytes; large data: index; containers: first member in mMembers
        quint64 size; // scalars: bytes; containers: members (dictionaries: pairs)
    };
    struct ScalarHash
    {
        const QVBinaryPlistWriter *writer;
        size_t operator()(Ref ref) const;
    };
    struct ScalarEqual
    {
        const QVBinaryPlistWriter *writer;
        bool operator()(Ref a, Ref b) const;
    };

    QByteArrayView scalarBytes(Ref ref) const;
    // The scalar whose encoding was just appended to mScalarBytes from `start`.
    Ref addScalar(qsizetype start);
    // A scalar of one marker byte and `size` bytes of `bits`, big-endian.
    Ref addFixed(char marker, quint64 bits, int size);
    void appendMarker(QByteArray &out, quint8 high, quint64 count) const;
    void setMembers(Ref container, Kind kind, const std::vector<Ref> &first, const std::vector<Ref> *second);

    void run(Ref root);
    quint64 position() const { return mWritten + quint64(mOut.size()); }
    void flush();
    void appendLarge(const QByteArray &bytes);
    // Hands bytes to the device, a piece at a time when there is a progress.
    void put(const char *bytes, qsizetype size);

    std::vector<Entry> mEntries;
    QByteArray mScalarBytes;
    std::vector<QByteArray> mLargeData;
    std::vector<Ref> mMembers; // each container's members together; dictionaries: keys, then values
    std::unordered_set<Ref, ScalarHash, ScalarEqual> mScalars;

    QByteArray mOut;
    QIODevice *mDevice = nullptr;
    quint64 mWritten = 0; // bytes already on the device
    bool mFailed = false;
    QVProgress *mProgress = nullptr;
};
