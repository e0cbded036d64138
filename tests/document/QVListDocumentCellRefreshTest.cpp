// A committed cell corrects its column's total and recomputes only the
// break values around it: after every edit of a table, and after its undo
// and redo, totals and break values are to the bit what recomputing them
// over every row gives. Lists with groups on two levels, running-sum
// break rows, hidden break rows, whole and fractional numbers, empty cells
// and magnitudes past 2^53.
#include "../formula/FormulaDocumentHelpers.h"
#include "DocumentFixtures.h"
#include "document/QVListDocument.h"
#include "model/QVBreakLine.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "platform/QVUndoManager.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Each case builds a 40-row list with region and city breaks, wraps it in a document and runs one
// fixed sequence of cell edits on it, then undoes and redoes them all. After each step the text of
// the totals and break rows is taken as the document left it, a full recompute is run, and the two
// texts must match. The edits build on one another, and the recompute stays in the document, so a
// step always starts from fully recomputed values. The cases differ only in break masks and in
// whether the breaks are hidden.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct CellRefreshList
{
    std::shared_ptr<QVList> list = std::make_shared<QVList>();
    QVColumnPtr region, city, amount, average, running, doubled;
};

// Appends a column of the given type and swaps in the prepared cells. The record comes back from
// the list holding the new column, and a refused column gives a null pointer.
QVColumnPtr cellRefreshColumn(QVList &list, quint32 type, std::unique_ptr<QVContaining> cells)
{
    QVList::ColumnRecord record;
    record.columnType = type;
    if (!list.addColumnFromDictionary(record))
        return nullptr;
    record.column->changeContenu(std::move(cells));
    return record.column;
}

// 40 rows in 3 regions and 5 cities; the amounts whole numbers with holes,
// the averages fractional. `outer` and `inner` are the break masks of the
// region and the city (0: no break).
CellRefreshList cellRefreshList(quint32 outer, quint32 inner)
{
    CellRefreshList made;
    QVList &list = *made.list;
    constexpr quint32 rows = 40;
    list.setNumberOfRecordedRows(rows);
    auto regions = std::make_unique<QVStringArray>(), cities = std::make_unique<QVStringArray>();
    auto amounts = std::make_unique<QVDoubleArray>(), averages = std::make_unique<QVDoubleArray>();
    auto running = std::make_unique<QVDoubleArray>(), doubled = std::make_unique<QVDoubleArray>();
    for (quint32 r = 0; r < rows; ++r) {
        regions->appendString(QStringLiteral("R%1").arg(r % 3));
        cities->appendString(QStringLiteral("C%1").arg((r * 7) % 5));
        // The cast to int comes before the subtraction because r is unsigned: at r = 0, 0 - 5
        // would wrap to 4294967291 instead of giving -5. Amounts run from -5 to 11. NaN stands for
        // an empty cell, here at rows 4, 10, 16, 22, 28 and 34, all of region R1.
        amounts->appendDouble(r % 6 == 4 ? kNaN : double(int(r * 13 % 17) - 5));
        // The holes are the rows with r % 5 == 2, which are exactly those of city C4 (2 * 7 % 5 =
        // 4), so a city group there starts with no average to count at all.
        averages->appendDouble(r % 5 == 2 ? kNaN : 0.1 * double(r));
        running->appendDouble(kNaN);
        doubled->appendDouble(kNaN);
    }
    made.region = cellRefreshColumn(list, QVColumn::Text, std::move(regions));
    made.city = cellRefreshColumn(list, QVColumn::Text, std::move(cities));
    made.amount = cellRefreshColumn(list, QVColumn::Number, std::move(amounts));
    made.average = cellRefreshColumn(list, QVColumn::Number, std::move(averages));
    made.running = cellRefreshColumn(list, QVColumn::Number, std::move(running));
    made.doubled = cellRefreshColumn(list, QVColumn::Number, std::move(doubled));
    // Both computed columns start empty and read the amount, so one amount edit also moves their
    // totals. Through Previous(), running can change on rows other than the edited one.
    list.setRelationOfColumnAtIndex(formula("Previous()+" + refOf(made.amount)),
                                    visibleIndex(list, made.running));
    list.setRelationOfColumnAtIndex(formula(refOf(made.amount) + "*2"), visibleIndex(list, made.doubled));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, visibleIndex(list, made.city));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalCount, visibleIndex(list, made.region));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, visibleIndex(list, made.amount));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalAverage, visibleIndex(list, made.average));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalFormula, visibleIndex(list, made.running));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, visibleIndex(list, made.doubled));
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by region and city"));
    // Neither sort column is ever edited, so a commit leaves the row order alone and the same
    // fraction finds the same row again.
    sort->addColumnWithIdentifierInSortOrderInSortRank(made.region->identifier(), -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(made.city->identifier(), -1, 2);
    // Break indexes follow the order in which the columns were added: 0 is the region, 1 the city.
    if (outer)
        sort->setBreakMaskOfColumnAtIndex(outer, 0);
    if (inner)
        sort->setBreakMaskOfColumnAtIndex(inner, 1);
    sort->adjustColumnsSortedNumber();
    list.setCurrentSort(sort);
    return made;
}

// What the document shows, then what recomputing everything gives.
void expectAsRecomputed(QVListDocument &doc, const char *when)
{
    // Must be read before the two adjust calls, which overwrite the values under test.
    const QString kept = DocumentFixtures::totalsAndBreakRowsText(doc.list());
    doc.adjustTotals();
    doc.adjustBreaks();
    EXPECT_EQ(kept.toStdString(), DocumentFixtures::totalsAndBreakRowsText(doc.list()).toStdString()) << when;
}

struct CellRefreshEdit
{
    const char *name;
    double fraction; // where among the displayed data rows, 0 to 1
    bool average;    // the average column, else the amount
    QVariant value;
};

const CellRefreshEdit kCellRefreshEdits[] = {
    {"whole to whole at the top", 0.0, false, 9.0},
    {"whole to whole in the middle", 0.5, false, -12.0},
    {"whole to empty", 0.3, false, QVariant()},
    {"empty to whole", 0.1, false, 4.0}, // the first rows hold a hole
    {"whole to fraction", 0.7, false, 2.5},
    {"fraction back to whole", 0.7, false, 3.0},
    {"past 2^53", 0.2, false, 9007199254740993.0},
    {"huge then small", 0.2, false, 1.0},
    {"negative zero", 0.9, false, -0.0},
    {"last row", 1.0, false, 11.0},
    {"average fraction", 0.4, true, 0.3},
    {"average to empty", 0.6, true, QVariant()},
    {"average from empty", 0.05, true, 7.0},
};

struct CellRefreshCase
{
    const char *name;
    quint32 outer;
    quint32 inner;
    bool hideBreaks;
};

class CellRefreshTest : public ::testing::TestWithParam<CellRefreshCase>
{
};

TEST_P(CellRefreshTest, EveryEditLeavesWhatRecomputingGives)
{
    // Declared first and alive to the end, so the formulas are built and the totals written under
    // one language.
    Language english(QStringLiteral("English"));
    const CellRefreshCase &param = GetParam();
    CellRefreshList made = cellRefreshList(param.outer, param.inner);
    QVListDocument doc(made.list);
    doc.updateTableView(true);
    if (param.hideBreaks) {
        ASSERT_TRUE(doc.showHideBreaks());
    }
    expectAsRecomputed(doc, "at the start");
    QVList &list = doc.editableList();
    int steps = 0;
    for (const CellRefreshEdit &edit : kCellRefreshEdits) {
        // Gathered anew for each edit: break rows sit among the data rows as negative numbers, so
        // a data row's position depends on the breaks above it.
        std::vector<quint32> dataRows;
        for (quint32 p = 0; p < list.currentRows().numberOfItems(); ++p)
            if (list.currentRows().intAtLocation(p) >= 0)
                dataRows.push_back(p);
        // On an empty vector, size() - 1 below would wrap around.
        ASSERT_FALSE(dataRows.empty());
        // With 40 data rows, 0.5 gives index 20, while 1.0 gives 40 and is held to 39, the last
        // row.
        const quint32 row =
            dataRows[std::min(dataRows.size() - 1, size_t(edit.fraction * double(dataRows.size())))];
        const QVColumnPtr &column = edit.average ? made.average : made.amount;
        if (doc.commitCellValue(row, visibleIndex(list, column), edit.value)) {
            // Closing the group makes each accepted edit an undo step of its own, so steps equals
            // the number of undo() calls needed.
            doc.undoManager().closeImplicitGroup();
            ++steps;
        }
        expectAsRecomputed(doc, edit.name);
    }
    // At least 11 of the 13 edits must have been accepted; otherwise the undo and redo loops would
    // prove little.
    ASSERT_GT(steps, 10);
    // Undo runs from the newest edit back, and each state is compared with its own recompute, not
    // with a text saved on the way forward.
    for (int i = 0; i < steps; ++i) {
        doc.undoManager().undo();
        expectAsRecomputed(doc, "undone");
    }
    for (int i = 0; i < steps; ++i) {
        doc.undoManager().redo();
        expectAsRecomputed(doc, "redone");
    }
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Breaks, CellRefreshTest,
    ::testing::Values(CellRefreshCase{"NoBreaks", 0, 0, false},
                      CellRefreshCase{"Subtotals", QVBreakLine::Subtotal, 0, false},
                      CellRefreshCase{"TwoLevels", QVBreakLine::Subtotal, QVBreakLine::Subtotal, false},
                      CellRefreshCase{"InnerOnly", 0, QVBreakLine::Subtotal, false},
                      CellRefreshCase{"RunningSums", QVBreakLine::RunningSum, QVBreakLine::Subtotal, false},
                      CellRefreshCase{"EmptyLinesAndSubtotals", QVBreakLine::EmptyLine, QVBreakLine::Subtotal,
                                      false},
                      CellRefreshCase{"HiddenBreaks", QVBreakLine::Subtotal, QVBreakLine::Subtotal, true}),
    [](const ::testing::TestParamInfo<CellRefreshCase> &info) { return std::string(info.param.name); });

} // namespace
