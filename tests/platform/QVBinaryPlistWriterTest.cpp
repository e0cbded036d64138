/*
 * Checks the binary property list writer from both ends: its bytes are inspected directly, then
 * parsed back with QVPropertyList. The tests add objects to a fresh writer, keep the Refs it
 * returns, fill containers through those Refs and name the top object when writing. A container
 * gets its Ref before its members are set, so it can take the first place in the file. The helpers
 * decode the trailer, read the data back and imitate a device that runs out of room.
 */
#include "platform/QVBinaryPlistWriter.h"

#include "platform/QVPropertyList.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Ref = QVBinaryPlistWriter::Ref;

// The trailer's numbers: offset size, reference size, object count, top object.
struct Trailer
{
    int offsetSize = 0;
    int refSize = 0;
    quint64 count = 0;
    quint64 top = 0;
};

// Takes the most significant byte first, so 01 2c becomes (1 << 8) | 0x2c = 300. The cast to uchar
// keeps bytes from 0x80 up from being sign-extended over the higher ones. The caller keeps at +
// size within the data and size at 8 or less.
quint64 bigEndian(const QByteArray &data, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | uchar(data[at + i]);
    return value;
}

// Needs at least 32 bytes of data, as the trailer fills the last 32 of the file. Its first six
// bytes are skipped, the two sizes are single bytes and the two numbers after them take eight
// each.
Trailer trailerOf(const QByteArray &data)
{
    const qsizetype at = data.size() - 32;
    return {int(uchar(data[at + 6])), int(uchar(data[at + 7])), bigEndian(data, at + 8, 8),
            bigEndian(data, at + 16, 8)};
}

// A failed parse is reported with the reader's own message but does not stop the test: the invalid
// value goes back to the caller, whose comparison then fails too.
QVariant read(const QByteArray &data)
{
    QString error;
    const QVariant value = QVPropertyList::fromData(data, &error);
    EXPECT_TRUE(value.isValid()) << error.toStdString();
    return value;
}

// A device that takes only its first `limit` bytes.
class ShortDevice : public QBuffer
{
public:
    explicit ShortDevice(qint64 limit) : mLimit(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        // A write that crosses the limit is cut short and the next one fails: with a limit of 10
        // and 8 bytes stored, a write of 5 takes 2, then nothing is left and the result is -1.
        const qint64 taken = std::min(size, mLimit - pos());
        return taken <= 0 ? -1 : QBuffer::writeData(data, taken);
    }

private:
    qint64 mLimit;
};

} // namespace

TEST(QVBinaryPlistWriter, EqualScalarsAreStoredOnceAndContainersComeFirst)
{
    QVBinaryPlistWriter writer;
    // Added first, so it is object 0, which the trailer has to name as the top object below.
    const Ref array = writer.addArray();
    std::vector<Ref> members{writer.addString(u"été"), writer.addUtf8String("été"), writer.addString(u"ete"),
                             writer.addInteger(7),     writer.addInteger(7),        writer.addReal(7),
                             writer.addBool(true),     writer.addBool(true),        writer.addData("ete"),
                             writer.addData("ete")};
    EXPECT_EQ(members[0], members[1]); // the same text from UTF-16 or UTF-8
    EXPECT_NE(members[0], members[2]);
    EXPECT_EQ(members[3], members[4]);
    EXPECT_NE(members[3], members[5]); // a real is not an integer
    EXPECT_EQ(members[6], members[7]);
    EXPECT_EQ(members[8], members[9]);
    EXPECT_NE(members[2], members[8]); // text is not data
    // The ten members keep their places in the array although they point at six objects.
    writer.setArrayMembers(array, members);
    const QByteArray data = writer.write(array);

    const Trailer trailer = trailerOf(data);
    EXPECT_EQ(trailer.count, 7u); // the array and six distinct scalars
    EXPECT_EQ(trailer.top, 0u);
    EXPECT_EQ(trailer.refSize, 1);
    EXPECT_EQ(read(data),
              (QVariantList{QStringLiteral("été"), QStringLiteral("été"), QStringLiteral("ete"), qint64(7),
                            qint64(7), 7.0, true, true, QByteArray("ete"), QByteArray("ete")}));
}

TEST(QVBinaryPlistWriter, WritesIntegersInThePlatformsForms)
{
    // The marker 0x1n is followed by 2^n bytes, most significant first: 300 is 0x012c and needs
    // two, hence 11 01 2c. The arrays are given their lengths because a zero byte would otherwise
    // end them.
    const struct
    {
        const char *name;
        qint64 value;
        QByteArray object;
    } cases[] = {
        {"one byte", 200, QByteArray("\x10\xc8", 2)},
        {"two bytes", 300, QByteArray("\x11\x01\x2c", 3)},
        {"four bytes", 70000, QByteArray("\x12\x00\x01\x11\x70", 5)},
        {"eight bytes", Q_INT64_C(1) << 40, QByteArray("\x13\x00\x00\x01\x00\x00\x00\x00\x00", 9)},
        {"negative, always eight bytes", -2, QByteArray("\x13\xff\xff\xff\xff\xff\xff\xff\xfe", 9)},
    };
    for (const auto &c : cases) {
        QVBinaryPlistWriter writer;
        const QByteArray data = writer.write(writer.addInteger(c.value));
        // The object follows the eight-byte file header directly, being the only one written.
        EXPECT_EQ(data.mid(8, c.object.size()), c.object) << c.name;
        EXPECT_EQ(read(data), QVariant::fromValue(c.value)) << c.name;
    }
    QVBinaryPlistWriter writer;
    // 2^64 - 2 has the same low 64 bits as the -2 above, so an eight-byte integer would be read
    // back as negative.
    const quint64 huge = std::numeric_limits<quint64>::max() - 1;
    const QByteArray data = writer.write(writer.addUnsignedInteger(huge));
    EXPECT_EQ(uchar(data[8]), 0x14); // sixteen bytes: an unsigned number
    EXPECT_EQ(read(data), QVariant::fromValue(huge));
}

TEST(QVBinaryPlistWriter, ReferencesAndOffsetsWidenWithTheirCounts)
{
    for (const int count : {100, 300, 70000}) {
        QVBinaryPlistWriter writer;
        const Ref dictionary = writer.addDictionary();
        std::vector<Ref> keys, values;
        QVariantMap expected;
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("key %1").arg(i);
            keys.push_back(writer.addString(key));
            values.push_back(writer.addInteger(i));
            expected.insert(key, qint64(i));
        }
        writer.setDictionaryMembers(dictionary, keys, values);
        const QByteArray data = writer.write(dictionary);
        const Trailer trailer = trailerOf(data);
        // Keys and values are all distinct, so nothing merges: 300 entries make 300 + 300 + 1 =
        // 601 objects, past 0xff, and references take two bytes. 100 entries give 201 objects and
        // one byte, 70000 give 140001 and four.
        const quint64 objects = 2 * quint64(count) + 1;
        EXPECT_EQ(trailer.count, objects);
        EXPECT_EQ(trailer.refSize, objects < 0x100 ? 1 : objects < 0x10000 ? 2 : 4) << count;
        // Offsets depend on bytes, not on objects: 100 entries already fill more than 255 bytes,
        // so their offsets take two bytes while their references take one.
        EXPECT_EQ(trailer.offsetSize, data.size() < 0x100 ? 1 : data.size() < 0x10000 ? 2 : 4) << count;
        EXPECT_EQ(read(data), QVariant(expected)) << count;
    }
}

TEST(QVBinaryPlistWriter, LargeDataGoStraightOntoTheDevice)
{
    const QByteArray large(3 << 20, 'x'); // beyond the writer's gathering chunk
    // A Ref has its meaning in the writer that returned it, so the same array is built anew for
    // each writer. The braces are evaluated left to right, which fixes the object order that the
    // byte comparison below relies on.
    auto build = [&](QVBinaryPlistWriter &writer) {
        const Ref array = writer.addArray();
        writer.setArrayMembers(
            array, {writer.addLargeData(large), writer.addLargeData(large), writer.addString(u"after")});
        return array;
    };
    QVBinaryPlistWriter inMemory;
    const QByteArray data = inMemory.write(build(inMemory));
    EXPECT_EQ(trailerOf(data).count, 4u); // large data are never merged
    EXPECT_EQ(read(data), (QVariantList{large, large, QStringLiteral("after")}));

    QVBinaryPlistWriter onDevice;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(onDevice.writeTo(&buffer, build(onDevice)));
    EXPECT_EQ(buffer.data(), data);

    QVBinaryPlistWriter refused;
    // Half of some 6 MiB: the device accepts bytes at first and refuses later, so the failure has
    // to be noticed in the middle of writing.
    ShortDevice device(data.size() / 2);
    EXPECT_FALSE(refused.writeTo(&device, build(refused)));
}

TEST(QVBinaryPlistWriter, RefusesMembersForWhatIsNotAContainerOfThatKind)
{
    QVBinaryPlistWriter writer;
    const Ref array = writer.addArray();
    const Ref text = writer.addString(u"a");
    EXPECT_THROW(writer.setArrayMembers(text, {array}), std::logic_error);
    EXPECT_THROW(writer.setDictionaryMembers(array, {text}, {text}), std::logic_error);
    const Ref dictionary = writer.addDictionary();
    // One key and no value: the two lists must have equal lengths.
    EXPECT_THROW(writer.setDictionaryMembers(dictionary, {text}, {}), std::logic_error);
    // The dictionary was added last, so the next Ref names no object.
    EXPECT_THROW(writer.write(dictionary + 1), std::logic_error);
}
