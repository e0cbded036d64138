// The label viewer's pages as arithmetic.
#include "labels/QVLabelViewerLayout.h"

#include "model/QVFormats.h"

#include <gtest/gtest.h>

namespace {
QVLabelPageFormat twoByFour()
{
    QVLabelPageFormat f;
    f.page = {595, 842};
    f.margin = {20, 30};
    f.label = {200, 100};
    f.space = {10, 5};
    f.across = 2;
    f.down = 4;
    return f;
}

// The slots of a page's cells, -1 for empty ones.
std::vector<qint64> cellSlots(qint64 rows, quint32 pose, quint32 start, qint64 page)
{
    const QVLabelPageFormat f = twoByFour();
    const QVLabelPagination p = QVLabelViewerLayout::paginate(rows, pose, start, f.perPage(), page);
    std::vector<qint64> out;
    for (const QVLabelCell &cell : QVLabelViewerLayout::layoutPage(f, p, p.pageIndex))
        out.push_back(cell.slot);
    return out;
}
} // namespace

TEST(QVLabelViewerLayout, Pagination)
{
    struct Case
    {
        qint64 rows;
        quint32 pose, start, perPage;
        qint64 asked;
        qint64 pages, index, positions;
    };
    const Case cases[] = {
        {5, 2, 3, 8, 1, 2, 1, 12},  // 5 rows, pose 2, start 3, 2 × 4
        {1, 1, 1, 8, 1, 1, 1, 1},   // one row
        {16, 1, 1, 8, 1, 2, 1, 16}, // an exact multiple: no extra page
        {1, 1, 10, 8, 1, 2, 1, 10}, // start beyond the first sheet
        {20, 1, 1, 8, 5, 3, 3, 20}, // page 5 of 3
        {20, 1, 1, 8, 0, 3, 1, 20}, // page 0
        {20, 1, 1, 0, 1, 0, 0, 0},  // 0 per page: no page
        {0, 1, 1, 8, 1, 0, 0, 0},   // no row
        {5, 0, 0, 8, 1, 1, 1, 5},   // pose 0 counts as 1
    };
    for (const Case &c : cases) {
        const QVLabelPagination p =
            QVLabelViewerLayout::paginate(c.rows, c.pose, c.start, c.perPage, c.asked);
        EXPECT_EQ(p.pageNumber, c.pages) << c.rows << " " << c.pose << " " << c.start << " " << c.asked;
        EXPECT_EQ(p.pageIndex, c.index) << c.rows << " " << c.asked;
        EXPECT_EQ(p.positions, c.positions) << c.rows;
    }
}

TEST(QVLabelViewerLayout, CellsOfPages)
{
    using V = std::vector<qint64>;
    // 5 rows, pose 2, start 3: two empty cells, then each row twice; page
    // 2 stops after the last position in use.
    EXPECT_EQ(cellSlots(5, 2, 3, 1), (V{-1, -1, 0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(cellSlots(5, 2, 3, 2), (V{3, 3, 4, 4}));
    // One row: page 1 has every position.
    EXPECT_EQ(cellSlots(1, 1, 1, 1), (V{0, -1, -1, -1, -1, -1, -1, -1}));
    // Exact multiple.
    EXPECT_EQ(cellSlots(16, 1, 1, 2), (V{8, 9, 10, 11, 12, 13, 14, 15}));
    // Start 10: page 1 empty, the first row in cell 2 of page 2.
    EXPECT_EQ(cellSlots(1, 1, 10, 1), (V(8, -1)));
    EXPECT_EQ(cellSlots(1, 1, 10, 2), (V{-1, 0}));
}

TEST(QVLabelViewerLayout, FramesAndNumbersAcrossThenDown)
{
    const QVLabelPageFormat f = twoByFour();
    const QVLabelPagination p = QVLabelViewerLayout::paginate(8, 1, 1, f.perPage(), 1);
    const QList<QVLabelCell> cells = QVLabelViewerLayout::layoutPage(f, p, 1);
    ASSERT_EQ(cells.size(), 8);
    EXPECT_EQ(cells[0].frame, QRectF(20, 30, 200, 100));
    EXPECT_EQ(cells[1].frame, QRectF(230, 30, 200, 100));
    EXPECT_EQ(cells[2].frame, QRectF(20, 135, 200, 100));
    EXPECT_EQ(cells[7].labelNumber, 8u);
    // A page outside the range has no cell.
    EXPECT_TRUE(QVLabelViewerLayout::layoutPage(f, p, 2).isEmpty());
    EXPECT_TRUE(QVLabelViewerLayout::layoutPage(f, p, 0).isEmpty());
}

TEST(QVLabelViewerLayout, PositionsCountIn64Bits)
{
    // Two thousand million rows of twenty labels each overflow 32 bits.
    const QVLabelPagination p = QVLabelViewerLayout::paginate(2'000'000'000, 20, 1, 8, 1 << 30);
    EXPECT_EQ(p.positions, 40'000'000'000LL);
    EXPECT_EQ(p.pageNumber, 5'000'000'000LL);
    EXPECT_EQ(p.pageIndex, 1 << 30);
}

TEST(QVLabelViewerLayout, FormatFromItsDictionary)
{
    const QVariantMap map{
        {QString(QVFormats::kPageSizeHKey), 595.0},  {QString(QVFormats::kPageSizeVKey), 842.0},
        {QString(QVFormats::kLabelSizeHKey), 200.0}, {QString(QVFormats::kLabelSizeVKey), 100.0},
        {QString(QVFormats::kLabelNumberHKey), 2},   {QString(QVFormats::kLabelNumberVKey), 4},
        {QString(QVFormats::kLabelNumberKey), 99},   {QString(QVFormats::kLabelFormKey), 0x30000}};
    const QVLabelPageFormat f = QVLabelPageFormat::fromFormat(map);
    // Labels per page are those drawn, whatever the stored count says.
    EXPECT_EQ(f.perPage(), 8u);
    EXPECT_EQ(f.form, 0x30000u);
    EXPECT_EQ(f.page, QSizeF(595, 842));
}

TEST(QVLabelViewerLayout, FirstSlotOfAPageByArithmetic)
{
    struct Case
    {
        qint64 rows;
        quint32 pose, start;
        qint64 page, slot;
    };
    const Case cases[] = {
        {5, 2, 3, 1, 0},   // two empty cells first
        {5, 2, 3, 2, 3},   // the rest of row 1's poses were on page 1
        {1, 1, 10, 1, -1}, // start beyond the first sheet: page 1 is empty
        {1, 1, 10, 2, 0},  //
        {16, 1, 1, 2, 8},  // an exact multiple
        {16, 1, 1, 3, -1}, // no such page
        {0, 1, 1, 1, -1},  // no row
    };
    const QVLabelPageFormat f = twoByFour();
    for (const Case &c : cases) {
        const QVLabelPagination p =
            QVLabelViewerLayout::paginate(c.rows, c.pose, c.start, f.perPage(), c.page);
        EXPECT_EQ(QVLabelViewerLayout::firstSlotOfPage(p, c.page), c.slot) << c.rows << " " << c.page;
        // The first filled cell of the page laid out says the same.
        qint64 laidOut = -1;
        for (const QVLabelCell &cell : QVLabelViewerLayout::layoutPage(f, p, c.page))
            if (cell.slot >= 0) {
                laidOut = cell.slot;
                break;
            }
        EXPECT_EQ(laidOut, c.slot) << c.rows << " " << c.page;
    }
    // A page far into a very long list, without walking to it.
    const qint64 page = 1 << 30;
    const QVLabelPagination p = QVLabelViewerLayout::paginate(2'000'000'000, 20, 1, 8, page);
    EXPECT_EQ(QVLabelViewerLayout::firstSlotOfPage(p, page), (page - 1) * 8 / 20);
}
