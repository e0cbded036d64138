// Editing in the document window's grid, driven with real key and mouse
// events: the keyboard walk over three locked and four main columns, the
// mouse's selection rules, the floating text, check-box and score editors,
// completion, and every commit undone and redone.
#include "../formula/FormulaDocumentHelpers.h"
#include "EditingWindow.h"

#include "controls/QVHUDView.h"
#include "document/QVDocumentFiles.h"
#include "document/QVDocumentSelection.h"
#include "model/QVColumn.h"
#include "model/QVIdentifier.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "model/QVTableSelection.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "support/RunningLanguage.h"
#include "table/QVCell.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableViewEditionView.h"
#include "table/QVTableViewEditionViewCheck.h"
#include "table/QVTableViewEditor.h"
#include "values/QVDateTestSupport.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentEditing.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace DocumentTest;

using EditingTest::at;
using EditingWindow = EditingTest::Window;

TEST(DocumentEditing, TheFixtureHasThreeLockedAndFourMainColumns)
{
    EditingWindow w;
    EXPECT_EQ(w.locked().numberOfColumns(), 3);
    EXPECT_EQ(w.main().numberOfColumns(), 4);
    EXPECT_TRUE(w.core().hasRowTotal());
    EXPECT_EQ(w.main().numberOfRows(), w.displayed() + 1);
}

TEST(DocumentEditing, KeysWalkTheCellSelectionOverBothTablesAsOneGrid)
{
    EditingWindow w;
    const int last = w.main().numberOfRows() - 1; // the total row
    struct Case
    {
        char table;
        int column, row;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string expected;
        int beeps;
    };
    const std::vector<Case> cases{
        {'L', 2, 5, Qt::Key_Tab, Qt::NoModifier, at('M', 0, 5), 0},
        {'M', 3, 5, Qt::Key_Tab, Qt::NoModifier, at('L', 0, 6), 0},
        {'L', 0, 6, Qt::Key_Backtab, Qt::ShiftModifier, at('M', 3, 5), 0},
        {'M', 0, 6, Qt::Key_Left, Qt::NoModifier, at('L', 2, 6), 0},
        {'M', 2, 3, Qt::Key_Left, Qt::ShiftModifier, at('M', 1, 3), 0},
        {'L', 1, 4, Qt::Key_Right, Qt::NoModifier, at('L', 2, 4), 0},
        {'L', 0, 0, Qt::Key_Left, Qt::NoModifier, at('L', 0, 0), 1},
        {'M', 3, last, Qt::Key_Right, Qt::NoModifier, at('M', 3, last), 1},
        {'M', 3, last, Qt::Key_Tab, Qt::NoModifier, at('M', 3, last), 1},
        {'M', 1, 0, Qt::Key_Up, Qt::NoModifier, at('M', 1, last), 1},
        {'M', 1, last, Qt::Key_Down, Qt::NoModifier, at('M', 1, 0), 1},
        {'L', 1, 7, Qt::Key_Down, Qt::NoModifier, at('L', 1, 8), 0},
        {'M', 2, 7, Qt::Key_Return, Qt::NoModifier, at('L', 0, 8), 0},
        {'L', 2, 7, Qt::Key_Return, Qt::NoModifier, at('L', 0, 8), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(at(c.table, c.column, c.row) + " key " + std::to_string(c.key));
        w.editing().selectCell(w.table(c.table), c.column, c.row);
        w.beeps.reset();
        w.key(c.key, c.modifiers);
        EXPECT_EQ(w.single(), c.expected);
        EXPECT_EQ(w.beeps.count(), c.beeps);
        EXPECT_EQ(w.editor(), nullptr);
    }
}

TEST(DocumentEditing, WholeRowsWrapWithoutBeepAndColumnsCrossTheTables)
{
    EditingWindow w;
    const int rows = w.main().numberOfRows();
    for (QVTableView *t : {&w.locked(), &w.main()}) {
        QVTableSelections three;
        three.addSelection(QRect(0, 0, t->numberOfColumns(), 3));
        t->setTableSelections(three);
    }
    w.main().setFocus();
    w.key(Qt::Key_Up);
    EXPECT_EQ(w.main().tableSelections().cells(), QRect(0, rows - 3, 4, 3));
    EXPECT_EQ(w.locked().tableSelections().cells(), QRect(0, rows - 3, 3, 3));
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.main().tableSelections().cells(), QRect(0, 0, 4, 3));
    EXPECT_EQ(w.beeps.count(), 0);

    // Two whole columns move right across the boundary of the tables.
    w.locked().selectColumnIndexes({1, 2}, false);
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.locked().selectedColumnIndexes(), QList<qint32>{2});
    EXPECT_EQ(w.main().selectedColumnIndexes(), QList<qint32>{0});
}

// Any other selection moves as one over both tables (three locked columns,
// then four): a single column or row of cells that passes an edge of the
// grid comes in at the other; a block loses what passes the edge; a block
// spanning the fixed columns and the others is split between the tables.
// No beep. The document's selection follows the tables.
TEST(DocumentEditing, SelectionsMovedPastAnEdgeWrapClipAndSplit)
{
    EditingWindow w;
    const int last = w.main().numberOfRows() - 1; // the total row
    struct Case
    {
        const char *name;
        QList<QRect> before; // document columns
        Qt::Key key;
        QList<QRect> after; // document columns
    };
    const Case cases[] = {
        {"two cells of the last column, Right",
         {QRect(6, 2, 1, 1), QRect(6, 5, 1, 1)},
         Qt::Key_Right,
         {QRect(0, 2, 1, 1), QRect(0, 5, 1, 1)}},
        {"a row of cells on row 0, Up", {QRect(4, 0, 2, 1)}, Qt::Key_Up, {QRect(4, last, 2, 1)}},
        {"a row of cells on the last row, Down", {QRect(1, last, 3, 1)}, Qt::Key_Down, {QRect(1, 0, 3, 1)}},
        {"a block at the right edge, Right", {QRect(5, 3, 2, 2)}, Qt::Key_Right, {QRect(6, 3, 1, 2)}},
        {"what is left of it, Right again", {QRect(6, 3, 1, 2)}, Qt::Key_Right, {QRect(0, 3, 1, 2)}},
        {"a block at the left edge, Left", {QRect(0, 3, 2, 2)}, Qt::Key_Left, {QRect(0, 3, 1, 2)}},
        {"a block on row 0, Up", {QRect(4, 0, 2, 3)}, Qt::Key_Up, {QRect(4, 0, 2, 2)}},
        {"a block of the main table, Left into the fixed ones",
         {QRect(3, 4, 2, 2)},
         Qt::Key_Left,
         {QRect(2, 4, 1, 2), QRect(3, 4, 1, 2)}},
        {"locked 2 to main 2, Left",
         {QRect(2, 6, 4, 1), QRect(2, 7, 4, 1)},
         Qt::Key_Backtab,
         {QRect(1, 6, 2, 2), QRect(3, 6, 2, 2)}},
    };
    // The rectangles of both tables in document columns, top then left.
    const auto shown = [&w] {
        QList<QRect> rects;
        for (QVTableView *t : {&w.locked(), &w.main()})
            for (const QVTableSelectionPtr &selection : t->tableSelections().selections())
                rects << selection->cells().translated(t == &w.main() ? w.locked().numberOfColumns() : 0, 0);
        std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
            return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
        });
        return rects;
    };
    const auto merged = [](QList<QRect> rects) {
        // The tables may keep a block as one rectangle or as its rows.
        QRegion region;
        for (const QRect &rect : rects)
            region += rect;
        return region;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVDocumentSelection selection;
        selection.cells = c.before;
        w.core().selectAndAnnounce(selection);
        QCoreApplication::processEvents();
        ASSERT_EQ(merged(shown()), merged(c.before));
        w.main().setFocus();
        w.beeps.reset();
        w.key(c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(merged(shown()), merged(c.after));
        EXPECT_EQ(merged(w.core().selection().cells), merged(c.after));
        EXPECT_EQ(w.beeps.count(), 0);
    }
    // The split of the worked example: locked columns 1 and 2, main 0 and 1.
    EXPECT_EQ(w.locked().tableSelections().cells(), QRect(1, 6, 2, 2));
    EXPECT_EQ(w.main().tableSelections().cells(), QRect(0, 6, 2, 2));

    // Whole columns moved down or up are cells of the rows they reach.
    QVDocumentSelection column;
    column.columns = {4};
    w.core().selectAndAnnounce(column);
    QCoreApplication::processEvents();
    w.main().setFocus();
    w.key(Qt::Key_Down);
    EXPECT_EQ(merged(shown()), merged({QRect(4, 1, 1, last)}));
    EXPECT_TRUE(w.main().selectedColumnIndexes().isEmpty());
    EXPECT_EQ(w.beeps.count(), 0);

    // Whole columns: a single last column comes round to the first; of two
    // columns at the right edge, the one passing it is dropped.
    w.main().selectColumnIndexes({3}, false);
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.locked().selectedColumnIndexes(), QList<qint32>{0});
    EXPECT_TRUE(w.main().selectedColumnIndexes().isEmpty());
    EXPECT_EQ(w.core().selection().columns, QList<int>{0});
    w.key(Qt::Key_Left);
    EXPECT_EQ(w.locked().selectedColumnIndexes(), QList<qint32>{0}) << "the first column stays";
    w.locked().deselectAll();
    w.main().selectColumnIndexes({2, 3}, false);
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.main().selectedColumnIndexes(), QList<qint32>{3});
    EXPECT_TRUE(w.locked().selectedColumnIndexes().isEmpty());
    EXPECT_EQ(w.beeps.count(), 0);
}

TEST(DocumentEditing, ReturnOnTheLastDataRowOrTheTotalRowAppendsARowUndoably)
{
    EditingWindow w;
    const int before = w.displayed();
    const QByteArray original = w.archive();
    for (int row : {before - 1, before}) { // the last data row, the total row
        SCOPED_TRACE(row);
        w.editing().selectCell(w.main(), 1, row);
        w.key(Qt::Key_Return);
        EXPECT_EQ(w.displayed(), before + 1);
        EXPECT_EQ(w.editor(), nullptr);
        w.doc().undoAction()->trigger();
        EXPECT_EQ(w.displayed(), before);
        EXPECT_EQ(w.archive(), original);
    }
}

namespace {

// The last data row of the list, before its break and total rows.
int lastDataRow(EditingWindow &w)
{
    const QVIntegerArray &rows = w.core().list().currentRows();
    int row = w.displayed() - 1;
    while (row >= 0 && rows.intAtLocation(quint32(row)) < 0)
        --row;
    return row;
}

// Undoes every step back to the first state, checking each on the way,
// then redoes them all.
void expectStepsUndoAndRedo(EditingWindow &w, const std::vector<QByteArray> &states)
{
    for (size_t i = states.size() - 1; i > 0; --i) {
        w.doc().undoAction()->trigger();
        EXPECT_TRUE(w.archive() == states[i - 1]) << "undo to " << i - 1;
    }
    EXPECT_FALSE(w.core().undoManager().canUndo());
    for (size_t i = 1; i < states.size(); ++i) {
        w.doc().redoAction()->trigger();
        EXPECT_TRUE(w.archive() == states[i]) << "redo to " << i;
    }
}

} // namespace

// Return in the editor of the last data row commits it and adds a row just
// under it, two undo steps: the value ("changement de valeur"), then the
// row ("Inserer une ligne"). From a text, the new row's first editable cell
// (the locked table's first) is selected with no editor open, and typing
// there opens one; from a check box, the new row is edited at once, from
// the first column of the box's table.
TEST(DocumentEditing, ReturnInTheLastRowsEditorAddsARowAndSelectsItsFirstCell)
{
    const struct
    {
        char table;
        int column; // the town, the paid box
        bool editorOpens;
        char targetTable; // where the new row is selected
    } cases[] = {{'L', 1, false, 'L'}, {'M', 2, true, 'M'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(at(c.table, c.column, 0));
        EditingWindow w;
        const int last = lastDataRow(w);
        ASSERT_GT(last, 0);
        const int before = w.displayed();
        std::vector<QByteArray> states{w.archive()};
        const QVariant stored = w.value(c.table, c.column, last);
        w.editing().selectCell(w.table(c.table), c.column, last);
        w.typeText(c.table == 'L'           ? QStringLiteral("Zed")
                   : stored.toDouble() == 0 ? QStringLiteral("1")
                                            : QStringLiteral("0"));
        ASSERT_NE(w.editor(), nullptr);
        w.key(Qt::Key_Return);
        EXPECT_NE(w.value(c.table, c.column, last), stored) << "committed";
        const QByteArray withRow = w.archive();
        EXPECT_EQ(w.displayed(), before + 1);
        EXPECT_EQ(w.single(), at(c.targetTable, 0, last + 1));
        if (c.editorOpens) {
            ASSERT_NE(w.field(), nullptr);
            EXPECT_EQ(&w.editor()->tableView(), &w.table(c.targetTable));
            EXPECT_EQ(w.editor()->editedRow(), last + 1);
            EXPECT_EQ(w.editor()->editedColumn(), 0);
            EXPECT_TRUE(w.field()->hasFocus());
        } else {
            EXPECT_EQ(w.editor(), nullptr) << "no editor open";
            EXPECT_TRUE(w.table(c.targetTable).hasFocus()) << "the selected cell's table takes the keys";
        }
        // Typing goes into that cell.
        w.typeText(QStringLiteral("42"));
        ASSERT_NE(w.field(), nullptr);
        EXPECT_EQ(w.editor()->editedRow(), last + 1);
        w.key(Qt::Key_Enter);
        EXPECT_EQ(w.editor(), nullptr);
        EXPECT_EQ(w.value(c.targetTable, 0, last + 1).toString(), QStringLiteral("42"));
        EXPECT_EQ(w.displayed(), before + 1);
        const QByteArray typed = w.archive();
        // Three steps: the value, its new row, the new value. The row goes
        // back before the value; each step keeps its name for Undo and Redo.
        QVUndoManager &undo = w.core().undoManager();
        undo.closeImplicitGroup();
        w.doc().undoAction()->trigger();
        EXPECT_EQ(w.archive(), withRow);
        EXPECT_EQ(undo.undoActionName(), QVLocalized::text("Inserer une ligne"));
        w.doc().undoAction()->trigger();
        EXPECT_EQ(w.displayed(), before);
        EXPECT_NE(w.value(c.table, c.column, last), stored) << "the value stays";
        EXPECT_EQ(undo.redoActionName(), QVLocalized::text("Inserer une ligne"));
        EXPECT_EQ(undo.undoActionName(), QVLocalized::text("changement de valeur"));
        states.push_back(w.archive());
        w.doc().redoAction()->trigger();
        w.doc().redoAction()->trigger();
        EXPECT_EQ(w.archive(), typed);
        states.push_back(withRow);
        states.push_back(typed);
        expectStepsUndoAndRedo(w, states);
    }
}

// Shift+Return in a cell's editor commits it and edits the row above from
// its first column, the first data row going round to the last; Right in
// the check box of the last locked column commits it and edits the first
// main column of the same row.
TEST(DocumentEditing, ShiftReturnGoesUpAndRightLeavesTheLockedTableOnTheSameRow)
{
    EditingWindow w;
    const QVIntegerArray &rows = w.core().list().currentRows();
    int row = firstDataRow(w.doc()) + 1;
    while (rows.intAtLocation(quint32(row)) < 0 || rows.intAtLocation(quint32(row - 1)) < 0)
        ++row;
    std::vector<QByteArray> states{w.archive()};
    const struct
    {
        int from;
        int to;
    } ups[] = {{row, row - 1}, {firstDataRow(w.doc()), lastDataRow(w)}};
    for (const auto &up : ups) {
        SCOPED_TRACE(up.from);
        w.editing().selectCell(w.locked(), 2, up.from);
        w.typeText(QStringLiteral("R") + QString::number(up.from));
        w.beeps.reset();
        w.key(Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(w.value('L', 2, up.from).toString(), QStringLiteral("R") + QString::number(up.from));
        states.push_back(w.archive());
        ASSERT_NE(w.field(), nullptr);
        EXPECT_EQ(&w.editor()->tableView(), &w.locked());
        EXPECT_EQ(w.editor()->editedRow(), up.to);
        EXPECT_EQ(w.editor()->editedColumn(), 0);
        EXPECT_EQ(w.beeps.count(), 0);
        w.key(Qt::Key_Escape);
    }

    // The paid column locked: the last column of the locked table.
    QVDocumentSelection paid;
    paid.columns = {5};
    w.core().setSelection(paid);
    ASSERT_TRUE(w.core().commitFixColumns());
    states.push_back(w.archive());
    ASSERT_EQ(w.locked().numberOfColumns(), 4);
    const int box = 3;
    const double was = w.value('L', box, row).toDouble();
    w.editing().selectCell(w.locked(), box, row);
    w.typeText(was == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    ASSERT_NE(qobject_cast<QVTableViewEditionViewCheck *>(w.editor()), nullptr);
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.value('L', box, row).toDouble(), was == 0 ? 1.0 : 0.0);
    states.push_back(w.archive());
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(&w.editor()->tableView(), &w.main());
    EXPECT_EQ(w.editor()->editedRow(), row);
    EXPECT_EQ(w.editor()->editedColumn(), 0);
    EXPECT_EQ(w.single(), at('M', 0, row));
    w.key(Qt::Key_Escape);
    expectStepsUndoAndRedo(w, states);
}

// The keys of a cell's text editor: Tab past the main table's last column
// goes on at the locked table's first on the next row, and past the last
// editable cell ends the edit with a beep; Return and Down skip break rows,
// Down and Up go round the ends with a beep; Enter commits and leaves the
// cell selected; Escape drops the text, in the locked table too; Ctrl+Home
// and Ctrl+End change nothing.
TEST(DocumentEditing, TheTextEditorsKeysMoveThroughTheGrid)
{
    EditingWindow w;
    const QVIntegerArray &rows = w.core().list().currentRows();
    const auto nextDataRow = [&](int row) {
        do
            ++row;
        while (rows.intAtLocation(quint32(row)) < 0);
        return row;
    };
    const int first = firstDataRow(w.doc()), last = lastDataRow(w);
    int beforeBreak = first;
    while (rows.intAtLocation(quint32(beforeBreak + 1)) >= 0)
        ++beforeBreak;
    const int row = first + 1;
    ASSERT_GE(rows.intAtLocation(quint32(row + 1)), 0);
    const struct
    {
        char table;
        int column, row;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string editing; // the cell edited afterwards, "" for none
        std::string selected;
        int beeps;
    } cases[] = {
        {'M', 3, row, Qt::Key_Tab, {}, at('L', 0, row + 1), at('L', 0, row + 1), 0},
        {'M', 3, last, Qt::Key_Tab, {}, "", at('M', 3, last), 1},
        {'L',
         1,
         beforeBreak,
         Qt::Key_Return,
         {},
         at('L', 0, nextDataRow(beforeBreak)),
         at('L', 0, nextDataRow(beforeBreak)),
         0},
        {'M', 0, row, Qt::Key_Return, {}, at('M', 0, row + 1), at('M', 0, row + 1), 0},
        {'L', 1, row, Qt::Key_Return, Qt::AltModifier, at('L', 0, row + 1), at('L', 0, row + 1), 0},
        {'L',
         1,
         beforeBreak,
         Qt::Key_Down,
         {},
         at('L', 1, nextDataRow(beforeBreak)),
         at('L', 1, nextDataRow(beforeBreak)),
         0},
        {'L', 1, last, Qt::Key_Down, {}, at('L', 1, first), at('L', 1, first), 1},
        {'L', 1, first, Qt::Key_Up, {}, at('L', 1, last), at('L', 1, last), 1},
        {'M', 0, row, Qt::Key_Enter, {}, "", at('M', 0, row), 0},
        {'L', 1, row, Qt::Key_Escape, {}, "", at('L', 1, row), 0},
        {'L', 1, row, Qt::Key_Home, Qt::ControlModifier, at('L', 1, row), at('L', 1, row), 0},
        {'L', 1, row, Qt::Key_End, Qt::ControlModifier, at('L', 1, row), at('L', 1, row), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(at(c.table, c.column, c.row) + " key " + std::to_string(c.key));
        const QVariant stored = w.value(c.table, c.column, c.row);
        w.editing().selectCell(w.table(c.table), c.column, c.row);
        const QString typed = c.column == 0 && c.table == 'M' ? QStringLiteral("7") : QStringLiteral("3");
        w.typeText(typed);
        ASSERT_NE(w.editor(), nullptr);
        w.beeps.reset();
        w.key(c.key, c.modifiers);
        std::string editing;
        if (QVTableViewEditor *open = w.editor())
            editing =
                at(&open->tableView() == &w.locked() ? 'L' : 'M', open->editedColumn(), open->editedRow());
        EXPECT_EQ(editing, c.editing);
        EXPECT_EQ(w.single(), c.selected);
        EXPECT_EQ(w.beeps.count(), c.beeps);
        if (c.key == Qt::Key_Escape) {
            EXPECT_EQ(w.value(c.table, c.column, c.row), stored);
        } else if (c.modifiers & Qt::ControlModifier) {
            ASSERT_NE(w.field(), nullptr);
            EXPECT_EQ(w.field()->text(), typed);
            EXPECT_EQ(w.field()->cursorPosition(), typed.size());
        }
        if (w.editor())
            w.key(Qt::Key_Escape);
    }
}

TEST(DocumentEditing, EnterDeleteAndTypingOnCellsThatCannotBeEditedBeep)
{
    EditingWindow w;
    const int total = w.main().numberOfRows() - 1;
    for (Qt::Key key : {Qt::Key_Enter, Qt::Key_Delete, Qt::Key_X}) {
        w.editing().selectCell(w.main(), 0, total);
        w.beeps.reset();
        w.key(key);
        EXPECT_EQ(w.beeps.count(), 1);
        EXPECT_EQ(w.editor(), nullptr);
    }
}

TEST(DocumentEditing, TypingTabbingAndReturningThroughCellsCommitsEachValueUndoably)
{
    EditingWindow w;
    const int row = firstDataRow(w.doc());
    std::vector<QByteArray> states{w.archive()};
    const auto settle = [&] {
        QCoreApplication::processEvents();
        if (w.archive() != states.back())
            states.push_back(w.archive());
    };

    // A click selects the town's cell; typing opens its editor with the key.
    w.click(w.locked(), 1, row);
    EXPECT_EQ(w.single(), at('L', 1, row));
    w.typeText(QStringLiteral("Zed"));
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), QStringLiteral("Zed"));
    // The panel lies over the cell, a child of the window.
    EXPECT_EQ(w.editor()->panel().parentWidget(), &w.doc().mainWindow());
    EXPECT_TRUE(w.editor()->panel().isVisible());

    w.key(Qt::Key_Tab); // commits, opens the reference of the same row
    settle();
    EXPECT_EQ(w.value('L', 1, row).toString(), QStringLiteral("Zed"));
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.editor()->editedColumn(), 2);
    EXPECT_EQ(&w.editor()->tableView(), &w.locked());
    w.typeText(QStringLiteral("R9"));
    w.key(Qt::Key_Tab); // crosses to the main table's amount
    settle();
    EXPECT_EQ(w.value('L', 2, row).toString(), QStringLiteral("R9"));
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(&w.editor()->tableView(), &w.main());
    EXPECT_EQ(w.editor()->editedColumn(), 0);

    // A number column refuses letters: a beep, the editor stays.
    const QVariant amount = w.value('M', 0, row);
    w.typeText(QStringLiteral("abc"));
    w.beeps.reset();
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.beeps.count(), 1);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), QStringLiteral("abc"));
    // Escape cancels: nothing is committed.
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(w.value('M', 0, row), amount);
    settle();

    // Enter opens the editor; a number and Return commit and go down a row.
    w.editing().selectCell(w.main(), 0, row);
    w.key(Qt::Key_Enter);
    ASSERT_NE(w.field(), nullptr);
    w.typeText(QStringLiteral("1234"));
    w.key(Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(w.value('M', 0, row).toDouble(), 1234);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->editedRow(), row + 1);
    EXPECT_EQ(w.editor()->editedColumn(), 0);
    // Delete empties the cell once the edit ends.
    w.key(Qt::Key_Escape);
    w.editing().selectCell(w.locked(), 2, row + 1);
    w.key(Qt::Key_Delete);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_TRUE(w.field()->text().isEmpty());
    w.key(Qt::Key_Enter);
    settle();
    EXPECT_TRUE(w.value('L', 2, row + 1).toString().isEmpty());
    EXPECT_EQ(w.editor(), nullptr);

    // Every step undoes to the state before it and redoes to the one after.
    ASSERT_GE(states.size(), 4u);
    for (size_t i = states.size() - 1; i > 0; --i) {
        w.doc().undoAction()->trigger();
        EXPECT_EQ(w.archive(), states[i - 1]) << i;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        w.doc().redoAction()->trigger();
        EXPECT_EQ(w.archive(), states[i]) << i;
    }
}

// The table keeps Home and End, which scroll to the first and last rows
// and change nothing else; Tab with no selection in the table is the
// window's; a letter with an accent starts an edit like any other.
TEST(DocumentEditing, TheTableKeepsHomeAndEndAndTabWithoutASelectionIsTheWindows)
{
    EditingWindow w;
    QVTableView &m = w.main();
    w.editing().selectCell(m, 1, 10);
    w.key(Qt::Key_End);
    EXPECT_EQ(m.verticalScrollBar()->value(), m.verticalScrollBar()->maximum());
    EXPECT_GT(m.verticalScrollBar()->maximum(), 0);
    w.key(Qt::Key_Home);
    EXPECT_EQ(m.verticalScrollBar()->value(), 0);
    EXPECT_EQ(w.single(), at('M', 1, 10));
    EXPECT_EQ(w.editor(), nullptr);

    w.locked().removeAllSelections();
    m.removeAllSelections();
    m.setFocus();
    QTest::keyClick(&m, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.hasFocus()) << "the focus went on";
    EXPECT_EQ(w.editing().singleCell(), std::nullopt);

    w.editing().selectCell(w.locked(), 1, firstDataRow(w.doc()));
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("é"));
    QCoreApplication::sendEvent(&w.locked(), &accented);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), QStringLiteral("é"));
    w.key(Qt::Key_Escape);
}

TEST(DocumentEditing, PrintableCharactersOfAnyScriptStartAnEdit)
{
    EditingWindow w;
    const int row = firstDataRow(w.doc());
    for (const QString &text :
         {QStringLiteral("Ω"), QStringLiteral("Ж"), QStringLiteral("東"), QStringLiteral("€")}) {
        w.editing().selectCell(w.locked(), 1, row);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&w.locked(), &key);
        ASSERT_NE(w.field(), nullptr) << text.toStdString();
        EXPECT_EQ(w.field()->text(), text);
        w.key(Qt::Key_Escape);
    }
    // Text composed by an input method is taken as typed.
    w.editing().selectCell(w.locked(), 1, row);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("日本"));
    QCoreApplication::sendEvent(&w.locked(), &composed);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), QStringLiteral("日本"));
}

TEST(DocumentEditing, CheckBoxAndScoreCellsChangeByKeyAndMouse)
{
    EditingWindow w;
    const int row = firstDataRow(w.doc());
    constexpr int paid = 2, score = 3;
    const QByteArray original = w.archive();

    // Keys: "1" ticks the box, Enter commits.
    w.editing().selectCell(w.main(), paid, row);
    const double was = w.value('M', paid, row).toDouble();
    w.typeText(was == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    auto *check = qobject_cast<QVTableViewEditionViewCheck *>(w.editor());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->button().isChecked(), was == 0);
    w.key(Qt::Key_Enter);
    EXPECT_EQ(w.value('M', paid, row).toDouble(), was == 0 ? 1.0 : 0.0);
    const QByteArray ticked = w.archive();

    // The mouse: a double click opens the box, a click on it toggles it back.
    QTest::mouseDClick(w.main().viewport(), Qt::LeftButton, {}, w.cellCenter(w.main(), paid, row));
    check = qobject_cast<QVTableViewEditionViewCheck *>(w.editor());
    ASSERT_NE(check, nullptr);
    QTest::mouseClick(&check->button(), Qt::LeftButton, {}, check->button().rect().center());
    w.key(Qt::Key_Enter);
    EXPECT_EQ(w.value('M', paid, row).toDouble(), was);

    // The score: "5" gives five stars, Tab commits and moves on.
    w.editing().selectCell(w.main(), score, row);
    w.typeText(QStringLiteral("5"));
    auto *stars = qobject_cast<QVTableViewEditionViewScore *>(w.editor());
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->score(), 5);
    w.key(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(w.value('M', score, row).toDouble(), 5);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->editedRow(), firstDataRow(w.doc()) + 1);
    // A click on the second star gives two.
    w.key(Qt::Key_Escape);
    w.editing().selectCell(w.main(), score, row);
    w.key(Qt::Key_Enter);
    stars = qobject_cast<QVTableViewEditionViewScore *>(w.editor());
    ASSERT_NE(stars, nullptr);
    QWidget *indicator = stars->control();
    const int side = std::min(indicator->height() - 2, indicator->width() / 5);
    const int left = (indicator->width() - 5 * side) / 2;
    QTest::mouseClick(indicator, Qt::LeftButton, {}, QPoint(left + side * 3 / 2, indicator->height() / 2));
    EXPECT_EQ(stars->score(), 2);
    w.key(Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(w.value('M', score, row).toDouble(), 2);

    for (int i = 0; i < 4; ++i)
        w.doc().undoAction()->trigger();
    EXPECT_EQ(w.archive(), original);
    w.doc().redoAction()->trigger();
    EXPECT_EQ(w.archive(), ticked);
}

// The floating editor lies over its cell changed by the style's grid
// thicknesses, so that it covers the grid lines as the cell is drawn: one
// case for each thickness of the vertical lines (in the table's first
// column and in another), one for each of the horizontal lines; a line
// switched off counts 0, a thickness past 10 counts 1.
TEST(DocumentEditing, TheEditorCoversTheCellAsTheGridsThicknessesSay)
{
    using A = QVStyleAttributes;
    EditingWindow w;
    const int row = firstDataRow(w.doc()) + 1;
    struct Change
    {
        int x, y, width, height;
    };
    const struct
    {
        bool verticalOn;
        int vertical;
        bool horizontalOn;
        int horizontal;
        Change first; // in the table's first column
        Change other; // in another column
    } cases[] = {
        {false, 3, false, 3, {-1, -1, 0, 1}, {-1, -1, 0, 1}},
        {true, 0, true, 0, {-1, -1, 0, 1}, {-1, -1, 0, 1}},
        {true, 1, true, 1, {-1, -1, 0, 1}, {-1, -1, 1, 1}},
        {true, 2, true, 2, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {true, 3, true, 3, {0, 0, -1, -1}, {0, 0, -1, -1}},
        {true, 4, true, 4, {1, 1, -3, -2}, {1, 1, -3, -2}},
        {true, 5, true, 5, {1, 1, -4, -3}, {1, 1, -4, -3}},
        {true, 6, true, 6, {0, 0, 0, 0}, {1, 0, -3, 0}},
        {true, 10, true, 8, {0, 0, 0, 0}, {1, 0, -3, 0}},
        {true, 12, true, 12, {-1, -1, 0, 1}, {-1, -1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.verticalOn ? c.vertical : -1) + " / " +
                     std::to_string(c.horizontalOn ? c.horizontal : -1));
        w.core().commitStyleAttributes({{QString(A::kGridVerticalLine), c.verticalOn},
                                        {QString(A::kGridVerticalLineThickness), c.vertical},
                                        {QString(A::kGridHorizontalLine), c.horizontalOn},
                                        {QString(A::kGridHorizontalLineThickness), c.horizontal}});
        QCoreApplication::processEvents();
        for (int column : {0, 1}) {
            const Change &d = column == 0 ? c.first : c.other;
            w.editing().selectCell(w.main(), column, row);
            w.key(Qt::Key_Enter);
            QVTableViewEditor *open = w.editor();
            ASSERT_NE(open, nullptr);
            QVTableView &t = w.main();
            const QRect cell = t.rectOfColumn(column)
                                   .intersected(t.rectOfRow(row))
                                   .translated(-t.visibleRect().topLeft())
                                   .toAlignedRect();
            const QRect expected(cell.x() + d.x, cell.y() + d.y, cell.width() + d.width,
                                 cell.height() + d.height);
            EXPECT_EQ(open->editorRectInViewport(), expected) << "column " << column;
            // The panel lies 1 point left of it, 3 right, 2 above and below.
            const QRect panel = expected.adjusted(-1, -2, 3, 2);
            EXPECT_EQ(open->panel().contentFrame(),
                      QRect(t.viewport()->mapTo(open->panel().parentWidget(), panel.topLeft()), panel.size()))
                << "column " << column;
            w.key(Qt::Key_Escape);
            ASSERT_EQ(w.editor(), nullptr);
        }
    }
    // The worked example: vertical lines of 4, horizontal lines off, a cell
    // at (100, 40, 80, 17) in column 2.
    EXPECT_EQ(QVTableViewEditor::gridAdjustedRect(QRectF(100, 40, 80, 17), 4, 0, false),
              QRectF(101, 39, 77, 18));
}

// The text editor's frame shows whole, 3 points wide on each of its four
// sides, whatever the grid's thicknesses make of the editor's rectangle:
// the field inside covers none of it.
TEST(DocumentEditing, TheTextEditorsFrameIsWholeOnEverySide)
{
    using A = QVStyleAttributes;
    EditingWindow w;
    const int row = firstDataRow(w.doc()) + 1;
    for (const int thickness : {1, 5}) {
        SCOPED_TRACE(thickness);
        w.core().commitStyleAttributes({{QString(A::kGridVerticalLine), true},
                                        {QString(A::kGridVerticalLineThickness), thickness},
                                        {QString(A::kGridHorizontalLine), true},
                                        {QString(A::kGridHorizontalLineThickness), thickness}});
        QCoreApplication::processEvents();
        w.editing().selectCell(w.main(), 1, row);
        w.key(Qt::Key_Enter);
        auto *text = qobject_cast<QVTableViewEditionView *>(w.editor());
        ASSERT_NE(text, nullptr);
        QCoreApplication::processEvents();
        const QImage image = text->frameView().grab().toImage();
        const QRgb frame = text->frameView().color().rgb();
        const int width = image.width(), height = image.height();
        ASSERT_GT(height, 10);
        // Across each side, from the edge inwards: three points of the
        // frame's colour, then the field.
        const auto side = [&](QPoint edge, QPoint step) {
            std::string seen;
            for (int i = 0; i < 4; ++i) {
                const QPoint at = edge + step * i;
                seen += (image.pixel(at) & 0xffffff) == (frame & 0xffffff) ? 'F' : '.';
            }
            return seen;
        };
        EXPECT_EQ(side({width - 6, 0}, {0, 1}), "FFF.") << "top";
        EXPECT_EQ(side({width - 6, height - 1}, {0, -1}), "FFF.") << "bottom";
        EXPECT_EQ(side({0, height / 2}, {1, 0}), "FFF.") << "left";
        EXPECT_EQ(side({width - 1, height / 2}, {-1, 0}), "FFF.") << "right";
        w.key(Qt::Key_Escape);
        ASSERT_EQ(w.editor(), nullptr);
    }
}

// Ending a check-box edit by a moving key hands the box's value over as it
// was: an empty cell stays empty, 0 and 1 stay what they were.
TEST(DocumentEditing, MovingKeysLeaveAnUntouchedCheckBoxAsItWas)
{
    EditingWindow w;
    const int row = firstDataRow(w.doc()) + 2;
    constexpr int date = 1, paid = 2;
    const quint32 location = w.doc().tables().location(w.main(), paid);
    const auto read = [&] {
        const QVariant value = w.value('M', paid, row);
        bool number = false;
        const double d = value.toDouble(&number);
        return !number || std::isnan(d) ? QStringLiteral("empty") : QString::number(d);
    };
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Backtab, Qt::ShiftModifier},
                {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier},
                {Qt::Key_Right, Qt::NoModifier},  {Qt::Key_Up, Qt::NoModifier},
                {Qt::Key_Down, Qt::NoModifier}};
    const struct
    {
        QVariant value;
        const char *shown;
    } starts[] = {{std::nan(""), "empty"}, {0.0, "0"}, {1.0, "1"}};
    for (const auto &start : starts) {
        for (const auto &key : keys) {
            w.core().commitCellValue(quint32(row), location, start.value); // false when it already holds it
            ASSERT_EQ(read(), QString::fromLatin1(start.shown));
            w.editing().selectCell(w.main(), paid, row);
            w.key(Qt::Key_Enter);
            auto *check = qobject_cast<QVTableViewEditionViewCheck *>(w.editor());
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->button().isChecked(), start.value.toDouble() == 1.0) << start.shown;
            w.key(key.key, key.modifiers);
            EXPECT_EQ(read(), QString::fromLatin1(start.shown)) << start.shown << " key " << key.key;
            if (w.editor())
                w.key(Qt::Key_Escape);
        }
        // Typed into the date, tabbed into the box and out of it.
        w.editing().selectCell(w.main(), date, row);
        w.typeText(QStringLiteral("3/4/2021"));
        w.key(Qt::Key_Tab);
        ASSERT_NE(qobject_cast<QVTableViewEditionViewCheck *>(w.editor()), nullptr);
        w.key(Qt::Key_Tab);
        EXPECT_EQ(read(), QString::fromLatin1(start.shown)) << "tabbed through";
        if (w.editor())
            w.key(Qt::Key_Escape);
    }
    // Using the box still counts on an empty cell: "0" gives 0.
    w.core().commitCellValue(quint32(row), location, std::nan(""));
    ASSERT_EQ(read(), QStringLiteral("empty"));
    w.editing().selectCell(w.main(), paid, row);
    w.typeText(QStringLiteral("0"));
    w.key(Qt::Key_Tab);
    EXPECT_EQ(read(), QStringLiteral("0"));
}

TEST(DocumentEditing, CompletionOffersAndCompletesTheColumnsTexts)
{
    EditingWindow w;
    ASSERT_TRUE(w.assistTown());
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.locked(), 1, row);
    w.typeText(QStringLiteral("Bo"));
    ASSERT_NE(w.field(), nullptr);
    // Completed in place, the added part selected.
    EXPECT_EQ(w.field()->text(), QStringLiteral("Bordeaux"));
    EXPECT_EQ(w.field()->selectedText(), QStringLiteral("rdeaux"));
    auto *text = qobject_cast<QVTableViewEditionView *>(w.editor());
    // The list shows after a pause in the typing.
    ASSERT_TRUE(QTest::qWaitFor([text] { return text->completionList() != nullptr; }));
    EXPECT_EQ(text->completionTexts().first(), QStringLiteral("Bordeaux"));
    w.key(Qt::Key_Enter);
    EXPECT_EQ(w.value('L', 1, row).toString(), QStringLiteral("Bordeaux"));

    // A text typed in is offered afterwards.
    w.editing().selectCell(w.locked(), 1, row + 1);
    w.typeText(QStringLiteral("Quimper"));
    w.key(Qt::Key_Enter);
    w.editing().selectCell(w.locked(), 1, row + 2);
    w.typeText(QStringLiteral("Qu"));
    EXPECT_EQ(w.field()->text(), QStringLiteral("Quimper"));
    w.key(Qt::Key_Escape);
}

// In Spanish the list of a column's texts comes in the order the column
// sorts in: an accented letter among its letter's names, ñ after n.
TEST(DocumentEditing, CompletionListsTheTextsInTheOrderOfTheSort)
{
    RunningLanguage spanish("Spanish");
    EditingWindow w;
    const QStringList names{u"Pezuela"_qs, u"Pérez"_qs, u"Peña"_qs, u"Penalva"_qs};
    const quint32 town = w.doc().tables().location(w.locked(), 1);
    for (const QString &name : names) {
        // A data row that holds none of the names yet, wherever the sort
        // put those written before.
        const QVIntegerArray &rows = w.core().list().currentRows();
        int row = -1;
        for (quint32 r = 0; r < rows.numberOfItems() && row < 0; ++r)
            if (rows.intAtLocation(r) >= 0 && !names.contains(w.value('L', 1, int(r)).toString()))
                row = int(r);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(w.core().commitCellValue(quint32(row), town, name));
    }
    ASSERT_TRUE(w.assistTown());
    w.editing().selectCell(w.locked(), 1, firstDataRow(w.doc()));
    w.typeText(QStringLiteral("P"));
    auto *text = qobject_cast<QVTableViewEditionView *>(w.editor());
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([text] { return text->completionList() != nullptr; }));
    QStringList listed = text->completionTexts();
    listed.removeIf([&](const QString &line) { return !names.contains(line); });
    EXPECT_EQ(listed, (QStringList{u"Penalva"_qs, u"Peña"_qs, u"Pérez"_qs, u"Pezuela"_qs}));
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
}

TEST(DocumentEditing, MouseSelectionRules)
{
    EditingWindow w;
    QVTableView &m = w.main();
    const auto rects = [&m] {
        std::vector<QRect> out;
        for (const auto &s : m.tableSelections().selections())
            out.push_back(s->cells());
        std::sort(out.begin(), out.end(), [](const QRect &a, const QRect &b) {
            return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
        });
        return out;
    };
    const auto three = [&] {
        w.locked().removeAllSelections();
        QVTableSelections s;
        s.addSelection(QRect(0, 2, 3, 3));
        m.setTableSelections(s);
    };
    // A click selects the cell alone, in both tables.
    w.click(m, 1, 4);
    EXPECT_EQ(w.single(), at('M', 1, 4));
    w.click(w.locked(), 0, 4);
    EXPECT_EQ(w.single(), at('L', 0, 4));
    // Ctrl-click on the middle cell of a 3 by 3 rectangle changes nothing;
    // on its left middle cell it splits it.
    three();
    w.click(m, 1, 3, Qt::ControlModifier);
    EXPECT_EQ(rects(), (std::vector<QRect>{QRect(0, 2, 3, 3)}));
    w.click(m, 0, 3, Qt::ControlModifier);
    EXPECT_EQ(rects(), (std::vector<QRect>{QRect(0, 2, 1, 1), QRect(0, 4, 1, 1), QRect(1, 2, 2, 3)}));
    // Shift-click inside a rectangle cuts it back to end at the cell.
    three();
    w.click(m, 1, 3, Qt::ShiftModifier);
    EXPECT_EQ(rects(), (std::vector<QRect>{QRect(0, 2, 2, 2)}));
    // Shift-click outside grows the last rectangle.
    w.click(m, 3, 6, Qt::ShiftModifier);
    EXPECT_EQ(rects(), (std::vector<QRect>{QRect(0, 2, 4, 5)}));
    // The hot square selects the whole row in both tables.
    const QRectF cell = m.frameOfCellAtColumnRow(2, 5).translated(-m.visibleRect().topLeft());
    QTest::mouseClick(m.viewport(), Qt::LeftButton, {}, QPoint(int(cell.left()) + 3, int(cell.bottom()) - 2));
    EXPECT_EQ(rects(), (std::vector<QRect>{QRect(0, 5, 4, 1)}));
    EXPECT_EQ(w.locked().tableSelections().cells(), QRect(0, 5, 3, 1));
    EXPECT_TRUE(w.editing().wholeRowsSelected());
    // A drag selects the cells it passes the middle of.
    // The band ends a little past the middle of the last cell.
    const QPoint from = w.cellCenter(m, 0, 1), to = w.cellCenter(m, 2, 3) + QPoint(3, 3);
    QTest::mousePress(m.viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), m.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m.viewport(), &move);
    QTest::mouseRelease(m.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(rects(), (std::vector<QRect>{QRect(0, 1, 3, 3)}));
    EXPECT_TRUE(w.locked().tableSelections().isEmpty());
    // The document mirrors the selection in its own columns.
    EXPECT_EQ(w.core().selection().cells, QList<QRect>{QRect(3, 1, 3, 3)});
}

// No drag of cells or rows starts from the grid: a press inside the
// selection followed by a move draws a new band like any other press, and a
// press on a selected row's hot square selects that row and ends there.
// The mouse's other worked examples: Ctrl-click on the top cell of a 1 by
// 2 rectangle, on the hot square of a middle row; a drag ending before the
// middle of the next column; a click within 4 points of a cell's edge
// (its band has no width) clears both tables; Ctrl-click adds a cell, and
// on a hot square the whole row in both tables; Alt+click on a box that
// may not be edited beeps.
TEST(DocumentEditing, MouseSelectionWorkedExamples)
{
    EditingWindow w;
    QVTableView &m = w.main();
    const auto rects = [](QVTableView &t) {
        std::vector<QRect> out;
        for (const auto &s : t.tableSelections().selections())
            out.push_back(s->cells());
        std::sort(out.begin(), out.end(), [](const QRect &a, const QRect &b) {
            return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
        });
        return out;
    };
    const auto select = [&](const QRect &cells) {
        QVDocumentSelection selection;
        selection.cells = {cells.translated(w.locked().numberOfColumns(), 0)};
        w.core().selectAndAnnounce(selection);
        QCoreApplication::processEvents();
    };
    const auto frame = [&m](int column, int row) {
        m.scrollRowToVisible(row);
        return m.frameOfCellAtColumnRow(column, row).translated(-m.visibleRect().topLeft());
    };
    const auto hotSquare = [&](int column, int row) {
        const QRectF cell = frame(column, row);
        return QPoint(int(cell.left()) + 3, int(cell.bottom()) - 2);
    };

    select(QRect(1, 2, 1, 2));
    QTest::mouseClick(m.viewport(), Qt::LeftButton, Qt::ControlModifier, w.cellCenter(m, 1, 2));
    EXPECT_EQ(rects(m), (std::vector<QRect>{QRect(1, 3, 1, 1)}));

    select(QRect(0, 2, 4, 3));
    QTest::mouseClick(m.viewport(), Qt::LeftButton, Qt::ControlModifier, hotSquare(1, 3));
    EXPECT_EQ(rects(m), (std::vector<QRect>{QRect(0, 2, 4, 1), QRect(0, 4, 4, 1)}));

    // A drag from (0, 1) that ends 5 points into column 2, on row 3.
    const QPoint from = w.cellCenter(m, 0, 1);
    const QPoint to(int(frame(2, 3).left()) + 5, w.cellCenter(m, 2, 3).y() + 3);
    QTest::mousePress(m.viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), m.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m.viewport(), &move);
    QTest::mouseRelease(m.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(rects(m), (std::vector<QRect>{QRect(0, 1, 2, 3)}));

    // Within 4 points of the left edge: nothing selected in either table.
    w.locked().setTableSelections([] {
        QVTableSelections s;
        s.addSelection(QRect(0, 6, 2, 1));
        return s;
    }());
    const QRectF cell = frame(1, 4);
    QTest::mouseClick(m.viewport(), Qt::LeftButton, {}, QPoint(int(cell.left()) + 2, int(cell.top()) + 3));
    EXPECT_TRUE(m.tableSelections().isEmpty());
    EXPECT_TRUE(w.locked().tableSelections().isEmpty());
    EXPECT_TRUE(w.core().selection().isEmpty());

    // Ctrl-click adds a cell; Ctrl on a hot square adds the whole row.
    w.click(m, 1, 4);
    w.click(m, 3, 6, Qt::ControlModifier);
    EXPECT_EQ(rects(m), (std::vector<QRect>{QRect(1, 4, 1, 1), QRect(3, 6, 1, 1)}));
    QVFixedKeyState ctrl;
    ctrl.modifiers = Qt::ControlModifier;
    QVKeyState::setCurrent(&ctrl);
    QTest::mouseClick(m.viewport(), Qt::LeftButton, Qt::ControlModifier, hotSquare(2, 8));
    QVKeyState::setCurrent(nullptr);
    EXPECT_EQ(rects(m), (std::vector<QRect>{QRect(1, 4, 1, 1), QRect(3, 6, 1, 1), QRect(0, 8, 4, 1)}));
    EXPECT_EQ(rects(w.locked()), (std::vector<QRect>{QRect(0, 8, 3, 1)}));

    // A box computed by a formula: Alt+click beeps and changes nothing.
    constexpr int paid = 2;
    const quint32 location = w.doc().tables().location(m, paid);
    w.core().commitUseColumnRelation(location, formula(QStringLiteral("1")));
    QCoreApplication::processEvents();
    const int row = firstDataRow(w.doc());
    ASSERT_EQ(w.value('M', paid, row).toDouble(), 1.0);
    w.beeps.reset();
    QVFixedKeyState alt;
    alt.modifiers = Qt::AltModifier;
    QVKeyState::setCurrent(&alt);
    QTest::mouseClick(m.viewport(), Qt::LeftButton, Qt::AltModifier, w.cellCenter(m, paid, row));
    QVKeyState::setCurrent(nullptr);
    EXPECT_EQ(w.value('M', paid, row).toDouble(), 1.0);
    EXPECT_EQ(w.beeps.count(), 1);
}

TEST(DocumentEditing, APressInsideTheSelectionDrawsABandAndStartsNoDrag)
{
    EditingWindow w;
    QVTableView &m = w.main();
    const auto rects = [&m] {
        std::vector<QRect> out;
        for (const auto &s : m.tableSelections().selections())
            out.push_back(s->cells());
        return out;
    };
    const auto drag = [&m](const QPoint &from, const QPoint &to) {
        QTest::mousePress(m.viewport(), Qt::LeftButton, {}, from);
        for (const QPoint &at : {from + QPoint(8, 8), to}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), m.viewport()->mapToGlobal(QPointF(at)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m.viewport(), &move);
        }
        QTest::mouseRelease(m.viewport(), Qt::LeftButton, {}, to);
    };
    QVTableSelections three;
    three.addSelection(QRect(0, 1, 3, 3));
    m.setTableSelections(three);
    drag(w.cellCenter(m, 1, 2), w.cellCenter(m, 1, 5) + QPoint(3, 3));
    EXPECT_EQ(rects(), (std::vector<QRect>{QRect(1, 2, 1, 4)}));

    const auto hotSquare = [&m](int column, int row) {
        const QRectF cell = m.frameOfCellAtColumnRow(column, row).translated(-m.visibleRect().topLeft());
        return QPoint(int(cell.left()) + 3, int(cell.bottom()) - 2);
    };
    QTest::mouseClick(m.viewport(), Qt::LeftButton, {}, hotSquare(2, 5));
    const std::vector<QRect> row = rects();
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row.front().y(), 5);
    EXPECT_EQ(row.front().height(), 1);
    drag(hotSquare(2, 5), w.cellCenter(m, 2, 8));
    EXPECT_EQ(rects(), row);
}

TEST(DocumentEditing, CommandsEndTheEditFirstAndARefusedValueStopsThem)
{
    EditingWindow w;
    const int row = firstDataRow(w.doc());
    // A valid value is committed by the command's gate.
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("77"));
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_TRUE(w.core().endEditing());
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_DOUBLE_EQ(w.value('M', 0, row).toDouble(), 77);
    // A refused one: the command does nothing, the editor stays.
    const int rows = w.displayed();
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("zz"));
    w.beeps.reset();
    EXPECT_FALSE(w.core().insertRowBelow());
    EXPECT_EQ(w.displayed(), rows);
    EXPECT_NE(w.editor(), nullptr);
    EXPECT_GE(w.beeps.count(), 1);
    // Scrolling the cell out of view with a refused value scrolls it back.
    w.main().verticalScrollBar()->setValue(w.main().verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_TRUE(w.main().isRowVisible(row));
    w.key(Qt::Key_Escape);
    // A valid value scrolled out of view is committed.
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("12"));
    w.main().verticalScrollBar()->setValue(w.main().verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_DOUBLE_EQ(w.value('M', 0, row).toDouble(), 12);
    // Saving while a cleared cell is edited saves without emptying it.
    const QVariant reference = w.value('L', 2, row);
    ASSERT_FALSE(reference.toString().isEmpty());
    w.editing().selectCell(w.locked(), 2, row);
    w.key(Qt::Key_Delete);
    bool saved = false;
    w.doc().qvSaveDocument([&saved](bool ok) { saved = ok; });
    EXPECT_TRUE(saved);
    EXPECT_EQ(w.value('L', 2, row), reference);
    EXPECT_NE(w.editor(), nullptr);
}

// Ctrl+S typed in the cell's editor saves what was typed so far into the
// file and leaves the editor open where it was; a blank is not saved over
// the cell, and a value the column refuses stops the save with a beep.
TEST(DocumentEditing, SavingWhileEditingKeepsTheEditorAndSavesTheTypedValue)
{
    EditingWindow w;
    const int row = firstDataRow(w.doc());
    const QString path = w.doc().filePath();
    const auto savedAmount = [&] {
        const std::shared_ptr<QVList> list = QVDocumentFiles::readFile(path).list;
        const QString id = w.main().tableColumnAt(0)->identifier()->data()->identifier();
        const QVColumnPtr amount = list ? list->columnWithIdentifier(id) : nullptr;
        const qint32 stored = w.core().list().currentRows().intAtLocation(quint32(row));
        return amount ? amount->objectValueAtLocation(quint32(stored)) : QVariant();
    };
    const auto save = [&] {
        QTest::keyClick(w.field(), Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };

    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("4321"));
    ASSERT_NE(w.field(), nullptr);
    save();
    EXPECT_FALSE(w.core().isDocumentEdited());
    EXPECT_DOUBLE_EQ(savedAmount().toDouble(), 4321);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.editor()->editedRow(), row);
    EXPECT_EQ(w.field()->text(), QStringLiteral("4321"));
    EXPECT_TRUE(w.field()->hasFocus());
    // Typing goes on in the same editor; Return ends it as usual.
    w.typeText(QStringLiteral("5"));
    w.key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_DOUBLE_EQ(w.value('M', 0, row).toDouble(), 43215);

    // A blank is not saved over the cell.
    w.editing().selectCell(w.main(), 0, row);
    w.key(Qt::Key_Delete);
    ASSERT_NE(w.field(), nullptr);
    save();
    EXPECT_FALSE(w.core().isDocumentEdited());
    EXPECT_DOUBLE_EQ(savedAmount().toDouble(), 43215);
    EXPECT_NE(w.field(), nullptr);
    w.key(Qt::Key_Escape);

    // A refused value stops the save.
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("zz"));
    w.beeps.reset();
    ASSERT_NE(w.field(), nullptr);
    bool saved = true;
    w.doc().qvSaveDocument([&saved](bool ok) { saved = ok; });
    EXPECT_FALSE(saved);
    EXPECT_GE(w.beeps.count(), 1);
    EXPECT_NE(w.field(), nullptr);
}

// Ctrl+' while a cell is edited: into a text the value above goes at the
// insertion point (over the selected part only); a number is replaced
// whole. Nothing is committed before the edit ends.
TEST(DocumentEditing, RecopyWhileEditingInsertsIntoATextAndReplacesANumber)
{
    EditingWindow w;
    // A data row whose row above is a data row too.
    const QVIntegerArray &rows = w.core().list().currentRows();
    int row = firstDataRow(w.doc()) + 1;
    while (rows.intAtLocation(quint32(row)) < 0 || rows.intAtLocation(quint32(row - 1)) < 0)
        ++row;
    const QString town = w.value('L', 1, row - 1).toString();
    const QString before = w.value('L', 1, row).toString();
    ASSERT_FALSE(town.isEmpty());
    const auto recopy = [&] {
        QTest::keyClick(w.field(), Qt::Key_Apostrophe, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };

    w.editing().selectCell(w.locked(), 1, row);
    w.typeText(QStringLiteral("St "));
    ASSERT_NE(w.field(), nullptr);
    recopy();
    EXPECT_EQ(w.field()->text(), QStringLiteral("St ") + town);
    EXPECT_EQ(w.field()->cursorPosition(), w.field()->text().size());
    EXPECT_EQ(w.value('L', 1, row).toString(), before) << "not committed yet";
    // At the start of the text, before what is there.
    w.key(Qt::Key_Home);
    recopy();
    EXPECT_EQ(w.field()->text(), town + QStringLiteral("St ") + town);
    // Over a selected part only.
    w.field()->setSelection(0, int(town.size()));
    recopy();
    EXPECT_EQ(w.field()->text(), town + QStringLiteral("St ") + town);
    w.key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(w.editor(), nullptr);
    EXPECT_EQ(w.value('L', 1, row).toString(), town + QStringLiteral("St ") + town);

    // A number: the whole text is replaced by the amount above.
    const double above = w.value('M', 0, row - 1).toDouble();
    ASSERT_NE(above, 12);
    w.editing().selectCell(w.main(), 0, row);
    w.typeText(QStringLiteral("12"));
    ASSERT_NE(w.field(), nullptr);
    w.key(Qt::Key_Left);
    recopy();
    w.key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(w.editor(), nullptr);
    EXPECT_DOUBLE_EQ(w.value('M', 0, row).toDouble(), above);
}

// While a cell's or a title's editor has the keyboard, the Edit menu's
// Clear deletes the selected text only (and is off without a selection);
// Cut, Copy, Paste and Select All work on the text too. Nothing reaches
// the list until the edit ends, as one step. A check box leaves these
// items off; outside an edit Clear empties the selected cells.
TEST(DocumentEditing, TheEditMenuWorksOnTheTextOfTheEditorWithTheKeyboard)
{
    EditingWindow w;
    QClipboard &clipboard = *QGuiApplication::clipboard();
    const QString clipboardBefore = clipboard.text();
    const int row = firstDataRow(w.doc());
    QMenu &edit = *w.doc().commands().menuNamed(QStringLiteral("menuEdit"));
    // Opens the menu and chooses the item; false when it is off.
    const auto choose = [&](QVMenuCommand command) {
        emit edit.aboutToShow();
        for (QAction *item : edit.actions()) {
            auto *action = qobject_cast<QVCommandAction *>(item);
            if (!action || action->command() != command)
                continue;
            if (!action->isEnabled())
                return false;
            action->trigger();
            QCoreApplication::processEvents();
            return true;
        }
        ADD_FAILURE() << "no item";
        return false;
    };
    using C = QVMenuCommand;
    std::vector<QByteArray> states{w.archive()};

    // A town being typed.
    const QString town = w.value('L', 1, row).toString();
    w.editing().selectCell(w.locked(), 1, row);
    w.typeText(QStringLiteral("Saint Malo"));
    QLineEdit *field = w.field();
    ASSERT_NE(field, nullptr);
    field->setSelection(0, 6);
    EXPECT_TRUE(choose(C::Clear));
    EXPECT_EQ(field->text(), QStringLiteral("Malo"));
    field->deselect();
    for (C off : {C::Clear, C::Cut, C::Copy})
        EXPECT_FALSE(choose(off)) << int(off) << " without a selection";
    EXPECT_EQ(field->text(), QStringLiteral("Malo"));
    field->setSelection(0, 2);
    EXPECT_TRUE(choose(C::Cut));
    EXPECT_EQ(field->text(), QStringLiteral("lo"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("Ma"));
    field->setSelection(0, 1);
    EXPECT_TRUE(choose(C::Copy));
    EXPECT_EQ(clipboard.text(), QStringLiteral("l"));
    EXPECT_TRUE(choose(C::SelectAll));
    EXPECT_EQ(field->selectedText(), QStringLiteral("lo"));
    clipboard.setText(QStringLiteral("Brest"));
    EXPECT_TRUE(choose(C::Paste));
    EXPECT_EQ(field->text(), QStringLiteral("Brest"));
    // All along the edit went on, the cells and the steps as they were.
    EXPECT_EQ(w.field(), field);
    EXPECT_EQ(w.single(), at('L', 1, row));
    EXPECT_EQ(w.value('L', 1, row).toString(), town);
    EXPECT_FALSE(w.core().undoManager().canUndo());
    w.key(Qt::Key_Enter);
    EXPECT_EQ(w.value('L', 1, row).toString(), QStringLiteral("Brest"));
    states.push_back(w.archive());

    // A title being typed.
    w.doc().editColumnTitle(3);
    QVColumnTitleEditor *title = w.main().headerView()->headerEditionView();
    ASSERT_NE(title, nullptr);
    QPlainTextEdit *text = title->editionTextView();
    ASSERT_TRUE(text->hasFocus());
    const QString amount = w.core().list().titleOfColumnAtIndex(3);
    QTest::keyClicks(text, QStringLiteral("Net amount"));
    QTextCursor net = text->textCursor();
    net.setPosition(0);
    net.setPosition(4, QTextCursor::KeepAnchor);
    text->setTextCursor(net);
    EXPECT_TRUE(choose(C::Clear));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("amount"));
    EXPECT_FALSE(choose(C::Clear));
    EXPECT_EQ(w.core().list().titleOfColumnAtIndex(3), amount);
    EXPECT_EQ(w.archive(), states.back());
    QTest::keyClick(text, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.main().headerView()->headerEditionView(), nullptr);
    EXPECT_EQ(w.core().list().titleOfColumnAtIndex(3), QStringLiteral("amount"));
    states.push_back(w.archive());

    // A check box has no text.
    w.editing().selectCell(w.main(), 2, row);
    w.key(Qt::Key_Enter);
    ASSERT_NE(qobject_cast<QVTableViewEditionViewCheck *>(w.editor()), nullptr);
    for (C off : {C::Clear, C::Cut, C::Copy, C::Paste, C::SelectAll})
        EXPECT_FALSE(choose(off)) << int(off) << " in a check box";
    w.key(Qt::Key_Escape);

    // Outside an edit: the selected cell is emptied.
    w.editing().selectCell(w.locked(), 1, row);
    EXPECT_TRUE(choose(C::Clear));
    EXPECT_TRUE(w.value('L', 1, row).toString().isEmpty());
    states.push_back(w.archive());

    expectStepsUndoAndRedo(w, states);
    clipboard.setText(clipboardBefore);
}

// Not a check: writes what the editors look like, for a person to judge
// (QUIREL_EDITING_SHOTS names the folder).
TEST(DocumentEditing, GrabsTheEditorsForReview)
{
    const QString folder = qEnvironmentVariable("QUIREL_EDITING_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    EditingWindow w;
    ASSERT_TRUE(w.assistTown());
    const int row = firstDataRow(w.doc());
    w.editing().selectCell(w.locked(), 1, row + 2);
    w.typeText(QStringLiteral("Bo"));
    w.doc().mainWindow().grab().save(folder + QStringLiteral("/completion.png"));
    w.key(Qt::Key_Escape); // closes the list
    w.key(Qt::Key_Escape); // cancels the edit
    w.editing().selectCell(w.main(), 0, row + 1);
    w.typeText(QStringLiteral("123456789012345678"));
    w.doc().mainWindow().grab().save(folder + QStringLiteral("/text.png"));
    w.key(Qt::Key_Escape);
    w.editing().selectCell(w.main(), 2, row + 1);
    w.key(Qt::Key_Enter);
    w.doc().mainWindow().grab().save(folder + QStringLiteral("/check.png"));
    w.key(Qt::Key_Escape);
    w.editing().selectCell(w.main(), 3, row + 1);
    w.typeText(QStringLiteral("3"));
    w.doc().mainWindow().grab().save(folder + QStringLiteral("/score.png"));
    w.key(Qt::Key_Escape);
}

// A duration column whose format shows long durations as days ("Fractions
// de jour à partir de 24") shows a data cell of two days as "2,0 j" in the
// grid, as its break and total rows do; the cell's editor opens on the
// duration in the format's own form, the one typing reads.
TEST(DurationDays, ADataCellOfTwoDaysShowsAsDaysAndEditsInItsOwnForm)
{
    struct Case
    {
        const char *locale;
        const char *language;
        QString shown;
    };
    for (const Case &c : {Case{"fr_FR", "French", QStringLiteral("2,0 j")},
                          Case{"en_US", "English", QStringLiteral("2.0 d")}}) {
        SCOPED_TRACE(c.language);
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const PinnedLanguage language(QString::fromLatin1(c.language));
        EditingTest::Window w;
        const int row = firstDataRow(w.doc());
        ASSERT_GE(row, 0);
        // The amount, first column of the main table, counts days.
        const quint32 amount = quint32(w.locked().numberOfColumns());
        ASSERT_TRUE(GridTest::useDaysDurationFormat(w.core(), amount));
        ASSERT_TRUE(w.core().commitCellValue(quint32(row), amount, 172800.0));
        QCoreApplication::processEvents();

        // The grid draws the cell of the data row with its data cell.
        const QVTableColumn &shown = *w.main().tableColumnAt(0);
        const auto cell = std::dynamic_pointer_cast<QVCell>(shown.dataCellForRow(w.main(), row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->stringForValue(w.value('M', 0, row)), c.shown);

        // Its editor shows the duration in the format's own form, days and
        // hours; what is typed there reads as hours and minutes.
        w.editing().selectCell(w.main(), 0, row);
        w.key(Qt::Key_Enter);
        ASSERT_NE(w.field(), nullptr);
        EXPECT_EQ(w.field()->text(), QStringLiteral("2 0:00"));
        w.typeText(QStringLiteral("49:00"));
        w.key(Qt::Key_Return);
        w.key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.value('M', 0, row).toDouble(), 176400.0);
        EXPECT_EQ(cell->stringForValue(w.value('M', 0, row)), c.shown);
        EXPECT_EQ(w.beeps.count(), 0);
    }
}
