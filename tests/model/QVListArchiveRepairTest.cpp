// Lists read from archives that this writer did not make as they are: the
// other byte order, other versions, older keys, built-in copies, damaged
// indexes and displayed rows, values of the wrong class, truncated and
// corrupted files, an archive built by hand in the platform's layout, and
// the inputs kept from fuzzing.
#include "model/QVBuiltInLabels.h"
#include "support/TestPaths.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVBuiltInStyles.h"
#include "tests/model/QVListArchiveFixtures.h"
#include "tests/model/QVListArchiveNodes.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <map>
#include <random>

using namespace QVListArchiveFixtures;

namespace {

// The four bytes of a tag as this machine stores them. On a little-endian machine 0x51565334 gives
// 34 53 56 51, and reversed() turns that into the bytes of the other order.
QByteArray hostBytes(quint32 tag)
{
    return QByteArray(reinterpret_cast<const char *>(&tag), 4);
}

// Works on its own copy, so the caller's array keeps its order and one tag can serve for both byte
// orders.
QByteArray reversed(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Joins the values in this machine's byte order with no count and no padding: two qint32 values
// make eight bytes. The caller names T because it sets the width in the archive. The values are
// copied as raw memory, so T must be a plain number or character type.
template <typename T> QByteArray rawBytes(std::initializer_list<T> values)
{
    QByteArray bytes;
    for (const T value : values)
        bytes.append(reinterpret_cast<const char *>(&value), sizeof(T));
    return bytes;
}

// Reads the archive after `change` was applied to its nodes.
std::shared_ptr<QVList> readChanged(const QByteArray &data,
                                    const std::function<void(QVListArchiveNodes &, plist_t)> &change,
                                    QVError *error = nullptr)
{
    // The nodes own the tree, so the pointers that change receives hold only until this function
    // returns. The changed tree is written out again in binary form and read like a file.
    QVListArchiveNodes nodes(data);
    EXPECT_TRUE(nodes.isValid());
    change(nodes, nodes.rootObject());
    return listWithArchivedData(nodes.binary(), error);
}

// Whatever the input: a consistent list, or one of the two errors.
void expectReadsCleanly(const QByteArray &data, const std::string &what)
{
    // Callers feed in input whose effect they cannot foretell, so either outcome passes. The error
    // is looked at only when no list came back.
    QVError error;
    const std::shared_ptr<QVList> list = listWithArchivedData(data, &error);
    if (list)
        EXPECT_TRUE(list->isConsistent()) << what;
    else
        EXPECT_TRUE(error.code() == kQVListArchiveUnreadableError ||
                    error.code() == kQVListArchiveNewerVersionError)
            << what << " " << error.code();
}

} // namespace

// Runs one archive through seven kinds of type tag. Only a complete tag in reversed order may make
// the reader swap the raw data. An unknown, cut or absent tag is read in this machine's order, and
// each case must give the cells of the original list.
TEST(ListArchiveRepair, EitherByteOrderReadsTheSameValues)
{
    const auto list = richList();
    const QByteArray data = archivedDataWithList(*list);
    const QByteArray tag = hostBytes(QVList::kFileType);
    const QByteArray earlierTag = hostBytes(0x51565334); // "QVS4"
    // The three-byte tag is the start of the reversed one, so a reader that compared only a prefix
    // would swap data that is already in this machine's order.
    const struct
    {
        const char *name;
        QByteArray tag; // empty: no tag at all
        bool otherOrder;
    } cases[] = {
        {"this order", tag, false},
        {"other order", reversed(tag), true},
        {"earlier version, this order", earlierTag, false},
        {"earlier version, other order", reversed(earlierTag), true},
        {"unknown tag", QByteArray("ABCD"), false},
        {"tag of three bytes", reversed(tag).left(3), false},
        {"no tag", QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVError error;
        const auto read = readChanged(
            data,
            [&c](QVListArchiveNodes &nodes, plist_t root) {
                // This also reverses the type tag, so the tag of the case is stored afterwards. In
                // the opposite order the reversed tag would be turned back and the data would no
                // longer match it.
                if (c.otherOrder)
                    nodes.reverseByteOrder();
                // An empty entry removes the key, which is a different input from a key with no
                // bytes under it.
                if (c.tag.isEmpty())
                    nodes.remove(root, "QVList_Type");
                else
                    nodes.setData(root, "QVList_Type", c.tag);
            },
            &error);
        ASSERT_TRUE(read) << error.code();
        expectSameCells(*list, *read);
        // The displayed rows are four-byte integers that were reversed along with the cells.
        // Comparing the cells alone would not show a row list that was left unswapped.
        EXPECT_EQ(toVector(read->currentRows()), toVector(list->currentRows()));
        for (quint32 col = 0; col < list->numberOfColumns(); ++col)
            EXPECT_EQ(toVector(read->columns()[col]->index()), toVector(list->columns()[col]->index()))
                << col;
        EXPECT_TRUE(read->isConsistent());
    }
}

// The stored number has to be masked before it is compared with 2, the highest version accepted
// here. 0x00010002 leaves 2 and is read, while 0x00010003 leaves 3 and is refused. 0x7FFF lies
// wholly within the sixteen bits and is refused too.
TEST(ListArchiveRepair, OnlyTheLowSixteenBitsOfTheVersionCount)
{
    const QByteArray data = archivedDataWithList(*richList());
    const struct
    {
        qint64 stored;
        int version; // -1: refused as newer
    } cases[] = {
        {2, 2}, {0x00010002, 2}, {0xFFFF0002, 2}, {1, 1}, {0, 0}, {3, -1}, {0x00010003, -1}, {0x7FFF, -1},
    };
    for (const auto &c : cases) {
        QVError error;
        const auto read = readChanged(
            data,
            [&c](QVListArchiveNodes &nodes, plist_t root) {
                // The casts turn 0xFFFF0002 into -65534, which setInt stores with its sign spread
                // over 64 bits. The low sixteen bits are still 2.
                nodes.setInt(root, "QVList_Version", qint32(quint32(c.stored)));
            },
            &error);
        // A refusal must carry the newer-version error, so that it can be told apart from a
        // damaged file.
        if (c.version < 0) {
            EXPECT_FALSE(read) << c.stored;
            EXPECT_EQ(error.code(), kQVListArchiveNewerVersionError) << c.stored;
        } else {
            ASSERT_TRUE(read) << c.stored;
            EXPECT_EQ(read->fileVersion(), quint32(c.version));
        }
    }
}

// Versions before 2 wrote two other values for an empty date.
TEST(ListArchiveRepair, OldEmptyDatesOfVersionOneBecomeTheNullDate)
{
    auto list = listWithRows(2);
    addColumn(*list, QVColumn::Date, {day(2000, 1, 1), day(2001, 1, 1)});
    const QByteArray data = archivedDataWithList(*list);
    const double date = 3600.0;
    // The replacement depends on the stored version. Under 0 and 1 the old empty values become the
    // null date, while under 2 the same numbers are ordinary dates and stay. The 3600.0 case
    // checks that a real date in an old file is left alone.
    const struct
    {
        int version;
        double stored;
        double read;
    } cases[] = {
        {1, QVDateArray::kOldEmptyTimeInterval1, QVDateArray::kNullTimeInterval},
        {1, QVDateArray::kOldEmptyTimeInterval2, QVDateArray::kNullTimeInterval},
        {0, QVDateArray::kOldEmptyTimeInterval2, QVDateArray::kNullTimeInterval},
        {1, date, date},
        {2, QVDateArray::kOldEmptyTimeInterval1, QVDateArray::kOldEmptyTimeInterval1},
        {2, QVDateArray::kOldEmptyTimeInterval2, QVDateArray::kOldEmptyTimeInterval2},
    };
    for (const auto &c : cases) {
        const auto read = readChanged(data, [&c](QVListArchiveNodes &nodes, plist_t root) {
            nodes.setInt(root, "QVList_Version", c.version);
            // Two doubles replace the two dates, so the column keeps its length. 1.0e9 only fills
            // the second row; the check below looks at row 0.
            for (plist_t dates : nodes.objectsOfClass(QStringLiteral("QVDateArray")))
                nodes.setData(dates, "QVDateArray_Dates", rawBytes<double>({c.stored, 1.0e9}));
        });
        ASSERT_TRUE(read);
        // The value is taken from the array itself, so the exact stored double is compared. The
        // cast gives null if the column holds another kind of array.
        const auto *dates = dynamic_cast<const QVDateArray *>(read->columns()[0]->contenu());
        ASSERT_TRUE(dates);
        EXPECT_EQ(dates->timeIntervalAtLocation(0), c.read) << c.version << " " << c.stored;
        EXPECT_TRUE(read->isConsistent());
    }
}

TEST(ListArchiveRepair, ATemplateWithoutDataHoldsNoCellsAndReadsAsEmptyColumns)
{
    const auto list = richList();
    const QByteArray data = archivedDataWithList(*list, QVListArchiveKind::TemplateWithoutData);
    // The raw nodes are looked at first, since a list read from them would show zero rows whether
    // the keys were left out or written as zero.
    const QVListArchiveNodes nodes(data);
    for (const char *key :
         {"QVList_Current_Rows", "QVList_Rows_Number_Recorded", "QVList_Rows_Number_Displayed"})
        EXPECT_FALSE(nodes.contains(nodes.rootObject(), key)) << key;
    const auto columns = nodes.objectsOfClass(QStringLiteral("QVColumn"));
    // The columns must still be there, only emptied. Without this count the loop below would pass
    // on an archive that has no columns at all.
    ASSERT_EQ(columns.size(), 3u);
    for (plist_t column : columns)
        for (const char *key : {"QVColumn_Content", "QVColumn_Index", "QVColumn_Number"})
            EXPECT_FALSE(nodes.contains(column, key)) << key;

    const auto read = listWithArchivedData(data);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->numberOfColumns(), 3u);
    // The description of each column survives without its rows: type, title, identifier and
    // pattern come back as in the source list.
    for (quint32 c = 0; c < 3; ++c) {
        const QVColumn &x = *list->columns()[c];
        const QVColumn &y = *read->columns()[c];
        EXPECT_EQ(y.type(), x.type());
        EXPECT_EQ(y.titre(), x.titre());
        EXPECT_EQ(y.identifier(), x.identifier());
        EXPECT_EQ(y.nombre(), 0u);
        ASSERT_TRUE(y.columnPattern());
        EXPECT_EQ(y.columnPattern()->identifier(), x.columnPattern()->identifier());
    }
    EXPECT_EQ(read->numberOfRecordedRows(), 0u);
    EXPECT_EQ(read->numberOfDisplayedRows(), 0u);
    EXPECT_TRUE(read->isConsistent());

    // The next document keeps its rows again.
    const QVListArchiveNodes document(archivedDataWithList(*list));
    // Writing a template must not change the list or later writes, so the same list is archived
    // once more in the ordinary way.
    EXPECT_TRUE(document.contains(document.rootObject(), "QVList_Rows_Number_Recorded"));
    EXPECT_FALSE(document.contains(document.rootObject(), "QVList_Model_Comment"));
}

// Writes lists that hold nothing but task keys and checks which key wins: QVList_TaskFolder over
// the QVList_Tasks array, and QVList_Current_Task_1 over QVList_Current_Task.
TEST(ListArchiveRepair, LegacyTaskKeysGiveTheFolderAndTheCurrentTask)
{
    auto task = [](const char *name, const char *identifier) {
        auto t = std::make_shared<QVTask>();
        t->setTaskName(QString::fromUtf8(name));
        t->setTaskID(QString::fromUtf8(identifier));
        return qvVariantFromObject(QVCodingPtr(t));
    };
    const QVariant tasks = QVariantList{task("Trier", "ID-1"), task("Chercher", "ID-2")};
    // The old current task is matched to the folder by name: Trier with ID-9 gives the folder's
    // own Trier with ID-1. Autre is not in the folder, so it is kept as it was written, with ID-9.
    const struct
    {
        const char *name;
        // The map orders its keys by pointer and not by text. That is enough here, because the
        // test only walks through it and the reader finds keys by name whatever their order.
        std::map<const char *, QVariant> keys;
        QStringList folder;
        const char *currentName; // nullptr: the empty task
        const char *currentID;
    } cases[] = {
        {"tasks without a folder", {{"QVList_Tasks", tasks}}, {"Chercher", "Trier"}, nullptr, nullptr},
        {"old current task found in the folder",
         {{"QVList_Tasks", tasks}, {"QVList_Current_Task", task("Trier", "ID-9")}},
         {"Chercher", "Trier"},
         "Trier",
         "ID-1"},
        {"old current task not in the folder",
         {{"QVList_Tasks", tasks}, {"QVList_Current_Task", task("Autre", "ID-9")}},
         {"Chercher", "Trier"},
         "Autre",
         "ID-9"},
        {"the folder wins over the old array",
         {{"QVList_TaskFolder", qvVariantFromObject(QVCodingPtr(QVTaskFolder::taskFolderFromArray(
                                    {qvObjectFromVariant<QVTask>(task("Seule", "ID-3"))})))},
          {"QVList_Tasks", tasks}},
         {"Seule"},
         nullptr,
         nullptr},
        {"the current key wins over the old one",
         {{"QVList_Current_Task_1", task("Neuve", "ID-5")}, {"QVList_Current_Task", task("Vieille", "ID-6")}},
         {},
         "Neuve",
         "ID-5"},
        {"no task at all", {}, {}, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVError error;
        const auto read =
            listWithArchivedData(fakeList([&c](QVKeyedArchiver &coder) {
                                     for (const auto &[key, value] : c.keys)
                                         coder.encodeObjectForKey(value, QString::fromUtf8(key));
                                 }),
                                 &error);
        ASSERT_TRUE(read) << error.code();
        QStringList names = read->tasksNames();
        // The order in the folder is not part of the check. The expected names are written in
        // sorted order, so a new case has to keep to that.
        names.sort();
        EXPECT_EQ(names, c.folder);
        const QVTaskPtr current = read->currentTask(false);
        ASSERT_TRUE(current);
        if (c.currentName) {
            EXPECT_EQ(current->taskName(), QString::fromUtf8(c.currentName));
            EXPECT_EQ(current->taskID(), QString::fromUtf8(c.currentID));
        } else {
            // Without a current task in the archive the list must still answer one, which covers
            // both search and sort and has a pattern.
            EXPECT_EQ(current->taskFlags(), quint32(QVTask::SearchFlag | QVTask::SortFlag));
            EXPECT_TRUE(current->taskPattern());
        }
    }
}

// A design is dropped on reading only when both its name and its identifier match a built-in one.
// If either differs it is kept, and just the built-in bit is cleared from its flags: builtIn | 2
// comes back as 2.
TEST(ListArchiveRepair, CopiesOfBuiltInDesignsAreDroppedAndOthersLoseTheBuiltInMark)
{
    constexpr quint32 builtIn = 0x4000000;
    auto list = richList();

    // The styles come from the real store, and front() on an empty vector would be undefined.
    ASSERT_FALSE(QVBuiltInStyles::sharedManager().styles().empty());
    const QVStylePtr builtInStyle = QVBuiltInStyles::sharedManager().styles().front();
    list->addStyle(builtInStyle->mutableCopy());
    // This copy gets another name while its identifier is not touched, so it has to stay in the
    // list.
    auto sameNameOtherID = builtInStyle->mutableCopy();
    sameNameOtherID->setStyleName(builtInStyle->styleName() + QStringLiteral(" bis"));
    sameNameOtherID->setStyleWorkingFlags(builtIn | 1);
    list->addStyle(sameNameOtherID);

    auto label = [](const char *name, const char *identifier, quint32 flags) {
        auto l = std::make_shared<QVLabel>();
        l->setLabelName(QString::fromUtf8(name));
        l->setLabelID(QString::fromUtf8(identifier));
        l->setLabelWorkingFlags(flags);
        return l;
    };
    auto sheet = [](const char *name, const char *identifier, quint32 flags) {
        auto s = std::make_shared<QVSheet>();
        s->setSheetName(QString::fromUtf8(name));
        s->setSheetID(QString::fromUtf8(identifier));
        s->setSheetWorkingFlags(flags);
        return s;
    };
    // The stores in memory only: nothing is written into the bundle.
    const std::vector<QVLabelPtr> builtInLabels = QVBuiltInLabels::sharedManager().labels();
    const std::vector<QVSheetPtr> builtInSheets = QVBuiltInSheets::sharedManager().sheets();
    QVBuiltInLabels::sharedManager().setLabels({label("Adresse", "B-1", builtIn)});
    QVBuiltInSheets::sharedManager().setSheets({sheet("Fiche", "B-2", builtIn)});
    list->addLabel(label("Adresse", "B-1", builtIn));
    list->addLabel(label("Autre", "B-1", builtIn | 2));
    list->addSheet(sheet("Fiche", "B-2", builtIn));
    list->addSheet(sheet("Fiche", "X-2", builtIn | 4));

    const auto read = listWithArchivedData(archivedDataWithList(*list));
    // The shared stores are put back before the next ASSERT, because a failed ASSERT leaves the
    // test at once and later tests would find the two designs set above. The reading needs those
    // designs in the stores, so it has to come before this.
    QVBuiltInLabels::sharedManager().setLabels(builtInLabels);
    QVBuiltInSheets::sharedManager().setSheets(builtInSheets);
    ASSERT_TRUE(read);

    EXPECT_FALSE(read->styleWithNameInStyleID(builtInStyle->styleName(), builtInStyle->styleID()));
    const QVStylePtr kept = read->styleWithName(sameNameOtherID->styleName());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->styleWorkingFlags(), 1u);
    EXPECT_TRUE(read->styleWithName(QStringLiteral("Perso")));

    // One of each pair remains: the label that differs from the built-in one by its name, and the
    // sheet that differs by its identifier.
    ASSERT_EQ(read->labels().size(), 1u);
    EXPECT_EQ(read->labels()[0]->labelName(), QStringLiteral("Autre"));
    EXPECT_EQ(read->labels()[0]->labelWorkingFlags(), 2u);
    ASSERT_EQ(read->sheets().size(), 1u);
    EXPECT_EQ(read->sheets()[0]->sheetID(), QStringLiteral("X-2"));
    EXPECT_EQ(read->sheets()[0]->sheetWorkingFlags(), 4u);
}

// An index that is not the column's value order would send every lookup
// astray: it is built again from the cells, whatever it holds.
TEST(ListArchiveRepair, IndexesOutOfValueOrderAreRebuilt)
{
    const auto list = richList();
    const QByteArray data = archivedDataWithList(*list);
    // An entry is the row number times two, with the lowest bit marking a tie: 4 is row 2, 5 is
    // row 2 tied, and 8 is row 4, past the three rows. Stored order is wrong as well, since ananas
    // in row 1 sorts before pomme in row 0.
    const struct
    {
        const char *name;
        QByteArray entries;
    } cases[] = {
        {"rows in stored order", rawBytes<qint32>({0, 2, 4})},
        {"rows in reverse order", rawBytes<qint32>({4, 2, 0})},
        {"every row tied", rawBytes<qint32>({1, 3, 5})},
        {"a row twice", rawBytes<qint32>({0, 0, 4})},
        {"a row beyond the column", rawBytes<qint32>({0, 2, 8})},
        {"a negative entry", rawBytes<qint32>({-2, 0, 2})},
        {"too short", rawBytes<qint32>({0, 2})},
        {"empty", QByteArray()},
        {"not whole entries", QByteArray(5, '\0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVError error;
        const auto read = readChanged(
            data,
            [&c](QVListArchiveNodes &nodes, plist_t) {
                // The same entries go into every column. The index is an object of its own, so the
                // UID under QVColumn_Index has to be followed before its data can be set.
                for (plist_t column : nodes.objectsOfClass(QStringLiteral("QVColumn"))) {
                    plist_t index = nodes.resolved(plist_dict_get_item(column, "QVColumn_Index"));
                    nodes.setData(index, "QVIntegerArray_Integers", c.entries);
                }
            },
            &error);
        // Five bytes cannot be split into four-byte entries, so the file is refused. Zero bytes do
        // not come this way: an empty index is merely too short and is rebuilt.
        if (c.entries.size() % 4 != 0) {
            EXPECT_EQ(error.code(), kQVListArchiveUnreadableError);
            continue;
        }
        ASSERT_TRUE(read) << error.code();
        EXPECT_TRUE(read->isConsistent());
        // The cells were not changed, so a rebuilt index must equal the original entry for entry,
        // tie bits included.
        for (quint32 col = 0; col < list->numberOfColumns(); ++col)
            EXPECT_EQ(toVector(read->columns()[col]->index()), toVector(list->columns()[col]->index()))
                << col;
    }
}

// Displayed rows and counts only repeat what the cells hold: they are
// repaired. Columns that disagree on the rows are not.
TEST(ListArchiveRepair, DisplayedRowsAndCountsAreRepairedAgainstTheColumns)
{
    const auto list = richList();
    const std::vector<qint32> shown = toVector(list->currentRows());
    // Three rows and one break line. The cases below use shown[0] to shown[3], so a shorter list
    // would be read past its end.
    ASSERT_EQ(shown.size(), 4u);
    const QByteArray data = archivedDataWithList(*list);
    // The inner function holds its own copy of the rows, because it runs long after setRows has
    // returned.
    auto setRows = [](std::vector<qint32> rows) {
        return [rows](QVListArchiveNodes &nodes, plist_t root) {
            plist_t array = nodes.resolved(plist_dict_get_item(root, "QVList_Current_Rows"));
            nodes.setData(
                array, "QVIntegerArray_Integers",
                QByteArray(reinterpret_cast<const char *>(rows.data()), qsizetype(rows.size() * 4)));
        };
    };
    // Gives the rows expected after a repair: the bad entry is taken out and nothing is put in its
    // place. With 99 written over shown[0], the other three entries remain and shown[0] does not
    // come back.
    auto without = [&shown](size_t p) {
        std::vector<qint32> rows = shown;
        rows.erase(rows.begin() + qsizetype(p));
        return rows;
    };
    // Negative entries stand for break lines, so -7 is out of range in a list with one break line.
    // INT32_MAX overflows when one is added and INT32_MIN when its sign is changed, so a range
    // check must not rest on either step. Of a row shown twice, the first entry stays.
    const struct
    {
        const char *name;
        std::function<void(QVListArchiveNodes &, plist_t)> change;
        std::vector<qint32> displayed;
    } cases[] = {
        {"a row out of range", setRows({99, shown[1], shown[2], shown[3]}), without(0)},
        {"a negative row beyond the break lines", setRows({shown[0], -7, shown[2], shown[3]}), without(1)},
        {"a row shown twice", setRows({shown[0], shown[0], shown[2], shown[3]}), without(1)},
        {"the largest row number", setRows({shown[0], INT32_MAX, shown[2], shown[3]}), without(1)},
        {"the smallest row number", setRows({INT32_MIN, shown[1], shown[2], shown[3]}), without(0)},
        {"displayed count too large",
         [](QVListArchiveNodes &nodes, plist_t root) {
             nodes.setInt(root, "QVList_Rows_Number_Displayed", 9);
         },
         shown},
        {"recorded count too large",
         [](QVListArchiveNodes &nodes, plist_t root) {
             nodes.setInt(root, "QVList_Rows_Number_Recorded", 5);
         },
         shown},
        {"negative counts",
         [](QVListArchiveNodes &nodes, plist_t root) {
             // setInt stores -1 as the largest unsigned 64-bit number, so the count is either
             // negative or huge, depending on how it is read.
             nodes.setInt(root, "QVList_Rows_Number_Recorded", -1);
             nodes.setInt(root, "QVList_Rows_Number_Displayed", -1);
         },
         shown},
        {"no counts",
         [](QVListArchiveNodes &nodes, plist_t root) {
             nodes.remove(root, "QVList_Rows_Number_Recorded");
             nodes.remove(root, "QVList_Rows_Number_Displayed");
         },
         shown},
        {"no displayed rows",
         [](QVListArchiveNodes &nodes, plist_t root) { nodes.remove(root, "QVList_Current_Rows"); },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVError error;
        const auto read = readChanged(data, c.change, &error);
        ASSERT_TRUE(read) << error.code();
        EXPECT_EQ(toVector(read->currentRows()), c.displayed);
        EXPECT_EQ(read->numberOfDisplayedRows(), c.displayed.size());
        // The recorded count follows from the columns, so it is 3 in each case, even where the
        // archive says 5 or -1. A missing row list leaves the display empty; it is not filled with
        // all rows.
        EXPECT_EQ(read->numberOfRecordedRows(), 3u);
        EXPECT_TRUE(read->isConsistent());
    }

    auto twin = richList();
    // The repeated identifier is written into the file as it is, so this archive needs no change
    // to its nodes.
    twin->columns()[1]->setIdentifier(twin->columns()[0]->identifier());
    const QByteArray twins = archivedDataWithList(*twin);
    auto nothing = [](QVListArchiveNodes &, plist_t) {};
    const struct
    {
        const char *name;
        // A reference is enough, since data and twins both outlive the table.
        const QByteArray &data;
        std::function<void(QVListArchiveNodes &, plist_t)> change;
    } refused[] = {
        {"columns of different lengths", data,
         [](QVListArchiveNodes &nodes, plist_t) {
             // Two numbers stand against three rows in the other columns. Nothing in the file
             // tells which length is right, so it is refused and not padded or cut.
             plist_t numbers = nodes.objectsOfClass(QStringLiteral("QVDoubleArray")).front();
             nodes.setData(numbers, "QVDoubleArray_Doubles", rawBytes<double>({1.0, 2.0}));
         }},
        {"two columns with one identifier", twins, nothing},
        {"a column of an unknown type", data,
         [](QVListArchiveNodes &nodes, plist_t) {
             nodes.setInt(nodes.objectsOfClass(QStringLiteral("QVColumn")).front(), "QVColumn_Type", 17);
         }},
        {"numbers in a text column", data,
         [](QVListArchiveNodes &nodes, plist_t) {
             // This counts on the first column object in the archive being the text column. Its
             // type becomes 16 while its content stays a text array; on the number column the call
             // would change nothing.
             nodes.setInt(nodes.objectsOfClass(QStringLiteral("QVColumn")).front(), "QVColumn_Type", 16);
         }},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        QVError error;
        EXPECT_FALSE(readChanged(c.data, c.change, &error));
        EXPECT_EQ(error.code(), kQVListArchiveUnreadableError);
    }
}

TEST(ListArchiveRepair, ValuesOfTheWrongClassAreRefused)
{
    auto style = std::make_shared<QVStyle>();
    // A number, a text, an array and a coded object. The array is the right container for keys
    // such as QVList_Columns and QVList_Tasks, so there the reader has to look at the members,
    // which are integers.
    const QVariant values[] = {QVariant(42), QVariant(QStringLiteral("texte")), QVariant(QVariantList{1, 2}),
                               qvVariantFromObject(QVCodingPtr(style))};
    const struct
    {
        const char *key;
        bool takesText; // a plain string stands for a text with attributes
    } objectKeys[] = {
        {"QVList_Columns", false},         {"QVList_TaskFolder", false},     {"QVList_Tasks", false},
        {"QVList_Current_Task_1", false},  {"QVList_Current_Task", false},   {"QVList_Styles", false},
        {"QVList_Labels", false},          {"QVList_Sheets", false},         {"QVList_Current_Style", false},
        {"QVList_Current_Pattern", false}, {"QVList_Current_Label", false},  {"QVList_Current_Sheet", false},
        {"QVList_Current_Rows", false},    {"QVList_Current_Breaks", false}, {"QVList_Current_Sort", false},
        {"QVList_Current_Search", false},  {"QVList_Comment", true},         {"QVList_Note", true},
        {"QVList_Model_Comment", true},
    };
    for (const auto &k : objectKeys)
        for (const QVariant &value : values) {
            // A style in this place is valid input, so the pair is left out of the refusals.
            if (QByteArray(k.key) == "QVList_Current_Style" && qvObjectFromVariant<QVStyle>(value))
                continue; // the right class
            const QByteArray data = fakeList(
                [&](QVKeyedArchiver &coder) { coder.encodeObjectForKey(value, QString::fromUtf8(k.key)); });
            // Under the comment and note keys only the text gets through. The number, the array
            // and the style must be refused there as well.
            if (k.takesText && value.metaType() == QMetaType::fromType<QString>())
                EXPECT_TRUE(listWithArchivedData(data)) << k.key;
            else
                EXPECT_EQ(readError(data).code(), kQVListArchiveUnreadableError)
                    << k.key << " " << value.typeName();
        }

    // Every other key of the list: refused or ignored, never a crash.
    const char *otherKeys[] = {
        "QVList_Type",
        "QVList_Version",
        "QVList_Dirty",
        "QVList_Display_Type",
        "QVList_Editor_Sort_Sort_Columns",
        "QVList_Password",
        "QVList_Preferences",
        "QVList_Pattern_Attributes",
        "QVList_QuickSearch_Recent_Searches",
        "QVList_Task_Editor_TabViewItem_Identifier",
        "QVList_Next_Column_Identifier",
        "QVList_QuickSearch_Filter_String",
    };
    // These 48 inputs have no fixed result, so either outcome will do. The number 42 under
    // QVList_Version, for one, counts as a newer version and not as an unreadable file.
    for (const char *key : otherKeys)
        for (const QVariant &value : values)
            expectReadsCleanly(fakeList([&](QVKeyedArchiver &coder) {
                                   coder.encodeObjectForKey(value, QString::fromUtf8(key));
                               }),
                               std::string(key) + " " + value.typeName());
}

// Every prefix of a file and many single corrupted bytes: a consistent list
// or an error, never a crash.
TEST(ListArchiveRepair, TruncatedAndCorruptedFilesFailCleanly)
{
    const QByteArray data = archivedDataWithList(*richList());
    // In the binary form the trailer that locates the objects comes last, so a cut file has lost
    // it. The lengths go up in threes from zero and stop before the full size, which would read.
    for (qsizetype size = 0; size < data.size(); size += 3)
        EXPECT_EQ(readError(data.left(size)).code(), kQVListArchiveUnreadableError) << size;

    // The seed is fixed and mt19937 gives the same numbers on every platform, so a failure can be
    // found again by the number of its try. All tries draw from one generator, so adding or
    // dropping a draw changes every try after it.
    std::mt19937 random(20240611);
    for (int i = 0; i < 1500; ++i) {
        QByteArray damaged = data;
        const int changes = 1 + int(random() % 3);
        // A drawn byte may equal the one it replaces or fall inside a cell's value, so the damaged
        // file can still be a good list. That is why no error is demanded below.
        for (int k = 0; k < changes; ++k)
            damaged[qsizetype(random() % quint32(damaged.size()))] = char(random() % 256);
        expectReadsCleanly(damaged, "try " + std::to_string(i));
    }
}

namespace {

// An archive in the platform's keyed-archive layout, node by node: "$null"
// first, one class dictionary per class, objects referred to by UID.
class HandMadeArchive
{
public:
    // Takes index 0, which the layout keeps for null, so the objects added later start at 1.
    HandMadeArchive() { plist_array_append_item(mObjects, plist_new_string("$null")); }

    // Makes a new node for each reference, because a node can have only one parent in the tree,
    // while many UIDs may name the same object.
    plist_t uid(uint64_t index) { return plist_new_uid(index); }
    // The node passes to mObjects, and its position there is the number that a UID stores. Objects
    // are only ever appended, so an index stays right once it is given.
    uint64_t add(plist_t node)
    {
        plist_array_append_item(mObjects, node);
        return plist_array_get_size(mObjects) - 1;
    }
    // A new object of the class; its keys are set on the dictionary answered.
    plist_t object(const char *className, std::initializer_list<const char *> superclasses, uint64_t *index)
    {
        // A new class has its dictionary added before the object, so only index tells where the
        // object went. In a fresh archive $null is 0, the class dictionary 1 and the object 2. The
        // dictionary answered still belongs to the archive: callers set keys on it but must not
        // free it.
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "$class", uid(classIndex(className, superclasses)));
        *index = add(dict);
        return dict;
    }
    uint64_t string(const char *text) { return add(plist_new_string(text)); }
    uint64_t data(const QByteArray &bytes)
    {
        return add(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    // The members are indexes answered by earlier calls. The array holds UIDs and not the objects
    // themselves, so the same object can be a member of several arrays.
    uint64_t array(std::initializer_list<uint64_t> members)
    {
        uint64_t index = 0;
        plist_t dict = object("NSArray", {"NSObject"}, &index);
        plist_t uids = plist_new_array();
        for (uint64_t member : members)
            plist_array_append_item(uids, uid(member));
        plist_dict_set_item(dict, "NS.objects", uids);
        return index;
    }
    // T has to fit the class, since the data are bare bytes: double for QVDoubleArray, four-byte
    // integers for QVIntegerArray and QVUnsignedArray. The index answered is that of the array
    // object, not of its data.
    template <typename T>
    uint64_t valueArray(const char *className, const char *key, std::initializer_list<T> items)
    {
        uint64_t index = 0;
        plist_t dict = object(className, {"NSObject"}, &index);
        // An object's data is an object of its own, referred to by UID.
        plist_dict_set_item(dict, key, uid(data(rawBytes<T>(items))));
        return index;
    }
    // The whole archive; the builder is spent.
    plist_t finish(uint64_t root)
    {
        // The new tree takes over mObjects, so nothing may be added through the builder
        // afterwards, and freeing the node answered frees every object. A reader starts at the UID
        // under $top and finds the rest in $objects.
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "root", uid(root));
        plist_t archive = plist_new_dict();
        plist_dict_set_item(archive, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(archive, "$version", plist_new_uint(100000));
        plist_dict_set_item(archive, "$top", top);
        plist_dict_set_item(archive, "$objects", mObjects);
        return archive;
    }

private:
    uint64_t classIndex(const char *name, std::initializer_list<const char *> superclasses)
    {
        // One dictionary serves all objects of a class. The superclasses matter only at the first
        // use of a name; later calls get the stored index.
        const auto found = mClasses.find(name);
        if (found != mClasses.end())
            return found->second;
        // The chain starts with the class itself and goes up through its superclasses.
        plist_t chain = plist_new_array();
        plist_array_append_item(chain, plist_new_string(name));
        for (const char *superclass : superclasses)
            plist_array_append_item(chain, plist_new_string(superclass));
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "$classname", plist_new_string(name));
        plist_dict_set_item(dict, "$classes", chain);
        return mClasses[name] = add(dict);
    }

    // Created before the constructor body runs, which already appends to it.
    plist_t mObjects = plist_new_array();
    std::map<std::string, uint64_t> mClasses;
};

// A list of two rows, a text column and a number column, written the way
// the platform's archiver lays out the program's classes.
plist_t handMadeList()
{
    HandMadeArchive a;
    uint64_t list = 0;
    plist_t root = a.object("QVList", {"NSObject"}, &list);
    // The tag has this machine's byte order, as do the values from rawBytes, so the reader must
    // not swap anything. It is stored inline, while the value arrays refer to their data by UID,
    // so both forms are read.
    const quint32 tag = QVList::kFileType;
    plist_dict_set_item(root, "QVList_Type", plist_new_data(reinterpret_cast<const char *>(&tag), 4));
    plist_dict_set_item(root, "QVList_Version", plist_new_uint(2));
    plist_dict_set_item(root, "QVList_Dirty", plist_new_bool(1));

    // "Pomme", "Kiwi": a length word, then the UTF-16 units; offsets in units.
    const QByteArray strings =
        rawBytes<char16_t>({5, u'P', u'o', u'm', u'm', u'e', 4, u'K', u'i', u'w', u'i'});
    uint64_t texts = 0;
    plist_t textDict = a.object("QVStringArray", {"NSObject"}, &texts);
    plist_dict_set_item(textDict, "QVStringArray_Strings_Values", a.uid(a.data(strings)));
    // Pomme takes one length word and five units, so Kiwi starts at unit 6. With its own length
    // word and four units the data end at unit 11, which is 22 bytes.
    plist_dict_set_item(textDict, "QVStringArray_Strings_Offsets",
                        a.uid(a.valueArray<quint32>("QVUnsignedArray", "QVUnsignedArray_Integers", {0, 6})));
    uint64_t first = 0;
    // This column gets neither an index nor a pattern, so the reader has to make both.
    plist_t column = a.object("QVColumn", {"NSObject"}, &first);
    plist_dict_set_item(column, "QVColumn_Title", a.uid(a.string("Fruit")));
    plist_dict_set_item(column, "QVColumn_Identifier", a.uid(a.string("Rang 1")));
    plist_dict_set_item(column, "QVColumn_Content", a.uid(texts));
    plist_dict_set_item(column, "QVColumn_Number", plist_new_uint(2));
    plist_dict_set_item(column, "QVColumn_Type", plist_new_uint(0));

    uint64_t second = 0;
    column = a.object("QVColumn", {"NSObject"}, &second);
    plist_dict_set_item(column, "QVColumn_Title", a.uid(a.string("Prix")));
    plist_dict_set_item(column, "QVColumn_Identifier", a.uid(a.string("Rang 2")));
    plist_dict_set_item(column, "QVColumn_Content",
                        a.uid(a.valueArray<double>("QVDoubleArray", "QVDoubleArray_Doubles", {2.5, 1.0})));
    // Row 1 (1.0) before row 0 (2.5), the row number shifted past the tie bit.
    plist_dict_set_item(column, "QVColumn_Index",
                        a.uid(a.valueArray<qint32>("QVIntegerArray", "QVIntegerArray_Integers", {2, 0})));
    plist_dict_set_item(column, "QVColumn_Number", plist_new_uint(2));
    plist_dict_set_item(column, "QVColumn_Type", plist_new_uint(16));

    plist_dict_set_item(root, "QVList_Columns", a.uid(a.array({first, second})));
    // Displayed rows are plain row numbers, not shifted as index entries are: row 1 is shown
    // first, then row 0.
    plist_dict_set_item(root, "QVList_Current_Rows",
                        a.uid(a.valueArray<qint32>("QVIntegerArray", "QVIntegerArray_Integers", {1, 0})));
    plist_dict_set_item(root, "QVList_Rows_Number_Recorded", plist_new_uint(2));
    plist_dict_set_item(root, "QVList_Rows_Number_Displayed", plist_new_uint(2));
    plist_dict_set_item(root, "QVList_Next_Column_Identifier", plist_new_uint(3));
    plist_dict_set_item(root, "QVList_Password", a.uid(a.string("clair")));

    uint64_t preferences = 0;
    plist_t dict = a.object("NSDictionary", {"NSObject"}, &preferences);
    // Keys and values lie in two arrays matched by position, so Zoom and 7 have to be appended in
    // step.
    plist_t keys = plist_new_array();
    plist_array_append_item(keys, a.uid(a.string("Zoom")));
    plist_t values = plist_new_array();
    plist_array_append_item(values, a.uid(a.add(plist_new_uint(7))));
    plist_dict_set_item(dict, "NS.keys", keys);
    plist_dict_set_item(dict, "NS.objects", values);
    plist_dict_set_item(root, "QVList_Preferences", a.uid(preferences));
    return a.finish(list);
}

} // namespace

// The platform's own archives read as lists: the structure is built here
// node by node, not by the program's archiver, in both encodings.
TEST(ListArchiveRepair, AnArchiveInThePlatformLayoutReadsAsAList)
{
    // The nodes take ownership of the tree and free it when the test ends. One tree is written in
    // both encodings, so a difference between the two runs can only come from the encoding.
    const QVListArchiveNodes nodes(handMadeList());
    for (const QByteArray &data : {nodes.binary(), nodes.xml()}) {
        // The first eight bytes tell the runs apart: the binary form starts with bplist00, the
        // other with the XML header.
        SCOPED_TRACE(data.left(8).toStdString());
        QVError error;
        const auto list = listWithArchivedData(data, &error);
        ASSERT_TRUE(list) << error.code();
        EXPECT_EQ(list->fileVersion(), 2u);
        EXPECT_TRUE(list->isListDirty());
        ASSERT_EQ(list->numberOfColumns(), 2u);
        const QVColumn &fruit = *list->columns()[0];
        const QVColumn &price = *list->columns()[1];
        EXPECT_EQ(fruit.titre(), QStringLiteral("Fruit"));
        EXPECT_EQ(price.identifier(), QStringLiteral("Rang 2"));
        EXPECT_EQ(fruit.objectValueAtLocation(0).toString(), QStringLiteral("Pomme"));
        EXPECT_EQ(fruit.objectValueAtLocation(1).toString(), QStringLiteral("Kiwi"));
        EXPECT_EQ(price.objectValueAtLocation(0).toDouble(), 2.5);
        EXPECT_EQ(price.objectValueAtLocation(1).toDouble(), 1.0);
        EXPECT_TRUE(fruit.columnPattern()); // repaired: the archive held none
        // This is not the stored order of the rows, so it shows that the display came from the
        // archive and was not filled in from the row count.
        EXPECT_EQ(toVector(list->currentRows()), (std::vector<qint32>{1, 0}));
        EXPECT_EQ(toVector(fruit.index()), (std::vector<qint32>{2, 0})); // built from the cells
        // The archive held the password as plain text. Asking passwordMatches keeps the test
        // independent of the form in which the list holds it.
        EXPECT_TRUE(QVList::passwordMatches(list->password(), QStringLiteral("clair")));
        // The default of 0 differs from the stored 7, so a preference lost in reading would show.
        EXPECT_EQ(list->intPreferencesForKeyInDefaultValue(QStringLiteral("Zoom"), 0), 7);
        EXPECT_TRUE(list->isConsistent());
    }
}

// Seeds of the fuzz target and the inputs it found: each reads as a
// consistent list or fails with the unreadable-document error.
TEST(ListArchiveRepair, KeptFuzzInputsReadCleanly)
{
    const QDir dir(quirelTestData(QStringLiteral("/archives/lists")));
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    // A missing directory gives an empty list of files, and the loop would then pass without
    // testing anything. The minimum turns that into a failure.
    ASSERT_GE(files.size(), 4);
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The newer-version error is accepted here too, since changed bytes can alter the version
        // number. The file name identifies the input when a check fails.
        expectReadsCleanly(file.readAll(), info.fileName().toStdString());
    }
}
