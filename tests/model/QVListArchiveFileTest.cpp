// A list read from its file with the contents of large data objects left in
// the file until the value arrays take them: the same list as the file read
// whole, damaged files included, and a clean error when the file goes away.
#include "model/QVListArchive.h"
#include "platform/QVArchiveFileBytes.h"
#include "platform/QVBinaryPlistLayout.h"
#include "tests/model/QVListArchiveFixtures.h"

#include <QRandomGenerator>

#include <QTemporaryDir>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace QVListArchiveFixtures;

// Small enough that the test lists have many data objects left for later.
constexpr quint64 kArchiveFileSmallest = 16;

// A list of every column type whose arrays are larger than the threshold.
std::unique_ptr<QVList> archiveFileList()
{
    auto list = richList();
    for (quint32 r = 3; r < 200; ++r)
        list->addRow(r);
    QVariantList texts, numbers, dates;
    for (int r = 0; r < 200; ++r) {
        texts.append(r % 7 == 3 ? QString()
                                : QStringLiteral("texte %1 de la liste des essais é").arg(r * 37));
        numbers.append(r % 5 == 0 ? QVariant() : QVariant(r * 1.25 - 40));
        dates.append(r % 6 == 0 ? QVariant() : QVariant(day(2000 + r % 30, 1 + r % 12, 1 + r % 28)));
    }
    addColumn(*list, 0, texts);
    addColumn(*list, 16, numbers);
    addColumn(*list, 32, dates);
    return list;
}

struct ArchiveFileRead
{
    std::shared_ptr<QVList> list;
    QVError error;
    bool holes = false;
};

class QVListArchiveFileTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("Liste.quirel"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    static ArchiveFileRead readThroughFile(const QString &path)
    {
        ArchiveFileRead read;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        auto bytes = std::make_shared<QVArchiveFileBytes>();
        if (!bytes->read(file, kArchiveFileSmallest)) {
            // Refused for its structure before its contents were read.
            EXPECT_TRUE(bytes->isDamaged());
            read.error = QVError(kQVListArchiveUnreadableError);
            return read;
        }
        read.holes = bytes->hasHoles();
        read.list = listWithArchivedFile(std::move(bytes), &read.error);
        return read;
    }

    QTemporaryDir dir;
};

TEST_F(QVListArchiveFileTest, GivesTheListTheWholeFileGives)
{
    const auto list = archiveFileList();
    const QByteArray archive = archivedDataWithList(*list);
    const ArchiveFileRead read = readThroughFile(write(archive));
    EXPECT_TRUE(read.holes);
    ASSERT_TRUE(read.list) << read.error.code();
    expectSameCells(*list, *read.list);
    const std::shared_ptr<QVList> whole = listWithArchivedData(archive);
    ASSERT_TRUE(whole);
    EXPECT_EQ(archivedDataWithList(*read.list), archivedDataWithList(*whole));
}

TEST_F(QVListArchiveFileTest, DamagedFilesReadAsWhenReadWhole)
{
    const QByteArray archive = archivedDataWithList(*archiveFileList());
    const quint64 table = QVBinaryPlistLayout::readBigEndian(
        reinterpret_cast<const uchar *>(archive.constData()) + archive.size() - 8, 8);
    QRandomGenerator random(14);
    for (int k = 0; k < 300; ++k) {
        QByteArray damaged = archive;
        // A third of the damage falls on the offset table and the trailer,
        // where it moves objects onto one another.
        for (int n = 1 + int(random.bounded(3)); n > 0; --n) {
            const qsizetype at = k % 3 == 0
                                     ? qsizetype(table) + random.bounded(archive.size() - qsizetype(table))
                                     : random.bounded(archive.size());
            damaged[at] = char(random.bounded(256));
        }
        if (k % 10 == 9)
            damaged.truncate(random.bounded(damaged.size()));
        QVError wholeError;
        const std::shared_ptr<QVList> whole = listWithArchivedData(damaged, &wholeError);
        const ArchiveFileRead read = readThroughFile(write(damaged));
        ASSERT_EQ(bool(whole), bool(read.list)) << "damage " << k;
        if (whole)
            EXPECT_EQ(archivedDataWithList(*read.list), archivedDataWithList(*whole)) << "damage " << k;
        else
            EXPECT_EQ(read.error.code(), wholeError.code()) << "damage " << k;
    }
}

TEST_F(QVListArchiveFileTest, AFileCutAfterItsReadingGivesTheUnreadableError)
{
    const QString path = write(archivedDataWithList(*archiveFileList()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto bytes = std::make_shared<QVArchiveFileBytes>();
    ASSERT_TRUE(bytes->read(file, kArchiveFileSmallest));
    ASSERT_TRUE(bytes->hasHoles());
    QFile::resize(path, file.size() / 2);
    QVError error;
    EXPECT_FALSE(listWithArchivedFile(std::move(bytes), &error));
    EXPECT_EQ(error.code(), kQVListArchiveUnreadableError);
}

// A damaged file whose column title, a UTF-16 string placed just before
// the characters of a text column, runs on into them: the title reads what
// the file holds there, as when read whole.
TEST_F(QVListArchiveFileTest, AnObjectRunningIntoLargeDataReadsTheFileThere)
{
    using namespace QVBinaryPlistLayout;
    const QByteArray archive = archivedDataWithList(*archiveFileList());
    const auto *bytes = reinterpret_cast<const uchar *>(archive.constData());
    Trailer trailer;
    ASSERT_EQ(readTrailer(bytes, quint64(archive.size()), trailer), nullptr);
    const auto offsetOf = [&](quint64 index) {
        return readBigEndian(bytes + trailer.table + index * quint64(trailer.offsetSize), trailer.offsetSize);
    };
    quint64 title = trailer.count, records = trailer.count;
    for (quint64 index = 0; index < trailer.count; ++index) {
        ObjectHead head;
        ASSERT_EQ(readObjectHead(bytes, trailer, index, head), nullptr);
        const QByteArrayView body = QByteArrayView(archive).sliced(qsizetype(head.body));
        if (head.kind == 0x5 && body.first(qsizetype(head.count)) == QByteArrayView("Fruit"))
            title = index;
        if (head.kind == 0x4 &&
            body.first(qsizetype(head.count))
                    .indexOf(QByteArrayView(reinterpret_cast<const char *>(u"texte"), 10)) >= 0)
            records = index;
    }
    ASSERT_LT(title, trailer.count);
    ASSERT_LT(records, trailer.count);

    // The title becomes a UTF-16 string of up to 60 units inserted before
    // the records' object: "Fr", then the records' head and characters (up
    // to the first NUL), well into what is left for later.
    const quint64 at = offsetOf(records);
    const QByteArray inserted("\x6F\x11\x00\x3C\x00\x46\x00\x72", 8);
    const quint64 shift = quint64(inserted.size());
    QByteArray damaged = archive.first(qsizetype(at)) + inserted +
                         archive.sliced(qsizetype(at), qsizetype(trailer.table - at));
    for (quint64 index = 0; index < trailer.count; ++index) {
        const quint64 offset = index == title ? at : offsetOf(index) + (offsetOf(index) >= at ? shift : 0);
        ASSERT_LT(offset, quint64(1) << (8 * trailer.offsetSize));
        for (int k = trailer.offsetSize - 1; k >= 0; --k)
            damaged.append(char(offset >> (8 * k)));
    }
    QByteArray end = archive.last(qsizetype(kTrailerSize));
    for (int k = 0; k < 8; ++k)
        end[24 + k] = char((trailer.table + shift) >> (8 * (7 - k)));
    damaged += end;

    const std::shared_ptr<QVList> whole = listWithArchivedData(damaged);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(std::any_of(whole->columns().begin(), whole->columns().end(), [](const auto &column) {
        return column->titre().startsWith(QStringLiteral("Fr")) && column->titre().size() > 30;
    }));
    const ArchiveFileRead read = readThroughFile(write(damaged));
    EXPECT_TRUE(read.holes);
    ASSERT_TRUE(read.list) << read.error.code();
    EXPECT_EQ(archivedDataWithList(*read.list), archivedDataWithList(*whole));
}

} // namespace
