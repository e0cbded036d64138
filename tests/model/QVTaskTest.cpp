/*
 * Exercises tasks, which bundle a name, flags and optional components such as a presentation, a
 * style and a sort, together with the folder tree that stores them and the list that saves and
 * applies them. The first tests work on tasks and trees alone, checking flags, archiving, copying
 * and lookups. The later ones share a fixture list and follow a task around the loop: the list's
 * current state is saved into the tree under a name, looked up again, then applied back to the
 * list. Many checks compare shared pointers rather than contents, because the central rule is that
 * the tree, the caller and the list's current state hold separate copies.
 */
#include "model/QVTask.h"
#include "model/QVList.h"
#include "model/QVPreferredStyles.h"
#include "model/QVStyleAttributes.h"
#include "model/QVTaskFolder.h"
#include "platform/QVKeyedArchiver.h"

#include <gtest/gtest.h>

namespace {

using A = QVStyleAttributes;

// Archives the object to bytes and decodes it again as T, so what comes back depends on what the
// coder methods wrote and read. The class name is handed to the decoder separately from T, so the
// two must agree. The result can be null, hence the assertions before it is used in several tests.
template <typename T> std::shared_ptr<T> roundTrip(const std::shared_ptr<T> &object, const QString &className)
{
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(object));
    QVKeyedUnarchiver reader(data);
    return reader.decodeRootObjectOfClass<T>(className);
}

// The task gets a name and flags but no component. A flag may therefore be set while its component
// is null, which a later test relies on.
QVTaskPtr makeTask(const QString &name, quint32 flags)
{
    auto task = std::make_shared<QVTask>();
    task->setTaskName(name);
    task->setTaskFlags(flags);
    return task;
}

// Passing a null identifier gives a style without one, a case the component lookups treat
// differently.
QVStylePtr makeTaskStyle(const QString &name, const QString &identifier)
{
    auto style = std::make_shared<QVStyle>();
    style->setStyleName(name);
    style->setStyleID(identifier);
    return style;
}

// A list with three columns, all shown.
class TaskList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preferred styles are one shared instance that outlives each test, so they are
        // emptied before and after; otherwise favourites set by one test would reach the next.
        QVPreferredStyles::sharedManager().setStyles({});
        for (quint32 type : {0u, 16u, 32u}) {
            QVList::ColumnRecord record;
            record.columnType = type;
            list.addColumnFromDictionary(record);
        }
    }
    void TearDown() override { QVPreferredStyles::sharedManager().setStyles({}); }

    QVList list;
};

TEST(Task, FamiliesAndIcons)
{
    using T = QVTask;
    struct Case
    {
        quint32 flags;
        quint32 family;
        const char *letters;
    } cases[] = {
        {0, 0, "Taches_xxxxx.tiff"},
        {T::SearchFlag, 2, "Taches_xxRxx.tiff"},
        {T::SearchFlag | T::SortFlag, 2, "Taches_xxRTx.tiff"},
        {T::PresentationFlag | T::SearchFlag | T::SortFlag, 3, "Taches_PxRTx.tiff"},
        {T::SearchFlag | T::LabelFlag, 3, "Taches_xxRxx.tiff"},
        {T::PresentationFlag, 4, "Taches_Pxxxx.tiff"},
        {T::StyleFlag, 5, "Taches_xSxxx.tiff"},
        {T::SortFlag, 6, "Taches_xxxTx.tiff"},
        {T::SheetFlag, 7, "Taches_xxxxI.tiff"},
        {T::LabelFlag, 8, "Taches_xxxxx.tiff"},
        {T::PresentationFlag | T::StyleFlag, 1, "Taches_PSxxx.tiff"},
        {T::SortFlag | T::SheetFlag, 3, "Taches_xxxTI.tiff"},
        {T::SortFlag | T::SheetFlag | T::LabelFlag, 3, "Taches_xxxTI.tiff"},
        {T::SortFlag | T::SheetFlag | T::StyleFlag, 1, "Taches_xSxTI.tiff"},
        {T::SheetFlag | T::LabelFlag, 1, "Taches_xxxxI.tiff"},
        {T::kAllComponents, 3, "Taches_PSRTI.tiff"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVTask::familyForFlags(c.flags), c.family) << std::hex << c.flags;
        EXPECT_EQ(QVTask::letterImageName(c.flags), QString::fromLatin1(c.letters)) << std::hex << c.flags;
        const QStringList candidates = QVTask::imageCandidatesForFlags(c.flags);
        // Without flags the letter name is the sole candidate. Otherwise another name precedes it,
        // and the letter name stays last: sort alone gives Taches_Tri.tiff, then
        // Taches_xxxTx.tiff.
        EXPECT_EQ(candidates.size(), c.family == 0 ? 1 : 2) << std::hex << c.flags;
        EXPECT_EQ(candidates.last(), QString::fromLatin1(c.letters));
    }
    EXPECT_EQ(QVTask::imageCandidatesForFlags(QVTask::SortFlag).first(), QStringLiteral("Taches_Tri.tiff"));
}

TEST(Task, ArchiveRoundTripAndCopies)
{
    QVList list;
    auto task = makeTask(QStringLiteral("Tâche"), QVTask::PresentationFlag | QVTask::StyleFlag);
    task->setTaskPattern(list.emptyPattern());
    task->setTaskPatternDirty(true);
    // The style is set without its dirty mark, unlike the pattern, sort and label, so the checks
    // below would notice one mark being stored in place of another.
    task->setTaskStyle(makeTaskStyle("Bleu", "B"));
    task->setTaskSort(list.emptySortPattern());
    task->setTaskSortDirty(true);
    task->setTaskLabel(std::make_shared<QVLabel>());
    task->setTaskLabelDirty(true);
    const QVTaskPtr read = roundTrip(task, QStringLiteral("QVTask"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->taskID(), task->taskID());
    EXPECT_EQ(read->taskName(), task->taskName());
    EXPECT_EQ(read->taskFlags(), task->taskFlags());
    EXPECT_TRUE(read->isTaskPatternDirty());
    EXPECT_FALSE(read->isTaskStyleDirty());
    EXPECT_TRUE(read->isTaskSortDirty());
    EXPECT_TRUE(read->isTaskLabelDirty());
    ASSERT_TRUE(read->taskStyle());
    EXPECT_EQ(read->taskStyle()->styleID(), QStringLiteral("B"));
    EXPECT_TRUE(read->taskPattern() && read->taskSort() && read->taskLabel());
    // Components that were never set must come back null, not as empty objects.
    EXPECT_FALSE(read->taskSheet());
    EXPECT_FALSE(read->taskSearch());

    // A copy keeps the identifier, so it still counts as the same task, but its components are new
    // objects: editing the copy's pattern or style leaves the original's alone.
    const QVTaskPtr copy = task->mutableCopy();
    EXPECT_EQ(copy->taskID(), task->taskID());
    EXPECT_NE(copy->taskPattern(), task->taskPattern());
    EXPECT_NE(copy->taskStyle(), task->taskStyle());
    EXPECT_TRUE(copy->isTaskSortDirty());
}

// A presentation as older documents wrote it, with the style inside.
struct OlderPattern : QVPattern
{
    // Writes the normal pattern first, then adds the attributes under their own key. The
    // attributes are dereferenced without a test, so they must be set before archiving.
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        QVPattern::encodeWithCoder(coder);
        coder.encodeObjectForKey(QVariant(*patternAttributes()), kAttributesKey);
    }
};

TEST(Task, DecodingRepairsOlderTasks)
{
    auto task = makeTask(QStringLiteral("Ancienne"), 0);
    // Both the missing identifier and the zero flags are meant to be repaired on reading: a new
    // identifier is made and the flags become 0x111.
    task->setTaskID(QString());
    auto pattern = std::make_shared<OlderPattern>();
    const QVariantMap attributes{{QString(A::kBackground), false}};
    pattern->setPatternAttributes(attributes);
    task->setTaskPattern(pattern);
    const QVTaskPtr read = roundTrip(task, QStringLiteral("QVTask"));
    EXPECT_FALSE(read->taskID().isEmpty());
    EXPECT_EQ(read->taskFlags(), 0x111u);
    ASSERT_TRUE(read->taskStyle());
    // The attributes found inside the presentation become the task's style, unchanged and with
    // nothing added.
    EXPECT_EQ(read->taskStyle()->styleAttributes(), std::optional<QVariantMap>(attributes));
    // A style of its own is kept.
    auto withStyle = makeTask(QStringLiteral("Avec"), QVTask::StyleFlag);
    withStyle->setTaskPattern(pattern);
    withStyle->setTaskStyle(makeTaskStyle("S", "1"));
    // The same older pattern is reused, so both sources of attributes are present. The two are not
    // merged: the task's own text attribute survives and the pattern's background attribute is
    // ignored.
    withStyle->taskStyle()->setStyleAttribute(QString(A::kText), true);
    const QVTaskPtr kept = roundTrip(withStyle, QStringLiteral("QVTask"));
    EXPECT_TRUE(kept->taskStyle()->styleAttributes()->contains(QString(A::kText)));
    EXPECT_FALSE(kept->taskStyle()->styleAttributes()->contains(QString(A::kBackground)));
}

TEST(TaskFolder, LookupsSeeOnlyTaskNodesAmongTheChildren)
{
    auto root = QVTaskFolder::taskFolderFromArray({makeTask("Un", 0x1), makeTask("Deux", 0x10)});
    auto folder = std::make_shared<QVTaskFolder>(1);
    folder->addTask(makeTask("Caché", 0x1));
    root->addChild(folder);
    // This node does carry a task, yet its type 5 keeps it out of the lookups. The node's type
    // decides, not the presence of a task. "Caché" is missed for another reason: it sits one level
    // down, and the lookups stay among the direct children.
    auto other = std::make_shared<QVTaskFolder>(5, makeTask("Autre", 0x1));
    root->addChild(other);
    EXPECT_EQ(root->tasksNames(), QStringList({"Un", "Deux"}));
    EXPECT_FALSE(root->taskWithName("Caché"));
    EXPECT_FALSE(root->taskWithName("Autre"));
    EXPECT_TRUE(root->taskWithName("Deux"));
    EXPECT_FALSE(root->taskWithName("deux"));
    EXPECT_EQ(root->taskWithID(root->taskWithName("Un")->taskID()), root->taskWithName("Un"));
    root->removeTaskWithName("Absent");
    // Two task nodes, the folder and the type 5 node make four; removing an unknown name changes
    // nothing.
    EXPECT_EQ(root->children().size(), 4u);
    root->removeTaskWithName("Un");
    EXPECT_EQ(root->tasksNames(), QStringList({"Deux"}));

    // Renaming a task leaves its node's name.
    root->taskWithName("Deux")->setTaskName("Zwei");
    EXPECT_EQ(root->children().front()->name(), QStringLiteral("Deux"));
    // Lookups compare the task's own name, not the node's, so the new name is found although the
    // node still says "Deux".
    EXPECT_TRUE(root->taskWithName("Zwei"));
    EXPECT_TRUE(QVTaskFolder::taskFolderFromArray({})->children().empty());

    const QVTaskFolderPtr read = roundTrip(root, QStringLiteral("QVTaskFolder"));
    ASSERT_TRUE(read);
    // Nodes that the lookups skip are still archived, in order and with their types and children.
    ASSERT_EQ(read->children().size(), 3u);
    EXPECT_EQ(read->type(), 0u);
    EXPECT_EQ(read->tasksNames(), QStringList({"Zwei"}));
    EXPECT_EQ(read->children()[1]->type(), 1u);
    EXPECT_FALSE(read->children()[1]->task());
    EXPECT_EQ(read->children()[1]->children().size(), 1u);
    EXPECT_EQ(read->children()[2]->type(), 5u);
}

TEST(TaskFolder, ComponentLookupsMatchByNameAndBothIdentifiers)
{
    auto applies = makeTask("Style", QVTask::StyleFlag);
    applies->setTaskStyle(makeTaskStyle("Bleu", "B"));
    auto holdsOnly = makeTask("Garde", QVTask::SortFlag);
    holdsOnly->setTaskStyle(makeTaskStyle("Vert", "V"));
    auto noID = makeTask("SansID", QVTask::StyleFlag);
    noID->setTaskStyle(makeTaskStyle("Rouge", QString()));
    auto root = QVTaskFolder::taskFolderFromArray({applies, holdsOnly, noID});
    // A style matches only if its task's flag applies it, so "Vert" is not found although the task
    // holds it. Names are compared with case. Identifiers count only when both sides have one:
    // "Bleu" with "X" fails against "B", but "Bleu" without an identifier succeeds, and "Rouge",
    // which has none, accepts "any".
    struct Case
    {
        const char *name;
        QString identifier;
        QVTaskPtr expected;
    } cases[] = {
        {"Bleu", "B", applies},     {"Bleu", QString(), applies}, {"Bleu", "X", nullptr},
        {"bleu", "B", nullptr},     {"Vert", "V", nullptr},       {"Rouge", "any", noID},
        {"Rouge", QString(), noID},
    };
    for (const Case &c : cases)
        EXPECT_EQ(root->taskWithStyleNameInStyleID(QString::fromUtf8(c.name), c.identifier), c.expected)
            << c.name << " " << c.identifier.toStdString();
}

TEST_F(TaskList, ANewListHasAnEmptyTreeAndTheEmptyTask)
{
    EXPECT_EQ(list.taskFolder()->type(), 0u);
    EXPECT_TRUE(list.tasks().empty());
    const QVTaskPtr empty = list.emptyTask();
    EXPECT_EQ(empty->taskFlags(), 0x110u);
    EXPECT_EQ(empty->taskName(), QStringLiteral("Toutes les lignes"));
    EXPECT_EQ(empty->taskPattern()->count(), 3u);
    EXPECT_EQ(empty->taskSort()->numberOfColumns(), 3u);
    EXPECT_FALSE(empty->taskStyle() || empty->taskSheet() || empty->taskLabel());

    // Applied, it resets the sort and keeps the presentation.
    list.removeColumnPatternAtIndex(0);
    list.setCurrentSort(list.emptySortPattern());
    list.currentSort()->setSortOrderOfColumnAtIndex(1, 0);
    // Makes sure one column really is sorted first, so that the count of 0 after applying shows a
    // reset.
    ASSERT_EQ(list.currentSort()->columnsSortedNumber(), 1u);
    list.useCurrentTask(empty);
    // The empty task holds a presentation of three columns, but its flags 0x110 lack the
    // presentation's 0x1, so the two columns left after the removal stay.
    EXPECT_EQ(list.currentPattern()->count(), 2u);
    EXPECT_EQ(list.currentSort()->columnsSortedNumber(), 0u);
}

TEST_F(TaskList, SavingReplacesByNameOrAppends)
{
    list.saveCurrentTaskWithNameInFlags("Un", QVTask::PresentationFlag);
    list.saveCurrentTaskWithNameInFlags("Deux", QVTask::SortFlag);
    ASSERT_EQ(list.tasksNames(), QStringList({"Un", "Deux"}));
    const QString firstID = list.taskWithName("Un")->taskID();
    const QString secondID = list.taskWithName("Deux")->taskID();
    EXPECT_NE(firstID, secondID);

    // Saving with F = 0x1 still stores every component.
    const QVTaskPtr first = list.taskWithName("Un");
    EXPECT_TRUE(first->taskPattern() && first->taskSort() && first->taskStyle() && first->taskLabel() &&
                first->taskSheet());
    EXPECT_NE(first->taskPattern(), list.currentPattern()); // the tree holds copies

    list.useCurrentTask(list.taskWithName("Un"));
    list.saveCurrentTaskWithNameInFlags("Un", QVTask::PresentationFlag | QVTask::SortFlag);
    EXPECT_EQ(list.tasksNames(), QStringList({"Un", "Deux"}));
    EXPECT_EQ(list.taskWithName("Un")->taskID(), firstID);
    EXPECT_EQ(list.taskWithName("Un")->taskFlags(), 0x101u);
    // Replacing puts a new object in the tree, so a pointer obtained before a save goes stale and
    // the task must be looked up again. Holding the old one here also keeps its address from being
    // reused, which makes the comparison reliable.
    EXPECT_NE(list.taskWithName("Un"), first);

    // Saving under another task's name keeps that task's identity: no two
    // tasks ever share an identifier.
    list.useCurrentTask(list.taskWithName("Un"));
    // The current task carries the identifier of "Un" at this point; saving must take the
    // identifier from the task being replaced, not from the current one.
    list.saveCurrentTaskWithNameInFlags("Deux", QVTask::SortFlag);
    EXPECT_EQ(list.taskWithName("Deux")->taskID(), secondID);
    EXPECT_EQ(list.taskWithName("Un")->taskID(), firstID);
}

TEST_F(TaskList, ApplyingATaskNeverChangesTheTree)
{
    list.saveCurrentTaskWithNameInFlags("Vue", QVTask::PresentationFlag);
    const QVTaskPtr saved = list.taskWithName("Vue");
    const QString order = saved->taskPattern()->columnsOrder();

    list.useCurrentTask(saved);
    // The list keeps its own copy of the applied task, recognisable by the shared identifier.
    EXPECT_NE(list.currentTask(false), saved);
    EXPECT_EQ(list.currentTask(false)->taskID(), saved->taskID());
    // Changes made after applying, then brought into the current task as a
    // document save does, stay out of the saved task.
    list.removeColumnPatternAtIndex(0);
    list.setCurrentPatternDirty(true);
    list.currentTask(true);
    EXPECT_EQ(saved->taskPattern()->columnsOrder(), order);
    EXPECT_FALSE(saved->isTaskPatternDirty());
    // After currentTask(true) the current task refers to the very pattern the list is using, so
    // later edits reach both. This is why it must not be the tree's object.
    EXPECT_EQ(list.currentTask(false)->taskPattern(), list.currentPattern());
}

TEST_F(TaskList, ApplyingUsesOnlyTheFlagsGivenAndCopies)
{
    auto style = makeTaskStyle("Appliqué", "A");
    list.saveCurrentTaskWithNameInFlags("Rien", 0x1);
    // Works on a copy, so the style and dirty marks set below do not touch the task in the tree.
    const QVTaskPtr task = list.taskWithName("Rien")->mutableCopy();
    task->setTaskStyle(style);
    task->setTaskStyleDirty(true);
    task->setTaskPatternDirty(true);

    list.useCurrentTask(task); // flags 0x1: the style is not applied
    EXPECT_NE(list.currentStyle()->styleName(), QStringLiteral("Appliqué"));
    // The dirty mark travels with an applied component: the pattern is applied under 0x1 and
    // brings its mark along.
    EXPECT_TRUE(list.isCurrentPatternDirty());

    // The flags passed here replace the task's own 0x1, so the style is now applied, again as a
    // copy and with its dirty mark.
    list.useCurrentTaskWithFlags(task, QVTask::StyleFlag);
    EXPECT_EQ(list.currentStyle()->styleName(), QStringLiteral("Appliqué"));
    EXPECT_NE(list.currentStyle(), style);
    EXPECT_TRUE(list.isCurrentStyleDirty());

    // A flag whose component the task lacks leaves the current one alone.
    const QVSortPatternPtr sort = list.currentSort();
    list.useCurrentTaskWithFlags(makeTask("Vide", QVTask::SortFlag), QVTask::SortFlag);
    EXPECT_EQ(list.currentSort(), sort);
    list.useCurrentTaskWithFlags(nullptr, QVTask::kAllComponents);
    // The null task was ignored. "Vide" had become the current task even though it had no sort to
    // apply.
    EXPECT_EQ(list.currentTask(false)->taskName(), QStringLiteral("Vide"));
}

TEST_F(TaskList, AppliedPresentationsAndSortsForgetMissingColumns)
{
    const QString last = list.identifierOfColumnAtIndex(2);
    list.setCurrentSort(list.emptySortPattern());
    list.currentSort()->setSortOrderOfColumnWithIdentifier(1, last);
    list.saveCurrentTaskWithNameInFlags("Tout", QVTask::PresentationFlag | QVTask::SortFlag);
    const QVTaskPtr task = list.taskWithName("Tout");
    QVList::ColumnRecord record;
    record.column = list.columnWithIdentifier(last);
    list.deleteColumnFromDictionary(record);

    list.useCurrentTask(task);
    // The deleted column moves to the hidden ones of the applied presentation, leaving two of
    // three, while its sort entry remains with order 0 instead of 1. The saved task keeps its
    // three columns and its order, and can still be found by the deleted column's identifier.
    EXPECT_EQ(list.currentPattern()->count(), 2u);
    EXPECT_TRUE(list.currentPattern()->hiddenColumnPatternWithIdentifier(last));
    EXPECT_EQ(task->taskPattern()->count(), 3u);
    ASSERT_TRUE(list.currentSort()->columnWithIdentifier(last));
    EXPECT_EQ(list.currentSort()->columnWithIdentifier(last)->sortOrder(), 0);
    ASSERT_TRUE(task->taskSort()->columnWithIdentifier(last));
    EXPECT_EQ(task->taskSort()->columnWithIdentifier(last)->sortOrder(), 1);
    EXPECT_EQ(list.taskFolder()->taskWithColumnPattern(last), task);
}

TEST_F(TaskList, RenamingFollowsTheCurrentTask)
{
    list.saveCurrentTaskWithNameInFlags("Avant", QVTask::SortFlag);
    list.useCurrentTask(list.taskWithName("Avant"));
    list.renameTaskWithName(list.taskWithName("Avant"), "Après");
    EXPECT_TRUE(list.taskWithName("Après"));
    // The current task is a separate copy, so renaming the task in the tree has to update it as
    // well. The node keeps its first name.
    EXPECT_EQ(list.currentTask(false)->taskName(), QStringLiteral("Après"));
    EXPECT_EQ(list.taskFolder()->children().front()->name(), QStringLiteral("Avant"));
}

TEST_F(TaskList, FavouriteStylesOfTasksAreCarriedInTheDocument)
{
    QVPreferredStyles &favorites = QVPreferredStyles::sharedManager();
    favorites.setStyles({makeTaskStyle("Fav1", "F1"), makeTaskStyle("Fav2", "F2")});
    // Starts the list without styles, so a style found later was brought in by saving a task.
    list.setStyles({});

    list.setCurrentStyle(favorites.styleWithName("Fav1"));
    list.saveCurrentTaskWithNameInFlags("T", QVTask::StyleFlag);
    ASSERT_TRUE(list.styleWithNameInStyleID("Fav1", "F1"));

    // Re-saving with another favourite: the first leaves, the second comes.
    list.setCurrentStyle(favorites.styleWithName("Fav2"));
    list.saveCurrentTaskWithNameInFlags("T", QVTask::StyleFlag);
    EXPECT_FALSE(list.styleWithName("Fav1"));
    EXPECT_TRUE(list.styleWithNameInStyleID("Fav2", "F2"));

    // Another task still using a favourite keeps it.
    list.saveCurrentTaskWithNameInFlags("U", QVTask::StyleFlag);
    list.setCurrentStyle(favorites.styleWithName("Fav1"));
    list.saveCurrentTaskWithNameInFlags("T", QVTask::StyleFlag);
    EXPECT_TRUE(list.styleWithName("Fav2"));
    EXPECT_TRUE(list.styleWithName("Fav1"));
}

} // namespace
