// Trees over many rows and over the totals: the previous row, the running row
// number and break rows, the substitutes a pass stores, totals of every kind,
// relation flags, the identifiers a formula depends on, and columns that go
// away after the compile.
#include "FormulaTestList.h"
#include "support/TestNames.h"

using namespace FormulaTest;

namespace {

TEST(Rows, RunningSumDownTheDisplayedRows)
{
    TestList list;
    const int sum = list.addColumn(1, TestList::NumberColumn, "Cumul", {kNaN, kNaN, kNaN, kNaN});
    list.addColumn(2, TestList::NumberColumn, "Montant", {1.0, 2.0, kNaN, 4.0});
    const QVExpressionPtr tree = compile(list, sum, "Previous()+[Rang 2]");
    ASSERT_FALSE(tree->isError());

    runPass(list, *tree, sum);
    EXPECT_EQ(list.column(sum).cells, (QVariantList{1.0, 3.0, 3.0, 7.0}));

    // In another display order the sums follow it.
    list.displayed = {3, 2, 1, 0};
    runPass(list, *tree, sum);
    EXPECT_EQ(list.column(sum).cells, (QVariantList{7.0, 6.0, 4.0, 4.0}));
}

TEST(Rows, BreakRowsAndTheRowNumber)
{
    TestList list;
    const int own = list.addColumn(1, TestList::NumberColumn, "N", {kNaN, kNaN, kNaN});
    const int amount = list.addColumn(2, TestList::NumberColumn, "Montant", {10.0, 20.0, 30.0});
    // A break row first, two data rows, a break row, one data row.
    list.displayed = {-1, 0, 1, -1, 2};
    list.breakValues.insert({0, amount}, 100.0);
    list.breakValues.insert({3, amount}, 200.0);

    const QVExpressionPtr rowNumber = compile(list, own, "Row()");
    const QVExpressionPtr previous = compile(list, own, "Previous()");
    const QVExpressionPtr reference = compile(list, own, "[Rang 2]");

    std::vector<double> numbers, previousValues, references;
    qint32 n = 1;
    for (qint32 row = 0; row < list.displayedCount(); ++row) {
        rowNumber->setEvaluationRowNumber(n);
        numbers.push_back(rowNumber->evaluateNumberRowInListInColumn(row, list, own));
        previousValues.push_back(previous->evaluateNumberRowInListInColumn(row, list, amount));
        references.push_back(reference->evaluateNumberRowInListInColumn(row, list, own));
        if (list.storedRow(row) >= 0)
            ++n;
    }
    // Data rows are numbered 1, 2, 3; a break row sees the number of the data
    // row after it.
    EXPECT_EQ(numbers, (std::vector<double>{1, 1, 2, 3, 3}));
    // Row 0 answers 0 even as a break row; a break row further down answers
    // nothing (0); the first data row after a break reads the data row above it.
    EXPECT_EQ(previousValues, (std::vector<double>{0, 0, 10, 0, 20}));
    // A reference at a break row reads the break's value.
    EXPECT_EQ(references, (std::vector<double>{100, 10, 20, 200, 30}));
}

TEST(Rows, PassesStoreSubstitutesForNothing)
{
    TestList list;
    const int number = list.addColumn(1, TestList::NumberColumn, "N", {1.0});
    const int text = list.addColumn(2, TestList::TextColumn, "T", {QStringLiteral("x")});
    const int date = list.addColumn(3, TestList::DateColumn, "D", {localDate(2000, 1, 1)});
    list.addColumn(4, TestList::TextColumn, "Source", {QStringLiteral("abc")});
    list.displayed = {-1, 0};

    // At a break row that is not row 0, the previous row is nothing.
    const QVExpressionPtr n = compile(list, number, "Previous()");
    const QVExpressionPtr t = compile(list, text, "Previous()");
    const QVExpressionPtr d = compile(list, date, "Previous()");
    list.displayed = {0, -1, 0};
    EXPECT_EQ(n->evaluateRowInListInColumn(1, list, number), QVariant(0.0));
    EXPECT_EQ(t->evaluateRowInListInColumn(1, list, text), QVariant(QStringLiteral("")));
    EXPECT_TRUE(qvEqualToDistantPast(d->evaluateRowInListInColumn(1, list, date).toDateTime()));
    EXPECT_FALSE(t->evaluateTextRowInListInColumn(1, list, text).has_value());
    EXPECT_FALSE(d->evaluateDateRowInListInColumn(1, list, date).has_value());
    // The empty number stays empty: only nothing becomes 0.
    const QVExpressionPtr empty = compile(list, number, "nil");
    EXPECT_TRUE(std::isnan(empty->evaluateRowInListInColumn(0, list, number).toDouble()));

    // Text functions pass nothing on; concatenation skips it.
    EXPECT_FALSE(compile(list, text, "Left(Previous();1)")->evaluateTextRowInListInColumn(1, list, text));
    EXPECT_FALSE(
        compile(list, text, "Insert(\"a\";Previous();1)")->evaluateTextRowInListInColumn(1, list, text));
    EXPECT_EQ(
        compile(list, text, "Concat(Previous();[Rang 4])")->evaluateTextRowInListInColumn(2, list, text),
        QStringLiteral("xabc"));
    EXPECT_EQ(
        compile(list, text, "Concat(Previous();[Rang 4])")->evaluateTextRowInListInColumn(1, list, text),
        QStringLiteral(""));
    // Date parts of nothing are 0, of the null date empty (moving nothing
    // gives the null date).
    EXPECT_EQ(compile(list, number, "Year([Rang 3])")->evaluateNumberRowInListInColumn(1, list, number), 0);
    EXPECT_TRUE(std::isnan(compile(list, number, "Year(AddDays([Rang 3];0))")
                               ->evaluateNumberRowInListInColumn(1, list, number)));
}

TEST(Totals, ColumnReferencesReadTotals)
{
    TestList list;
    const int ratio = list.addColumn(1, TestList::NumberColumn, "Ratio", {});
    const int a = list.addColumn(2, TestList::NumberColumn, "A", {});
    const int b = list.addColumn(3, TestList::NumberColumn, "B", {});
    const int none = list.addColumn(4, TestList::NumberColumn, "Sans total", {});
    const int text = list.addColumn(5, TestList::TextColumn, "T", {});
    const int date = list.addColumn(6, TestList::DateColumn, "D", {});
    const int own = list.addColumn(7, TestList::TextColumn, "Own text", {});
    const int ownDate = list.addColumn(8, TestList::DateColumn, "Own date", {});
    list.column(a).total = 10.0;
    list.column(b).total = qint64(4); // a count
    list.column(text).total = QStringLiteral("abcd");
    list.column(date).total = localDate(2009, 3, 2);
    Q_UNUSED(none);

    const auto number = [&](const char *formula) {
        const QVExpressionPtr tree = compile(list, ratio, formula);
        EXPECT_FALSE(tree->isError()) << formula;
        return tree->evaluateNumberTotal(list);
    };
    EXPECT_EQ(number("[Rang 2]/[Rang 3]"), 2.5);
    // No total reads as 0; so do the row-dependent leaves.
    EXPECT_EQ(number("[Rang 4]+1"), 1);
    EXPECT_EQ(number("Row()+Previous()+1"), 1);
    EXPECT_TRUE(std::isnan(number("nil")));
    // The text functions look at the kind of the total.
    EXPECT_EQ(number("Len([Rang 5])"), 4);
    list.column(text).total = qint64(5);
    EXPECT_EQ(number("Len([Rang 5])"), 0);
    EXPECT_EQ(number("IsEmpty([Rang 5])"), 0);
    list.column(text).total = kNaN;
    EXPECT_EQ(number("IsEmpty([Rang 5])"), 1);
    list.column(text).total = QVariant();
    EXPECT_EQ(number("Len([Rang 5])"), 0);
    // The date functions too.
    EXPECT_EQ(number("Year([Rang 6])"), 2009);
    list.column(date).total = qvDistantPast();
    EXPECT_TRUE(std::isnan(number("Year([Rang 6])")));
    EXPECT_TRUE(std::isnan(number("IsEmpty([Rang 6])")));
    list.column(date).total = kNaN;
    EXPECT_EQ(number("IsEmpty([Rang 6])"), 1);
    EXPECT_EQ(number("Year([Rang 6])"), 0);

    // Dates from parts: a part whose total is absent gives the null date.
    const QVExpressionPtr parts = compile(list, ownDate, "Date([Rang 3];[Rang 2];2009)");
    EXPECT_EQ(parts->evaluateDateTotal(list), localDate(2009, 10, 4));
    const QVExpressionPtr absent = compile(list, ownDate, "Date([Rang 4];1;2009)");
    EXPECT_TRUE(qvEqualToDistantPast(*absent->evaluateDateTotal(list)));
    // Today in a total is today.
    EXPECT_EQ(compile(list, ownDate, "Today()")->evaluateDateTotal(list), localDate(2024, 2, 29));
    // A text total of a text formula.
    list.column(text).total = QStringLiteral("abcd");
    EXPECT_EQ(compile(list, own, "Left([Rang 5];2)")->evaluateTotalInListForType(list, TestList::TextColumn),
              QVariant(QStringLiteral("ab")));
    EXPECT_EQ(compile(list, own, "Previous()")->evaluateTotalInListForType(list, TestList::TextColumn),
              QVariant(QStringLiteral("")));
}

struct FlagCase
{
    const char *formula;
    quint32 flags;
};

class RelationFlags : public ::testing::TestWithParam<FlagCase>
{
};

TEST_P(RelationFlags, OfTheTree)
{
    TestList list;
    const int own = list.addColumn(1, TestList::NumberColumn, "N", {});
    list.addColumn(2, TestList::NumberColumn, "A", {});
    list.addColumn(3, TestList::DateColumn, "D", {});
    const QVExpressionPtr tree = compile(list, own, QString::fromUtf8(GetParam().formula));
    ASSERT_FALSE(tree->isError()) << GetParam().formula;
    EXPECT_EQ(tree->relationFlags(), GetParam().flags) << GetParam().formula;
}

const FlagCase kFlagCases[] = {
    {"1+[Rang 2]", 0},
    {"Previous()+1", 1},
    {"Row()", 2},
    {"Year(Today())", 4},
    {"If(Row()>1;Previous();DaysBetween(Today();[Rang 3]))", 7},
    {"Min(1;Row();Row())", 2},
    {"IsEmpty(AddDays(Today();1))", 4},
};

INSTANTIATE_TEST_SUITE_P(Table, RelationFlags, ::testing::ValuesIn(kFlagCases),
                         TestNames::by<FlagCase>([](const FlagCase &c) -> std::string {
                             return std::string(c.formula);
                         }));

TEST(Dependencies, FlagsAndIdentifiersThroughFormulaColumns)
{
    TestList list;
    const int a = list.addColumn(2, TestList::NumberColumn, "A", {});
    const int b = list.addColumn(10, TestList::NumberColumn, "B", {});
    const int c = list.addColumn(3, TestList::NumberColumn, "C", {});
    const int d = list.addColumn(1, TestList::NumberColumn, "D", {});
    const int e = list.addColumn(4, TestList::NumberColumn, "E", {});

    // C = running number + A + B; D reads C and A; E reads D.
    list.column(c).formula = compile(list, c, "Row()+[Rang 10]+[Rang 2]");
    list.column(d).formula = compile(list, d, "[Rang 3]*[Rang 2]+[Rang 3]");
    ASSERT_FALSE(list.column(c).formula->isError());
    ASSERT_FALSE(list.column(d).formula->isError());
    const QVExpressionPtr tree = compile(list, e, "[Rang 1]+Year(Today())");
    ASSERT_FALSE(tree->isError());

    EXPECT_EQ(list.column(d).formula->columnsIdentifiers(), (QStringList{"Rang 3", "Rang 2"}));
    EXPECT_EQ(tree->relationFlags(), 4u);
    EXPECT_EQ(tree->relationFlags(list), 6u);
    // In the list's identifier order, by number: 2 before 10.
    EXPECT_EQ(tree->columnsIdentifiersLevelN(list), (QStringList{"Rang 1", "Rang 2", "Rang 3", "Rang 10"}));
    EXPECT_EQ(list.column(c).formula->columnsIdentifiersLevelN(list), (QStringList{"Rang 2", "Rang 10"}));
    // A formula of constants depends on nothing at all.
    EXPECT_FALSE(compile(list, e, "1+Row()")->columnsIdentifiersLevelN(list).has_value());
    EXPECT_TRUE(compile(list, e, "1")->columnsIdentifiers().isEmpty());

    // A formula that is not compiled passes nothing on.
    list.column(c).formula.reset();
    EXPECT_EQ(tree->relationFlags(list), 4u);
    EXPECT_EQ(tree->columnsIdentifiersLevelN(list), (QStringList{"Rang 1", "Rang 2", "Rang 3"}));
    Q_UNUSED(a);
    Q_UNUSED(b);
}

TEST(Dependencies, ACycleInADamagedListEndsTheWalks)
{
    TestList list;
    const int a = list.addColumn(1, TestList::NumberColumn, "A", {});
    const int b = list.addColumn(2, TestList::NumberColumn, "B", {});
    const int other = list.addColumn(3, TestList::NumberColumn, "C", {});
    // B's tree is compiled for another column, so that the compiler cannot
    // see the cycle it closes.
    list.column(a).formula = compile(list, a, "[Rang 2]+Row()");
    list.column(b).formula = compile(list, other, "[Rang 1]");
    ASSERT_FALSE(list.column(b).formula->isError());
    EXPECT_EQ(list.column(a).formula->relationFlags(list), 2u);
    EXPECT_EQ(list.column(a).formula->columnsIdentifiersLevelN(list), (QStringList{"Rang 1", "Rang 2"}));
    EXPECT_TRUE(list.column(a).formula->crossReferenceInColumn(list, a));
    Q_UNUSED(b);
}

TEST(Rows, AColumnThatGoesAwayReadsNothing)
{
    TestList list;
    const int own = list.addColumn(1, TestList::NumberColumn, "N", {kNaN});
    const int gone = list.addColumn(2, TestList::NumberColumn, "A", {5.0});
    list.addColumn(3, TestList::NumberColumn, "B", {7.0});
    const QVExpressionPtr tree = compile(list, own, "[Rang 2]+[Rang 3]");
    EXPECT_EQ(tree->evaluateNumberRowInListInColumn(0, list, own), 12);
    list.removeColumn(gone);
    // The handles moved; the tree finds B again and no longer finds A.
    EXPECT_EQ(tree->evaluateNumberRowInListInColumn(0, list, own), 7);
    EXPECT_EQ(tree->evaluateNumberTotal(list), 0);
}

TEST(Rows, ColumnsAreLookedUpOncePerContext)
{
    struct CountingList : TestList
    {
        int columnWithIdentifier(QStringView identifier) const override
        {
            ++lookups;
            return TestList::columnWithIdentifier(identifier);
        }
        mutable int lookups = 0;
    } list;
    const int own = list.addColumn(1, TestList::NumberColumn, "N", {});
    list.addColumn(2, TestList::NumberColumn, "A", {1.0, 2.0, 3.0});
    list.column(own).cells = {kNaN, kNaN, kNaN};
    const QVExpressionPtr tree = compile(list, own, "[Rang 2]*[Rang 2]");
    list.lookups = 0;
    for (qint32 row = 0; row < 3; ++row)
        tree->evaluateNumberRowInListInColumn(row, list, own);
    EXPECT_EQ(list.lookups, 2);
}

} // namespace
