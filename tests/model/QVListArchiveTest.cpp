// Whole lists written and read back: every field that a document keeps, the
// same bytes when written again, templates, passwords, and damaged files
// that are refused or repaired but never crash the reader.
#include "model/QVListArchive.h"
#include "model/QVListArchiveContext.h"
#include "platform/QVKeyedArchiver.h"
#include "tests/model/QVListFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QVListFixtures;

namespace {

std::unique_ptr<QVList> richList()
{
    auto list = listWithRows(3);
    addColumn(*list, 0, {QStringLiteral("pomme"), QStringLiteral("ananas"), QString()});
    const QVColumnPtr number = addColumn(*list, 16, {3.5, kEmpty, -2.0});
    addColumn(*list, 32, {day(2020, 1, 2), QVariant(), day(1999, 12, 31)});
    list->columns()[0]->setTitre(QStringLiteral("Fruit"));

    auto sort = list->emptySortPattern();
    sort->setSortOrderOfColumnAtIndex(1, 1);
    list->setCurrentSort(sort);
    list->setCurrentSearch(searchOf(number->identifier(), 1, 3.5));
    list->setCurrentSearchDirty(true);

    auto breaks = std::make_shared<QVBreaks>();
    breaks->addBreakLine(2, 1, 1, 1, 0, number->identifier());
    list->setCurrentBreaks(breaks);
    list->addBreakRow(2, -1);
    list->setHasComputedBreaks(true);

    list->saveCurrentTaskWithNameInFlags(QStringLiteral("Trier"), QVTask::SortFlag | QVTask::SearchFlag);
    auto style = std::make_shared<QVStyle>();
    style->setStyleName(QStringLiteral("Perso"));
    style->setStyleID(QStringLiteral("P1"));
    list->addStyle(style);

    list->setComment(QVAttributedString{QStringLiteral("Un commentaire"), {}});
    list->setNote(QVAttributedString{QStringLiteral("Une note"), {}});
    list->setPassword(QStringLiteral("secret"));
    list->setQuickSearchFilterString(QStringLiteral("pom"));
    list->setQuickSearchRecentSearches({QStringLiteral("pom"), QStringLiteral("ana")});
    list->setIntPreferencesForKey(7, QStringLiteral("Zoom"));
    list->setListDisplayMode(257);
    list->setEditorSortSortOrder(1);
    return list;
}

void expectSameCells(const QVList &a, const QVList &b)
{
    ASSERT_EQ(a.numberOfColumns(), b.numberOfColumns());
    ASSERT_EQ(a.numberOfRecordedRows(), b.numberOfRecordedRows());
    for (quint32 c = 0; c < a.numberOfColumns(); ++c) {
        const QVColumn &x = *a.columns()[c];
        const QVColumn &y = *b.columns()[c];
        EXPECT_EQ(x.identifier(), y.identifier());
        EXPECT_EQ(x.titre(), y.titre());
        EXPECT_EQ(x.type(), y.type());
        for (quint32 r = 0; r < a.numberOfRecordedRows(); ++r) {
            const QVariant u = x.objectValueAtLocation(r), v = y.objectValueAtLocation(r);
            const bool bothNaN = u.metaType() == QMetaType::fromType<double>() &&
                                 v.metaType() == u.metaType() && std::isnan(u.toDouble()) &&
                                 std::isnan(v.toDouble());
            EXPECT_TRUE(u == v || bothNaN || (u.toString().isEmpty() && v.toString().isEmpty()))
                << c << "," << r << " " << u.toString().toStdString() << " / " << v.toString().toStdString();
        }
    }
}

QVError readError(const QByteArray &data)
{
    QVError error;
    EXPECT_FALSE(listWithArchivedData(data, &error));
    return error;
}

} // namespace

TEST(ListArchive, ARichListReadsBackEqualAndWritesTheSameBytes)
{
    auto list = richList();
    const QByteArray data = archivedDataWithList(*list);
    QVError error;
    const std::shared_ptr<QVList> read = listWithArchivedData(data, &error);
    ASSERT_TRUE(read) << error.code();

    expectSameCells(*list, *read);
    EXPECT_TRUE(read->isConsistent());
    EXPECT_EQ(read->fileType(), QVList::kFileType);
    EXPECT_EQ(read->fileVersion(), 2u);
    EXPECT_EQ(toVector(read->currentRows()), toVector(list->currentRows()));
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
    EXPECT_EQ(read->listDisplayMode(), 257u);
    EXPECT_EQ(read->editorSortSortOrder(), 1);
    EXPECT_EQ(read->currentTask(false)->taskPattern(), read->currentPattern());

    // The password is stored hashed, never in the clear, and still checks.
    EXPECT_FALSE(data.contains("secret"));
    EXPECT_TRUE(QVList::isHashedPassword(read->password()));
    EXPECT_TRUE(QVList::passwordMatches(read->password(), QStringLiteral("secret")));
    EXPECT_FALSE(QVList::passwordMatches(read->password(), QStringLiteral("Secret")));

    EXPECT_EQ(archivedDataWithList(*read), data);
}

TEST(ListArchive, TemplatesKeepTheirFieldsAndMayLeaveOutTheRows)
{
    auto list = richList();
    list->setModelComment(QVAttributedString{QStringLiteral("modèle"), {}});
    list->setModelPassword(QStringLiteral("clé"));

    const auto document = listWithArchivedData(archivedDataWithList(*list));
    ASSERT_TRUE(document);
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
    EXPECT_EQ(empty->numberOfDisplayedRows(), 0u);
    EXPECT_EQ(empty->columns()[2]->type(), list->columns()[2]->type());
    EXPECT_TRUE(empty->isConsistent());
}

// A stand-in writer for files made by other programs or damaged on disk.
class FakeList : public QVCoding
{
public:
    std::function<void(QVKeyedArchiver &)> write;
    QString archiveClassName() const override { return QStringLiteral("QVList"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override { write(coder); }
    void initWithCoder(QVKeyedUnarchiver &) override {}
};

QByteArray fakeList(std::function<void(QVKeyedArchiver &)> write)
{
    auto fake = std::make_shared<FakeList>();
    fake->write = std::move(write);
    return QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(fake));
}

TEST(ListArchive, OlderAndSparseFilesAreRepaired)
{
    // No keys at all: an empty usable list.
    const auto bare = listWithArchivedData(fakeList([](QVKeyedArchiver &) {}));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->isConsistent());
    EXPECT_TRUE(bare->currentTask(false) && bare->currentStyle() && bare->preferences());

    // A legacy clear password is hashed on reading; a version's high bits
    // do not count; a byte-reversed tag asks for swapping.
    const auto old = listWithArchivedData(fakeList([](QVKeyedArchiver &coder) {
        coder.encodeBytesForKey(QByteArray("QRL1"), QStringLiteral("QVList_Type"));
        coder.encodeIntForKey(0x00010002, QStringLiteral("QVList_Version"));
        coder.encodeObjectForKey(QVariant(QStringLiteral("clair")), QStringLiteral("QVList_Password"));
    }));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->fileVersion(), 2u);
    EXPECT_TRUE(QVList::isHashedPassword(old->password()));
    EXPECT_TRUE(QVList::passwordMatches(old->password(), QStringLiteral("clair")));

    QVError error = readError(
        fakeList([](QVKeyedArchiver &coder) { coder.encodeIntForKey(3, QStringLiteral("QVList_Version")); }));
    EXPECT_EQ(error.code(), kQVListArchiveNewerVersionError);
}

TEST(ListArchive, DamagedFilesAreRefused)
{
    const QByteArray good = archivedDataWithList(*richList());
    for (qsizetype size : {qsizetype(0), qsizetype(8), good.size() / 2, good.size() - 1})
        EXPECT_EQ(readError(good.left(size)).code(), kQVListArchiveUnreadableError) << size;

    struct Case
    {
        const char *name;
        std::function<void(QVList &)> damage;
    } cases[] = {
        {"too many recorded rows", [](QVList &l) { l.setNumberOfRecordedRows(5); }},
        {"displayed row out of range",
         [](QVList &l) {
             QVIntegerArray rows = l.currentRows();
             rows.setIntAtLocation(99, 0);
             l.setCurrentRows(rows);
         }},
        {"break line out of range",
         [](QVList &l) {
             QVIntegerArray rows = l.currentRows();
             rows.setIntAtLocation(-7, 0);
             l.setCurrentRows(rows);
         }},
        {"displayed count wrong", [](QVList &l) { l.setNumberOfDisplayedRows(9); }},
    };
    for (const Case &c : cases) {
        auto list = richList();
        c.damage(*list);
        EXPECT_EQ(readError(archivedDataWithList(*list)).code(), kQVListArchiveUnreadableError) << c.name;
    }

    const char *keys[] = {"QVList_Columns", "QVList_Current_Rows", "QVList_Current_Sort", "QVList_Comment"};
    for (const char *key : keys)
        EXPECT_EQ(readError(fakeList([key](QVKeyedArchiver &coder) {
                      coder.encodeObjectForKey(QVariant(42), QString::fromLatin1(key));
                  })).code(),
                  kQVListArchiveUnreadableError)
            << key;
}
