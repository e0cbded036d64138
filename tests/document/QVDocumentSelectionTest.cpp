// Whole rows of the document's grid: the locked table and the main table
// report their parts of a row apart, and a row is whole when the two
// together cover every column.
#include "document/QVDocumentSelection.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace {

struct WholeRowsCase
{
    const char *name;
    QList<QRect> cells;
    QList<int> rows; // empty: not whole rows
};

// A grid of 5 columns, 2 of them locked.
const WholeRowsCase kWholeRows[] = {
    {"one rectangle over the grid", {QRect(0, 2, 5, 3)}, {2, 3, 4}},
    {"the locked part and the main part", {QRect(0, 2, 2, 3), QRect(2, 2, 3, 3)}, {2, 3, 4}},
    {"main part first, locked part last", {QRect(2, 7, 3, 1), QRect(0, 7, 2, 1)}, {7}},
    {"two runs, each split", {QRect(0, 1, 2, 1), QRect(2, 1, 3, 1), QRect(0, 5, 2, 2), QRect(2, 5, 3, 2)},
     {1, 5, 6}},
    {"the main part in two rectangles", {QRect(0, 0, 2, 4), QRect(2, 0, 3, 2), QRect(2, 2, 3, 2)},
     {0, 1, 2, 3}},
    {"overlapping parts", {QRect(0, 3, 4, 2), QRect(1, 3, 4, 2)}, {3, 4}},
    {"the main part alone", {QRect(2, 2, 3, 3)}, {}},
    {"the locked part alone", {QRect(0, 2, 2, 3)}, {}},
    {"a column missing", {QRect(0, 2, 2, 3), QRect(3, 2, 2, 3)}, {}},
    {"the parts over other rows", {QRect(0, 2, 2, 3), QRect(2, 3, 3, 3)}, {}},
    {"one row of a run not whole", {QRect(0, 0, 5, 2), QRect(0, 4, 2, 1)}, {}},
    {"past the last column", {QRect(0, 0, 6, 1)}, {}},
    {"nothing", {}, {}},
};

class WholeRows : public ::testing::TestWithParam<WholeRowsCase>
{
};

TEST_P(WholeRows, AreThoseBothTablesCoverTogether)
{
    QVDocumentSelection selection;
    selection.cells = GetParam().cells;
    EXPECT_EQ(selection.selectedRows(5), GetParam().rows);
    const QList<QRect> rects = selection.wholeRowRects(5);
    EXPECT_EQ(rects.isEmpty(), GetParam().rows.isEmpty());
    for (const QRect &rect : rects) {
        EXPECT_EQ(rect.left(), 0);
        EXPECT_EQ(rect.width(), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WholeRows, ::testing::ValuesIn(kWholeRows), [](const auto &info) {
    std::string name = info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// Against a plain look at every cell: a row counts when every one of its
// cells is selected; the selection counts when every row it touches does.
TEST(WholeRowsOfManySelections, AreWhatEveryCellSaysTheyAre)
{
    QRandomGenerator random(20240607);
    for (int round = 0; round < 3000; ++round) {
        const int columns = random.bounded(1, 6), rowsShown = random.bounded(1, 12);
        QVDocumentSelection selection;
        const int count = random.bounded(1, 6);
        for (int i = 0; i < count; ++i) {
            const int x = random.bounded(columns), y = random.bounded(rowsShown);
            selection.cells.append(
                QRect(x, y, random.bounded(1, columns - x + 1), random.bounded(1, rowsShown - y + 1)));
        }
        // Split some rows at a lock boundary, as the two tables report them.
        if (columns > 1 && random.bounded(2) == 0) {
            const int lock = random.bounded(1, columns), y = random.bounded(rowsShown);
            const int height = random.bounded(1, rowsShown - y + 1);
            selection.cells.append(QRect(0, y, lock, height));
            selection.cells.append(QRect(lock, y, columns - lock, height));
        }
        QList<int> expected;
        bool whole = true;
        for (int row = 0; row < rowsShown; ++row) {
            int covered = 0;
            bool any = false;
            for (int column = 0; column < columns; ++column) {
                bool in = false;
                for (const QRect &rect : selection.cells)
                    in = in || rect.contains(column, row);
                covered += in ? 1 : 0;
                any = any || in;
            }
            if (!any)
                continue;
            whole = whole && covered == columns;
            expected.append(row);
        }
        if (!whole)
            expected.clear();
        // As vectors: the toolkit's list compares two empty lists by a
        // null pointer, which the undefined-behaviour checks refuse.
        const QList<int> rows = selection.selectedRows(columns);
        ASSERT_EQ(std::vector<int>(rows.cbegin(), rows.cend()), std::vector<int>(expected.cbegin(), expected.cend()))
            << "round " << round;
    }
}

} // namespace
