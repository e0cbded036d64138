/*
 * Checks how a sort pattern keeps its keys and how a list turns a pattern into a row order. The
 * pattern tests build small patterns with sortOf and read their ranks back, while the list tests
 * fill a list, sort it and compare row numbers or names. Throughout, order -1 is ascending, 1 is
 * descending and 0 is unsorted; rank 1 is the main key and an unsorted column has rank 0. Ranks of
 * sorted columns run from 1 without gaps, and the edits tested here have to keep them so.
 */
#include "QVListFixtures.h"

#include "model/QVList.h"
#include "platform/QVKeyedArchiver.h"

#include <gtest/gtest.h>

namespace {

QVSortPatternPtr sortOf(std::initializer_list<std::tuple<const char *, qint32, quint32>> entries)
{
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
    for (const auto &[id, order, rank] : entries)
        sort->addColumnWithIdentifierInSortOrderInSortRank(QString::fromLatin1(id), order, rank);
    // Brings columnsSortedNumber in line with the entries just added, since several tests compare
    // that count.
    sort->adjustColumnsSortedNumber();
    return sort;
}

// Ranks come back in column order, not key order, so each expected vector lines up with the
// entries given to sortOf.
std::vector<quint32> ranks(const QVSortPattern &sort)
{
    std::vector<quint32> result;
    for (const auto &column : sort.columns())
        result.push_back(column->sortRank());
    return result;
}

// The cycle is 0, -1, 1, 0. Column c joins as rank 3 behind a and b, keeps its place while the
// direction flips, and returns to rank 0.
TEST(SortPattern, TogglingAnUnsortedColumnThreeTimesRestoresTheSort)
{
    const auto sort = sortOf({{"a", -1, 1}, {"b", 1, 2}, {"c", 0, 0}});
    const auto before = ranks(*sort);
    EXPECT_EQ(sort->toggleSortOrderOfColumnWithIdentifier("c"), -1);
    EXPECT_EQ(sort->columnWithIdentifier("c")->sortRank(), 3u);
    EXPECT_EQ(sort->toggleSortOrderOfColumnWithIdentifier("c"), 1);
    EXPECT_EQ(sort->toggleSortOrderOfColumnWithIdentifier("c"), 0);
    EXPECT_EQ(ranks(*sort), before);
    EXPECT_EQ(sort->columnsSortedNumber(), 2u);
    // A key toggled three times becomes the last key, ascending.
    for (int i = 0; i < 3; ++i)
        sort->toggleSortOrderOfColumnWithIdentifier("a");
    // Column a started at -1, so its three toggles give 1, 0, -1. At 0 it loses rank 1 and b moves
    // up to 1; coming back, a takes rank 2.
    EXPECT_EQ(sort->columnWithIdentifier("a")->sortOrder(), -1);
    EXPECT_EQ(ranks(*sort), (std::vector<quint32>{2, 1, 0}));
    // An unknown identifier answers 0, the same value as an unsorted column.
    EXPECT_EQ(sort->toggleSortOrderOfColumnWithIdentifier("zz"), 0);
}

TEST(SortPattern, UnsortingTheFirstKeyClosesTheGap)
{
    const auto sort = sortOf({{"a", -1, 1}, {"b", 1, 2}, {"c", -1, 3}});
    sort->setSortOrderOfColumnWithIdentifier(0, "a");
    EXPECT_EQ(ranks(*sort), (std::vector<quint32>{0, 1, 2}));
    EXPECT_EQ(sort->columnsSortedNumber(), 2u);
}

// Moving c from 3 to 1 pushes a to 2 and b to 3; moving it back pulls them down again. The
// unsorted d stays at 0 throughout.
TEST(SortPattern, MovingARank)
{
    const auto sort = sortOf({{"a", -1, 1}, {"b", 1, 2}, {"c", -1, 3}, {"d", 0, 0}});
    sort->setSortRankOfColumnWithIdentifier(1, "c");
    EXPECT_EQ(ranks(*sort), (std::vector<quint32>{2, 3, 1, 0}));
    sort->setSortRankOfColumnWithIdentifier(3, "c");
    EXPECT_EQ(ranks(*sort), (std::vector<quint32>{1, 2, 3, 0}));
}

// Equality looks at the sorted keys and their break settings. The pattern's name and its unsorted
// columns, such as x and y, do not count.
TEST(SortPattern, Equality)
{
    const auto a = sortOf({{"x", 0, 0}, {"a", -1, 1}, {"y", 0, 0}});
    const auto b = sortOf({{"y", 0, 0}, {"a", -1, 1}});
    b->setName(QStringLiteral("other"));
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_TRUE(b->isEqual(*a));
    const auto c = sortOf({{"a", -1, 1}, {"b", 1, 2}});
    EXPECT_FALSE(a->isEqual(*c));
    EXPECT_FALSE(c->isEqual(*a));
    const auto d = sortOf({{"a", -1, 1}});
    // The value comes first and the index last: this gives column 0 a break value of 2. The key
    // itself is the same as in a, so only the break value differs.
    d->setBreakValueOfColumnAtIndex(2, 0);
    EXPECT_FALSE(a->isEqual(*d));
}

TEST(SortPattern, ExpandAndKeyOrders)
{
    const auto sort = sortOf({{"b", 1, 2}, {"gone", -1, 1}, {"a", 0, 0}});
    const auto forSorts = sort->columnsSortedForSorts();
    // The order for sorts puts the unsorted column, rank 0, ahead of the ranked ones, while the
    // order for breaks starts at rank 1.
    EXPECT_EQ(forSorts.front()->identifier(), QStringLiteral("a"));
    EXPECT_EQ(sort->columnsSortedForBreaks().front()->identifier(), QStringLiteral("gone"));
    // Expanding drops columns that are not in the list, keeps the others in their present order
    // and appends the new ones, here c.
    sort->expandWithIdentifiers({"a", "b", "c"});
    EXPECT_EQ(sort->identifiersOfColumns(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(sort->columnsSortedNumber(), 2u); // not renumbered
}

TEST(SortPattern, ArchiveRecountsTheKeys)
{
    const auto sort = sortOf({{"a", -1, 1}, {"b", 1, 2}});
    sort->setBreakMaskOfColumnAtIndex(3, 1);
    sort->setBreakValueOfColumnAtIndex(5.0, 1);
    // A deliberately wrong count: the reader has to count the two sorted columns itself instead of
    // taking over 7.
    sort->setColumnsSortedNumber(7);
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(sort));
    QVKeyedUnarchiver reader(data);
    const auto read = reader.decodeRootObjectOfClass<QVSortPattern>(QStringLiteral("QVSortPattern"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->columnsSortedNumber(), 2u);
    sort->setColumnsSortedNumber(2);
    EXPECT_TRUE(read->isEqual(*sort));
    EXPECT_EQ(read->breakValueOfColumnAtIndex(1).toDouble(), 5.0);
}

// A list of rows (a, b, c) with three visible columns: text, number, text.
struct SortFixture
{
    QVList list;
    QStringList ids;
    SortFixture(const std::vector<std::tuple<QString, double, QString>> &rows)
    {
        for (quint32 type : {0u, 16u, 0u}) {
            QVList::ColumnRecord record;
            record.columnType = type;
            list.addColumnFromDictionary(record);
            ids.append(record.column->identifier());
        }
        for (const auto &[a, b, c] : rows) {
            // The new row is shown last and also recorded last, so recorded row r equals the index
            // of the entry in the input. The expected vectors depend on this.
            const quint32 p = list.numberOfDisplayedRows();
            list.addRow(p);
            const quint32 r = list.numberOfRecordedRows() - 1;
            list.columnAtIndex(0)->setObjectValueAtLocation(a, r);
            list.columnAtIndex(1)->setObjectValueAtLocation(b, r);
            list.columnAtIndex(2)->setObjectValueAtLocation(c, r);
        }
    }
    std::vector<qint32> sorted(const QVSortPattern &sort) const
    {
        const QVIntegerArray rows = list.sortListUsingPattern(&sort);
        std::vector<qint32> result;
        for (quint32 k = 0; k < rows.numberOfItems(); ++k)
            result.push_back(rows.intAtLocation(k));
        return result;
    }
};

// Keys are added out of order to show that rank decides, not position. Row 5 has the lowest text;
// x and X tie, so rows 1, 3 and 4 with number 2 precede row 0 with number 1, and the third column
// orders those three.
TEST(ListSort, ThreeKeysInMixedDirections)
{
    SortFixture f({{"x", 1, "b"}, {"x", 2, "a"}, {"y", 1, "a"}, {"x", 2, "b"}, {"X", 2, "c"}, {"a", 9, "z"}});
    const auto sort = QVSortPattern::sortPatternWithName("s");
    sort->addColumnWithIdentifierInSortOrderInSortRank(f.ids[2], -1, 3);
    sort->addColumnWithIdentifierInSortOrderInSortRank(f.ids[0], -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(f.ids[1], 1, 2);
    EXPECT_EQ(f.sorted(*sort), (std::vector<qint32>{5, 1, 3, 4, 0, 2}));
    // Main key descending, second ascending.
    const auto other = QVSortPattern::sortPatternWithName("s");
    other->addColumnWithIdentifierInSortOrderInSortRank(f.ids[0], 1, 1);
    other->addColumnWithIdentifierInSortOrderInSortRank(f.ids[1], -1, 2);
    other->addColumnWithIdentifierInSortOrderInSortRank(f.ids[2], 1, 3);
    // Each direction is flipped and no two rows tie on all the keys, so this is the exact reverse
    // of the first result.
    EXPECT_EQ(f.sorted(*other), (std::vector<qint32>{2, 0, 4, 3, 1, 5}));
}

// Spanish, German and French names: an accented letter right after its
// plain letter, never after z, in either direction.
TEST(ListSort, AccentedNamesSortRightAfterTheirPlainLetter)
{
    const QStringList names{u"Zúñiga"_qs,     u"Úbeda"_qs,  u"Muro"_qs,  u"Ñíguez"_qs,
                            u"Álvarez"_qs,    u"Muñoz"_qs,  u"Écija"_qs, u"Öztürk"_qs,
                            u"Zimmermann"_qs, u"Élodie"_qs, u"Zoé"_qs,   u"Alvarez"_qs};
    QVariantList values;
    for (const QString &name : names)
        values.append(name);
    auto list = QVListFixtures::listWithRows(quint32(names.size()));
    const QVColumnPtr column = QVListFixtures::addColumn(*list, QVColumn::Text, values);
    const auto sort = QVSortPattern::sortPatternWithName("s");
    sort->addColumnWithIdentifierInSortOrderInSortRank(column->identifier(), -1, 1);
    // Turns row numbers back into names, which works because the value at index k was put in row
    // k.
    const auto namesOf = [&](const QVIntegerArray &rows) {
        QStringList sorted;
        for (quint32 k = 0; k < rows.numberOfItems(); ++k)
            sorted.append(names[rows.intAtLocation(k)]);
        return sorted;
    };
    const QStringList ascending{u"Alvarez"_qs, u"Álvarez"_qs,    u"Écija"_qs,  u"Élodie"_qs,
                                u"Muñoz"_qs,   u"Muro"_qs,       u"Ñíguez"_qs, u"Öztürk"_qs,
                                u"Úbeda"_qs,   u"Zimmermann"_qs, u"Zoé"_qs,    u"Zúñiga"_qs};
    EXPECT_EQ(namesOf(list->sortListUsingPattern(sort.get())), ascending);
    // Order 1 on column 0. The accent tie-break flips as well, so Álvarez now precedes Alvarez.
    sort->setSortOrderOfColumnAtIndex(1, 0);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(namesOf(list->sortListUsingPattern(sort.get())), descending);
}

TEST(ListSort, WithoutAUsableKeyTheRowsComeInStorageOrder)
{
    SortFixture f({{"b", 1, ""}, {"a", 2, ""}});
    const auto gone = QVSortPattern::sortPatternWithName("s");
    // No column of the list has this identifier, so the key is skipped. Sorting by the first
    // column would have given 1, 0 instead.
    gone->addColumnWithIdentifierInSortOrderInSortRank(QStringLiteral("Rang 99"), -1, 1);
    EXPECT_EQ(f.sorted(*gone), (std::vector<qint32>{0, 1}));
    EXPECT_EQ(f.sorted(QVSortPattern()), (std::vector<qint32>{0, 1}));
    EXPECT_EQ(f.list.sortListUsingPattern(nullptr).numberOfItems(), 2u);
    const auto consolidated = f.list.consolidatedSortPattern(*gone);
    EXPECT_EQ(consolidated->columnsSortedNumber(), 0u);
}

TEST(ListSort, HeaderClicks)
{
    SortFixture f({{"b", 1, ""}});
    QVList &list = f.list;
    // No entry, not complete: a one-key ascending sort.
    auto click = list.sortPatternUsingColumnInCompleCurrentPatten(1, false);
    EXPECT_EQ(click->numberOfColumns(), 1u);
    EXPECT_EQ(click->sortOrderOfColumnAtIndex(0), -1);
    EXPECT_EQ(click->sortRankOfColumnAtIndex(0), 1u);
    // Sorted on several keys, a plain click keeps only the toggled one.
    auto current = list.emptySortPattern();
    // The order of these two calls sets the ranks: the first column gets 1 and the second gets 2.
    current->setSortOrderOfColumnWithIdentifier(-1, f.ids[0]);
    current->setSortOrderOfColumnWithIdentifier(-1, f.ids[1]);
    list.setCurrentSort(current);
    click = list.sortPatternUsingColumnInCompleCurrentPatten(1, false);
    ASSERT_EQ(click->numberOfColumns(), 1u);
    EXPECT_EQ(click->sortOrderOfColumnAtIndex(0), 1);
    EXPECT_EQ(click->sortRankOfColumnAtIndex(0), 1u);
    EXPECT_EQ(click->columnsSortedNumber(), 1u);
    click = list.sortPatternUsingColumnInCompleCurrentPatten(2, true);
    EXPECT_EQ(click->numberOfColumns(), 3u);
    EXPECT_EQ(click->columnWithIdentifier(f.ids[2])->sortRank(), 3u);
    // The clicks returned new patterns; the list's current sort still has this column ascending at
    // rank 2.
    EXPECT_EQ(list.sortOrderOfColumnAtIndex(1), -1);
    EXPECT_EQ(list.sortRankOfColumnAtIndex(1), 2u);
}

} // namespace
