// Tasks and the commands around them, through the real window: a total
// chosen under the all-rows task, the task pop-ups before and after a save,
// renaming a task from its menu, the task editor's tabs and the column
// commands that show it.
#include "DocumentFixture.h"

#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVTask.h"
#include "table/QVTableView.h"
#include "window/QVDocumentCommands.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

using namespace DocumentTest;

// The list under the all-rows task, unchanged.
std::unique_ptr<QVListDocument> underAllRows()
{
    std::unique_ptr<QVListDocument> made = GridTest::makeDocument({.rows = 20});
    made->editableList().setCurrentTaskDirty(false);
    return made;
}

// Liste > Colonnes > Totaliser > Somme over two number columns: the
// all-rows task, which keeps no presentation, stays as it was, and the two
// columns stay selected; undo and redo keep them selected too.
TEST(TaskWindow, ATotalLeavesTheAllRowsTaskAndTheSelectedColumns)
{
    OpenedWindow w(underAllRows());
    QVListDocument &core = w.core();
    ASSERT_TRUE(core.isAllRowsTaskName(core.list().currentTask()->taskName()));
    QVTableView &table = w.doc().tableView();
    table.selectColumnIndexes({GridTest::Amount, GridTest::Discount}, false);
    QCoreApplication::processEvents();
    const QList<qint32> selected{GridTest::Amount, GridTest::Discount};
    ASSERT_EQ(table.selectedColumnIndexes(), selected);

    QAction *sum = menuBarItemOfKeys(w.doc(), {"Liste", "QVContextual_Menu_Item_Column", "Totaliser", "Total_Somme"});
    ASSERT_TRUE(sum);
    ASSERT_TRUE(sum->isEnabled());
    sum->trigger();
    QCoreApplication::processEvents();
    const quint32 locked = w.doc().tableViewLocked().numberOfColumns();
    EXPECT_EQ(core.list().totalTypeOfColumnAtIndex(locked + GridTest::Discount), QVColumnPattern::TotalSum);
    EXPECT_FALSE(core.list().isCurrentTaskDirty());
    EXPECT_EQ(table.selectedColumnIndexes(), selected);

    for (const bool undoing : {true, false}) {
        SCOPED_TRACE(undoing ? "undo" : "redo");
        if (undoing)
            core.undoManager().undo();
        else
            core.undoManager().redo();
        QCoreApplication::processEvents();
        EXPECT_FALSE(core.list().isCurrentTaskDirty());
        EXPECT_EQ(table.selectedColumnIndexes(), selected);
    }
}

} // namespace
