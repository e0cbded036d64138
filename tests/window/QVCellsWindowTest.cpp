// The cells of the list driven through the real window as a person drives
// them, with the mouse and the keyboard: a column cut and pasted under break
// rows, long texts in the cell editor, keys inside the editor, a click on a
// check box, drops of cells and colours, undo of a cell's value, Return on
// the last row and the recopy of the value above.
#include "DocumentFixture.h"

#include "model/QVBreakLine.h"
#include "platform/QVUndoManager.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditionView.h"
#include "values/gui/QVBeep.h"
#include "window/QVDocumentCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

using namespace DocumentTest;

namespace {

constexpr quint32 kComment = GridTest::Comment + 1; // its document column

void settle()
{
    QCoreApplication::processEvents();
}

// Every stored cell by column, and the displayed rows: what a round trip
// must leave as it found.
std::string storedState(const QVList &list)
{
    QStringList lines;
    for (quint32 i = 0; i < list.numberOfVisibleColumns(); ++i) {
        const QVColumnPtr column = list.columnAtIndex(i);
        QStringList cells;
        for (quint32 r = 0; r < column->nombre(); ++r)
            cells << column->objectValueAtLocation(r).toString();
        lines << list.titleOfColumnAtIndex(i) + u':' + cells.join(u'|');
    }
    QStringList rows;
    for (quint32 r = 0; r < list.currentRows().numberOfItems(); ++r)
        rows << QString::number(list.currentRows().intAtLocation(r));
    lines << QStringLiteral("rows ") + rows.join(u' ');
    return lines.join(u'\n').toStdString();
}

// Clicks the title of a column of the main table.
void clickTitle(QVDocument &window, quint32 location)
{
    const auto [table, column] = window.tableColumnOfLocation(location);
    QVTableHeaderView &header = *table->headerView();
    QTest::mouseClick(&header, Qt::LeftButton, {}, header.headerRectOfColumn(column).center().toPoint());
    settle();
}

void keyToWindow(QVDocument &window, int key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window.mainWindow(), Qt::Key(key), modifiers);
    settle();
}

} // namespace

// Sorted by town with a subtotal after each, the comment column chosen by its
// title, cut (Ctrl+X) and pasted back (Ctrl+V): every comment is in its own
// row again, no row is added, and Undo takes back the paste, then the cut.
TEST(CellsWindow, AColumnCutAndPastedUnderBreakRowsComesBackIntoItsRows)
{
    OpenedWindow w(15);
    const QVIntegerArray &shown = w.list().currentRows();
    ASSERT_LT(shown.numberOfPositiveValues(), shown.numberOfItems()) << "break rows shown";
    const std::string before = storedState(w.list());
    w.doc().tableView().setFocus();
    clickTitle(w.doc(), kComment);
    ASSERT_EQ(w.core().selection().columns, QList<int>{int(kComment)});

    keyToWindow(w.doc(), Qt::Key_X, Qt::ControlModifier);
    const std::string cut = storedState(w.list());
    ASSERT_NE(cut, before) << "the comments were cut";
    keyToWindow(w.doc(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.list().numberOfRecordedRows(), 15u);
    EXPECT_EQ(storedState(w.list()), before);

    w.doc().undoAction()->trigger();
    EXPECT_EQ(storedState(w.list()), cut);
    w.doc().undoAction()->trigger();
    EXPECT_EQ(storedState(w.list()), before);
}
