// Total types of the selected columns: the menu's states, the undoable
// change under its own name, and the total row that follows it.
#include "EditFixture.h"

namespace {

// The selection is an empty row list with column 3, and commitUseColumnTotal works on that
// selection. The first commit answers true and the repeated one false, which tells the caller
// whether a step was added.
TEST_F(EditFixture, TheTotalTypeChangeUndoesAndRedoes)
{
    select({}, {3});
    EXPECT_FALSE(doc.hasRowTotal());
    // Cleared first, so that the dirty flag seen after the commit and after each redo comes from
    // the total type and not from setting up the fixture.
    doc.editableList().setCurrentPatternDirty(false);
    ASSERT_TRUE(doc.commitUseColumnTotal(QVColumnPattern::TotalSum));
    EXPECT_TRUE(doc.hasRowTotal());
    EXPECT_EQ(doc.numberOfGridRows(), 5u);
    EXPECT_EQ(n->total().toDouble(), 33.0);
    EXPECT_TRUE(doc.list().isCurrentPatternDirty());
    EXPECT_EQ(doc.undoManager().undoActionName(), QStringLiteral("Change Total"));
    EXPECT_TRUE(doc.validateColumnTotal(QVColumnPattern::TotalSum).checked.value_or(false));

    // The same type again adds no step.
    EXPECT_FALSE(doc.commitUseColumnTotal(QVColumnPattern::TotalSum));

    // The second round shows that redo leaves a step that can be undone again. canUndo being false
    // after one undo also proves that the refused repeat left nothing behind.
    for (int round = 0; round < 2; ++round) {
        doc.undoManager().undo();
        EXPECT_EQ(doc.list().totalTypeOfColumnAtIndex(3), 0u);
        EXPECT_FALSE(doc.hasRowTotal());
        EXPECT_FALSE(doc.list().isCurrentPatternDirty());
        EXPECT_FALSE(doc.undoManager().canUndo());
        doc.undoManager().redo();
        EXPECT_EQ(doc.list().totalTypeOfColumnAtIndex(3), quint32(QVColumnPattern::TotalSum));
        EXPECT_EQ(n->total().toDouble(), 33.0);
        EXPECT_TRUE(doc.list().isCurrentPatternDirty());
    }
}

TEST_F(EditFixture, UndoGivesEachColumnItsOwnType)
{
    // Set on the list itself, past the document's commit, so the change to TotalCount is the step
    // undone below. The two columns start from different types, TotalLabel and 0, and a step that
    // kept one old type for both would fail.
    doc.editableList().setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalLabel, 0);
    select({}, {0, 1});
    ASSERT_TRUE(doc.commitUseColumnTotal(QVColumnPattern::TotalCount));
    EXPECT_EQ(doc.list().totalTypeOfColumnAtIndex(1), quint32(QVColumnPattern::TotalCount));
    doc.undoManager().undo();
    EXPECT_EQ(doc.list().totalTypeOfColumnAtIndex(0), quint32(QVColumnPattern::TotalLabel));
    EXPECT_EQ(doc.list().totalTypeOfColumnAtIndex(1), 0u);
}

struct TotalItemCase
{
    const char *name;
    QList<int> columns;
    quint32 type;
    bool enabled;
};

class TotalItems : public EditFixture, public ::testing::WithParamInterface<TotalItemCase>
{
};

TEST_P(TotalItems, EnabledAsTheColumnsAllow)
{
    select({}, GetParam().columns);
    EXPECT_EQ(doc.validateColumnTotal(GetParam().type).enabled, GetParam().enabled);
}

// Sum is allowed for column 3 alone but not for columns 2 and 3 together, so one unsuitable column
// disables the item for the whole selection.
INSTANTIATE_TEST_SUITE_P(Table, TotalItems,
                         ::testing::Values(TotalItemCase{"SumOfANumberColumn", {3}, 16, true},
                                           TotalItemCase{"SumOfMixedColumns", {2, 3}, 16, false},
                                           TotalItemCase{"AverageOfText", {0}, 32, false},
                                           TotalItemCase{"FormulaWithoutFormula", {3}, 256, false},
                                           TotalItemCase{"TitleOfAnUnsortedColumn", {0}, 4096, false},
                                           TotalItemCase{"CountOfAnything", {0, 3}, 2, true},
                                           TotalItemCase{"NoneOfAnything", {1}, 0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
