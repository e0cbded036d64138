#pragma once
// A binary property list read in place: objects are parsed one at a time
// when first asked for, and strings and data are views into the file's bytes.
//
// Why not libplist here: its reader copies every data object into a tree of
// its own, and a document's data objects are nearly the whole file, so
// reading a large list paid for one more copy of the file (and its page
// faults) than the values need. The bytes are checked by QVPlistGuard first;
// the reader still checks every offset, length and reference it follows and
// never recurses, so it stays safe without that check. Shared objects are
// parsed once and handed out by index, never expanded.
//
// Values read as libplist 2.2 reads them, so that both readers agree:
// integers are unsigned 64-bit (8-byte ones two's complement; of 16-byte
// ones the low 8 bytes), strings are cut at their first NUL. Each number
// also tells the width it was stored in, so that it can be written back in
// the same form.

#include "platform/QVArchiveException.h"
#include "platform/QVBinaryPlistLayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <plist/plist.h>

#include <deque>
#include <memory>

class QVArchiveFileBytes;

class QVBinaryPlistReader
{
public:
    struct Node
    {
        plist_type type = PLIST_NONE;
        quint64 integer = 0;         // PLIST_UINT, PLIST_UID, PLIST_BOOLEAN
        double real = 0;             // PLIST_REAL, PLIST_DATE (seconds from 1 January 2001)
        const char *bytes = nullptr; // PLIST_DATA, PLIST_STRING: in the file
        quint64 length = 0;          // data: bytes; strings: units; arrays and dictionaries: members
        bool wide = false;           // a string in UTF-16 (big-endian)
        quint8 width = 0;            // PLIST_UINT, PLIST_REAL: the bytes the number is stored in
        quint64 refs = 0;            // arrays and dictionaries: where the references start
        mutable QByteArray utf8;     // strings: the text as UTF-8, once asked for
        mutable bool hasUtf8 = false;
    };

    // Reads the trailer; throws QVArchiveException (NotAPropertyList) when
    // the data is not a binary property list whose tables lie in the file.
    // The data is kept (shared, not copied) while the reader lives.
    explicit QVBinaryPlistReader(const QByteArray &data);
    // Reads a file read but for the contents of its large data objects.
    explicit QVBinaryPlistReader(std::shared_ptr<QVArchiveFileBytes> file);
    QVBinaryPlistReader(const QVBinaryPlistReader &) = delete;
    QVBinaryPlistReader &operator=(const QVBinaryPlistReader &) = delete;

    const Node *root();
    // Members of an array, and the values of a dictionary, by position;
    // throws for a position outside the container or a bad reference.
    const Node *item(const Node *container, quint64 index);
    // The key of a dictionary's member `index`.
    const Node *key(const Node *dict, quint64 index);
    // The first value under `key` (UTF-8), or nothing.
    const Node *value(const Node *dict, QByteArrayView key);
    // A string's text as UTF-8, cut at its first NUL.
    static QByteArrayView utf8(const Node *string);
    // A data object's contents, read from the file first if they were left
    // for later. Throws QVArchiveException when the file cannot be read.
    const char *bytes(const Node *data);
    // Copies a data object's contents to `to`, those left for later
    // straight from the file.
    void copyBytes(const Node *data, char *to);

private:
    const Node *object(quint64 index);
    quint64 reference(const Node *container, quint64 slot) const;
    [[noreturn]] static void malformed(const char *why);

    QByteArray mData;
    std::shared_ptr<QVArchiveFileBytes> mFile; // when some contents are still in the file
    const uchar *mBytes = nullptr;
    QVBinaryPlistLayout::Trailer mTrailer;
    std::deque<Node> mNodes;
    QHash<quint64, const Node *> mParsed;
};
