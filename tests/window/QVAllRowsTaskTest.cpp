// The all-rows task of a list saved in one language and opened in another:
// the window recognises it by its built-in name, not by the running
// language's text (task pop-ups, source list, toolbar); and the toolbar's
// "Toutes les lignes" goes back to it from any other, changed or
// quick-searched task.
#include "DocumentFixture.h"

#include "../support/RunningLanguage.h"

#include "document/QVComponentMenus.h"
#include "editors/QVEditor_Task.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"
#include "values/gui/QVMenuMnemonics.h"
#include "values/gui/QVTimers.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVOutlineView.h"
#include "window/QVOutlineView_Item.h"
#include "window/QVQuickSearch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>

namespace {

using namespace DocumentTest;

// The list as saved by the program running in French.
std::unique_ptr<QVListDocument> savedInFrench()
{
    std::unique_ptr<QVListDocument> made = GridTest::makeDocument({.rows = 20});
    made->editableList().currentTask()->setTaskName(QStringLiteral("Toutes les lignes"));
    made->editableList().setCurrentTaskDirty(false);
    return made;
}

QStringList titlesOf(QMenu &menu)
{
    QStringList titles;
    for (QAction *item : menu.actions())
        if (!item->isSeparator())
            titles << QVMenuMnemonics::plainTitleOf(item) + (item->isChecked() ? QStringLiteral("*") : QString());
    return titles;
}

QAction *allRowsItem(QVDocument &document)
{
    QAction *item = document.commands().toolbarItem(QStringLiteral("AllRows"));
    EXPECT_TRUE(item);
    return item;
}

class OpenedInAnotherLanguage : public ::testing::TestWithParam<const char *>
{
};

TEST_P(OpenedInAnotherLanguage, ShowsTheAllRowsTask)
{
    QVEditor_Task::installFactory();
    const auto noEditor = qScopeGuard([] { QVEditor::setFactory(QVEditor::kTaskEditor, {}); });
    RunningLanguage language(GetParam());
    OpenedWindow w(savedInFrench());
    QApplication::setActiveWindow(&w.doc().mainWindow());
    const QString allRows = localized("Toutes les lignes");

    // The task menus: the all-rows item marked, no changed task.
    QMenu menu;
    w.doc().commands().fillComponentMenu(&menu, QVComponentMenus::TaskMenuTag,
                                         QVComponentMenus::SaveAndDeleteCommands);
    const QStringList titles = titlesOf(menu);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first(), allRows + QStringLiteral("*")) << titles.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(titles.join(QString()).contains(localized("Personnalisee")));

    // The task editor's pop-up reads it.
    ASSERT_TRUE(w.doc().showTaskEditor(QStringLiteral("1")));
    QToolButton *taskPopup = w.doc().mainWindow().findChild<QToolButton *>(QStringLiteral("mTaskPopup"));
    ASSERT_TRUE(taskPopup);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !taskPopup->text().isEmpty(); }, 2000));
    EXPECT_EQ(taskPopup->text(), allRows);

    // The source list's no-task row is the current one.
    QVOutlineView_Item *folder = w.doc().sourceLists().taskList()->folderItem();
    ASSERT_TRUE(folder);
    bool marked = false;
    for (const QVSourceListItemPtr &child : folder->children())
        if (child->type() == QVOutlineView_Item::NoTask)
            marked = child->isTitleBold();
    EXPECT_TRUE(marked);

    // Nothing to go back to: the toolbar's item is off.
    EXPECT_FALSE(allRowsItem(w.doc())->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Languages, OpenedInAnotherLanguage, ::testing::Values("English", "German", "Spanish"),
                         [](const auto &info) { return std::string(info.param); });

TEST(ToolbarAllRows, GoesBackToTheAllRowsTaskFromAnyOther)
{
    RunningLanguage language("English");
    OpenedWindow w(savedInFrench());
    QApplication::setActiveWindow(&w.doc().mainWindow());
    QVListDocument &core = w.core();
    QAction *item = allRowsItem(w.doc());
    // Every stored row shown, as the all-rows task shows them.
    const auto shown = [&core] { return core.list().currentRows().numberOfPositiveValues(); };
    const quint32 all = core.list().numberOfRecordedRows();
    EXPECT_FALSE(item->isEnabled());

    // A saved task of its own.
    ASSERT_TRUE(core.commitSaveTask(QStringLiteral("Mine"), QVTask::PresentationFlag | QVTask::SortFlag));
    EXPECT_EQ(core.list().currentTask()->taskName(), QStringLiteral("Mine"));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(core.isAllRowsTaskName(core.list().currentTask()->taskName()));
    EXPECT_FALSE(core.list().isCurrentTaskDirty());
    EXPECT_FALSE(item->isEnabled());

    // The all-rows task changed: its sort.
    const QVList &list = core.list();
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("by name"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(list.columnAtIndex(0)->identifier(),
                                                       QVSortColumnPattern::Descending, 1);
    sort->adjustColumnsSortedNumber();
    core.commitUseSort(sort);
    ASSERT_TRUE(list.isCurrentTaskDirty());
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_FALSE(list.isCurrentTaskDirty());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(shown(), all);

    // A quick search over the all-rows task.
    QVManualTimerFactory time;
    QVQuickSearch *search = w.doc().commands().quickSearch();
    ASSERT_TRUE(search);
    QTest::keyClicks(&search->field(), w.core().gridCellText(1, 0).left(4));
    QTest::keyClick(&search->field(), Qt::Key_Return);
    ASSERT_LT(shown(), all);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(shown(), all);
    EXPECT_TRUE(search->field().text().isEmpty());
    EXPECT_FALSE(item->isEnabled());
}

} // namespace
