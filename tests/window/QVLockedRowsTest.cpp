// Whole rows of a list whose first column is locked: the locked table and
// the main table each hold their part of a row, and the row commands of the
// real window take the two parts together as whole rows.
#include "DocumentFixture.h"

#include "../support/RunningLanguage.h"

#include "model/QVStyleAttributes.h"
#include "platform/QVUndoManager.h"
#include "table/QVTableView.h"
#include "values/gui/QVFontManager.h"
#include "window/QVDocumentCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>

namespace {

using namespace DocumentTest;
using A = QVStyleAttributes;

// Drives a real document window over a twelve-row list whose leading column sits in the locked
// table, and checks that selecting, deleting, cutting, pasting, inserting and styling act on whole
// rows. A typical test clicks a row's corner in the locked table, sends a shortcut or triggers a
// menu or toolbar action, then compares the list's cells, its row count and the undo name. The
// click has to come first, since it sets the selection that the command acts on. Cell texts are
// read from the list document, not from either table, so they cover both parts of a row.
struct LockedRows : ::testing::Test
{
    // Declared before the window because members are built in order: the language is in force
    // while the window is made, and is torn down after it.
    RunningLanguage french{"French"};
    OpenedWindow w{GridTest::makeDocument({.rows = 12, .breaks = false})};

    void SetUp() override
    {
        // With no locked column, the corner clicks would have no cell to aim at.
        ASSERT_GT(w.doc().tableViewLocked().numberOfColumns(), 0);
        // QApplication::focusWidget() needs an active window, and keys() sends its shortcuts
        // there.
        QApplication::setActiveWindow(&w.doc().mainWindow());
    }
    int columns() const
    {
        return w.document->tableViewLocked().numberOfColumns() + w.document->tableView().numberOfColumns();
    }
    // A click on the row's corner, the hot square at the bottom left of its
    // first cell, in the locked table.
    void clickRowCorner(int row)
    {
        QVTableView &table = w.doc().tableViewLocked();
        const QRectF cell = table.frameOfCellAtColumnRow(0, row);
        // Three units in from the left and up from the bottom: a cell with left 0 and bottom 40
        // gives (3, 37). The assertion below confirms that a hot square lies there before the
        // click.
        const QPointF hot(cell.left() + 3, cell.bottom() - 3);
        ASSERT_FALSE(table.hotSquareAtPoint(hot).isEmpty());
        // The frame is in table coordinates, so the visible origin is subtracted to get a viewport
        // position.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, (hot - table.visibleRect().topLeft()).toPoint());
        QCoreApplication::processEvents();
    }
    void keys(QKeyCombination combination)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, combination.key(), combination.keyboardModifiers());
        QCoreApplication::processEvents();
    }
    QStringList row(int displayed) const
    {
        QStringList cells;
        for (int c = 0; c < columns(); ++c)
            cells << w.document->listDocument().gridCellText(quint32(c), quint32(displayed));
        return cells;
    }
    // Counts recorded rows only; the total row that numberOfGridRows() takes in is left out.
    quint32 rows() const { return w.document->listDocument().list().numberOfRecordedRows(); }
    QString undoName() const { return w.document->listDocument().undoManager().undoActionName(); }
};

TEST_F(LockedRows, TheRowCornerAndSelectAllSelectWholeRows)
{
    clickRowCorner(3);
    EXPECT_EQ(w.core().selection().selectedRows(columns()), QList<int>{3});
    QAction *deleteRow = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Line", "Supprimer"});
    ASSERT_TRUE(deleteRow);
    EXPECT_TRUE(deleteRow->isEnabled());
    QAction *remove = w.doc().commands().toolbarItem(QStringLiteral("Remove"));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(remove->isEnabled());

    keys(Qt::ControlModifier | Qt::Key_A);
    // Every row the grid shows, the total row included.
    EXPECT_EQ(w.core().selection().selectedRows(columns()).size(), qsizetype(w.core().numberOfGridRows()));
    EXPECT_TRUE(menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Line", "Supprimer"})->isEnabled());
}

TEST_F(LockedRows, DeleteTakesTheRowAsOneStep)
{
    // Read before the deletion, because this row then moves up to place 3.
    const QStringList fourth = row(4);
    clickRowCorner(3);
    QAction *deleteRow = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Line", "Supprimer"});
    ASSERT_TRUE(deleteRow && deleteRow->isEnabled());
    deleteRow->trigger();
    EXPECT_EQ(rows(), 11u);
    EXPECT_EQ(row(3), fourth);
    EXPECT_EQ(undoName(), localized("Supprimer"));
    // The toolbar's, on the next row.
    clickRowCorner(3);
    QAction *remove = w.doc().commands().toolbarItem(QStringLiteral("Remove"));
    ASSERT_TRUE(remove && remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(rows(), 10u);
}

TEST_F(LockedRows, CutTakesTheRowOntoTheClipboardAsOneStep)
{
    // Both are kept beforehand: the third to check the clipboard and the undo, the fourth to check
    // what moves up.
    const QStringList third = row(3), fourth = row(4);
    clickRowCorner(3);
    keys(Qt::ControlModifier | Qt::Key_X);
    EXPECT_EQ(rows(), 11u);
    EXPECT_EQ(row(3), fourth);
    EXPECT_EQ(undoName(), localized("Couper"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), third.join(QLatin1Char('\t')));
    // A single undo has to bring back the row with all its columns, which shows the cut was one
    // step.
    w.core().undoManager().undo();
    EXPECT_EQ(rows(), 12u);
    EXPECT_EQ(row(3), third);
}

TEST_F(LockedRows, CopyAndPasteCarryEveryColumnOfTheRow)
{
    const QStringList second = row(2);
    clickRowCorner(2);
    keys(Qt::ControlModifier | Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), second.join(QLatin1Char('\t')));
    clickRowCorner(6);
    keys(Qt::ControlModifier | Qt::Key_V);
    EXPECT_EQ(row(6), second);
    // Pasting overwrites row 6 and inserts nothing, so the count stays at 12.
    EXPECT_EQ(rows(), 12u);
    EXPECT_EQ(undoName(), localized("Coller"));
}

TEST_F(LockedRows, RowsGoInBelowAndAboveTheSelectedRow)
{
    clickRowCorner(4);
    keys(Qt::ControlModifier | Qt::Key_L);
    EXPECT_EQ(rows(), 13u);
    // The joined text is empty only if every cell of the new row is.
    EXPECT_EQ(row(5).join(QString()), QString()) << row(5).join(QLatin1Char('|')).toStdString();
    clickRowCorner(4);
    keys(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_L);
    EXPECT_EQ(rows(), 14u);
    // Inserting above puts the blank row at place 4 itself, whereas inserting below put it at 5.
    EXPECT_EQ(row(4).join(QString()), QString()) << row(4).join(QLatin1Char('|')).toStdString();
}

TEST_F(LockedRows, TheFontPanelSetsTheRowsFont)
{
    clickRowCorner(3);
    QVFontManager &manager = QVFontManager::sharedManager();
    manager.setTarget(&w.doc());
    manager.setSelectedFontIsMultiple(QFont(QStringLiteral("DejaVu Sans"), 17), false);
    w.doc().changeFont(manager);
    const auto font = A::fontOf(w.core().list().currentStyleAttribute(QString(A::kTextFont)));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->size, 17);
    EXPECT_TRUE(w.core().undoManager().canUndo());
    // The fixture doesn't own the manager, so the target is cleared before the window is
    // destroyed.
    manager.setTarget(nullptr);
}

TEST_F(LockedRows, RecopyFillsALockedCellFromTheRowAbove)
{
    const QString above = row(4).first();
    QVTableView &locked = w.doc().tableViewLocked();
    // The click lands in the cell's centre, away from the corner, to select one cell and not the
    // row.
    QTest::mouseClick(locked.viewport(), Qt::LeftButton, {},
                      (locked.frameOfCellAtColumnRow(0, 5).center() - locked.visibleRect().topLeft()).toPoint());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.core().selection().singleCell(), QPoint(0, 5));
    keys(Qt::ControlModifier | Qt::Key_Apostrophe);
    keys(Qt::Key_Return);
    EXPECT_EQ(row(5).first(), above);
}

} // namespace
