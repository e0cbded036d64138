// Totals and the values of subtotal and running-sum rows through the
// headless document: each total type on ordinary values, empties and
// infinities, formula totals, and break values with the previous row and the
// row number at break rows. Expected values are written out by hand.
#include "formula/QVTotals.h"
#include "document/QVListDocument.h"

#include "../model/QVListFixtures.h"
#include "FormulaDocumentHelpers.h"
#include "model/QVBreakLine.h"
#include "model/QVBreaks.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace QVListFixtures;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::shared_ptr<QVList> totalsListOf(quint32 rows)
{
    return std::shared_ptr<QVList>(listWithRows(rows).release());
}

void setTotalType(QVList &list, const QVColumnPtr &column, quint32 type)
{
    list.setTotalTypeOfColumnAtIndex(type, visibleIndex(list, column));
}

// Numbers equal, NaN equal to NaN, infinities by sign.
::testing::AssertionResult sameNumber(const QVariant &actual, double expected)
{
    if (!actual.isValid() || actual.typeId() != QMetaType::Double)
        return ::testing::AssertionFailure() << "not a number: " << actual.typeName();
    const double a = actual.toDouble();
    if ((std::isnan(a) && std::isnan(expected)) || a == expected ||
        (std::isfinite(a) && std::isfinite(expected) && std::fabs(a - expected) < 1e-9))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " instead of " << expected;
}

struct TotalsNumberCase
{
    const char *name;
    QVariantList cells;
    double count, sum, average;
};

const TotalsNumberCase kTotalsNumberCases[] = {
    {"ordinary", {1.0, 2.0, 6.0}, 3, 9, 3},
    {"empties skipped", {1.0, kEmpty, 5.0}, 3, 6, 3},
    {"only empties", {kEmpty, kEmpty}, 2, 0, kEmpty},
    {"an infinity", {1.0, kInf, 2.0}, 3, kInf, kInf},
    {"minus infinity and an empty", {-kInf, kEmpty, 4.0}, 3, -kInf, -kInf},
    {"infinities of both signs cancel", {kInf, -kInf}, 2, kEmpty, kEmpty},
};

TEST(ListTotals, CountSumAndAverageOfNumbers)
{
    Language english(QStringLiteral("English"));
    for (const TotalsNumberCase &c : kTotalsNumberCases) {
        QVListDocument doc(totalsListOf(quint32(c.cells.size())));
        QVList &list = doc.editableList();
        const QVColumnPtr count = addColumn(list, QVColumn::Number, c.cells);
        const QVColumnPtr sum = addColumn(list, QVColumn::Number, c.cells);
        const QVColumnPtr average = addColumn(list, QVColumn::Number, c.cells);
        const QVColumnPtr none = addColumn(list, QVColumn::Number, c.cells);
        setTotalType(list, count, QVColumnPattern::TotalCount);
        setTotalType(list, sum, QVColumnPattern::TotalSum);
        setTotalType(list, average, QVColumnPattern::TotalAverage);
        none->setTotal(1.0); // stale
        doc.updateTableView(true);
        EXPECT_TRUE(sameNumber(count->total(), c.count)) << c.name;
        EXPECT_TRUE(sameNumber(sum->total(), c.sum)) << c.name;
        EXPECT_TRUE(sameNumber(average->total(), c.average)) << c.name;
        EXPECT_FALSE(none->total().isValid()) << c.name;
    }
}

TEST(ListTotals, LabelTitleAndCountOfTextAndNothingForSumsOfText)
{
    Language english(QStringLiteral("English"));
    QVListDocument doc(totalsListOf(3));
    QVList &list = doc.editableList();
    struct Case
    {
        quint32 totalType;
        QVariant expected;
    };
    const Case cases[] = {
        {QVColumnPattern::TotalLabel, QVTotals::totalLabelText()},
        {QVColumnPattern::TotalTitle, QVTotals::totalLabelText()},
        {QVColumnPattern::TotalCount, 3.0},
        {QVColumnPattern::TotalSum, QVariant()},
        {QVColumnPattern::TotalAverage, QVariant()},
        {QVColumnPattern::TotalFormula, QVariant()}, // a data column has no formula total
    };
    std::vector<QVColumnPtr> columns;
    for (const Case &c : cases) {
        columns.push_back(addColumn(list, QVColumn::Text, {"x", "", "y"}));
        setTotalType(list, columns.back(), c.totalType);
    }
    doc.updateTableView(true);
    EXPECT_FALSE(QVTotals::totalLabelText().isEmpty());
    for (std::size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(columns[i]->total(), cases[i].expected) << cases[i].totalType;
}

// Totals follow the displayed rows: a search leaves rows out of them.
TEST(ListTotals, OverTheDisplayedDataRowsOnly)
{
    Language english(QStringLiteral("English"));
    QVListDocument doc(totalsListOf(4));
    QVList &list = doc.editableList();
    const QVColumnPtr a = addColumn(list, QVColumn::Number, {1.0, 2.0, 3.0, 4.0});
    setTotalType(list, a, QVColumnPattern::TotalSum);
    doc.updateTableView(true);
    EXPECT_TRUE(sameNumber(a->total(), 10));
    doc.commitUseSearch(searchOf(a->identifier(), 5, QStringLiteral("2"))); // greater than 2
    EXPECT_TRUE(sameNumber(a->total(), 7));
    // A cell edit brings the total up to date.
    ASSERT_TRUE(doc.commitCellValue(0, visibleIndex(list, a), 10.0));
    EXPECT_TRUE(sameNumber(a->total(), 14));
}

// Division by zero gives infinities in cells; the sum meets them; a formula
// total divides the sums of the columns it names.
TEST(ListTotals, FormulaTotalsAndInfinities)
{
    Language english(QStringLiteral("English"));
    struct Case
    {
        const char *name;
        QVariantList a, b;
        double quotientSum, quotientTotal;
    };
    const Case cases[] = {
        {"ordinary", {2.0, 6.0}, {1.0, 3.0}, 4, 2},
        {"a division by zero", {2.0, 6.0}, {0.0, 3.0}, kInf, 8.0 / 3.0},
        {"negative by zero", {-2.0, 6.0}, {0.0, 3.0}, -kInf, 4.0 / 3.0},
        {"zero by zero is empty", {0.0, 6.0}, {0.0, 3.0}, 2, 2},
        {"sums of zero", {1.0, -1.0}, {1.0, -1.0}, 2, kEmpty},
    };
    for (const Case &c : cases) {
        QVListDocument doc(totalsListOf(2));
        QVList &list = doc.editableList();
        const QVColumnPtr a = addColumn(list, QVColumn::Number, c.a);
        const QVColumnPtr b = addColumn(list, QVColumn::Number, c.b);
        const QVColumnPtr q = addColumn(list, QVColumn::Number, {});
        const QVColumnPtr t = addColumn(list, QVColumn::Number, {});
        setTotalType(list, a, QVColumnPattern::TotalSum);
        setTotalType(list, b, QVColumnPattern::TotalSum);
        setTotalType(list, q, QVColumnPattern::TotalSum);
        setTotalType(list, t, QVColumnPattern::TotalFormula);
        doc.updateTableView(true);
        doc.commitUseColumnRelation(visibleIndex(list, q), formula(refOf(a) + "/" + refOf(b)));
        doc.commitUseColumnRelation(visibleIndex(list, t), formula(refOf(a) + "/" + refOf(b)));
        EXPECT_TRUE(sameNumber(q->total(), c.quotientSum)) << c.name;
        EXPECT_TRUE(sameNumber(t->total(), c.quotientTotal)) << c.name;
    }
}

// A subtotal and a running sum after each group of G: the label, count, sum,
// average and title types, and formula columns evaluated at the break row,
// where a reference reads the break's value, the previous row is nothing and
// the row number is that of the next data row.
TEST(ListTotals, BreakValuesOfEachType)
{
    Language english(QStringLiteral("English"));
    QVListDocument doc(totalsListOf(5));
    QVList &list = doc.editableList();
    const QVColumnPtr g = addColumn(list, QVColumn::Text, {"b", "a", "b", "a", "c"});
    const QVColumnPtr a = addColumn(list, QVColumn::Number, {1.0, 2.0, 3.0, kEmpty, 5.0});
    const QVColumnPtr avg = addColumn(list, QVColumn::Number, {1.0, 2.0, 3.0, kEmpty, 5.0});
    const QVColumnPtr n = addColumn(list, QVColumn::Text, {"p", "q", "r", "s", "t"});
    const QVColumnPtr f = addColumn(list, QVColumn::Number, {});
    const QVColumnPtr r = addColumn(list, QVColumn::Number, {});
    const QVColumnPtr p = addColumn(list, QVColumn::Number, {});
    const QVColumnPtr l = addColumn(list, QVColumn::Number, {9.0, 9.0, 9.0, 9.0, 9.0});
    setTotalType(list, g, QVColumnPattern::TotalTitle);
    setTotalType(list, a, QVColumnPattern::TotalSum);
    setTotalType(list, avg, QVColumnPattern::TotalAverage);
    setTotalType(list, n, QVColumnPattern::TotalCount);
    setTotalType(list, f, QVColumnPattern::TotalFormula);
    setTotalType(list, r, QVColumnPattern::TotalFormula);
    setTotalType(list, p, QVColumnPattern::TotalFormula);
    setTotalType(list, l, QVColumnPattern::TotalLabel);
    doc.updateTableView(true);
    doc.commitUseColumnRelation(visibleIndex(list, f), formula(refOf(a) + "*2"));
    doc.commitUseColumnRelation(visibleIndex(list, r), formula(QStringLiteral("Row()")));
    doc.commitUseColumnRelation(visibleIndex(list, p), formula("Previous()+" + refOf(a)));

    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(g->identifier(), -1, 1);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal | QVBreakLine::RunningSum, 0);
    doc.commitUseSort(sort);
    // a: rows 1, 3; b: rows 0, 2; c: row 4 (equal keys in the list's own order).
    std::vector<qint32> shown = toVector(list.currentRows());
    ASSERT_EQ(shown.size(), 11u);
    std::sort(shown.begin(), shown.begin() + 2);
    std::sort(shown.begin() + 4, shown.begin() + 6);
    ASSERT_EQ(shown, (std::vector<qint32>{1, 3, -1, -2, 0, 2, -3, -4, 4, -5, -6}));

    struct Expected
    {
        quint32 mask;
        const char *title; // the group's value, its first and last being equal
        double count, sum, average, rowNumber;
    };
    const Expected expected[] = {
        {QVBreakLine::Subtotal, "a", 2, 2, 2, 3}, {QVBreakLine::RunningSum, "a", 2, 2, 2, 3},
        {QVBreakLine::Subtotal, "b", 2, 4, 2, 5}, {QVBreakLine::RunningSum, "b", 4, 6, 2, 5},
        {QVBreakLine::Subtotal, "c", 1, 5, 5, 6}, {QVBreakLine::RunningSum, "c", 5, 11, 11.0 / 4, 6},
    };
    const QVBreaksPtr &breaks = list.currentBreaks();
    ASSERT_EQ(breaks->breaksNumber(), 6u);
    for (quint32 i = 0; i < 6; ++i) {
        const QVBreakLine &line = *breaks->breakLineAtPosition(i + 1);
        const Expected &e = expected[i];
        EXPECT_EQ(line.breakMask(), e.mask) << i;
        EXPECT_EQ(line.breakValueForColum(g->identifier()), QVariant(QString::fromLatin1(e.title))) << i;
        EXPECT_TRUE(sameNumber(line.breakValueForColum(n->identifier()), e.count)) << i;
        EXPECT_TRUE(sameNumber(line.breakValueForColum(a->identifier()), e.sum)) << i;
        EXPECT_TRUE(sameNumber(line.breakValueForColum(avg->identifier()), e.average)) << i;
        EXPECT_TRUE(sameNumber(line.breakValueForColum(f->identifier()), 2 * e.sum)) << i;
        EXPECT_TRUE(sameNumber(line.breakValueForColum(r->identifier()), e.rowNumber)) << i;
        EXPECT_TRUE(sameNumber(line.breakValueForColum(p->identifier()), e.sum)) << i;
        EXPECT_FALSE(line.breakValueForColum(l->identifier()).isValid()) << i;
    }
    // What the rows show: the label, and the title of the running sum's own
    // group, not the first and last value since the top.
    const QVIdentifierPtr labelId = list.identifierForVisibleColumnAtIndex(visibleIndex(list, l));
    const QVIdentifierPtr titleId = list.identifierForVisibleColumnAtIndex(visibleIndex(list, g));
    EXPECT_EQ(list.objectValueForIdentifierRow(*labelId, 2).toString(), QStringLiteral("Subtotal"));
    EXPECT_EQ(list.objectValueForIdentifierRow(*labelId, 3).toString(), QStringLiteral("Running total"));
    EXPECT_EQ(list.objectValueForIdentifierRow(*titleId, 7).toString(), QStringLiteral("b"));
    // The data rows keep the running sum and numbering of the data rows.
    EXPECT_EQ(p->objectValueAtLocation(4).toDouble(), 11.0);
    EXPECT_EQ(r->objectValueAtLocation(4).toDouble(), 5.0);

    // An edit of A brings its break values and the formula's up to date.
    const qint32 shownAt = list.whereIsDisplayedRecordedRow(2);
    ASSERT_GE(shownAt, 0);
    ASSERT_TRUE(doc.commitCellValue(quint32(shownAt), visibleIndex(list, a), 13.0)); // 3 -> 13
    EXPECT_TRUE(sameNumber(breaks->breakLineAtPosition(3)->breakValueForColum(a->identifier()), 14));
    EXPECT_TRUE(sameNumber(breaks->breakLineAtPosition(3)->breakValueForColum(f->identifier()), 28));
    EXPECT_TRUE(sameNumber(breaks->breakLineAtPosition(6)->breakValueForColum(a->identifier()), 21));
}

// Two break columns: the inner groups start again at every outer boundary,
// and the outer subtotal covers the inner groups of its group.
TEST(ListTotals, NestedBreaksRestartInnerGroups)
{
    Language english(QStringLiteral("English"));
    QVListDocument doc(totalsListOf(6));
    QVList &list = doc.editableList();
    const QVColumnPtr outer = addColumn(list, QVColumn::Text, {"x", "x", "x", "y", "y", "y"});
    const QVColumnPtr inner = addColumn(list, QVColumn::Text, {"m", "m", "n", "m", "n", "n"});
    const QVColumnPtr a = addColumn(list, QVColumn::Number, {1.0, 2.0, 4.0, 8.0, 16.0, 32.0});
    setTotalType(list, a, QVColumnPattern::TotalSum);
    doc.updateTableView(true);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(outer->identifier(), -1, 1);
    sort->addColumnWithIdentifierInSortOrderInSortRank(inner->identifier(), -1, 2);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 1);
    doc.commitUseSort(sort);
    // x m: 0, 1 | x n: 2 || y m: 3 | y n: 4, 5: inner rows come before outer ones.
    const std::vector<qint32> shown = toVector(list.currentRows());
    std::vector<double> sums;
    std::vector<quint32> levels;
    for (qint32 entry : shown)
        if (entry < 0) {
            const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-entry));
            sums.push_back(line->breakValueForColum(a->identifier()).toDouble());
            levels.push_back(line->breakLevel());
        }
    EXPECT_EQ(sums, (std::vector<double>{3, 4, 7, 8, 48, 56}));
    EXPECT_EQ(levels, (std::vector<quint32>{1, 1, 0, 1, 1, 0}));
    EXPECT_TRUE(sameNumber(a->total(), 63));
}

// The plain rule of the sums of break rows: a data row adds to every level;
// a subtotal line shows its level's sum and starts it again; a running-sum
// line shows the sum from the top; other lines show and start nothing.
std::vector<QVariant> plainBreakSums(const QVList &list, const QVColumn &column)
{
    const QVBreaks &breaks = *list.currentBreaks();
    std::vector<double> levels(breaks.breaksNumber() + 2, 0.0);
    double running = 0;
    std::vector<QVariant> values;
    for (const qint32 entry : toVector(list.currentRows())) {
        if (entry >= 0) {
            const double v = column.objectValueAtLocation(quint32(entry)).toDouble();
            if (!std::isnan(v)) {
                for (double &level : levels)
                    level += v;
                running += v;
            }
            continue;
        }
        const QVBreakLine &line = *breaks.breakLineAtPosition(quint32(-entry));
        if (line.breakMask() == QVBreakLine::Subtotal) {
            values.emplace_back(levels[line.breakLevel()]);
            levels[line.breakLevel()] = 0;
        } else if (line.breakMask() == QVBreakLine::RunningSum) {
            values.emplace_back(running);
        } else {
            values.emplace_back();
        }
    }
    return values;
}

std::vector<QVariant> breakValuesShown(const QVList &list, const QVColumn &column)
{
    std::vector<QVariant> values;
    for (const qint32 entry : toVector(list.currentRows()))
        if (entry < 0)
            values.push_back(list.currentBreaks()
                                 ->breakLineAtPosition(quint32(-entry))
                                 ->breakValueForColum(column.identifier()));
    return values;
}

// Break rows put in by hand among two levels of computed ones: the sums
// after the rows are rebuilt and after every cell edited, which refreshes only
// the groups around the cell, are those of the plain rule.
TEST(ListTotals, HandBreaksCloseOnlyTheirOwnGroupsAndEditsAgreeWithThePlainRule)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<quint32, quint32>> handBreaks; // displayed row, mask
        quint32 outerMask;
    };
    const Case cases[] = {
        {"empty lines and page breaks", {{1, QVBreakLine::EmptyLine}, {6, QVBreakLine::PageBreak}}, 1},
        {"a subtotal by hand", {{1, QVBreakLine::Subtotal}, {9, QVBreakLine::EmptyLine}}, 1},
        {"outer group with an empty line only", {{2, QVBreakLine::Subtotal}, {0, QVBreakLine::EmptyLine}}, 4},
        {"a running sum by hand", {{3, QVBreakLine::RunningSum}}, 1},
        {"nothing by hand", {}, 1 | 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVListDocument doc(totalsListOf(8));
        QVList &list = doc.editableList();
        const QVColumnPtr outer = addColumn(list, QVColumn::Text, {"x", "x", "x", "y", "y", "y", "y", "z"});
        const QVColumnPtr inner = addColumn(list, QVColumn::Text, {"m", "m", "n", "m", "n", "n", "p", "p"});
        const QVColumnPtr a =
            addColumn(list, QVColumn::Number, {1.0, 2.0, 4.0, 8.0, kEmpty, 32.0, 64.0, 128.0});
        setTotalType(list, a, QVColumnPattern::TotalSum);
        doc.updateTableView(true);
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("s"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(outer->identifier(), -1, 1);
        sort->addColumnWithIdentifierInSortOrderInSortRank(inner->identifier(), -1, 2);
        sort->setBreakMaskOfColumnAtIndex(c.outerMask, 0);
        sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 1);
        doc.commitUseSort(sort);
        for (const auto &[row, mask] : c.handBreaks)
            ASSERT_TRUE(doc.commitAddBreak(row, mask));
        EXPECT_EQ(breakValuesShown(list, *a), plainBreakSums(list, *a));
        const quint32 column = visibleIndex(list, a);
        for (quint32 r = 0; r < list.currentRows().numberOfItems(); ++r) {
            const qint32 entry = list.currentRows().intAtLocation(r);
            if (entry < 0)
                continue;
            ASSERT_TRUE(doc.commitCellValue(r, column, 1000.0 + r)) << r;
            EXPECT_EQ(breakValuesShown(list, *a), plainBreakSums(list, *a)) << "after an edit of row " << r;
        }
    }
}

} // namespace
