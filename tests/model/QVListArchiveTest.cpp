// Whole lists written and read back: every field that a document keeps, the
// same bytes when written again, templates and passwords.
#include "model/QVListArchive.h"
#include "model/QVListArchiveContext.h"
#include "platform/QVKeyedArchiver.h"
#include "tests/model/QVListArchiveFixtures.h"
#include "values/QVDoubleArray.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

using namespace QVListFixtures;
using namespace QVListArchiveFixtures;

// Fields are checked one by one so that a loss is named, then the list is written again and the
// bytes compared, which also covers what no single check looks at.
TEST(ListArchive, ARichListReadsBackEqualAndWritesTheSameBytes)
{
    auto list = richList();
    const QByteArray data = archivedDataWithList(*list);
    QVError error;
    const std::shared_ptr<QVList> read = listWithArchivedData(data, &error);
    // Every later check dereferences the list, so a failed read must end the test here, with its
    // error code.
    ASSERT_TRUE(read) << error.code();

    expectSameCells(*list, *read);
    EXPECT_TRUE(read->isConsistent());
    EXPECT_EQ(read->fileType(), QVList::kFileType);
    EXPECT_EQ(read->fileVersion(), 2u);
    EXPECT_EQ(toVector(read->currentRows()), toVector(list->currentRows()));
    // One more than the three recorded rows the template test finds in the same fixture, so the
    // displayed count cannot pass by standing in for the recorded one.
    EXPECT_EQ(read->numberOfDisplayedRows(), 4u);
    EXPECT_EQ(read->currentBreaks()->breaksNumber(), 1u);
    EXPECT_TRUE(read->hasComputedBreaks());
    EXPECT_EQ(read->currentSort()->columnsSortedNumber(), 1u);
    ASSERT_EQ(read->currentSearch()->columns().size(), 1u);
    EXPECT_EQ(read->currentSearch()->columns()[0]->minValue().toDouble(), 3.5);
    EXPECT_TRUE(read->isCurrentSearchDirty());
    EXPECT_EQ(read->tasksNames(), QStringList{QStringLiteral("Trier")});
    EXPECT_TRUE(read->styleWithName(QStringLiteral("Perso")));
    EXPECT_EQ(read->comment()->string, QStringLiteral("Un commentaire"));
    EXPECT_EQ(read->note()->string, QStringLiteral("Une note"));
    EXPECT_EQ(read->quickSearchFilterString(), QStringLiteral("pom"));
    EXPECT_EQ(read->quickSearchRecentSearches().size(), 2);
    EXPECT_EQ(read->intPreferencesForKeyInDefaultValue(QStringLiteral("Zoom"), 0), 7);
    // 257 is 0x101 and needs more than one byte: cut to eight bits it would come back as 1.
    EXPECT_EQ(read->listDisplayMode(), 257u);
    EXPECT_EQ(read->editorSortSortOrder(), 1);
    EXPECT_EQ(read->currentTask(false)->taskPattern(), read->currentPattern());

    // The password is stored hashed, never in the clear, and still checks.
    EXPECT_FALSE(data.contains("secret"));
    EXPECT_TRUE(QVList::isHashedPassword(read->password()));
    EXPECT_TRUE(QVList::passwordMatches(read->password(), QStringLiteral("secret")));
    EXPECT_FALSE(QVList::passwordMatches(read->password(), QStringLiteral("Secret")));

    // This holds only if reading drops nothing the writer puts out, and if the stored password
    // hash is kept as it is, not hashed a second time.
    EXPECT_EQ(archivedDataWithList(*read), data);
}

// Saving onto a device gives the bytes of the archive made in memory, with
// large data written straight from the columns, and tells when the device
// takes less than all.
TEST(ListArchive, WritingOntoADeviceGivesTheSameBytes)
{
    QVList large;
    auto cells = std::make_unique<QVDoubleArray>();
    constexpr quint32 kRows = 200000; // a buffer beyond what the writer gathers before writing
    for (quint32 r = 0; r < kRows; ++r)
        cells->appendDouble(r * 0.5);
    // The filled array is moved into the column, so `cells` must not be used after this line.
    large.addColumnOfDataType(QVColumn::Number)->changeContenu(std::move(cells));
    // The cells went straight into the column, so the list is told its row count separately; the
    // two must agree.
    large.setNumberOfRecordedRows(kRows);
    const auto rich = richList();
    // A loop over a braced list needs one common element type, hence the casts to the same pointer
    // type.
    for (const QVList *list :
         {static_cast<const QVList *>(&large), static_cast<const QVList *>(rich.get())}) {
        for (QVListArchiveKind kind : {QVListArchiveKind::Document, QVListArchiveKind::Template,
                                       QVListArchiveKind::TemplateWithoutData}) {
            const QByteArray expected = archivedDataWithList(*list, kind);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            EXPECT_TRUE(writeArchivedList(*list, &buffer, kind));
            EXPECT_EQ(buffer.data(), expected) << int(kind);
        }
    }
    QVError error;
    // Equal bytes show only that both ways of writing agree; reading them shows that the large
    // archive is also well formed.
    EXPECT_TRUE(listWithArchivedData(archivedDataWithList(large), &error)) << error.code();

    QBuffer closed;
    // This buffer was never opened, so it takes no bytes and the call has to report failure.
    EXPECT_FALSE(writeArchivedList(large, &closed));
}

TEST(ListArchive, TemplatesKeepTheirFieldsAndMayLeaveOutTheRows)
{
    auto list = richList();
    // Both model fields are set on the one list used for all three archives, so what differs below
    // comes from the kind alone.
    list->setModelComment(QVAttributedString{QStringLiteral("modèle"), {}});
    list->setModelPassword(QStringLiteral("clé"));

    const auto document = listWithArchivedData(archivedDataWithList(*list));
    ASSERT_TRUE(document);
    // Without a kind argument the archive leaves out the template's own comment and password,
    // although the list holds them.
    EXPECT_FALSE(document->modelComment());
    EXPECT_TRUE(document->modelPassword().isEmpty());

    const auto full = listWithArchivedData(archivedDataWithList(*list, QVListArchiveKind::Template));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->numberOfRecordedRows(), 3u);
    EXPECT_EQ(full->modelComment()->string, QStringLiteral("modèle"));
    EXPECT_TRUE(QVList::passwordMatches(full->modelPassword(), QStringLiteral("clé")));

    const auto empty =
        listWithArchivedData(archivedDataWithList(*list, QVListArchiveKind::TemplateWithoutData));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->numberOfColumns(), 3u);
    EXPECT_EQ(empty->numberOfRecordedRows(), 0u);
    // The source displays four rows, so the displayed rows have to be emptied along with the
    // recorded ones; leftovers would point at rows that no longer exist.
    EXPECT_EQ(empty->numberOfDisplayedRows(), 0u);
    EXPECT_EQ(empty->columns()[2]->type(), list->columns()[2]->type());
    EXPECT_TRUE(empty->isConsistent());
}

TEST(ListArchive, OlderAndSparseFilesAreRepaired)
{
    // No keys at all: an empty usable list.
    const auto bare = listWithArchivedData(fakeList([](QVKeyedArchiver &) {}));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->isConsistent());
    // These are created by the reader when the file has none, so callers can rely on them after
    // any successful read.
    EXPECT_TRUE(bare->currentTask(false) && bare->currentStyle() && bare->preferences());

    // A legacy clear password is hashed on reading.
    const auto old = listWithArchivedData(fakeList([](QVKeyedArchiver &coder) {
        // Only this key is written, so the list also shows that a password can be read without the
        // other fields.
        coder.encodeObjectForKey(QVariant(QStringLiteral("clair")), QStringLiteral("QVList_Password"));
    }));
    ASSERT_TRUE(old);
    EXPECT_TRUE(QVList::isHashedPassword(old->password()));
    EXPECT_TRUE(QVList::passwordMatches(old->password(), QStringLiteral("clair")));
}
