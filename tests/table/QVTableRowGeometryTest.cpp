/*
 * Checks how row geometry turns row numbers into positions and positions back into rows, when most
 * rows share one height and some have their own. A small table of 12 rows, worked out by hand,
 * serves the parameterised tests for tops, pitches and points. Ranges and the storing of own
 * heights are tested separately. A long random table is then compared with running sums, which
 * confirms both directions on the same rows.
 */
#include "table/QVTableRowGeometry.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Rows of 17 with a spacing of 1 (pitch 18); rows 3, 4 and 9 of their own
// heights: 30, 2 (a page break) and 25.5.
QVTableRowGeometry mixed()
{
    QVTableRowGeometry rows(12, 17, 1);
    rows.setHeightOfRow(3, 30);
    rows.setHeightOfRow(4, 2);
    rows.setHeightOfRow(9, 25.5);
    return rows;
}

struct TopCase
{
    // Row 12, one past the last, is a case too: its top is the total height, 222.5.
    quint32 row;
    double top;
    double pitch;
};

class RowTops : public ::testing::TestWithParam<TopCase>
{
};

TEST_P(RowTops, FollowTheRowsAbove)
{
    const TopCase &c = GetParam();
    const QVTableRowGeometry rows = mixed();
    EXPECT_DOUBLE_EQ(rows.topOfRow(c.row), c.top) << "row " << c.row;
    // The row past the end has a top but its pitch is not asked for, so the 0 in its case is a
    // filler.
    if (c.row < rows.numberOfRows()) {
        EXPECT_DOUBLE_EQ(rows.pitchOfRow(c.row), c.pitch) << "row " << c.row;
    }
}

// Tops add up the pitches above: three rows of 18 put row 3 at 54, its pitch of 30 + 1 puts row 4
// at 85, and 2 + 1 more puts row 5 at 88.
INSTANTIATE_TEST_SUITE_P(
    Table, RowTops,
    ::testing::Values(TopCase{0, 0, 18}, TopCase{2, 36, 18}, TopCase{3, 54, 31}, TopCase{4, 85, 3},
                      TopCase{5, 88, 18}, TopCase{8, 142, 18}, TopCase{9, 160, 26.5}, TopCase{10, 186.5, 18},
                      TopCase{11, 204.5, 18}, TopCase{12, 222.5, 0}),
    TestNames::by<TopCase>([](const TopCase &c) -> std::string { return "row " + std::to_string(c.row); }));

struct PointCase
{
    double y;
    qint32 row;
};

class RowAtY : public ::testing::TestWithParam<PointCase>
{
};

TEST_P(RowAtY, FindsTheRowHoldingThePoint)
{
    const PointCase &c = GetParam();
    EXPECT_EQ(mixed().rowAtY(c.y), c.row) << "y " << c.y;
}

// A row holds its top but not its bottom, and the spacing below it belongs to it: 17.99 is still
// row 0, and 18 is row 1. Points above the first row or at the total height give -1.
INSTANTIATE_TEST_SUITE_P(
    Table, RowAtY,
    ::testing::Values(PointCase{-0.5, -1}, PointCase{0, 0}, PointCase{17.99, 0}, PointCase{18, 1},
                      PointCase{53.9, 2}, PointCase{54, 3}, PointCase{84.9, 3}, PointCase{85, 4},
                      PointCase{87.9, 4}, PointCase{88, 5}, PointCase{159.9, 8}, PointCase{160, 9},
                      PointCase{186.4, 9}, PointCase{186.5, 10}, PointCase{222.4, 11}, PointCase{222.5, -1}),
    TestNames::by<PointCase>([](const PointCase &c) -> std::string {
        return "y " + std::string(c.y < 0 ? "minus " : "") + std::to_string(int(std::abs(c.y) * 100));
    }));

TEST(TableRowGeometry, RowsInRange)
{
    const QVTableRowGeometry rows = mixed();
    // The answer is the first row and a count. The end is exclusive: 18 is the top of row 1, which
    // is left out.
    EXPECT_EQ(rows.rowsInRange(0, 18), std::make_pair(0, 1));
    EXPECT_EQ(rows.rowsInRange(17, 19), std::make_pair(0, 2));
    // Touches row 3 (54 to 85), row 4 (85 to 88) and row 5 (from 88).
    EXPECT_EQ(rows.rowsInRange(60, 90), std::make_pair(3, 3));
    EXPECT_EQ(rows.rowsInRange(-50, 1000), std::make_pair(0, 12));
    EXPECT_EQ(rows.rowsInRange(300, 400), std::make_pair(0, 0));
    EXPECT_EQ(rows.rowsInRange(20, 20), std::make_pair(0, 0));
    EXPECT_EQ(QVTableRowGeometry().rowsInRange(0, 100), std::make_pair(0, 0));
}

TEST(TableRowGeometry, OnlyRowsThatDifferAreStored)
{
    QVTableRowGeometry rows(5, 17, 1);
    rows.setHeightOfRow(1, 17); // the table's height: nothing stored
    rows.setHeightOfRow(2, 40);
    EXPECT_EQ(rows.numberOfOwnHeights(), 1u);
    EXPECT_DOUBLE_EQ(rows.heightOfRow(1), 17);
    EXPECT_DOUBLE_EQ(rows.heightOfRow(2), 40);
    // Row 1 counts among the four rows of 18; row 2 takes 40 + 1, which makes 113.
    EXPECT_DOUBLE_EQ(rows.totalHeight(), 4 * 18 + 41);
}

// A million rows of mixed heights against a plain prefix sum.
TEST(TableRowGeometry, AMillionMixedRowsAgreeWithPrefixSums)
{
    const quint32 count = 1000000;
    // The fixed seed gives the same heights and probes on every run.
    std::mt19937 random(7);
    QVTableRowGeometry rows(count, 17, 1);
    std::vector<double> tops(count + 1, 0);
    for (quint32 r = 0; r < count; ++r) {
        double height = 17;
        if (random() % 9 == 0) {
            // Whole heights from 2 to 41 keep the sums exact in a double.
            height = 2 + double(random() % 40);
            rows.setHeightOfRow(r, height);
        }
        tops[r + 1] = tops[r] + height + 1;
    }
    EXPECT_DOUBLE_EQ(rows.totalHeight(), tops[count]);
    for (int probe = 0; probe < 20000; ++probe) {
        const quint32 r = quint32(random() % count);
        ASSERT_DOUBLE_EQ(rows.topOfRow(r), tops[r]) << r;
        ASSERT_EQ(rows.rowAtY(tops[r]), qint32(r));
        ASSERT_EQ(rows.rowAtY((tops[r] + tops[r + 1]) / 2), qint32(r));
        // The smallest pitch is 3, so 0.01 above the next top is still inside the row.
        ASSERT_EQ(rows.rowAtY(tops[r + 1] - 0.01), qint32(r));
    }
    // 16 bytes for each row of its own height (one in nine here), none for the others.
    EXPECT_LT(rows.memoryBytes(), size_t(count) * 4);
}

} // namespace
