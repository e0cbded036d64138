// Thousands of random cell changes, row additions and deletions on a list
// of several columns; after each few steps every index must still be a
// permutation in value order with exact tie bits, and sorting by several
// keys must give the order of a plain stable sort, up to ties.
#include "model/QVList.h"
#include "values/QVDateArray.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

namespace {

// Owns a list of five columns and the generator that edits it. Values, actions and sorts draw from
// the same generator, so adding or removing a single draw anywhere changes each step that follows
// for a given seed.
class RandomList
{
public:
    explicit RandomList(quint32 seed) : mRandom(seed)
    {
        // Types 0 and 16 come twice, so that a sort can have two keys of the same type.
        for (quint32 type : {0u, 16u, 32u, 0u, 16u}) {
            QVList::ColumnRecord record;
            record.columnType = type;
            mList.addColumnFromDictionary(record);
        }
    }

    QVList &list() { return mList; }

    // Draws from 0 to n - 1. n must be at least 1: with 0 the subtraction wraps to the largest
    // quint32 and the result would fit no index.
    quint32 below(quint32 n) { return std::uniform_int_distribution<quint32>(0, n - 1)(mRandom); }

    // Small domains, so that equal values are common.
    QVariant randomValue(quint32 type)
    {
        static const QStringList texts = {"a", "A", "b", "é", "", "ab", "B", "e", "Ab"};
        // NaN has no order under the plain operators, and -0.0 equals 0.0 though their bits
        // differ, so these values test the column's own ordering and its ties.
        static const std::vector<double> numbers = {std::numeric_limits<double>::quiet_NaN(),
                                                    -std::numeric_limits<double>::infinity(),
                                                    -0.0,
                                                    0.0,
                                                    1.0,
                                                    2.5,
                                                    -7.0,
                                                    std::numeric_limits<double>::infinity()};
        switch (type) {
        case QVColumn::Number:
            return numbers[below(quint32(numbers.size()))];
        case QVColumn::Date: {
            // Picks 1 to 4 give 1 January of 2001 to 2004, in UTC so that the machine's time zone
            // plays no part.
            const quint32 pick = below(5);
            if (pick == 0)
                return QVariant(); // the empty date
            return QDateTime(QDate(2000 + int(pick), 1, 1), QTime(0, 0), Qt::UTC);
        }
        default:
            return texts[below(quint32(texts.size()))];
        }
    }

    // Makes one edit. Of 100 draws, 15 add a row, 10 delete a stored row, 3 delete a displayed
    // one, 2 append a batch and 70 change a cell. An empty list gets a row whatever the draw,
    // which keeps below(rows) from being called with 0 further down.
    void step()
    {
        const quint32 rows = mList.numberOfRecordedRows();
        const quint32 action = below(100);
        if (rows == 0 || action < 15) {
            // The + 1 allows the place after the last displayed row.
            mList.addRow(below(mList.numberOfDisplayedRows() + 1));
            // A new row is stored last wherever it is displayed, so its index is the new count
            // less one. About half of its cells then stay empty.
            const quint32 r = mList.numberOfRecordedRows() - 1;
            for (const QVColumnPtr &column : mList.columns())
                if (below(2))
                    column->setObjectValueAtLocation(randomValue(column->type()), r);
        } else if (action < 25) {
            mList.deleteRecordedRow(qint32(below(rows)));
        } else if (action < 28) {
            // With no row displayed, max still gives below a range of one.
            mList.deleteDisplayedRow(below(std::max(1u, mList.numberOfDisplayedRows())));
        } else if (action < 30) {
            // An import appends many rows and builds each index once.
            for (const QVColumnPtr &column : mList.columns())
                column->beginAppendingRows();
            const quint32 count = 1 + below(20);
            for (quint32 i = 0; i < count; ++i) {
                for (const QVColumnPtr &column : mList.columns())
                    column->addRow(randomValue(column->type()));
                // The columns have just received their cells for this row, so the list takes it in
                // without adding cells again.
                mList.addRowWithoutColumns(mList.numberOfDisplayedRows());
            }
            for (const QVColumnPtr &column : mList.columns())
                column->endAppendingRows();
        } else {
            const QVColumnPtr &column = mList.columns()[below(mList.numberOfColumns())];
            column->setObjectValueAtLocation(randomValue(column->type()), below(rows));
        }
    }

    // A sort of one to three distinct keys in random directions.
    QVSortPatternPtr randomSort()
    {
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("random"));
        QStringList ids = mList.identifiersOfColumns();
        std::shuffle(ids.begin(), ids.end(), mRandom);
        // The columns were shuffled first, so the leading one to three are distinct random keys;
        // the others still get an entry, with order 0 and rank 0.
        const quint32 keys = 1 + below(3);
        for (quint32 k = 0; k < quint32(ids.size()); ++k)
            sort->addColumnWithIdentifierInSortOrderInSortRank(ids[k], k < keys ? (below(2) ? -1 : 1) : 0,
                                                               k < keys ? k + 1 : 0);
        // Entries in another order than the ranks.
        std::vector<QVSortColumnPatternPtr> entries = sort->columns();
        std::shuffle(entries.begin(), entries.end(), mRandom);
        sort->setColumns(entries);
        sort->adjustColumnsSortedNumber();
        return sort;
    }

private:
    std::mt19937 mRandom;
    QVList mList;
};

// One sort key. The column is borrowed from the list, so keys must not outlive it; checkSort edits
// nothing while it holds them.
struct Key
{
    const QVColumn *column;
    int direction; // 1 ascending, -1 descending
};

// Turns the entries that sort into keys, most significant first. The signs are reversed on the
// way: a sortOrder of -1 means ascending and becomes direction 1.
std::vector<Key> keysOf(const QVList &list, const QVSortPattern &sort)
{
    std::vector<Key> keys;
    for (const auto &entry : sort.columnsSortedForSorts())
        if (entry->sortOrder() != 0)
            keys.push_back(
                {list.columnWithIdentifier(entry->identifier()).get(), entry->sortOrder() == -1 ? 1 : -1});
    return keys;
}

// The first key that tells the rows apart decides, and later ones are not looked at. A comparison
// of 1 under direction -1 gives -1, so a goes first. 0 means a tie in each key.
int compareByKeys(const std::vector<Key> &keys, quint32 a, quint32 b)
{
    for (const Key &key : keys)
        if (const int c = key.column->compareRows(a, b) * key.direction)
            return c;
    return 0;
}

// Compares the list's sort with std::stable_sort. A failed ASSERT leaves only this function, so
// the caller has to ask HasFatalFailure.
void checkSort(RandomList &random, const QVSortPattern &sort)
{
    const QVList &list = random.list();
    const quint32 n = list.numberOfRecordedRows();
    const QVIntegerArray sorted = list.sortListUsingPattern(&sort);
    ASSERT_EQ(sorted.numberOfItems(), n);
    const std::vector<Key> keys = keysOf(list, sort);
    std::vector<quint32> expected(n);
    // Starting from stored order is what makes the stable sort leave tied rows in that order.
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](quint32 a, quint32 b) { return compareByKeys(keys, a, b) < 0; });
    std::vector<bool> seen(n, false);
    for (quint32 k = 0; k < n; ++k) {
        const qint32 row = sorted.intAtLocation(k);
        // The range is tested before seen is read, so a wrong row number fails the test instead of
        // reading outside the vector.
        ASSERT_TRUE(row >= 0 && quint32(row) < n && !seen[row]) << "not a permutation at " << k;
        seen[row] = true;
        // Rows of equal keys in stored order, whatever edits led there.
        ASSERT_EQ(quint32(row), expected[k]) << "position " << k << "\n" << sort.description().toStdString();
    }
}

// The seed is fixed, so a failure comes back at the same step. Forty steps fill the list first;
// then 4000 more are checked for consistency at each fifth and sorted at each fortieth, where the
// consistency check has already passed.
TEST(ListRandom, IndexesAndSortsStayRightThroughThousandsOfChanges)
{
    RandomList random(20261214);
    for (int i = 0; i < 40; ++i)
        random.step();
    for (int i = 0; i < 4000; ++i) {
        random.step();
        if (i % 5 == 0) {
            ASSERT_TRUE(random.list().isConsistent()) << "after step " << i;
        }
        if (i % 40 == 0)
            checkSort(random, *random.randomSort());
        if (HasFatalFailure())
            return;
    }
    // A list that had stayed nearly empty would have made the checks above prove little.
    EXPECT_GT(random.list().numberOfRecordedRows(), 20u);
}

} // namespace
