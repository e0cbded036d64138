// The task commands of the headless document: each one done, undone and
// redone with the whole state compared (stored tasks, the current task and
// every component with its changed flag, the list's styles, the displayed
// rows and breaks, the quick search).
#include "TaskStyleFixture.h"
#include "document/QVComponentMenus.h"
#include "model/QVListArchive.h"
#include "model/QVPreferredLabels.h"
#include "model/QVQuickSearchItem.h"

#include <QTemporaryDir>

using namespace TaskStyleFixture;

TEST(ListDocumentTasks, UsingATaskInstallsItsComponentsAndUndoGivesEveryComponentBack)
{
    TaskDocument x;
    const std::vector<qint32> allRows = x.rows();
    x.expectUndoRedo([&] { return x.use(name("Par texte")); }, "use Par texte");
    // Sorted by T (a, b, c) with a subtotal after each group, N hidden.
    EXPECT_EQ(x.dataRows(), (std::vector<qint32>{1, 4, 7, 0, 2, 5, 3, 6}));
    EXPECT_EQ(x.rows().size(), 11u);
    EXPECT_EQ(x.list.numberOfVisibleColumns(), 2u);
    EXPECT_EQ(x.list.currentTask()->taskName(), name("Par texte"));
    EXPECT_FALSE(x.list.isCurrentTaskDirty());

    // "Grands" records the search alone: the presentation and the sort stay,
    // and undoing it gives back the sorted rows with their subtotals.
    const std::string sorted = x.state();
    x.expectUndoRedo([&] { return x.use(name("Grands")); }, "use Grands");
    EXPECT_EQ(x.dataRows(), (std::vector<qint32>{4, 0, 6}));
    EXPECT_EQ(x.list.numberOfVisibleColumns(), 2u);
    x.doc.undoManager().undo();
    EXPECT_EQ(x.state(), sorted);

    // The all-rows task after a task with a presentation: its undo brings
    // the hidden column back too, though the all-rows task keeps none.
    x.expectUndoRedo(
        [&] { return x.doc.commitUseTask(x.doc.taskToUse(QVListDocument::allRowsTaskName(), true)); },
        "use all rows");
    EXPECT_EQ(x.rows(), allRows);
}

TEST(ListDocumentTasks, ChoosingTheMarkedTaskAgainDoesNothingButForAllRowsOrAQuickSearch)
{
    TaskDocument x;
    ASSERT_TRUE(x.use(name("Grands")));
    // The unchanged current task chosen again.
    EXPECT_FALSE(x.doc.taskToUse(name("Grands"), false));
    // A name no task has.
    EXPECT_FALSE(x.doc.taskToUse(name("Aucune"), false));
    // The all-rows item always acts.
    EXPECT_TRUE(x.doc.taskToUse(QVListDocument::allRowsTaskName(), true));
    // A quick search narrows the searching task: choosing it again resets it.
    x.doc.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(QStringLiteral("5"));
    x.doc.rowOptions().quickSearchText = QStringLiteral("5");
    x.doc.rowOptions().quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
    x.doc.updateTableViewRows(true);
    EXPECT_EQ(x.dataRows(), (std::vector<qint32>{4}));
    const std::string quick = x.state();
    const QVTaskPtr again = x.doc.taskToUse(name("Grands"), false);
    ASSERT_TRUE(again);
    ASSERT_TRUE(x.doc.commitUseTask(again));
    x.step();
    EXPECT_TRUE(x.doc.rowOptions().quickSearchWords.empty());
    EXPECT_EQ(x.dataRows(), (std::vector<qint32>{0, 4, 6}));
    // Undone, the quick search comes back with its rows.
    x.doc.undoManager().undo();
    EXPECT_EQ(x.state(), quick);
    EXPECT_EQ(x.doc.rowOptions().quickSearchText, QStringLiteral("5"));
    // A changed current task is chosen again ("Grands" records a search:
    // a new search changes it).
    x.doc.undoManager().redo();
    x.doc.commitUseSearch(searchOf(x.a->identifier(), QVSearchColumnPattern::Greater, QStringLiteral("3")));
    x.step();
    EXPECT_TRUE(x.list.isCurrentTaskDirty());
    EXPECT_TRUE(x.doc.taskToUse(name("Grands"), false));
}

TEST(ListDocumentTasks, TheSaveConfirmationAsksOnlyForChangedComponentsTheNewTaskRecords)
{
    TaskDocument x;
    ASSERT_TRUE(x.use(name("Par texte")));
    const QVTaskPtr parTexte = x.list.taskWithName(name("Par texte"))->mutableCopy();
    const QVTaskPtr grands = x.list.taskWithName(name("Grands"))->mutableCopy();
    // Unchanged: never.
    {
        DefaultScope on(QVListDocument::kSaveTaskConfirmationKey, true);
        EXPECT_FALSE(x.doc.useTaskNeedsSaveConfirmation(grands));
    }
    // The presentation changed, which "Par texte" records (and so becomes
    // changed) and "Grands" does not.
    x.doc.commitColumnWidth(120);
    x.step();
    ASSERT_TRUE(x.list.isCurrentTaskDirty());
    struct Case
    {
        bool preference;
        QVTaskPtr task;
        bool asks;
    };
    const Case cases[] = {
        {false, parTexte, false}, // the preference is off by default
        {true, parTexte, true},   // records the changed presentation
        {true, grands, false},    // records none of the changed components
    };
    for (const Case &c : cases) {
        DefaultScope preference(QVListDocument::kSaveTaskConfirmationKey, c.preference);
        EXPECT_EQ(x.doc.useTaskNeedsSaveConfirmation(c.task), c.asks) << c.task->taskName().toStdString();
    }
}

TEST(ListDocumentTasks, TheListStyleEditorKeepsItsStyleWhenATaskIsUsed)
{
    TaskDocument x;
    auto other = std::make_shared<QVStyle>();
    other->setStyleName(QStringLiteral("Autre"));
    other->setStyleID(QStringLiteral("AUTRE"));
    other->setStyleAttribute(QStringLiteral("QVStyle_Grid_Vertical_Line"), true);
    x.doc.commitSaveTask(name("Par texte"), 0x1111); // with its present style
    x.doc.commitUseStyle(other);
    x.doc.commitSaveTask(name("Autre look"), QVTask::StyleFlag);
    x.step();
    ASSERT_TRUE(x.use(name("Par texte")));
    EXPECT_NE(x.list.currentStyle()->styleName(), QStringLiteral("Autre"));
    x.list.setListDisplayType(2);
    ASSERT_TRUE(x.use(name("Autre look")));
    EXPECT_NE(x.list.currentStyle()->styleName(), QStringLiteral("Autre"));
    x.list.setListDisplayType(0);
    x.doc.undoManager().undo();
    ASSERT_TRUE(x.use(name("Autre look")));
    EXPECT_EQ(x.list.currentStyle()->styleName(), QStringLiteral("Autre"));
}

TEST(ListDocumentTasks, SavingProposesAnUntitledNameForTheAllRowsTask)
{
    TaskDocument x;
    QVListDocument::TaskSaveProposal proposal = x.doc.taskSaveProposal();
    const QString first = name("Tâche sans nom 1");
    EXPECT_EQ(proposal.name, first);
    EXPECT_EQ(proposal.flags, 0x111u);
    EXPECT_EQ(text(proposal.usedNames), text(QStringList{name("Par texte"), name("Grands")}));
    // The all-rows task's name is reserved in every language: a list read
    // in another one takes any of them for the all-rows task.
    EXPECT_EQ(text(proposal.reservedNames.mid(0, 2)),
              text(QStringList{name("Personnalisée"), name("Toutes les lignes")}));
    for (const char *other : {"All rows", "Alle Zeilen", "Todas las filas"})
        EXPECT_TRUE(proposal.reservedNames.contains(QString::fromUtf8(other))) << other;
    ASSERT_TRUE(x.doc.commitSaveTask(first, proposal.flags));
    // The current task now bears the name: record saves under it without asking.
    ASSERT_TRUE(x.doc.recordTaskTarget());
    EXPECT_EQ(x.doc.recordTaskTarget()->first, first);
    x.doc.commitUseTask(x.list.emptyTask());
    EXPECT_EQ(x.doc.taskSaveProposal().name, name("Tâche sans nom 2"));
    EXPECT_FALSE(x.doc.recordTaskTarget());
    // A named task proposes its own name and flags.
    ASSERT_TRUE(x.use(name("Grands")));
    proposal = x.doc.taskSaveProposal();
    EXPECT_EQ(proposal.name, name("Grands"));
    EXPECT_EQ(proposal.flags, quint32(QVTask::SearchFlag));
}

TEST(ListDocumentTasks, SavingReplacesInPlaceAndUndoGivesTheTaskAndTheChangedFlagBack)
{
    TaskDocument x;
    ASSERT_TRUE(x.use(name("Par texte")));
    x.doc.commitColumnWidth(150);
    x.step();
    ASSERT_TRUE(x.list.isCurrentTaskDirty());
    ASSERT_TRUE(x.doc.canRevertCurrentTask());
    x.expectUndoRedo([&] { return x.doc.commitSaveTask(name("Par texte"), 0x111); }, "save in place");
    EXPECT_EQ(text(x.taskOrder()), text(QStringList{name("Par texte"), name("Grands")}));
    EXPECT_FALSE(x.list.isCurrentTaskDirty());
    // Undone: changed again, so revert is offered again.
    x.doc.undoManager().undo();
    EXPECT_TRUE(x.list.isCurrentTaskDirty());
    EXPECT_TRUE(x.doc.canRevertCurrentTask());
    // A save under a new name adds the task at the end; undone, it goes.
    x.expectUndoRedo([&] { return x.doc.commitSaveTask(name("Large"), 0x1); }, "save new");
    EXPECT_EQ(text(x.taskOrder()), text(QStringList{name("Par texte"), name("Grands"), name("Large")}));
    x.doc.undoManager().undo();
    EXPECT_EQ(text(x.taskOrder()), text(QStringList{name("Par texte"), name("Grands")}));
}

TEST(ListDocumentTasks, RevertingUsesTheStoredTaskAgain)
{
    TaskDocument x;
    ASSERT_TRUE(x.use(name("Par texte")));
    const std::string fresh = x.state();
    EXPECT_FALSE(x.doc.canRevertCurrentTask());
    x.doc.commitUseSort(nullptr);
    x.step();
    ASSERT_TRUE(x.doc.canRevertCurrentTask());
    x.expectUndoRedo([&] { return x.doc.revertTask(); }, "revert");
    EXPECT_EQ(x.state(), fresh);
}

TEST(ListDocumentTasks, DeletingRenamingAndMovingChangeOnlyTheFolder)
{
    TaskDocument x;
    x.doc.commitSaveTask(name("Troisième"), 0x1);
    x.doc.commitSaveTask(name("Quatrième"), 0x1);
    ASSERT_TRUE(x.use(name("Grands")));
    x.forget();
    ASSERT_TRUE(x.doc.canDeleteCurrentTask());
    x.expectUndoRedo([&] { return x.doc.commitDeleteCurrentTask(); }, "delete");
    EXPECT_EQ(text(x.taskOrder()),
              text(QStringList{name("Par texte"), name("Troisième"), name("Quatrième")}));
    // The current task stays, its name naming no stored task.
    EXPECT_EQ(x.list.currentTask()->taskName(), name("Grands"));
    EXPECT_FALSE(x.doc.canDeleteCurrentTask());
    x.doc.undoManager().undo();
    EXPECT_EQ(text(x.taskOrder()),
              text(QStringList{name("Par texte"), name("Grands"), name("Troisième"), name("Quatrième")}));

    // Renaming the current task renames the current one too.
    x.expectUndoRedo(
        [&] { return x.doc.commitRenameTask(x.list.taskWithName(name("Grands")), name("Hauts")); }, "rename");
    EXPECT_EQ(x.list.currentTask()->taskName(), name("Hauts"));
    EXPECT_FALSE(x.doc.commitRenameTask(x.list.taskWithName(name("Hauts")), name("Par texte")));
    EXPECT_FALSE(x.doc.commitRenameTask(x.list.taskWithName(name("Hauts")), QString()));

    // Moves, down and up, each undone to its former index.
    const QVTaskFolderPtr &folder = x.list.taskFolder();
    const QVTaskFolderPtr first = folder->children()[0];
    x.expectUndoRedo([&] { return x.doc.commitMoveTaskFolder(first, 3); }, "move down");
    EXPECT_EQ(text(x.taskOrder()),
              text(QStringList{name("Hauts"), name("Troisième"), name("Par texte"), name("Quatrième")}));
    x.doc.undoManager().undo();
    const QVTaskFolderPtr last = folder->children()[3];
    x.expectUndoRedo([&] { return x.doc.commitMoveTaskFolder(last, 1); }, "move up");
    EXPECT_EQ(text(x.taskOrder()),
              text(QStringList{name("Par texte"), name("Quatrième"), name("Hauts"), name("Troisième")}));
    x.doc.undoManager().undo();
    EXPECT_EQ(text(x.taskOrder()),
              text(QStringList{name("Par texte"), name("Hauts"), name("Troisième"), name("Quatrième")}));
    // Next to itself: no move.
    EXPECT_FALSE(x.doc.commitMoveTaskFolder(last, 3));
    EXPECT_FALSE(x.doc.commitMoveTaskFolder(last, 4));
}

TEST(ListDocumentTasks, ApplyingComponentsToEveryOtherTaskIsOneStep)
{
    TaskDocument x;
    x.doc.commitSaveTask(name("Vide"), 0x1);
    ASSERT_TRUE(x.use(name("Grands")));
    x.forget();
    const std::string before = x.state();
    // The sort of "Par texte" to the others: "Grands" is the current task
    // and shows it at once.
    ASSERT_TRUE(x.doc.commitApplyTaskComponents(name("Par texte"), {name("Grands"), name("Vide")},
                                                QVTask::SortFlag | QVTask::StyleFlag));
    x.step();
    EXPECT_EQ(x.list.taskWithName(name("Grands"))->taskFlags(),
              quint32(QVTask::SearchFlag | QVTask::SortFlag));
    EXPECT_EQ(x.list.taskWithName(name("Vide"))->taskFlags(),
              quint32(QVTask::PresentationFlag | QVTask::SortFlag));
    EXPECT_EQ(x.dataRows(), (std::vector<qint32>{4, 0, 6}));
    const std::string after = x.state();
    x.doc.undoManager().undo();
    EXPECT_EQ(x.state(), before);
    EXPECT_FALSE(x.doc.undoManager().canUndo()); // one step for both tasks
    // The current task has its own flags back: a save now records what it recorded.
    EXPECT_EQ(x.list.currentTask()->taskFlags(), quint32(QVTask::SearchFlag));
    x.doc.undoManager().redo();
    EXPECT_EQ(x.state(), after);
    // Nothing the source records: nothing done.
    EXPECT_FALSE(x.doc.commitApplyTaskComponents(name("Grands"), {name("Vide")}, QVTask::LabelFlag));
}

TEST(ListDocumentTasks, ReapplyingTheCurrentTaskSortsAgainAndShowsHiddenRows)
{
    TaskDocument x;
    ASSERT_TRUE(x.use(name("Par texte")));
    // A cell commit leaves the row where it was.
    const qint32 firstRow = x.rows().front();
    ASSERT_TRUE(x.doc.commitCellValue(0, 1, QStringLiteral("z")));
    x.step();
    EXPECT_EQ(x.rows().front(), firstRow);
    x.doc.showHideBreaks();
    x.step();
    x.expectUndoRedo([&] { return x.doc.commitApplyCurrentTask(true); }, "apply again");
    EXPECT_FALSE(x.list.breaksHidden());
    EXPECT_EQ(x.dataRows().back(), firstRow);
    EXPECT_EQ(x.rows().size(), 12u);
}

TEST(ListDocumentTasks, CheckFlagsFollowTheComponentsTheTaskRecords)
{
    TaskDocument x;
    ASSERT_TRUE(x.use(name("Grands")));
    EXPECT_TRUE(x.doc.qvDocumentCurrentTaskCheckFlags(QVTask::SearchFlag));
    EXPECT_FALSE(x.doc.qvDocumentCurrentTaskCheckFlags(QVTask::SearchFlag | QVTask::SortFlag));
    EXPECT_FALSE(x.doc.qvDocumentCurrentTaskCheckFlagsDirty(QVTask::SortFlag));
    EXPECT_TRUE(x.doc.qvDocumentCurrentTaskCheckFlagsDirty(QVTask::SearchFlag));
    x.list.setCurrentTaskDirty(true);
    EXPECT_TRUE(x.doc.qvDocumentCurrentTaskCheckFlagsDirty(QVTask::SortFlag));
}

TEST(ListDocumentTasks, TheTaskMenuFollowsTheCommandsAndTheListsOrder)
{
    TaskDocument x;
    x.doc.commitSaveTask(name("abc 10"), 0x1);
    x.doc.commitSaveTask(name("Abc 2"), 0x1);
    ASSERT_TRUE(x.use(name("Grands")));
    using Kind = QVComponentMenuItem::Kind;
    const auto titles = [&](qint32 order) {
        QStringList shown;
        for (const QVComponentMenuItem &item : QVComponentMenus::taskMenu(x.list, 0x30, false, order))
            shown << (item.kind == Kind::Separator
                          ? QStringLiteral("-")
                          : item.title + (item.checked ? QStringLiteral("*") : QString()));
        return shown;
    };
    EXPECT_EQ(text(titles(0)),
              text(QStringList{name("Toutes les lignes"), "-", name("Par texte"), name("Grands*"),
                               name("abc 10"), name("Abc 2"), "-", name("Mémoriser"), name("Supprimer")}));
    EXPECT_EQ(text(titles(-1)),
              text(QStringList{name("Toutes les lignes"), "-", name("abc 10"), name("Abc 2"), name("Grands*"),
                               name("Par texte"), "-", name("Mémoriser"), name("Supprimer")}));
    EXPECT_EQ(text(titles(1).mid(2, 4)),
              text(QStringList{name("Par texte"), name("Grands*"), name("Abc 2"), name("abc 10")}));
    // Changed: "Personnalisée (Grands)" first, checked, over a separator.
    x.doc.commitUseSearch(searchOf(x.a->identifier(), QVSearchColumnPattern::Greater, QStringLiteral("3")));
    EXPECT_EQ(text(titles(0).mid(0, 3)),
              text(QStringList{name("Personnalisée (Grands)*"), "-", name("Toutes les lignes")}));
}

TEST(ListDocumentTasks, TaskCommandsAnnounceTheTasks)
{
    TaskDocument x;
    bool task = false;
    QObject::connect(&x.doc, &QVListDocument::changed, [&](const QVDocumentChange &change) {
        task = task || change.kind == QVDocumentChange::Task;
    });
    ASSERT_TRUE(x.doc.commitRenameTask(x.list.taskWithName(name("Grands")), name("Hauts")));
    EXPECT_TRUE(task);
}

TEST(ListDocumentTasks, TaskOrderFlagsAndTheCurrentTaskSurviveSaveAndReopen)
{
    TaskDocument x;
    x.doc.commitSaveTask(name("Vide"), 0x1);
    x.doc.commitMoveTaskFolder(x.list.taskFolder()->children()[2], 0);
    ASSERT_TRUE(x.use(name("Par texte")));
    x.doc.commitColumnWidth(130); // the current task changed
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("taches.quirel"));
    ASSERT_TRUE(x.doc.saveToFile(path).isNull());
    QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
    ASSERT_TRUE(read.list) << read.error.description().toStdString();
    QVListDocument again(std::move(read));
    QVList &list = again.editableList();
    EXPECT_EQ(text(list.tasksNames()), text(QStringList{name("Vide"), name("Par texte"), name("Grands")}));
    EXPECT_EQ(list.taskWithName(name("Vide"))->taskFlags(), 0x1u);
    EXPECT_EQ(list.taskWithName(name("Par texte"))->taskFlags(), 0x111u);
    EXPECT_EQ(list.currentTask()->taskName(), name("Par texte"));
    EXPECT_TRUE(list.isCurrentTaskDirty());
    EXPECT_TRUE(list.isCurrentPatternDirty());
}

TEST(ListDocumentTasks, SavingATaskLetsAnUnusedFavouriteLabelGoAndUndoGivesItBack)
{
    TaskDocument x;
    // The favourites are changed in memory only, and given back.
    QVPreferredLabels &favorites = QVPreferredLabels::sharedManager();
    const auto kept = favorites.designs();
    const auto favourite = [](const char *label, const char *identifier) {
        QVLabelPtr made = QVLabel::defaultLabel()->mutableCopy();
        made->setDesignName(QString::fromUtf8(label));
        made->setDesignID(QString::fromUtf8(identifier));
        made->setDesignWorkingFlags(QVDesign::kOriginFavorite);
        return made;
    };
    const QVLabelPtr first = favourite("Premier", "F1"), second = favourite("Second", "F2");
    favorites.setDesigns({first, second});
    const auto names = [&x] {
        QStringList out;
        for (const QVLabelPtr &label : x.list.labels())
            out << label->designName();
        return out;
    };
    x.list.setCurrentLabel(first);
    x.doc.commitSaveTask(QStringLiteral("Etiquettes"), QVTask::LabelFlag);
    x.step();
    x.list.setCurrentLabel(second);
    EXPECT_EQ(names(), (QStringList{"Premier", "Second"}));

    // Saved again with the second label: the first is used by nothing.
    x.doc.commitSaveTask(QStringLiteral("Etiquettes"), QVTask::LabelFlag);
    x.step();
    EXPECT_EQ(names(), QStringList{"Second"});
    x.doc.undoManager().undo();
    EXPECT_EQ(names(), (QStringList{"Premier", "Second"}));
    x.doc.undoManager().redo();
    EXPECT_EQ(names(), QStringList{"Second"});
    favorites.setDesigns(kept);
}
