#pragma once
// A keyed archive's file read for its unarchiver, all but the contents of
// its large data objects.
//
// A document is mostly the raw buffers of its value arrays, stored as data
// objects. Reading the whole file and then copying each buffer out into its
// array moved every byte twice (and faulted in twice the pages); instead the
// contents of large data objects are left unread (holes in `bytes()`) and
// read later from the file straight into the storage of the array that
// decodes them (copy()). Anything else that asks for those bytes fills the
// holes first (fill()), so that every reader sees the file as it is.
//
// Only data whose contents no other object of the file reaches are left for
// later: the structure (trailer, offset table, object heads, references,
// strings) is read whole, and a damaged file whose objects overlap one
// another has the overlapped contents read at once. A small file is read
// whole.
//
// A large file whose structure does not hold together (a binary property
// list whose trailer or offset table points outside it, a file of another
// kind too large to be an archive's text form, a file beyond what the
// unarchiver reads) is refused as damaged before anything else of it is
// read: a damaged file costs no more than its first and last bytes.

#include <QByteArray>
#include <QFile>

#include <vector>

class QVArchiveFileBytes
{
public:
    // Data objects of at least this many bytes are left for later.
    static constexpr quint64 kSmallestDeferred = 64 * 1024;
    // The largest archive read that is not a binary property list (the
    // text form, which the program never writes).
    static constexpr quint64 kLargestTextArchive = 64 * 1024 * 1024;

    // Reads `file` (open for reading, kept open while the bytes are in use:
    // the holes are read from it). False when the file cannot be read (the
    // file tells why) or is damaged (isDamaged()).
    bool read(QFile &file, quint64 smallestDeferred = kSmallestDeferred);
    // The last read refused the file for its structure, not for the disk.
    bool isDamaged() const { return mDamaged; }

    // The file's bytes, of its size; the holes hold nothing meaningful
    // until filled.
    const QByteArray &bytes() const { return mBytes; }
    bool hasHoles() const { return !mHoles.empty(); }

    // Reads the holes that [offset, offset + length) meets into bytes().
    // Throws QVArchiveException when the file cannot be read any more.
    void fill(quint64 offset, quint64 length);
    // Copies [offset, offset + length) of the file to `to`: what was read
    // from bytes(), the holes from the file. Throws like fill().
    void copy(quint64 offset, quint64 length, char *to);

private:
    struct Hole
    {
        quint64 start = 0;
        quint64 end = 0;
        quint64 owner = 0; // where the data object whose contents these are lies
    };

    bool readAt(quint64 offset, quint64 length, char *to);
    bool readOutside(quint64 from, quint64 to);
    bool damaged()
    {
        mDamaged = true;
        return false;
    }
    bool findHoles(quint64 smallestDeferred);
    void keepOnlyUnreached();
    void fillHole(size_t index);
    [[noreturn]] void failed() const;

    QFile *mFile = nullptr;
    QByteArray mBytes;
    char *mWritable = nullptr; // mBytes' storage, written as holes are filled even while shared
    std::vector<Hole> mHoles;  // in file order, disjoint
    bool mDamaged = false;
};
