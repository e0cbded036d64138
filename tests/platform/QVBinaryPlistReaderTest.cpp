// The in-place reader of binary property lists on its own, without the
// structure check that runs before it in the unarchiver: values as libplist
// reads them, views into the caller's bytes, and a clear error for every
// offset, length or reference that leaves the file.
#include "platform/QVBinaryPlistReader.h"
#include "platform/QVPropertyList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A binary property list of the given objects (object 0 is the root), with
// one-byte offsets and references; `damage` may change the bytes afterwards.
QByteArray plistOf(const std::vector<QByteArray> &objects)
{
    QByteArray out("bplist00");
    QByteArray table;
    for (const QByteArray &object : objects) {
        table.append(char(out.size()));
        out.append(object);
    }
    const int tableOffset = int(out.size());
    out.append(table);
    QByteArray trailer(32, '\0');
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = char(objects.size());
    trailer[31] = char(tableOffset);
    return out + trailer;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// {"a": 1, "t": "ab\0c", "u": UTF-16 "é\0x", "d": <01 02 03>, "i": 16-byte integer, "r": [dict itself]}
QByteArray sampleList()
{
    return plistOf({
        bytes({0xD6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
        bytes({0x51, 'a'}),
        bytes({0x51, 't'}),
        bytes({0x51, 'u'}),
        bytes({0x51, 'd'}),
        bytes({0x51, 'i'}),
        bytes({0x51, 'r'}),
        bytes({0x10, 1}),
        QByteArray("\x54"
                   "ab\0c",
                   5),
        bytes({0x63, 0x00, 0xE9, 0x00, 0x00, 0x00, 'x'}),
        bytes({0x43, 1, 2, 3}),
        bytes({0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 42}),
        bytes({0xA1, 0}),
    });
}

} // namespace

TEST(BinaryPlistReader, ReadsValuesInPlaceAsLibplistDoes)
{
    const QByteArray data = sampleList();
    QVBinaryPlistReader reader(data);
    const auto *root = reader.root();
    ASSERT_EQ(root->type, PLIST_DICT);
    EXPECT_EQ(reader.value(root, "a")->integer, 1u);
    EXPECT_EQ(QVBinaryPlistReader::utf8(reader.value(root, "t")), QByteArrayView("ab"));
    EXPECT_EQ(QString::fromUtf8(QVBinaryPlistReader::utf8(reader.value(root, "u"))), QStringLiteral(u"é"));
    EXPECT_EQ(reader.value(root, "i")->integer, 42u);
    EXPECT_EQ(reader.value(root, "missing"), nullptr);

    // Data are views into the caller's bytes, not copies.
    const auto *blob = reader.value(root, "d");
    ASSERT_EQ(blob->type, PLIST_DATA);
    EXPECT_EQ(QByteArray(blob->bytes, qsizetype(blob->length)), bytes({1, 2, 3}));
    EXPECT_TRUE(blob->bytes > data.constData() && blob->bytes < data.constData() + data.size());

    // A container that holds itself is handed out again, never expanded.
    const auto *loop = reader.value(root, "r");
    EXPECT_EQ(reader.item(loop, 0), root);
}

TEST(BinaryPlistReader, ReadsOffsetsAndReferencesOfThreeBytes)
{
    // [true], as writers lay out lists of 64 K to 16 M bytes or objects.
    QByteArray data("bplist00");
    data += bytes({0xA1, 0, 0, 1, 0x09});
    data += bytes({0, 0, 8, 0, 0, 12});
    QByteArray trailer(32, '\0');
    trailer[6] = 3;
    trailer[7] = 3;
    trailer[15] = 2;
    trailer[31] = 13;
    data += trailer;
    QVBinaryPlistReader reader(data);
    const auto *root = reader.root();
    ASSERT_EQ(root->length, 1u);
    EXPECT_EQ(reader.item(root, 0)->type, PLIST_BOOLEAN);
    // libplist, behind the structure check, reads them too.
    EXPECT_EQ(QVPropertyList::fromData(data), QVariant(QVariantList{true}));
}

TEST(BinaryPlistReader, CopiesBytesLentFromOutside)
{
    QByteArray owned = sampleList();
    std::unique_ptr<QVBinaryPlistReader> reader;
    {
        const QByteArray lent = QByteArray::fromRawData(owned.constData(), owned.size());
        reader = std::make_unique<QVBinaryPlistReader>(lent);
    }
    const auto *blob = reader->value(reader->root(), "d");
    owned.fill('\0');
    EXPECT_EQ(QByteArray(blob->bytes, qsizetype(blob->length)), bytes({1, 2, 3}));
}

TEST(BinaryPlistReader, RefusesWhatLeavesTheFile)
{
    const QByteArray sample = sampleList();
    struct Case
    {
        const char *name;
        QByteArray data;
        std::function<void(QVBinaryPlistReader &)> read;
    };
    auto rootOnly = [](QVBinaryPlistReader &reader) { reader.root(); };
    auto everyValue = [](QVBinaryPlistReader &reader) {
        const auto *root = reader.root();
        for (quint64 i = 0; i < root->length; ++i)
            reader.item(root, i);
    };
    auto changed = [&](int at, int value) {
        QByteArray data = sample;
        data[at < 0 ? data.size() + at : at] = char(value);
        return data;
    };
    const int dataOffset = int(sample.indexOf("\x43\x01\x02\x03"));
    const Case cases[] = {
        {"too short", QByteArray("bplist00"), rootOnly},
        {"not binary", QByteArray(64, 'x'), rootOnly},
        {"offset width of 5", changed(-26, 5), rootOnly},
        {"reference width of 9", changed(-25, 9), rootOnly},
        {"no objects", changed(-17, 0), rootOnly},
        {"root outside the objects", changed(-9, 13), rootOnly},
        {"table beyond the trailer", changed(-1, 0xF0), rootOnly},
        {"more objects than the table holds", changed(-17, 200), rootOnly},
        {"object offset inside the table", plistOf({bytes({0x10, 1})}).replace(10, 1, "\x20"), rootOnly},
        {"reference outside the objects", changed(8 + 12, 40), everyValue},
        {"data running into the table",
         [&] {
             QByteArray data = changed(dataOffset, 0x4F);
             data[dataOffset + 1] = char(0x10);
             data[dataOffset + 2] = char(0xFF);
             return data;
         }(),
         everyValue},
        {"length of a bad width",
         [&] {
             QByteArray data = changed(dataOffset, 0x4F);
             data[dataOffset + 1] = char(0x17);
             return data;
         }(),
         everyValue},
        {"unknown object type", changed(dataOffset, 0x73), everyValue},
        {"key that is not a string", changed(9, 7),
         [](QVBinaryPlistReader &reader) { reader.value(reader.root(), "a"); }},
        {"integer of 32 bytes", changed(sample.indexOf("\x10\x01"), 0x15), everyValue},
    };
    for (const Case &c : cases) {
        try {
            QVBinaryPlistReader reader(c.data);
            c.read(reader);
            ADD_FAILURE() << c.name << ": read without an error";
        } catch (const QVArchiveException &e) {
            EXPECT_EQ(e.code(), QVArchiveException::NotAPropertyList) << c.name;
        }
    }
}
