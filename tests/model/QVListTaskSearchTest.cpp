// The list's current search travels with tasks: saved into them, applied
// from them, and reset by the empty task.
#include "model/QVList.h"
#include "tests/model/QVListFixtures.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;

TEST(ListTaskSearch, SavedAppliedAndResetByTheEmptyTask)
{
    auto list = listWithRows(2);
    const QVColumnPtr column = addColumn(*list, 0, {QStringLiteral("a"), QStringLiteral("b")});
    list->setCurrentSearch(searchOf(column->identifier(), 1, QStringLiteral("a")));
    list->setCurrentSearchDirty(true);

    // Bringing the current task up to date carries the search and its flag.
    const QVTaskPtr &current = list->currentTask(true);
    EXPECT_EQ(current->taskSearch(), list->currentSearch());
    EXPECT_TRUE(current->isTaskSearchDirty());

    list->saveCurrentTaskWithNameInFlags(QStringLiteral("Cherche"), QVTask::SearchFlag);
    const QVTaskPtr saved = list->taskWithName(QStringLiteral("Cherche"));
    ASSERT_TRUE(saved);
    const QVSearchPatternPtr searchOfTask = std::dynamic_pointer_cast<QVSearchPattern>(saved->taskSearch());
    ASSERT_TRUE(searchOfTask);

    // The empty task resets the search: one inactive entry per column.
    const QVTaskPtr empty = list->emptyTask();
    auto emptySearch = std::dynamic_pointer_cast<QVSearchPattern>(empty->taskSearch());
    ASSERT_TRUE(emptySearch);
    EXPECT_EQ(emptySearch->columns().size(), 1u);
    EXPECT_FALSE(emptySearch->columns()[0]->state());
    list->useCurrentTask(empty);
    EXPECT_EQ(list->currentSearch()->columns().size(), 1u);
    EXPECT_NE(list->currentSearch(), emptySearch);

    // Applying the saved task makes a copy of its search current, dirty flag
    // included; the task's own search is not shared.
    list->useCurrentTask(saved);
    ASSERT_TRUE(list->currentSearch());
    EXPECT_NE(list->currentSearch(), searchOfTask);
    ASSERT_EQ(list->currentSearch()->columns().size(), 1u);
    EXPECT_EQ(list->currentSearch()->columns()[0]->minValue(), QVariant(QStringLiteral("a")));
    EXPECT_TRUE(list->isCurrentSearchDirty());

    // Without the search flag the search stays.
    const QVSearchPatternPtr before = list->currentSearch();
    list->useCurrentTaskWithFlags(empty, QVTask::SortFlag);
    EXPECT_EQ(list->currentSearch(), before);
}
