// Home and End in the sort and search panes' table scroll to the first and
// last rows and leave the selection and the current row alone; the other
// keys still move through the rows.
#include "editors/QVSearchSort_TableView.h"

#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Far more rows than a view 200 pixels high can show, so that row 150 can stand in the middle with
// rows hidden both above and below it.
constexpr int kRows = 300;

struct Table
{
    // The model is declared before the view, so it is destroyed after it: the view only borrows
    // the model through setModel and must not outlive it.
    QStandardItemModel model{kRows, 2};
    QVSearchSort_TableView view;

    Table()
    {
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < 2; ++column)
                model.setItem(row, column, new QStandardItem(QStringLiteral("%1-%2").arg(row).arg(column)));
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        // With whole rows selected and one at a time, selectedRows() gives a single number.
        // Selecting single cells would leave it empty, as it counts only rows selected in full.
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.resize(240, 200);
        view.show();
    }

    // The row under the viewport's top and bottom edges.
    int topRow() const { return view.rowAt(1); }
    // Measured two pixels short of the viewport's height, to stay inside its last line. rowAt
    // answers -1 where no row lies, so the number is meaningful only while the rows fill the
    // viewport.
    int bottomRow() const { return view.rowAt(view.viewport()->height() - 2); }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &index : view.selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }
};

} // namespace

TEST(QVSearchSort_TableView, HomeAndEndScrollWithoutChangingTheSelection)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool toEnd;
    };
    // In an ordinary table Ctrl+Home would move the current cell and Shift+End would extend the
    // selection, so the modifiers are tried as well as the bare keys.
    const Case cases[] = {
        {Qt::Key_Home, Qt::NoModifier, false},      {Qt::Key_End, Qt::NoModifier, true},
        {Qt::Key_Home, Qt::ControlModifier, false}, {Qt::Key_End, Qt::ShiftModifier, true},
        {Qt::Key_Home, Qt::KeypadModifier, false},  {Qt::Key_End, Qt::KeypadModifier, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << int(c.modifiers));
        Table table;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table.view));
        table.view.setFocus();
        // The second column, so that the last check would also notice a current cell that kept its
        // row but changed column.
        const QModelIndex chosen = table.model.index(150, 1);
        table.view.setCurrentIndex(chosen);
        table.view.scrollTo(chosen, QAbstractItemView::PositionAtCenter);
        QCoreApplication::processEvents();
        // Neither end may be in sight beforehand, or a key that did nothing could pass the checks
        // below.
        ASSERT_GT(table.topRow(), 0);
        ASSERT_LT(table.bottomRow(), kRows - 1);

        QTest::keyClick(&table.view, c.key, c.modifiers);
        QCoreApplication::processEvents();

        QScrollBar &bar = *table.view.verticalScrollBar();
        if (c.toEnd) {
            EXPECT_EQ(bar.value(), bar.maximum());
            EXPECT_EQ(table.bottomRow(), kRows - 1);
        } else {
            EXPECT_EQ(bar.value(), 0);
            EXPECT_EQ(table.topRow(), 0);
        }
        EXPECT_EQ(table.selectedRows(), QList<int>{150});
        EXPECT_EQ(table.view.currentIndex(), chosen);
    }
}

// Down must take both the current row and the selection from 10 to 11. Page Down is only required
// to go further, because the size of a page depends on the row height.
TEST(QVSearchSort_TableView, OtherKeysMoveAsInAnyTable)
{
    Table table;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table.view));
    table.view.setFocus();
    table.view.setCurrentIndex(table.model.index(10, 0));
    QTest::keyClick(&table.view, Qt::Key_Down);
    EXPECT_EQ(table.view.currentIndex().row(), 11);
    EXPECT_EQ(table.selectedRows(), QList<int>{11});
    QTest::keyClick(&table.view, Qt::Key_PageDown);
    EXPECT_GT(table.view.currentIndex().row(), 11);
}
