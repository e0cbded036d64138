// Rows and cells of the headless document: rows inserted and deleted (many
// at once as one step), cells cleared, recopy, break rows and data rows
// hidden and shown, breaks inserted around the selection. Every command is
// done, undone and redone with the whole list compared.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "io/QVTextImportOptions.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "support/TestNames.h"
#include "values/QVDateArray.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using namespace QVListFixtures;

namespace {

// Turns a cell into text that keeps different kinds of value apart: NaN becomes "-", an invalid
// variant becomes nil, and text is quoted, so the text "5" differs from the number 5 and an empty
// text from no value.
QString valueText(const QVariant &value)
{
    // QString::number keeps six significant digits by default, which is enough for the small
    // figures used in these tests.
    if (value.typeId() == QMetaType::Double)
        return std::isnan(value.toDouble()) ? QStringLiteral("-") : QString::number(value.toDouble());
    if (value.typeId() == QMetaType::QDateTime)
        return QString::number(QVDateArray::timeIntervalFromDateTime(value.toDateTime()));
    return value.isValid() ? QLatin1Char('"') + value.toString() + QLatin1Char('"') : QStringLiteral("nil");
}

// Everything a step may change: stored cells of every column, displayed rows
// (break rows by their line object and values), totals, the flags.
QString rowsSnapshot(const QVList &list)
{
    // Column titles are not part of the snapshot, so a test that changes a title has to compare it
    // separately.
    QStringList lines;
    for (const QVColumnPtr &column : list.columns()) {
        QStringList cells;
        // Cells are read in stored order. The displayed order is recorded further down, so a step
        // that restores one but not the other still shows as a difference.
        for (quint32 r = 0; r < column->nombre(); ++r)
            cells << valueText(column->objectValueAtLocation(r));
        lines << column->identifier() + " total " + valueText(column->total()) + " | " + cells.join(' ');
    }
    QStringList shown;
    const QVIntegerArray &rows = list.currentRows();
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry >= 0) {
            shown << QString::number(entry);
            continue;
        }
        const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-entry));
        QStringList values;
        for (auto it = line->breakValues().begin(); it != line->breakValues().end(); ++it)
            values << it.key() + '=' + valueText(it.value());
        // The address of the line goes into the text, so undo and redo must bring back the same
        // line object. An equal copy would fail the comparison.
        shown << QStringLiteral("<%1 %2>").arg(quintptr(line.get()), 0, 16).arg(values.join(' '));
    }
    lines << "rows " + shown.join(", ");
    lines << QStringLiteral("computed %1 hidden %2 %3")
                 .arg(list.hasComputedBreaks())
                 .arg(list.breaksHidden())
                 .arg(list.datasHidden());
    return lines.join('\n');
}

// Rows are displayed positions, counting break rows. The total row comes right after the last
// displayed row, so with five rows and no breaks it is row 5. In the QRect, x is the column and y
// the row.
QVDocumentSelection rowsSelected(int first, int count, int columns)
{
    QVDocumentSelection selection;
    selection.cells = {QRect(0, first, columns, count)};
    return selection;
}

QVDocumentSelection cellSelected(int column, int row)
{
    QVDocumentSelection selection;
    selection.cells = {QRect(column, row, 1, 1)};
    return selection;
}

// A list of five rows: a number column with a sum, a text column, and a
// formula column (twice the number) shown first, so that the first editable
// column is the second.
struct RowsFixture : ::testing::Test
{
    // Members are built in the order declared and destroyed in reverse, so this one is in place
    // before the document is created and until after it is gone.
    Language english{QStringLiteral("English")};
    // The shared pointer takes over the list that release() gives up.
    QVListDocument doc{std::shared_ptr<QVList>(listWithRows(5).release())};
    // Refers to the list inside doc, so it has to be declared after it.
    QVList &list = doc.editableList();
    QVColumnPtr twice;
    QVColumnPtr a;
    QVColumnPtr t;
    // Counts calls of the beep handler, which lets a test tell a refusal with a beep from a silent
    // one.
    int beeps = 0;

    // Leaves stored rows 0 to 4 with 1 to 5 in the number column, a sum of 15, and 2 to 10 in the
    // formula column.
    void SetUp() override
    {
        // Added first so that it gets visible column 0. Its cells stay empty until the formula is
        // committed below.
        twice = addColumn(list, QVColumn::Number, {});
        a = addColumn(list, QVColumn::Number, {1.0, 2.0, 3.0, 4.0, 5.0});
        t = addColumn(list, QVColumn::Text, {"a", "b", "c", "d", "e"});
        list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, visibleIndex(list, a));
        doc.updateTableView(true);
        doc.commitUseColumnRelation(visibleIndex(list, twice), formula(refOf(a) + "*2"));
        doc.setBeep([this] { ++beeps; });
        // Comes last, after the formula commit, so that each test starts with nothing to undo. The
        // checks on canUndo() and the tests that undo several steps depend on it.
        doc.undoManager().removeAllActions();
    }
    // Ends the Edit-menu step, as the event loop would.
    void step() { doc.undoManager().closeImplicitGroup(); }
    int columns() const { return int(list.numberOfVisibleColumns()); }
    // Gives the values by stored row, whatever the displayed order. An empty number cell comes out
    // as NaN, so such cells are tested with isnan and not by comparing vectors.
    std::vector<double> numbers(const QVColumnPtr &column) const
    {
        std::vector<double> values;
        for (quint32 r = 0; r < column->nombre(); ++r)
            values.push_back(column->objectValueAtLocation(r).toDouble());
        return values;
    }
    // Does the command, then undoes and redoes it twice, comparing the whole
    // list and the selection each time.
    void checkUndoRedo(const std::function<bool()> &command, const QString &actionName,
                       std::optional<QVDocumentSelection> undone = std::nullopt)
    {
        // Taken before the command runs, as the state that each undo must reproduce.
        const QString before = rowsSnapshot(list);
        // The caller passes a selection when undo should leave something other than the current
        // one, as the hide and show tests do with an empty selection.
        const QVDocumentSelection selectionBefore = undone.value_or(doc.selection());
        // A failing ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_TRUE(command());
        // Closes the undo group, so that the undo below takes back this command alone and not an
        // earlier one with it.
        step();
        ASSERT_TRUE(list.isConsistent());
        const QString after = rowsSnapshot(list);
        const QVDocumentSelection selectionAfter = doc.selection();
        // Catches a command that reports success but changes nothing, for which the undo
        // comparisons would pass trivially.
        EXPECT_NE(before, after);
        EXPECT_EQ(doc.undoManager().undoActionName(), actionName);
        // The second round shows that a redo leaves behind a working undo. The loop ends on a
        // redo, so checks after this helper see the command done, and a test that wants the
        // earlier state must undo once more.
        for (int round = 0; round < 2; ++round) {
            doc.undoManager().undo();
            ASSERT_TRUE(list.isConsistent());
            EXPECT_EQ(rowsSnapshot(list), before) << "undo, round " << round;
            EXPECT_EQ(doc.selection(), selectionBefore);
            doc.undoManager().redo();
            ASSERT_TRUE(list.isConsistent());
            EXPECT_EQ(rowsSnapshot(list), after) << "redo, round " << round;
            EXPECT_EQ(doc.selection(), selectionAfter);
        }
    }
};

// --- where rows and breaks go

struct InsertPlace
{
    const char *layout; // d: data row, b: break row
    int first;          // selected rows (whole rows); -1: nothing
    int last;
    // Expected displayed position for a row inserted above the selection, which is
    // insertRowPosition(1).
    qint32 above;
    // Expected displayed position for a row inserted below it, which is insertRowPosition(2).
    qint32 below;
};

class InsertPlaceTest : public ::testing::TestWithParam<InsertPlace>
{
};

// Builds the layout in two passes: one stored row for each d, then the breaks at the places of the
// b letters. For "ddbdd" that is four data rows and a break at position 2.
TEST_P(InsertPlaceTest, NewRowsJoinTheGroupAboveABreakAndOpenTheNextBelowIt)
{
    const InsertPlace &place = GetParam();
    const QString layout = QString::fromLatin1(place.layout);
    QVListDocument doc{std::shared_ptr<QVList>(listWithRows(quint32(layout.count('d'))).release())};
    QVList &list = doc.editableList();
    addColumn(list, QVColumn::Number, {});
    doc.updateTableView(true);
    // Going from left to right, the rows before p are already final when a break goes in at p, so
    // the letter's index can serve as the displayed position.
    for (qsizetype p = 0; p < layout.size(); ++p) {
        if (layout[p] == 'b') {
            ASSERT_TRUE(doc.commitAddBreak(quint32(p), QVBreakLine::EmptyLine));
        }
    }
    // Makes sure the layout was really built before positions in it are judged.
    ASSERT_EQ(list.numberOfDisplayedRows(), quint32(layout.size()));
    if (place.first >= 0)
        doc.setSelection(rowsSelected(place.first, place.last - place.first + 1, 1));
    EXPECT_EQ(doc.insertRowPosition(1), place.above);
    EXPECT_EQ(doc.insertRowPosition(2), place.below);
}

// Breaks that follow one another count as one block. In "ddbbd", selecting row 2 or row 3 gives 2
// for above, ahead of both breaks, and 4 for below, past both. From data row 1 in "ddbdd", below
// is 2, so the new row still belongs to the group over the break.
INSTANTIATE_TEST_SUITE_P(Places, InsertPlaceTest,
                         ::testing::Values(InsertPlace{"ddbdd", -1, -1, 0, 5}, // nothing selected
                                           InsertPlace{"", -1, -1, 0, 0},      // no rows
                                           InsertPlace{"ddbdd", 1, 1, 1, 2},   // a data row
                                           InsertPlace{"ddbdd", 2, 2, 2, 3},   // a break row
                                           InsertPlace{"ddbbd", 3, 3, 2, 4},   // the second of two breaks
                                           InsertPlace{"ddbbd", 2, 2, 2, 4},   // the first of two breaks
                                           InsertPlace{"ddbb", 3, 3, 2, 4},    // breaks at the end
                                           InsertPlace{"ddbdd", 5, 5, 5, 5}, // the total row after a data row
                                           InsertPlace{"db", 2, 2, 1, 2},   // the total row after a break row
                                           InsertPlace{"bbdd", 1, 1, 0, 2}, // breaks at the top
                                           InsertPlace{"ddbdd", 0, 4, 0, 5}), // everything
                         TestNames::by<InsertPlace>([](const InsertPlace &c) -> std::string {
                             // Several cases share a layout, and parameter names must be unique
                             // within a suite, so the selected rows go into the name too. An empty
                             // layout is spelled out.
                             return (*c.layout ? std::string(c.layout) : std::string("no rows")) +
                                    (c.first < 0 ? " nothing selected"
                                                 : " rows " + std::to_string(c.first) + " to " +
                                                       std::to_string(c.last));
                         }));

TEST_F(RowsFixture, BreakPlacesStayAboveTheTotalRow)
{
    // Position 1 asks for the place above the selection and 2 for the place below it. Without a
    // selection there is no place, and the answer is -1.
    EXPECT_EQ(doc.insertBreakPosition(1), -1) << "nothing selected";
    doc.setSelection(rowsSelected(1, 2, columns()));
    EXPECT_EQ(doc.insertBreakPosition(1), 1);
    EXPECT_EQ(doc.insertBreakPosition(2), 3);
    // Row 5 is the total row here. The place below the selection would be 6, but the answer stays
    // at 5, so that the break goes over the totals.
    doc.setSelection(rowsSelected(4, 2, columns())); // the last row and the total row
    EXPECT_TRUE(doc.hasRowTotal());
    EXPECT_EQ(doc.insertBreakPosition(2), 5);
    doc.setSelection(rowsSelected(0, 1, columns()));
    EXPECT_FALSE(doc.canInsertBreakSame()) << "nothing inserted yet";
    EXPECT_TRUE(doc.canInsertBreak());
}

// --- inserting rows

TEST_F(RowsFixture, ThreeRowsBelowTheSelectionAreOneStep)
{
    // Displayed row 1 is selected, so the new rows take positions 2 to 4 and the selection ends on
    // 4.
    doc.setSelection(rowsSelected(1, 1, columns()));
    EXPECT_EQ(doc.insertRowsOptions().count, 1u) << "the first use proposes one row";
    EXPECT_EQ(doc.insertRowsOptions().position, 1u) << "and above";
    checkUndoRedo([this] { return doc.insertRows({3, 2}); }, QStringLiteral("Insert Row"));
    // Right under row 1, in the order inserted, stored last.
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, 5, 6, 7, 2, 3, 4}));
    EXPECT_EQ(doc.selection(), rowsSelected(4, 1, columns())) << "the last new row";
    // The new rows are empty and add nothing to the sum.
    EXPECT_EQ(a->total().toDouble(), 15.0);
    // The options now hold what was last inserted, and the undo and redo rounds have not reset
    // them.
    EXPECT_EQ(doc.insertRowsOptions().count, 3u);
    EXPECT_EQ(doc.insertRowsOptions().position, 2u);
}

TEST_F(RowsFixture, OneRowAboveSelectsItsFirstEditableCell)
{
    doc.setSelection(cellSelected(2, 3));
    checkUndoRedo([this] { return doc.insertRowAbove(); }, QStringLiteral("Insert Row"));
    // The new row is stored as row 5 but displayed at position 3, where the selected cell was.
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, 2, 5, 3, 4}));
    EXPECT_EQ(doc.selection(), cellSelected(1, 3)) << "column 0 computes";
    EXPECT_TRUE(std::isnan(twice->objectValueAtLocation(5).toDouble())) << "the formula ran at the new row";
}

TEST_F(RowsFixture, AddingPastTheEndAddsAtTheEnd)
{
    // Position 99 is past the five rows, so the two new ones land at positions 5 and 6.
    ASSERT_TRUE(doc.commitAddRows(99, 2, QVListDocument::RowSelection::LastRow));
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(doc.selection(), rowsSelected(6, 1, columns()));
}

TEST_F(RowsFixture, InsertingIsRefusedWhileDataRowsAreHiddenOrTheEditorRefuses)
{
    doc.setSelection(rowsSelected(1, 1, columns()));
    // While the gate answers false, each of the four commands below is refused and leaves nothing
    // to undo.
    doc.setEditingGate([] { return false; });
    EXPECT_FALSE(doc.insertRowBelow());
    EXPECT_FALSE(doc.deleteSelectedRows());
    EXPECT_FALSE(doc.clearSelection());
    EXPECT_FALSE(doc.showHideBreaks());
    EXPECT_FALSE(doc.undoManager().canUndo());
    // An empty function removes the gate, so the refusals that follow come from the hidden data
    // rows.
    doc.setEditingGate({});
    ASSERT_TRUE(doc.showHideDatas());
    EXPECT_FALSE(doc.canInsertRowAbove());
    EXPECT_FALSE(doc.insertRowBelow());
    // One beep in all: it comes from inserting with data hidden. The gate's refusals and
    // canInsertRowAbove() are silent.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(list.numberOfRecordedRows(), 5u);
}

// --- deleting rows

TEST_F(RowsFixture, UndoingADeletionGivesTheRowsBackAtTheirStoredRows)
{
    // Displayed row 2 is stored row 2 and holds 3, so the sum drops from 15 to 12.
    doc.setSelection(rowsSelected(2, 1, columns()));
    checkUndoRedo([this] { return doc.deleteSelectedRows(); }, QStringLiteral("Delete"));
    EXPECT_EQ(numbers(a), (std::vector<double>{1, 2, 4, 5}));
    EXPECT_EQ(a->total().toDouble(), 12.0);
    EXPECT_EQ(doc.selection(), rowsSelected(2, 1, columns())) << "the row now at the smallest index";
    doc.undoManager().undo();
    // Back at the third displayed row and as the third stored row, so that
    // older steps that name stored rows still name the same data.
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, 2, 3, 4}));
    EXPECT_EQ(numbers(a), (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST_F(RowsFixture, OlderCellEditsStillNameTheirRowsAfterADeletionIsUndone)
{
    // Changes stored row 4. The deletion that follows moves this value to stored row 2, so undoing
    // the edit works only if the deletion's undo first puts it back at row 4.
    ASSERT_TRUE(doc.commitCellValue(4, visibleIndex(list, a), 50.0));
    step();
    doc.setSelection(rowsSelected(1, 2, columns()));
    ASSERT_TRUE(doc.deleteSelectedRows());
    step();
    EXPECT_EQ(numbers(a), (std::vector<double>{1, 4, 50}));
    // The first undo returns the two rows, the second turns 50 back into 5. Had the rows been put
    // back at the end, the second undo would have written to the wrong row.
    doc.undoManager().undo();
    doc.undoManager().undo();
    EXPECT_EQ(numbers(a), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(numbers(twice), (std::vector<double>{2, 4, 6, 8, 10}));
    // Redo runs in the original order: the edit at stored row 4, then the deletion.
    doc.undoManager().redo();
    doc.undoManager().redo();
    EXPECT_EQ(numbers(a), (std::vector<double>{1, 4, 50}));
    EXPECT_EQ(numbers(twice), (std::vector<double>{2, 8, 100}));
}

TEST_F(RowsFixture, BreakRowsGoWithTheRowsAndTheTotalRowStays)
{
    ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::Subtotal));
    step();
    ASSERT_EQ(list.numberOfDisplayedRows(), 6u);
    // Holds on to the line object itself, so its value can be checked after its row has been
    // deleted and brought back.
    const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(1);
    const quint32 lines = list.currentBreaks()->breaksNumber();
    // Rows 1 (data), 2 (break), and the total row (6).
    QVDocumentSelection selection;
    // The display is 0, 1, break, 2, 3, 4 and the total row at 6. The total row may be part of the
    // selection, but it is left in place.
    selection.cells = {QRect(0, 1, columns(), 2), QRect(0, 6, columns(), 1)};
    doc.setSelection(selection);
    EXPECT_TRUE(doc.canDeleteRows());
    checkUndoRedo([this] { return doc.deleteSelectedRows(); }, QStringLiteral("Delete"));
    // Stored rows close up after a deletion: the old rows 2 to 4 are now 1 to 3.
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, 2, 3}));
    EXPECT_EQ(list.currentBreaks()->breaksNumber(), lines) << "the line stays in the breaks";
    // The flag follows the displayed break rows. With the only one gone it is false, although the
    // line still exists.
    EXPECT_FALSE(list.hasComputedBreaks());
    doc.undoManager().undo();
    EXPECT_EQ(list.currentRows().intAtLocation(2), -1) << "the break row between the rows it stood between";
    EXPECT_TRUE(list.hasComputedBreaks());
    // The subtotal covers the two rows above the break, 1 + 2.
    EXPECT_EQ(line->breakValueForColum(a->identifier()).toDouble(), 3.0);
}

TEST_F(RowsFixture, DeletingEverythingLeavesNoSelection)
{
    // Six rows are the five data rows and the total row.
    doc.setSelection(rowsSelected(0, 6, columns()));
    checkUndoRedo([this] { return doc.deleteSelectedRows(); }, QStringLiteral("Delete"));
    EXPECT_EQ(list.numberOfRecordedRows(), 0u);
    EXPECT_TRUE(doc.selection().isEmpty());
}

struct RefusedDeletion
{
    QList<QRect> cells;
};

// RowsFixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class RefusedDeletionTest : public RowsFixture, public ::testing::WithParamInterface<RefusedDeletion>
{
};

TEST_P(RefusedDeletionTest, NothingButWholeDataOrBreakRowsIsDeleted)
{
    QVDocumentSelection selection;
    selection.cells = GetParam().cells;
    doc.setSelection(selection);
    EXPECT_FALSE(doc.canDeleteRows());
    EXPECT_FALSE(doc.deleteSelectedRows());
    // The beep comes from deleteSelectedRows(). Asking canDeleteRows() makes no sound.
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(doc.undoManager().canUndo());
}

// The last case joins a whole row with a single cell: one incomplete row is enough to refuse the
// entire selection, and row 0 is not deleted on its own.
INSTANTIATE_TEST_SUITE_P(Selections, RefusedDeletionTest,
                         ::testing::Values(RefusedDeletion{{}},                  // nothing
                                           RefusedDeletion{{QRect(0, 1, 2, 1)}}, // part of a row
                                           RefusedDeletion{{QRect(1, 1, 3, 1)}}, // not from column 0
                                           RefusedDeletion{{QRect(0, 5, 3, 1)}}, // the total row alone
                                           RefusedDeletion{{QRect(0, 0, 3, 1), QRect(1, 2, 1, 1)}}),
                         TestNames::by<RefusedDeletion>([](const RefusedDeletion &c) -> std::string {
                             // The name lists each rectangle as column, row, width by height,
                             // which keeps the cases distinct.
                             std::string name = c.cells.isEmpty() ? "nothing" : "cells";
                             for (const QRect &r : c.cells)
                                 name += " " + std::to_string(r.x()) + " " + std::to_string(r.y()) + " " +
                                         std::to_string(r.width()) + " by " + std::to_string(r.height());
                             return name;
                         }));

// --- clear and recopy

TEST_F(RowsFixture, ClearEmptiesOnlyDataCellsOfDataColumns)
{
    ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::Subtotal));
    step();
    // Rows 1 to 3 (a break row among them) and the total row, every column.
    QVDocumentSelection selection;
    // Displayed rows 1 to 3 are stored row 1, the break and stored row 2, so two data rows lose
    // their values.
    selection.cells = {QRect(0, 1, columns(), 3), QRect(0, 6, columns(), 1)};
    doc.setSelection(selection);
    EXPECT_TRUE(doc.canClear());
    checkUndoRedo([this] { return doc.clearSelection(); }, QStringLiteral("Clear"));
    const std::vector<double> values = numbers(a);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_TRUE(std::isnan(values[1]) && std::isnan(values[2]));
    EXPECT_EQ(values[3], 4.0);
    EXPECT_TRUE(std::isnan(twice->objectValueAtLocation(1).toDouble())) << "formulas follow";
    EXPECT_EQ(t->objectValueAtLocation(2).toString(), QString());
    // 1 + 4 + 5, with the two emptied cells left out.
    EXPECT_EQ(a->total().toDouble(), 10.0);
    // Clearing keeps the selection as it was, unlike deleting or inserting rows.
    EXPECT_EQ(doc.selection(), selection);
    // The same cells are still selected but already empty, so the command returns false.
    EXPECT_FALSE(doc.clearSelection()) << "nothing left to clear makes no step";
}

TEST_F(RowsFixture, RecopyTakesTheNearestDataRowAbove)
{
    ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::Subtotal));
    // Position 3 counts the break just added at 2, so the two breaks stand next to each other.
    ASSERT_TRUE(doc.commitAddBreak(3, QVBreakLine::EmptyLine));
    // Rows: 0 1 <break> <break> 2 3 4.
    EXPECT_EQ(doc.recopyValue(4, visibleIndex(list, t)), QVariant(QStringLiteral("b")));
    // With a data row directly above, the value is simply that of displayed row 0.
    EXPECT_EQ(doc.recopyValue(1, visibleIndex(list, a)), QVariant(1.0));
    EXPECT_FALSE(doc.recopyValue(0, visibleIndex(list, t))) << "row 0";
    EXPECT_FALSE(doc.recopyValue(2, visibleIndex(list, t))) << "a break row";
    EXPECT_FALSE(doc.recopyValue(4, visibleIndex(list, twice))) << "a formula column";
    doc.setSelection(cellSelected(1, 4));
    // The answer names the cell as column and row. Row 4 is the first data row under the two
    // breaks.
    EXPECT_EQ(doc.recopyCell(), QPoint(1, 4));
    doc.setSelection(cellSelected(1, 0));
    EXPECT_FALSE(doc.recopyCell());
    doc.setSelection(cellSelected(0, 4));
    EXPECT_FALSE(doc.recopyCell()) << "not editable";
}

// --- hiding and showing

TEST_F(RowsFixture, HiddenBreaksComeBackWithTheirValuesBroughtUpToDate)
{
    ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::Subtotal));
    step();
    const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(1);
    // Hiding or showing breaks drops the selection, and undo is expected to leave it empty as
    // well.
    checkUndoRedo([this] { return doc.showHideBreaks(); }, QStringLiteral("Hide Breaks"),
                  QVDocumentSelection());
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, 2, 3, 4}));
    // Edits the first row while the break is out of sight. Its subtotal has to go from 1 + 2 to 10
    // + 2 by the time it is shown again.
    ASSERT_TRUE(doc.commitCellValue(0, visibleIndex(list, a), 10.0));
    step();
    checkUndoRedo([this] { return doc.showHideBreaks(); }, QStringLiteral("Show Breaks"),
                  QVDocumentSelection());
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, -1, 2, 3, 4})) << "the kept rows";
    EXPECT_EQ(line->breakValueForColum(a->identifier()).toDouble(), 12.0);
}

TEST_F(RowsFixture, RowsAddedWhileBreaksAreHiddenMakeShowingRebuild)
{
    ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::Subtotal));
    step();
    ASSERT_TRUE(doc.showHideBreaks());
    step();
    // Adding a row makes the displayed rows kept from before hiding out of date, so they are
    // dropped, as the next check shows.
    ASSERT_TRUE(doc.commitAddRows(0, 1, QVListDocument::RowSelection::FirstEditableCell));
    step();
    EXPECT_FALSE(list.currentRowsBeforeHideBreaks());
    checkUndoRedo([this] { return doc.showHideBreaks(); }, QStringLiteral("Show Breaks"),
                  QVDocumentSelection());
    // The new row was added at position 0 but comes last here: the rebuilt display lists the
    // stored rows in order.
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, 2, 3, 4, 5}))
        << "rebuilt: the hand-inserted break is gone";
    doc.undoManager().undo(); // still hidden
    doc.undoManager().undo(); // the row goes, the kept rows come back
    EXPECT_TRUE(list.currentRowsBeforeHideBreaks());
    // Undoes the hiding itself, the third step back, and the break inserted by hand stands in its
    // old place again.
    doc.undoManager().undo();
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{0, 1, -1, 2, 3, 4}));
}

TEST_F(RowsFixture, HidingDataLeavesOnlyBreakRowsAndKeepsTheTotals)
{
    ASSERT_TRUE(doc.commitAddBreak(2, QVBreakLine::Subtotal));
    step();
    checkUndoRedo([this] { return doc.showHideDatas(); }, QStringLiteral("Hide Data"), QVDocumentSelection());
    // The one remaining entry is the break row. The data rows are still stored and still count in
    // the total and the subtotal.
    EXPECT_EQ(toVector(list.currentRows()), (std::vector<qint32>{-1}));
    EXPECT_EQ(a->total().toDouble(), 15.0);
    EXPECT_EQ(list.currentBreaks()->breakLineAtPosition(1)->breakValueForColum(a->identifier()).toDouble(),
              3.0);
}

// --- inserting breaks

TEST_F(RowsFixture, SubtotalAndPageBreakBelowTheSelection)
{
    doc.setSelection(rowsSelected(1, 2, columns()));
    // Before a first insertion the options propose a subtotal below the selection.
    EXPECT_EQ(doc.insertBreakOptions().masks, quint32(QVBreakLine::Subtotal));
    EXPECT_EQ(doc.insertBreakOptions().position, 2u);
    checkUndoRedo(
        [this] {
            return doc.insertBreakWithMasks({QVBreakLine::Subtotal | QVBreakLine::PageBreak, 2});
        },
        QStringLiteral("Insert Break"));
    const QVIntegerArray &rows = list.currentRows();
    // Each kind in the mask gets a break row of its own, so five rows become seven.
    ASSERT_EQ(rows.numberOfItems(), 7u);
    // The selection ended at row 2, so the new rows are 3 and 4, with the subtotal ahead of the
    // page break.
    EXPECT_EQ(list.currentBreaks()->breakLineAtPosition(quint32(-rows.intAtLocation(3)))->breakMask(),
              quint32(QVBreakLine::Subtotal));
    EXPECT_EQ(list.currentBreaks()->breakLineAtPosition(quint32(-rows.intAtLocation(4)))->breakMask(),
              quint32(QVBreakLine::PageBreak));
    EXPECT_TRUE(list.hasComputedBreaks());
    EXPECT_TRUE(doc.selection().isEmpty());
    EXPECT_FALSE(doc.canInsertBreakSame()) << "nothing selected to insert at";
    doc.setSelection(rowsSelected(1, 1, columns()));
    EXPECT_TRUE(doc.canInsertBreakSame());
}

TEST_F(RowsFixture, AroundWithTwoKindsAddsFourRowsWithNothingSelectedAndShowsTheFirstAbove)
{
    // The finished display is 0, 1, break, break, 2, break, break, 3, 4.
    doc.setSelection(rowsSelected(2, 1, columns()));
    // Collects the first row of each Reveal change, to see which steps scroll the view.
    std::vector<qint32> revealed;
    QObject::connect(&doc, &QVListDocument::changed, [&](const QVDocumentChange &change) {
        if (change.kind == QVDocumentChange::Reveal)
            revealed.push_back(change.firstRow);
    });
    // Undo gives the selection back; done and redone, nothing is selected.
    checkUndoRedo(
        [this] {
            // Position 3 means around: the same two kinds go both above and below the selection.
            return doc.insertBreakWithMasks({QVBreakLine::EmptyLine | QVBreakLine::RunningSum, 3});
        },
        QStringLiteral("Insert Break"));
    EXPECT_EQ(list.numberOfDisplayedRows(), 9u);
    EXPECT_EQ(list.currentRows().intAtLocation(4), 2) << "the selected row, below the two breaks above it";
    EXPECT_TRUE(doc.selection().isEmpty());
    // Done and redone twice, never undone: the first row made above.
    EXPECT_EQ(revealed, (std::vector<qint32>{2, 2, 2}));
    doc.setSelection(rowsSelected(0, 1, columns()));
    EXPECT_FALSE(doc.insertBreakWithMasks({QVBreakLine::Subtotal, 1})) << "nothing above the top row";
    EXPECT_FALSE(doc.insertBreakWithMasks({0, 2})) << "no kind";
    // Both refusals beep, once each.
    EXPECT_EQ(beeps, 2);
}

TEST_F(RowsFixture, TheSameBreakAgainAtTheNewSelection)
{
    EXPECT_FALSE(doc.canInsertBreakSame()) << "no break inserted yet";
    doc.setSelection(rowsSelected(0, 1, columns()));
    // The display becomes 0, break, break, 1, 2, 3, 4, which puts stored row 4 at position 6.
    ASSERT_TRUE(doc.insertBreakWithMasks({QVBreakLine::EmptyLine | QVBreakLine::Subtotal, 2}));
    step();
    // The last data row, below the first row's two breaks.
    ASSERT_EQ(list.currentRows().intAtLocation(6), 4);
    doc.setSelection(rowsSelected(6, 1, columns()));
    checkUndoRedo([this] { return doc.insertBreakSame(); }, QStringLiteral("Insert Break"));
    // Two more rows below it, in the order 1, 4.
    const QVIntegerArray &rows = list.currentRows();
    ASSERT_EQ(rows.numberOfItems(), 9u);
    EXPECT_EQ(rows.intAtLocation(6), 4);
    // Checked before the entry is negated for the lookup below. A data row's number would turn
    // into a meaningless line position.
    ASSERT_LT(rows.intAtLocation(7), 0);
    ASSERT_LT(rows.intAtLocation(8), 0);
    // The order of the new rows does not follow the order in which the kinds were written in the
    // mask: the subtotal comes first although the empty line was named first.
    EXPECT_EQ(list.currentBreaks()->breakLineAtPosition(quint32(-rows.intAtLocation(7)))->breakMask(),
              quint32(QVBreakLine::Subtotal));
    EXPECT_EQ(list.currentBreaks()->breakLineAtPosition(quint32(-rows.intAtLocation(8)))->breakMask(),
              quint32(QVBreakLine::EmptyLine));
    // The kind to repeat is remembered, yet without a selection there is no place for it.
    doc.setSelection({});
    EXPECT_FALSE(doc.insertBreakSame()) << "nothing selected";
}

TEST_F(RowsFixture, RowsOfAnotherListAreAppendedAndTitlesGivenInOneStep)
{
    // The earlier list: numbers as text, one that does not read, and texts.
    QVList source;
    const auto from = source.addColumnsOfDataTypes({QVColumn::Text, QVColumn::Text}, {"Somme", "Nom"});
    for (quint32 r = 0; r < 3; ++r)
        source.addRow(r);
    const char *amounts[] = {"7", "huit", "9.5"};
    const char *names[] = {"x", "y", "z"};
    for (quint32 r = 0; r < 3; ++r) {
        from[0]->setObjectValueAtLocation(QString::fromLatin1(amounts[r]), r);
        from[1]->setObjectValueAtLocation(QString::fromLatin1(names[r]), r);
    }
    // Maps identifiers of source columns to identifiers of the columns that receive them.
    const QHash<QString, QString> mapped{{from[0]->identifier(), a->identifier()},
                                         {from[1]->identifier(), t->identifier()}};
    QVTextImportOptions reading;
    reading.applyFormats();
    const quint32 aColumn = visibleIndex(list, a);
    // Kept for the check after undo, because the snapshot does not include titles.
    const QString title = list.titleOfColumnAtIndex(aColumn);
    QVListDocument::ImportReport report;
    checkUndoRedo(
        [&] {
            // The last argument gives new titles by target column, in the same step as the rows.
            return doc.importFromList(source, mapped, reading.mapping, &report,
                                      {{a->identifier(), QStringLiteral("Somme")}});
        },
        QStringLiteral("Import"));
    EXPECT_EQ(report.rows, 3u);
    // "huit" does not read as a number. Its row is imported all the same, with that cell left
    // empty.
    EXPECT_EQ(report.unreadableFields, 1u);
    // Five rows and three new ones. The size is asserted because the next lines index up to 7.
    ASSERT_EQ(numbers(a).size(), 8u);
    EXPECT_DOUBLE_EQ(numbers(a)[5], 7.0);
    EXPECT_TRUE(std::isnan(numbers(a)[6]));
    EXPECT_DOUBLE_EQ(numbers(a)[7], 9.5);
    EXPECT_EQ(t->objectValueAtLocation(7).toString(), QStringLiteral("z"));
    // The formula and the total follow the new rows.
    EXPECT_DOUBLE_EQ(twice->objectValueAtLocation(7).toDouble(), 19.0);
    // The unreadable cell adds nothing, so the sum is 31.5.
    EXPECT_DOUBLE_EQ(a->total().toDouble(), 15.0 + 7.0 + 9.5);
    // The title came with the rows, and leaves with them.
    EXPECT_EQ(list.titleOfColumnAtIndex(aColumn), QStringLiteral("Somme"));
    doc.undoManager().undo();
    EXPECT_EQ(list.titleOfColumnAtIndex(aColumn), title);
    EXPECT_EQ(list.numberOfRecordedRows(), 5u);
    // Nothing to import is no step.
    EXPECT_FALSE(doc.importFromList(QVList(), mapped, reading.mapping));
    // Without a column mapping nothing can be imported either, even though this source has rows.
    EXPECT_FALSE(doc.importFromList(source, {}, reading.mapping));
}

// --- many rows

TEST_F(RowsFixture, AThousandRowsAreOneStep)
{
    // The new rows go in at displayed position 2, among the existing ones, so the deletion below
    // takes both old and new rows.
    ASSERT_TRUE(doc.commitAddRows(2, 1000, QVListDocument::RowSelection::LastRow));
    step();
    EXPECT_EQ(list.numberOfRecordedRows(), 1005u);
    // Takes positions 0, 2 and so on up to 1004, which is 503 rows and leaves 502. Spread rows
    // make undo refill many separate gaps instead of one block.
    QList<int> every;
    for (int p = 0; p < 1005; p += 2)
        every.append(p);
    const QString before = rowsSnapshot(list);
    ASSERT_TRUE(doc.commitDeleteRows(every));
    step();
    EXPECT_EQ(list.numberOfRecordedRows(), 502u);
    EXPECT_TRUE(list.isConsistent());
    doc.undoManager().undo();
    EXPECT_EQ(rowsSnapshot(list), before);
    // The second undo removes all thousand rows together, and the empty undo stack afterwards
    // proves there were just two steps.
    doc.undoManager().undo();
    EXPECT_EQ(list.numberOfRecordedRows(), 5u);
    EXPECT_FALSE(doc.undoManager().canUndo());
}

// The columns' own bulk operations against one row at a time, with many
// equal values, for every type.
TEST(ColumnRowsTest, TakingAndPuttingBackKeepsTheIndexExact)
{
    for (const quint32 type : {QVColumn::Number, QVColumn::Text, QVColumn::Date}) {
        // Fixed seeds make each run the same, and the messages print type and seed so that a
        // failing case can be repeated.
        for (quint32 seed = 1; seed <= 20; ++seed) {
            QRandomGenerator random(seed);
            // Gives 1 to 40 rows, because the upper bound of bounded() is excluded.
            const quint32 n = 1 + random.bounded(40u);
            const QVColumnPtr bulk = QVColumn::columnOfDataType(type, n);
            const QVColumnPtr single = QVColumn::columnOfDataType(type, n);
            for (quint32 r = 0; r < n; ++r) {
                // Just four different values, so up to 40 rows hold many equal ones and the order
                // among equals in the index is put to the test.
                const int v = random.bounded(4);
                const QVariant value = type == QVColumn::Number ? QVariant(double(v))
                                       : type == QVColumn::Text ? QVariant(QString(QChar('a' + v)))
                                                                : QVariant(day(2024, 1, 1 + v));
                bulk->setObjectValueAtLocation(value, r);
                single->setObjectValueAtLocation(value, r);
            }
            // Filled in ascending order with about a third of the rows. It can also stay empty,
            // which tries the bulk calls with nothing to do.
            std::vector<quint32> rows;
            for (quint32 r = 0; r < n; ++r)
                if (random.bounded(3) == 0)
                    rows.push_back(r);
            const std::unique_ptr<QVContaining> taken = bulk->takeRowsAtLocations(rows);
            // Deletes from the last row to the first, so the numbers still to come stay valid.
            // With rows 1 and 3, deleting 1 first would move row 3 to 2.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                single->deleteRowAtLocation(*it);
            ASSERT_EQ(taken->numberOfItems(), rows.size());
            ASSERT_TRUE(bulk->isIndexConsistent()) << "type " << type << " seed " << seed;
            EXPECT_EQ(toVector(bulk->index()), toVector(single->index()));
            // The numbers are the places the rows had before they were taken, so putting them back
            // restores the original length and positions.
            bulk->insertRowsAtLocations(rows, taken.get());
            ASSERT_TRUE(bulk->isIndexConsistent()) << "type " << type << " seed " << seed;
            ASSERT_EQ(bulk->nombre(), n);
            // Equal to a column built from the same values at once.
            const QVColumnPtr fresh = QVColumn::columnOfDataType(type, n);
            // Works on a copy of the contents, so the two columns are compared without sharing one
            // container.
            fresh->changeContenu(bulk->contenu()->mutableCopy());
            EXPECT_EQ(toVector(bulk->index()), toVector(fresh->index()));
            // With no container the rows come in without values. Places n and n + 1 are past the
            // end, so this appends two empty rows.
            bulk->insertRowsAtLocations({n, n + 1}, nullptr);
            EXPECT_TRUE(bulk->isIndexConsistent());
            EXPECT_EQ(bulk->nombre(), n + 2);
        }
    }
}

} // namespace
