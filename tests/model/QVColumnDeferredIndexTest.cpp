// A fill that leaves a column's sorted index to be made later: whatever
// changes of cells and rows follow, the index read afterwards is the one
// sorting the values afresh gives, entry for entry, tie bits included.
#include "model/QVColumn.h"
#include "model/QVColumnOrder.h"
#include "values/QVDoubleArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr double kDeferredEmpty = std::numeric_limits<double>::quiet_NaN();

// The index of the column's values sorted by hand: rows by value key,
// equal values by row, the tie bit joining an entry to an equal next one.
std::vector<qint32> deferredIndexByHand(const QVColumn &column)
{
    const quint32 n = column.nombre();
    const auto *numbers = dynamic_cast<const QVDoubleArray *>(column.contenu());
    std::vector<quint32> rows(n);
    std::iota(rows.begin(), rows.end(), 0u);
    const auto key = [&](quint32 row) { return QVColumnOrder::numberKey(numbers->doubleAtLocation(row)); };
    std::stable_sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) { return key(a) < key(b); });
    std::vector<qint32> entries(n);
    for (quint32 k = 0; k < n; ++k)
        entries[k] = qint32(rows[k] << 1) | (k + 1 < n && key(rows[k]) == key(rows[k + 1]) ? 1 : 0);
    return entries;
}

std::vector<qint32> deferredIndexRead(const QVColumn &column)
{
    const QVIntegerArray &index = column.index();
    return std::vector<qint32>(index.constData(), index.constData() + index.numberOfItems());
}

// A number column of `n` rows whose index waits: values rewritten in place
// as a formula pass writes them (a running sum with ties and holes).
std::shared_ptr<QVColumn> deferredColumn(quint32 n)
{
    auto column = QVColumn::columnOfDataType(QVColumn::Number, n);
    column->beginAppendingRows();
    double *cells = column->mutableNumbersForBulkWrite();
    double sum = 0;
    for (quint32 r = 0; r < n; ++r) {
        sum += double(int(r * 7 % 5) - 2);
        cells[r] = r % 9 == 4 ? kDeferredEmpty : sum;
    }
    column->endAppendingRowsDeferringIndex();
    return column;
}

struct DeferredChange
{
    const char *name;
    void (*apply)(QVColumn &column);
};

const DeferredChange kDeferredChanges[] = {
    {"nothing", [](QVColumn &) {}},
    {"one cell", [](QVColumn &c) { c.setObjectValueAtLocation(-40.0, 17); }},
    {"a cell emptied", [](QVColumn &c) { c.setObjectValueAtLocation(QVariant(), 3); }},
    {"a row added", [](QVColumn &c) { c.addRow(2.0); }},
    {"a row deleted", [](QVColumn &c) { c.deleteRowAtLocation(5); }},
    {"rows taken and put back",
     [](QVColumn &c) {
         const std::vector<quint32> rows{0, 8, 9, 30};
         const std::unique_ptr<QVContaining> taken = c.takeRowsAtLocations(rows);
         c.insertRowsAtLocations(rows, taken.get());
     }},
    {"rows inserted empty",
     [](QVColumn &c) {
         c.insertRowsAtLocations({1, 2, 40}, nullptr);
     }},
    {"a fill that sorts at its end",
     [](QVColumn &c) {
         c.beginAppendingRows();
         c.mutableNumbersForBulkWrite()[6] = 1.0;
         c.endAppendingRows();
     }},
};

class DeferredIndexTest : public ::testing::TestWithParam<DeferredChange>
{
};

TEST_P(DeferredIndexTest, ReadsWhatSortingTheValuesGives)
{
    const std::shared_ptr<QVColumn> column = deferredColumn(60);
    EXPECT_TRUE(column->isIndexDeferred());
    GetParam().apply(*column);
    EXPECT_EQ(deferredIndexRead(*column), deferredIndexByHand(*column));
    EXPECT_FALSE(column->isIndexDeferred());
    EXPECT_TRUE(column->isIndexConsistent());
    // The index made, edits move rows in it again.
    column->setObjectValueAtLocation(1000.0, 0);
    EXPECT_EQ(deferredIndexRead(*column), deferredIndexByHand(*column));
}

INSTANTIATE_TEST_SUITE_P(Changes, DeferredIndexTest, ::testing::ValuesIn(kDeferredChanges),
                         [](const ::testing::TestParamInfo<DeferredChange> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Every reader makes the index first: each of them on a column of its own.
TEST(DeferredIndex, EveryReaderSortsFirst)
{
    const auto fresh = [] {
        const std::shared_ptr<QVColumn> column = deferredColumn(50);
        EXPECT_TRUE(column->isIndexDeferred());
        return column;
    };
    const std::shared_ptr<QVColumn> reference = deferredColumn(50);
    reference->sortContenu();
    ASSERT_FALSE(reference->isIndexDeferred());

    EXPECT_EQ(fresh()->getSortedRowsInAscendingOrder(false).integers(),
              reference->getSortedRowsInAscendingOrder(false).integers());
    EXPECT_EQ(fresh()->ranksOfRows(), reference->ranksOfRows());
    const QVariant value = reference->objectValueAtLocation(12);
    EXPECT_EQ(fresh()->findValueInIndex(value).location, reference->findValueInIndex(value).location);
    EXPECT_EQ(fresh()->findValueInIndex(value).length, reference->findValueInIndex(value).length);
    EXPECT_EQ(fresh()->locationOfRowInIndex(12), reference->locationOfRowInIndex(12));
    QVIntegerArray rows(50);
    QVIntegerArray expected(50);
    for (quint32 r = 0; r < 50; ++r) {
        rows.setIntAtLocation(qint32(r), r);
        expected.setIntAtLocation(qint32(r), r);
    }
    fresh()->keepRowsInsideRange(rows, true, {10, 15});
    reference->keepRowsInsideRange(expected, true, {10, 15});
    EXPECT_EQ(rows.integers(), expected.integers());
}

} // namespace
