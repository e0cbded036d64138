// Cutting the list into record-sheet pages: column slices, row bands, page
// breaks, titles, locked columns and the limits of the page index, on
// metrics written by hand; and the same cut against a row-by-row walk on
// random lists of mixed heights.
#include "sheets/QVSheetPagination.h"
#include "table/QVTableRowGeometry.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <map>

namespace {

using Page = QVLabelListPageRect;

// Describes a table by its exceptions: count rows of one height, except those listed in own. {4,
// 10, {{1, 50}}} is four rows of 10, save row 1, which is 50 high.
struct Rows
{
    quint32 count = 0;
    double height = 10;
    std::map<quint32, double> own = {};
    QVTableRowGeometry geometry() const
    {
        // The last argument matches the rowSpacing of 0 that paginate() sets; the geometry and the
        // metrics each carry the spacing and have to agree.
        QVTableRowGeometry g(count, height, 0);
        for (const auto &[row, h] : own)
            g.setHeightOfRow(row, h);
        return g;
    }
};

// Filled by position in the table below, so the order of the fields is part of every case. A page
// reads {first column, first row, number of columns, number of rows}, counted from 0.
struct Case
{
    const char *name;
    QSizeF block;
    // The low four bits place the title (1 on the first page, 2 on every page), 0x0010 scales the
    // columns to the block's width, 0x0100 shows the anchored columns on the first slice of a band
    // and 0x0200 on every slice.
    quint32 parameters;
    std::vector<double> columns;
    std::vector<double> anchored;
    double header;
    Rows rows;
    // A page break is itself a row of the table and appears on no page: breaks at 2 and 3 in six
    // rows leave rows 0 to 1 and rows 4 to 5.
    std::vector<quint32> breaks;
    std::vector<Page> pages;
    // Number of scrolling columns in each slice, from left to right. A slice may hold 0 when the
    // first column is wider than the block.
    std::vector<qint32> slices;
};

QVSheetPagination paginate(const Case &c, const QVTableRowGeometry &g)
{
    QVSheetPaginationMetrics m;
    m.blockSize = c.block;
    m.listParameters = c.parameters;
    m.columnWidths = c.columns;
    m.anchoredColumnWidths = c.anchored;
    m.columnSpacing = 0;
    m.rowSpacing = 0;
    m.headerHeight = c.header;
    // The metrics hold a pointer, not a copy, so the caller keeps the geometry in a local variable
    // instead of passing the temporary that geometry() returns.
    m.rows = &g;
    m.pageBreakRows = c.breaks;
    return QVSheetPagination::paginate(m);
}

} // namespace

TEST(SheetPagination, CasesOfTheCut)
{
    // Blocks 100 wide and 30 high (three rows of 10) unless said; no
    // spacing, so that each case reads as plain sums.
    const std::vector<Case> cases = {
        {"all rows fit, one slice", {100, 100}, 0x0000, {50, 50}, {}, 0, {5}, {}, {{0, 0, 2, 5}}, {2}},
        {"two bands", {100, 30}, 0x0000, {50, 50}, {}, 0, {5}, {}, {{0, 0, 2, 3}, {0, 3, 2, 2}}, {2}},
        {"two slices per band",
         {100, 30},
         0x0000,
         {60, 60},
         {},
         0,
         {4},
         {},
         {{0, 0, 1, 3}, {1, 0, 1, 3}, {0, 3, 1, 1}, {1, 3, 1, 1}},
         {1, 1}},
        {"to fit: one slice of every column",
         {100, 100},
         0x0010,
         {60, 60, 60},
         {},
         0,
         {5},
         {},
         {{0, 0, 3, 5}},
         {3}},
        {"page break first", {100, 30}, 0x0000, {50}, {}, 0, {5}, {0}, {{0, 1, 1, 3}, {0, 4, 1, 1}}, {1}},
        {"two page breaks in a row",
         {100, 30},
         0x0000,
         {50},
         {},
         0,
         {6},
         {2, 3},
         {{0, 0, 1, 2}, {0, 4, 1, 2}},
         {1}},
        {"page break last", {100, 30}, 0x0000, {50}, {}, 0, {4}, {3}, {{0, 0, 1, 3}}, {1}},
        {"every row a page break", {100, 30}, 0x0000, {50}, {}, 0, {2}, {0, 1}, {}, {1}},
        // The total row is the last row of the table: an ordinary row.
        {"total row on its own page",
         {100, 30},
         0x0000,
         {50},
         {},
         0,
         {4, 10, {{3, 10}}},
         {},
         {{0, 0, 1, 3}, {0, 3, 1, 1}},
         {1}},
        {"exact fit of rows", {100, 30}, 0x0000, {50}, {}, 0, {3}, {}, {{0, 0, 1, 3}}, {1}},
        {"exact fit of a column",
         {100, 30},
         0x0000,
         {40, 60, 1},
         {},
         0,
         {1},
         {},
         {{0, 0, 2, 1}, {2, 0, 1, 1}},
         {2, 1}},
        // The slice before the wide column holds none: its pages show an
        // empty block, and the others keep their numbers.
        {"a wide first column, no anchors",
         {100, 30},
         0x0000,
         {150, 50},
         {},
         0,
         {1},
         {},
         {{0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}},
         {0, 1, 1}},
        {"a wide first column, two bands",
         {100, 30},
         0x0000,
         {150, 50},
         {},
         0,
         {4},
         {},
         {{0, 0, 0, 3}, {0, 0, 1, 3}, {1, 0, 1, 3}, {0, 3, 0, 1}, {0, 3, 1, 1}, {1, 3, 1, 1}},
         {0, 1, 1}},
        {"a wide first column beside anchors",
         {100, 30},
         0x0200,
         {150, 50},
         {20},
         0,
         {1},
         {},
         {{0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}},
         {0, 1, 1}},
        // Columns of 40 in a block of 100: scale 2.5, rows 25 high.
        {"fitted scale above 1",
         {100, 60},
         0x0010,
         {20, 20},
         {},
         0,
         {5},
         {},
         {{0, 0, 2, 2}, {0, 2, 2, 2}, {0, 4, 2, 1}},
         {2}},
        // A title of 10 keeps one row's room on the first page only.
        {"header on the first page",
         {100, 30},
         0x0001,
         {50},
         {},
         10,
         {6},
         {},
         {{0, 0, 1, 2}, {0, 2, 1, 3}, {0, 5, 1, 1}},
         {1}},
        {"header on every page",
         {100, 30},
         0x0002,
         {50},
         {},
         10,
         {5},
         {},
         {{0, 0, 1, 2}, {0, 2, 1, 2}, {0, 4, 1, 1}},
         {1}},
        // A row of 50 in a block of 30: alone on its page, cut.
        {"a tall row",
         {100, 30},
         0x0000,
         {50},
         {},
         0,
         {4, 10, {{1, 50}}},
         {},
         {{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 2}},
         {1}},
        {"a tall first row",
         {100, 30},
         0x0000,
         {50},
         {},
         0,
         {2, 10, {{0, 50}}},
         {},
         {{0, 0, 1, 1}, {0, 1, 1, 1}},
         {1}},
        {"no row", {100, 30}, 0x0000, {50}, {}, 0, {0}, {}, {}, {}},
        {"a block of no height", {100, 0}, 0x0000, {50}, {}, 0, {3}, {}, {}, {}},
        {"fixed widths, no scrolling column", {100, 30}, 0x0200, {}, {20}, 0, {3}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVTableRowGeometry g = c.rows.geometry();
        const QVSheetPagination p = paginate(c, g);
        EXPECT_EQ(p.pages(), c.pages);
        // Slices are compared only where pages are expected; a case without pages makes no
        // statement about them.
        if (!c.pages.empty()) {
            EXPECT_EQ(p.sliceColumns(), c.slices);
        }
        // pageNumber() is the total count of pages, which is also the number of the last one,
        // since pages are numbered from 1.
        EXPECT_EQ(p.pageNumber(), c.pages.size());
    }
}

TEST(SheetPagination, AnchoredColumnsOnTheFirstSliceOfEachBand)
{
    // Seven rows of 10 in a height of 30 make bands of 3, 3 and 1. Two columns of 80 exceed 100,
    // so each is a slice of its own, and the first still fits beside the anchor (10 + 80 = 90).
    // Three bands of three slices give nine pages.
    Case c{"", {100, 30}, 0x0100, {80, 80, 80}, {10}, 0, {7}, {}, {}, {}};
    const QVTableRowGeometry g = c.rows.geometry();
    const QVSheetPagination p = paginate(c, g);
    ASSERT_EQ(p.slicesPerBand(), 3u);
    ASSERT_EQ(p.pageNumber(), 9u);
    std::vector<quint32> shown;
    // Pages run through all slices of a band before the next band starts, so with three slices the
    // first ones are pages 1, 4 and 7.
    for (quint32 k = 1; k <= p.pageNumber(); ++k)
        if (p.showsAnchoredColumns(k))
            shown.push_back(k);
    EXPECT_EQ(shown, (std::vector<quint32>{1, 4, 7}));

    // With 0x0200 the second slice shows the anchors too; with neither bit set, not even page 1
    // does.
    c.parameters = 0x0200;
    EXPECT_TRUE(paginate(c, g).showsAnchoredColumns(2));
    c.parameters = 0x0000;
    EXPECT_FALSE(paginate(c, g).showsAnchoredColumns(1));
    // One slice: every page is a first slice.
    c.parameters = 0x0100;
    c.columns = {50};
    const QVSheetPagination one = paginate(c, g);
    EXPECT_TRUE(one.showsAnchoredColumns(2));
}

TEST(SheetPagination, PageIndexesAreChecked)
{
    // Seven rows at three a page: pages of 3, 3 and 1 rows.
    Case c{"", {100, 30}, 0x0000, {50}, {}, 0, {7}, {}, {}, {}};
    const QVTableRowGeometry g = c.rows.geometry();
    const QVSheetPagination p = paginate(c, g);
    ASSERT_EQ(p.pageNumber(), 3u);
    // checkedIndex() clamps to the range from 1 to the last page: 0 becomes 1 and 9 becomes 3.
    EXPECT_EQ(p.checkedIndex(0), 1u);
    EXPECT_EQ(p.checkedIndex(2), 2u);
    EXPECT_EQ(p.checkedIndex(9), 3u);
    // pageRect() does not clamp: a number outside 1 to 3 gives no rectangle, so its result has to
    // be tested before it is dereferenced.
    EXPECT_FALSE(p.pageRect(0));
    EXPECT_FALSE(p.pageRect(4));
    EXPECT_EQ(*p.pageRect(3), (Page{0, 6, 1, 1}));
    // With no pages there is no valid number to clamp to, and checkedIndex() answers 0 whatever it
    // is asked.
    const QVSheetPagination none;
    EXPECT_EQ(none.checkedIndex(0), 0u);
    EXPECT_EQ(none.checkedIndex(5), 0u);
    EXPECT_FALSE(none.pageRect(1));
}

TEST(SheetPagination, SpacingAndScaleCountAsTheBlockDrawsThem)
{
    // Rows of 10 with a spacing of 1 at scale 2 (columns of 50 in a block
    // of 100): pitch 22, so four rows in 90 (88) and a title of 5 (10)
    // leaves room for three on the first page.
    QVTableRowGeometry g(9, 10, 1);
    QVSheetPaginationMetrics m;
    m.blockSize = {100, 90};
    m.listParameters = 0x0011;
    m.columnWidths = {25, 25};
    m.columnSpacing = 1;
    m.rowSpacing = 1;
    m.headerHeight = 5;
    m.rows = &g;
    const QVSheetPagination p = QVSheetPagination::paginate(m);
    // The column spacing stays out of the fit: 100 / (25 + 25) is exactly 2, while counting the
    // spacing would give less.
    EXPECT_FLOAT_EQ(p.scaleFactor(), 2.0f);
    // The first page has 90 - 10 = 80 left, and a fourth row would need 88. The second takes four
    // rows, which leaves two of the nine for the last.
    EXPECT_EQ(p.pages(), (std::vector<Page>{{0, 0, 2, 3}, {0, 3, 2, 4}, {0, 7, 2, 2}}));
}

namespace {

// The cut walked row by row, as plainly as it can be said, for the random
// comparison.
std::vector<Page> walkRowByRow(const QVSheetPaginationMetrics &m, const std::vector<qint32> &slices)
{
    // The scale comes from the metrics and the slices from the caller, so this walk is an
    // independent check of the row bands only, not of how columns are sliced.
    const QVTableRowGeometry &rows = *m.rows;
    const float s = m.scaleFactor();
    const quint32 header = m.listParameters & 0xF;
    std::vector<Page> pages;
    // The state of the open band: the height still free, its first row and its number of rows. The
    // value of first counts only while placed is above 0.
    double remaining = 0;
    qint32 first = 0, placed = 0;
    // Reads pages.empty() to know the first band, so close() has to append its pages before
    // calling this; otherwise the second band would lose the title's room as well.
    const auto start = [&]() {
        remaining = m.blockSize.height();
        if ((header == 1 && pages.empty()) || header == 2)
            remaining -= m.headerHeight * s;
    };
    const auto close = [&]() {
        qint32 column = 0;
        // Every slice of the band repeats the same rows, with the starting column moved on by the
        // slices before it.
        for (qint32 count : slices) {
            pages.push_back({column, first, count, placed});
            column += count;
        }
        placed = 0;
        start();
    };
    start();
    for (quint32 k = 0; k < rows.numberOfRows();) {
        // The search needs the breaks in ascending order. The break row is passed over, and a band
        // is closed only if it holds rows, so leading or consecutive breaks make no blank page.
        if (std::binary_search(m.pageBreakRows.begin(), m.pageBreakRows.end(), k)) {
            ++k;
            if (placed > 0)
                close();
            continue;
        }
        const double pitch = rows.heightOfRow(k) * s + m.rowSpacing * s;
        // The tolerance absorbs rounding from the scaled heights and repeated subtraction, so that
        // a row that fits exactly is not pushed to the next page.
        if (pitch <= remaining + 1e-6) {
            remaining -= pitch;
            if (placed++ == 0)
                first = qint32(k);
            ++k;
        } else if (placed > 0) {
            // k stays where it is: the same row is tried again on an empty page. The loop still
            // ends, because placed is now 0 and the row is then either placed or taken by the last
            // branch.
            close();
        } else {
            // Too tall even for an empty page, the row takes one alone. Advancing k here is what
            // prevents an endless retry.
            first = qint32(k);
            placed = 1;
            ++k;
            close();
        }
    }
    if (placed > 0)
        close();
    return pages;
}

} // namespace

TEST(SheetPagination, RunsCutAsTheRowByRowWalk)
{
    // The fixed seed gives the same lists on each run, so the trial number in a failure is enough
    // to find its list again.
    QRandomGenerator random(40);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const quint32 count = random.bounded(1, 400);
        QVTableRowGeometry g(count, 12, 1);
        std::vector<quint32> breaks;
        for (quint32 r = 0; r < count; ++r) {
            // About one row in twenty gets its own height, from 5 to 299, and one in twenty is a
            // break. Blocks are at most 249 high, so some rows can exceed a whole page. Breaks are
            // collected in ascending order, as the walk's binary search requires.
            const int kind = random.bounded(20);
            if (kind == 0)
                g.setHeightOfRow(r, random.bounded(5, 300));
            else if (kind == 1)
                breaks.push_back(r);
        }
        QVSheetPaginationMetrics m;
        m.blockSize = {300, double(random.bounded(20, 250))};
        // Draws a title mode of 0, 1 or 2 and fits the width in about half the trials. Unfitted,
        // the columns and the anchor total 390 in a block of 300, so there is more than one slice.
        m.listParameters = quint32(random.bounded(3)) | (random.bounded(2) ? 0x10u : 0u) | 0x200;
        m.columnWidths = {80, 120, 60, 90};
        m.anchoredColumnWidths = {40};
        m.columnSpacing = 1;
        m.rowSpacing = 1;
        m.headerHeight = 17;
        m.rows = &g;
        m.pageBreakRows = breaks;
        const QVSheetPagination p = QVSheetPagination::paginate(m);
        EXPECT_EQ(p.pages(), walkRowByRow(m, p.sliceColumns()));
        // Every page holds a row; bands cover the rows in order.
        for (const Page &page : p.pages())
            EXPECT_GT(page.numberOfRows, 0);
    }
}
