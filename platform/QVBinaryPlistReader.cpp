/*
 * Turns the bytes of a binary property list into nodes on demand, without building a tree. The
 * constructor reads the trailer; after that root(), item(), key() and value() arrive at an object
 * index, and object() parses that object or hands back the node it made before. Nodes belong to
 * the reader and point into mData, so they must not be used once it is gone. When the reader was
 * given a file with holes, data contents have to be fetched through bytes() or copyBytes(), not
 * through the node's pointer.
 */
#include "platform/QVBinaryPlistReader.h"

#include "platform/QVArchiveFileBytes.h"

#include <QString>

#include <cmath>
#include <cstring>

using namespace QVBinaryPlistLayout;

namespace {

double realFromBits(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

} // namespace

void QVBinaryPlistReader::malformed(const char *why)
{
    throw QVArchiveException(QVArchiveException::NotAPropertyList,
                             QStringLiteral("not a property list: %1").arg(QLatin1String(why)));
}

QVBinaryPlistReader::QVBinaryPlistReader(const QByteArray &data) : mData(data)
{
    // Bytes lent from outside (raw data) are copied: views into them must
    // live as long as the reader.
    if (!mData.data_ptr()->isMutable())
        mData = QByteArray(data.constData(), data.size());
    // Taken after the possible copy above, since the copy has its bytes at another address.
    mBytes = reinterpret_cast<const uchar *>(mData.constData());
    if (const char *why = readTrailer(mBytes, quint64(mData.size()), mTrailer))
        malformed(why);
}

QVBinaryPlistReader::QVBinaryPlistReader(std::shared_ptr<QVArchiveFileBytes> file)
    : QVBinaryPlistReader(file->bytes())
{
    // Without holes mFile stays null, and bytes() and copyBytes() work from memory alone.
    if (file->hasHoles())
        mFile = std::move(file);
}

const char *QVBinaryPlistReader::bytes(const Node *data)
{
    // The node's pointer less the start of mData is the position that fill() is given.
    if (mFile && data->length > 0)
        mFile->fill(quint64(data->bytes - mData.constData()), data->length);
    return data->bytes;
}

void QVBinaryPlistReader::copyBytes(const Node *data, char *to)
{
    if (data->length == 0)
        return;
    if (mFile)
        mFile->copy(quint64(data->bytes - mData.constData()), data->length, to);
    else
        std::memcpy(to, data->bytes, size_t(data->length));
}

const QVBinaryPlistReader::Node *QVBinaryPlistReader::root()
{
    return object(mTrailer.root);
}

quint64 QVBinaryPlistReader::reference(const Node *container, quint64 slot) const
{
    // The container's parse checked that its references lie before the table.
    const quint64 ref =
        readBigEndian(mBytes + container->refs + slot * quint64(mTrailer.refSize), mTrailer.refSize);
    if (ref >= mTrailer.count)
        malformed("reference outside the objects");
    return ref;
}

const QVBinaryPlistReader::Node *QVBinaryPlistReader::item(const Node *container, quint64 index)
{
    if (container->type != PLIST_ARRAY && container->type != PLIST_DICT)
        malformed("members of something not a container");
    if (index >= container->length)
        malformed("a member outside its container");
    // A dictionary stores the references to its keys first and then those to its values: with 3
    // pairs, value 1 is in slot 3 + 1 = 4.
    return object(reference(container, container->type == PLIST_DICT ? container->length + index : index));
}

const QVBinaryPlistReader::Node *QVBinaryPlistReader::key(const Node *dict, quint64 index)
{
    if (dict->type != PLIST_DICT || index >= dict->length)
        malformed("a key outside its dictionary");
    const Node *node = object(reference(dict, index));
    if (node->type != PLIST_STRING)
        malformed("a dictionary key that is not a string");
    return node;
}

const QVBinaryPlistReader::Node *QVBinaryPlistReader::value(const Node *dict, QByteArrayView wanted)
{
    // A null dict gives null, so lookups can be nested without a check between them.
    if (!dict || dict->type != PLIST_DICT)
        return nullptr;
    for (quint64 i = 0; i < dict->length; ++i)
        if (utf8(key(dict, i)) == wanted)
            return item(dict, i);
    return nullptr;
}

// The text is worked out on the first call and kept in the node's mutable fields. The view
// returned points at that stored text, which for a narrow string is itself a view of the file's
// bytes.
QByteArrayView QVBinaryPlistReader::utf8(const Node *string)
{
    if (!string->hasUtf8) {
        if (!string->wide) {
            const void *nul = std::memchr(string->bytes, 0, size_t(string->length));
            const qsizetype length =
                nul ? static_cast<const char *>(nul) - string->bytes : qsizetype(string->length);
            string->utf8 = QByteArray::fromRawData(string->bytes, length);
        } else {
            QString text(qsizetype(string->length), Qt::Uninitialized);
            const uchar *units = reinterpret_cast<const uchar *>(string->bytes);
            qsizetype length = 0;
            for (; length < text.size(); ++length) {
                // Units are big-endian: the bytes 20 AC give 0x20AC, the euro sign.
                const char16_t unit = char16_t((units[2 * length] << 8) | units[2 * length + 1]);
                if (unit == 0)
                    break;
                text[length] = QChar(unit);
            }
            text.truncate(length);
            string->utf8 = text.toUtf8();
        }
        string->hasUtf8 = true;
    }
    return string->utf8;
}

const QVBinaryPlistReader::Node *QVBinaryPlistReader::object(quint64 index)
{
    if (index >= mTrailer.count)
        malformed("reference outside the objects");
    if (const auto it = mParsed.constFind(index); it != mParsed.constEnd())
        return *it;

    ObjectHead head;
    if (const char *why = readObjectHead(mBytes, mTrailer, index, head))
        malformed(why);
    const int kind = head.kind;
    const int info = head.info;
    const quint64 pos = head.body;
    const quint64 count = head.count;
    // The subtraction is unsigned, so it relies on readObjectHead() leaving the body no further
    // than the table.
    const quint64 available = mTrailer.table - pos;
    const uchar *body = mBytes + pos;
    auto need = [&](quint64 items, quint64 width) {
        // Dividing avoids the overflow that items * width could run into with a huge count. With
        // 10 bytes available and a width of 4, 2 items fit and 3 are refused.
        if (items > available / width)
            malformed("object runs past the object area");
    };

    Node node;
    switch (kind) {
    case 0x0:
        if (info != 0x8 && info != 0x9)
            malformed("unsupported null or fill object");
        node.type = PLIST_BOOLEAN;
        node.integer = info == 0x9;
        break;
    case 0x1: {
        if (info > 4)
            malformed("bad integer width");
        // Marker 0x12 means 4 bytes and 0x14 means 16, of which the second half holds the low 8
        // bytes.
        const int width = 1 << info;
        need(quint64(width), 1);
        node.type = PLIST_UINT;
        node.width = quint8(width);
        node.integer = width == 16 ? readBigEndian(body + 8, 8) : readBigEndian(body, width);
        break;
    }
    case 0x2:
        if (info != 2 && info != 3)
            malformed("bad real width");
        need(quint64(1) << info, 1);
        node.type = PLIST_REAL;
        node.width = quint8(1 << info);
        if (info == 2) {
            const quint32 bits = quint32(readBigEndian(body, 4));
            float value;
            std::memcpy(&value, &bits, 4);
            node.real = value;
        } else {
            node.real = realFromBits(readBigEndian(body, 8));
        }
        break;
    case 0x3:
        if (info != 3)
            malformed("bad date width");
        need(8, 1);
        node.type = PLIST_DATE;
        node.real = realFromBits(readBigEndian(body, 8));
        break;
    case 0x4:
    case 0x5:
    case 0x6:
        need(count, kind == 0x6 ? 2 : 1);
        node.type = kind == 0x4 ? PLIST_DATA : PLIST_STRING;
        node.wide = kind == 0x6;
        node.bytes = reinterpret_cast<const char *>(body);
        node.length = count;
        break;
    case 0x8:
        // The low nibble is the width less one: 0x81 is a UID of 2 bytes.
        if (!isPowerOfTwoWidth(info + 1))
            malformed("bad UID width");
        need(quint64(info) + 1, 1);
        node.type = PLIST_UID;
        node.integer = readBigEndian(body, info + 1);
        break;
    case 0xA:
    case 0xD:
        // A dictionary's member takes two references: with references of 2 bytes, 5 pairs need 20
        // bytes.
        need(count, quint64(mTrailer.refSize) * (kind == 0xD ? 2 : 1));
        node.type = kind == 0xA ? PLIST_ARRAY : PLIST_DICT;
        node.refs = pos;
        node.length = count;
        break;
    default:
        malformed("unsupported object type");
    }
    // A deque does not move its elements when it grows at the end, so the pointers in mParsed and
    // those already handed out stay valid; a vector would break them. A faulty object throws
    // before this point and leaves no entry.
    mNodes.push_back(std::move(node));
    const Node *parsed = &mNodes.back();
    mParsed.insert(index, parsed);
    return parsed;
}
