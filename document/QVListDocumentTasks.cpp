// The task commands: using a task, re-applying the current one, saving,
// recording, reverting, deleting, renaming and moving tasks, and copying
// components of one task to others.
//
// A step that installs components keeps the whole state it replaced and
// swaps it back, so that an undone use gives back every component the
// former task showed, whatever that task records; the task object comes
// back with it, flags and all. The displayed rows come back by the rows'
// own swap while nothing else rebuilt them.
#include "document/QVListDocument.h"
#include "document/QVListDocumentTaskFields.h"
#include "document/QVNameValidation.h"

#include "model/QVList.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "model/QVTask.h"
#include "model/QVTaskFolder.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"

#include <QHash>

#include <utility>
#include <vector>

using QVLocalized::text;

// Everything a use of a task replaces, held by the objects themselves.
struct QVListDocument::TaskState
{
    // The state holds pointers to the very objects the list had, not copies, so an undo brings
    // back the same task and components together with their changed flags.
    QVTaskPtr task;
    bool taskDirty = false;
    QVPatternPtr pattern;
    bool patternDirty = false;
    QVStylePtr style;
    bool styleDirty = false;
    QVSortPatternPtr sort;
    bool sortDirty = false;
    QVSearchPatternPtr search;
    bool searchDirty = false;
    QVSheetPtr sheet;
    bool sheetDirty = false;
    QVLabelPtr label;
    bool labelDirty = false;
    QVStyleArray styles;
    // The quick search lives in the row options, not in the list. It is kept here because using a
    // task with a search clears the words and the text.
    QVQuickSearchItems quickSearchWords;
    quint32 quickSearchFlags = 0;
    QString quickSearchText;
    bool datasHidden = false;
    bool breaksHidden = false;
    bool listDirty = false;
};

// A step of tasks: stored tasks' fields, the current state when the step
// installs components, the rows it rebuilt and the selection.
struct QVListDocument::TaskStep
{
    // A bare pointer that is not owned: it must outlive the step, which the undo closures keep.
    // The callers here pass string literals.
    const char *actionKey = "";
    std::vector<TaskFields> fields;
    // Empty when the step changes stored tasks alone. Its presence tells applyTaskStep to swap the
    // shown state, relay the rows and announce the components.
    std::optional<TaskState> other;
    // Exchanged with the present selection at each application. The first run leaves the selection
    // empty, so the undo restores the former one.
    QVDocumentSelection otherSelection;
    RowsChange rows;
    // Installing leaves the list's changed flag as it is found, in every
    // direction (giving a task a design saves no data).
    bool keepsListDirty = false;
    // Using a task changes what the window shows, not the document; giving
    // tasks components changes them.
    bool changesDocument = true;
};

// A step of the task folder alone (save, delete, rename, move): `swap`
// exchanges the present and the other state.
struct QVListDocument::TaskFolderStep
{
    const char *actionKey = "";
    // Must be its own inverse, since applyTaskFolderStep calls the same function for the undo and
    // the redo. Whatever it takes out, it has to keep for the next call.
    std::function<void()> swap;
};

QString QVListDocument::allRowsTaskName()
{
    return text("Toutes les lignes");
}

bool QVListDocument::isAllRowsTaskName(const QString &name) const
{
    // An empty name counts as all rows. A stored task that bears the all-rows name takes
    // precedence, and the name then means that task.
    return name.isEmpty() || (QVTask::isAllRowsTaskName(name) && !mList->taskWithName(name));
}

QString QVListDocument::customisedTaskName()
{
    return text("Personnalisee");
}

QStringList QVListDocument::reservedTaskNames()
{
    // Besides the names in the present language, the key itself and its translation in each
    // language folder are reserved, so a task cannot be renamed to something that reads as "all
    // rows" in another language.
    QStringList names{customisedTaskName(), allRowsTaskName(), QString(QVTask::kAllRowsNameKey)};
    const QVBundle &bundle = QVBundle::mainBundle();
    for (const QString &folder : QVBundle::languageFolders())
        names << bundle.stringForKeyInLanguage(QString(QVTask::kAllRowsNameKey), QString(), QString(),
                                               folder);
    // A null QString equals an empty one in Qt, so this drops both kinds.
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}

QString QVListDocument::untitledTaskName()
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(
        QStringLiteral("Tache sans nom"), QStringLiteral("#"), QStringLiteral("Unlocalizable"));
}

bool QVListDocument::qvDocumentCurrentTaskCheckFlags(quint32 flags) const
{
    const QVTaskPtr &task = mList->currentTask();
    // The whole mask must be set, not just one of its bits. With flags of 0 the answer is true as
    // soon as there is a current task.
    return task && (task->taskFlags() & flags) == flags;
}

bool QVListDocument::qvDocumentCurrentTaskCheckFlagsDirty(quint32 flags) const
{
    // A changed current task passes whatever its flags are.
    return qvDocumentCurrentTaskCheckFlags(flags) || mList->isCurrentTaskDirty();
}

bool QVListDocument::currentTaskIsQuickSearched() const
{
    const QVTaskPtr &task = mList->currentTask();
    // Both are needed: a task that carries a search, and quick search words in the row options.
    // taskToUse relies on this to let the same task be used again, which clears the words.
    return task && (task->taskFlags() & QVTask::SearchFlag) && !mRowOptions.quickSearchWords.empty();
}

void QVListDocument::endOrCancelTaskEditing()
{
    // The edit is first given the chance to end normally. It is cancelled when that is refused and
    // a cancel callback is set, so the caller goes on either way, unlike commitUseTask, which
    // gives up.
    if (!endEditing() && mCancelEditing)
        mCancelEditing();
}

// --- the state a use replaces

QVListDocument::TaskState QVListDocument::currentTaskState()
{
    TaskState state;
    QVList &list = *mList;
    // The task object itself, pointing at the present components.
    state.task = list.currentTask(true);
    state.taskDirty = list.isCurrentTaskDirty();
    state.pattern = list.currentPattern();
    state.patternDirty = list.isCurrentPatternDirty();
    state.style = list.currentStyle();
    state.styleDirty = list.isCurrentStyleDirty();
    state.sort = list.currentSort();
    state.sortDirty = list.isCurrentSortDirty();
    state.search = list.currentSearch();
    state.searchDirty = list.isCurrentSearchDirty();
    state.sheet = list.currentSheet();
    state.sheetDirty = list.isCurrentSheetDirty();
    state.label = list.currentLabel();
    state.labelDirty = list.isCurrentLabelDirty();
    state.styles = list.styles();
    state.quickSearchWords = mRowOptions.quickSearchWords;
    state.quickSearchFlags = mRowOptions.quickSearchFlags;
    state.quickSearchText = mRowOptions.quickSearchText;
    state.datasHidden = list.datasHidden();
    state.breaksHidden = list.breaksHidden();
    state.listDirty = list.isListDirty();
    return state;
}

void QVListDocument::installTaskState(TaskState &state)
{
    QVList &list = *mList;
    // Each object goes in before its changed flag, so that the saved flag is the last value
    // written, whatever the setter does to it.
    list.setCurrentTask(state.task);
    list.setCurrentTaskDirty(state.taskDirty);
    list.setCurrentPattern(state.pattern);
    list.setCurrentPatternDirty(state.patternDirty);
    list.setCurrentStyle(state.style);
    list.setCurrentStyleDirty(state.styleDirty);
    list.setCurrentSort(state.sort);
    list.setCurrentSortDirty(state.sortDirty);
    list.setCurrentSearch(state.search);
    list.setCurrentSearchDirty(state.searchDirty);
    list.setCurrentSheet(state.sheet);
    list.setCurrentSheetDirty(state.sheetDirty);
    list.setCurrentLabel(state.label);
    list.setCurrentLabelDirty(state.labelDirty);
    // Making a style current carries a favourite in the list's styles: the
    // styles as they were go back over it.
    list.setStyles(state.styles);
    mRowOptions.quickSearchWords = state.quickSearchWords;
    mRowOptions.quickSearchFlags = state.quickSearchFlags;
    mRowOptions.quickSearchText = state.quickSearchText;
    list.setDatasHidden(state.datasHidden);
    list.setBreaksHidden(state.breaksHidden);
    // Set at the end, over anything the setters above did to it. applyTaskStep may still replace
    // it when the step keeps the list's flag.
    list.setListDirty(state.listDirty);
}

void QVListDocument::announceTaskChange(bool components)
{
    if (components) {
        announce(QVDocumentChange::of(QVDocumentChange::Columns));
        announce(QVDocumentChange::of(QVDocumentChange::Presentation));
        announce(QVDocumentChange::of(QVDocumentChange::Style));
        announce(QVDocumentChange::of(QVDocumentChange::SortSearch));
    }
    // Sent last and in both cases. Steps that touch only stored tasks or the folder pass false and
    // send nothing else.
    announce(QVDocumentChange::of(QVDocumentChange::Task));
}

bool QVListDocument::runTaskFieldsStep(const char *actionKey, const QVTaskPtr &currentDestination,
                                       std::vector<TaskFields> fields, bool clearsListDirty)
{
    // Left empty when the current task is not among the changed ones: runTaskStep then changes the
    // stored fields and leaves the display alone.
    std::function<void()> install;
    if (currentDestination)
        install = [this, currentDestination] {
            // Runs after runTaskStep has swapped the fields, so the destination already holds its
            // new components when it is made current.
            mList->useCurrentTask(currentDestination);
            mList->setCurrentTaskDirty(false);
        };
    return runTaskStep(actionKey, install, std::move(fields), clearsListDirty);
}

bool QVListDocument::runTaskStep(const char *actionKey, const std::function<void()> &install)
{
    // Without stored fields the step starts as a change of view, and becomes a change of the
    // document only if it drops unsaved components.
    return runTaskStep(actionKey, install, {});
}

bool QVListDocument::runTaskStep(const char *actionKey, const std::function<void()> &install,
                                 std::vector<TaskFields> fields, bool clearsListDirty)
{
    // Shared, because the undo closure and the rows handed to relayRows both keep the step alive
    // after this function returns.
    auto step = std::make_shared<TaskStep>();
    step->actionKey = actionKey;
    step->fields = std::move(fields);
    step->keepsListDirty = !clearsListDirty;
    step->changesDocument = !step->fields.empty();
    // The stored tasks change first, since install may read their new components. After the swap
    // the step holds the former values, ready for the undo.
    for (TaskFields &changed : step->fields)
        changed.swap();
    if (install) {
        // Taken before install runs, otherwise the state to undo to would be lost.
        step->other = currentTaskState();
        step->otherSelection = mSelection;
        // Both flags are read before install, which may change them: one is put back below, the
        // other shows whether unsaved components were dropped.
        const bool listDirty = mList->isListDirty();
        const bool taskDirty = mList->isCurrentTaskDirty();
        install();
        // Components changed and not saved in any task (a sort made, then
        // "Rétablir" or another task) are kept by the document alone:
        // dropping them changes it, though the step shows another task.
        if (taskDirty && !mList->isCurrentTaskDirty())
            step->changesDocument = true;
        // Whatever install did to the flag is overwritten, either with false or with the value
        // found before it.
        mList->setListDirty(clearsListDirty ? false : listDirty);
        mSelection = {};
        // The formulas of the columns the presentation shows.
        updateTableViewColumns();
    }
    // Registered once changesDocument has its final value, since registerTaskStep chooses the kind
    // of step by it.
    registerTaskStep(step);
    if (install) {
        announce(QVDocumentChange::of(QVDocumentChange::Selection));
        // This shared pointer addresses the step's rows but shares ownership of the whole step, so
        // the rows stay valid for as long as anyone holds them.
        relayRows(std::shared_ptr<RowsChange>(step, &step->rows));
    }
    announceTaskChange(bool(install));
    return true;
}

void QVListDocument::registerTaskStep(const std::shared_ptr<TaskStep> &step)
{
    // Both branches run the same function; they differ in whether the step counts as a change of
    // the document or of the view.
    if (step->changesDocument)
        registerStep([this, step] { applyTaskStep(step); }, step->actionKey);
    else
        registerViewStep([this, step] { applyTaskStep(step); }, step->actionKey);
}

void QVListDocument::applyTaskStep(const std::shared_ptr<TaskStep> &step)
{
    // The swap is its own inverse: the same loop serves undo and redo, and comes before the shown
    // state as in the first run.
    for (TaskFields &changed : step->fields)
        changed.swap();
    if (step->other) {
        // Captured before the other state goes in, as it becomes what the next application
        // restores.
        TaskState present = currentTaskState();
        const bool listDirty = mList->isListDirty();
        installTaskState(*step->other);
        // installTaskState has just written the saved flag, so the one found is put back. Without
        // keepsListDirty the saved one stands: a step that turned true into false gives true on
        // undo and false again on redo.
        if (step->keepsListDirty)
            mList->setListDirty(listDirty);
        step->other = std::move(present);
        std::swap(mSelection, step->otherSelection);
        updateTableViewColumns();
    }
    // Registering the step again on each application is what lets undo and redo alternate on one
    // object.
    registerTaskStep(step);
    if (step->other) {
        announce(QVDocumentChange::of(QVDocumentChange::Selection));
        relayRows(std::shared_ptr<RowsChange>(step, &step->rows));
    }
    announceTaskChange(step->other.has_value());
}

// --- using a task

QVTaskPtr QVListDocument::taskToUse(const QString &name, bool allRows)
{
    const QVTaskPtr &current = mList->currentTask();
    // Naming the unchanged current task again is nothing to do, hence null. It is used again if it
    // has changes, if a quick search narrows it, or if it stands for all rows.
    if (current && !mList->isCurrentTaskDirty() && current->taskName() == name && !allRows &&
        !isAllRowsTaskName(name) && !currentTaskIsQuickSearched())
        return nullptr;
    // The name is ignored in this case.
    if (allRows)
        return mList->emptyTask();
    const QVTaskPtr stored = mList->taskWithName(name);
    // A copy is handed out, so that the object made current is not the stored one. An unknown name
    // gives null, the same answer as nothing to do.
    return stored ? stored->mutableCopy() : nullptr;
}

bool QVListDocument::useTaskNeedsSaveConfirmation(const QVTaskPtr &task) const
{
    // The question is off unless the user default turns it on, and it needs a changed current
    // task.
    if (!task || !mList->isCurrentTaskDirty() ||
        !QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kSaveTaskConfirmationKey), false))
        return false;
    const QVList &list = *mList;
    const quint32 flags = task->taskFlags();
    // Only changes the new task would replace count. With a changed sort and a task that carries
    // just a style, nothing is asked, since the sort stays.
    return ((flags & QVTask::PresentationFlag) && list.isCurrentPatternDirty()) ||
           ((flags & QVTask::SearchFlag) && list.isCurrentSearchDirty()) ||
           ((flags & QVTask::SortFlag) && list.isCurrentSortDirty()) ||
           ((flags & QVTask::StyleFlag) && list.isCurrentStyleDirty()) ||
           ((flags & QVTask::SheetFlag) && list.isCurrentSheetDirty()) ||
           ((flags & QVTask::LabelFlag) && list.isCurrentLabelDirty());
}

bool QVListDocument::commitUseTask(const QVTaskPtr &task)
{
    if (!task || !endEditing())
        return false;
    // A local copy, so that masking the style out below leaves the task's own flags as they are.
    quint32 flags = task->taskFlags();
    // The list-style editor keeps the style it edits.
    if (mList->listDisplayType() == 2)
        flags &= ~quint32(QVTask::StyleFlag);
    return runTaskStep("utiliser la tache", [this, task, flags] {
        // Cleared inside install, after the former words went into the step's state, so that an
        // undo brings them back. A task without a search leaves the quick search alone.
        if (task->taskFlags() & QVTask::SearchFlag) {
            mRowOptions.quickSearchWords.clear();
            mRowOptions.quickSearchText.clear();
        }
        mList->useCurrentTaskWithFlags(task, flags);
        // If the current task was changed before, this drop to false is what makes runTaskStep
        // count the step as a change of the document.
        mList->setCurrentTaskDirty(false);
    });
}

bool QVListDocument::commitApplyCurrentTask(bool showHidden)
{
    endOrCancelTaskEditing();
    if (!mList->currentTask())
        return false;
    return runTaskStep("utiliser la tache", [this, showHidden] {
        // A copy, so that the object applied is distinct from the current one, which the step's
        // state keeps for the undo.
        const QVTaskPtr again = mList->currentTask(true)->mutableCopy();
        const bool dirty = mList->isCurrentTaskDirty();
        // Done inside install, after the state was captured, so an undo hides the rows again.
        if (showHidden) {
            mList->setDatasHidden(false);
            mList->setBreaksHidden(false);
        }
        mList->useCurrentTaskWithFlags(again, again->taskFlags());
        // The components are those of the moment: the task stays as changed as it was.
        mList->setCurrentTaskDirty(dirty);
    });
}

// --- saving and recording

QVListDocument::TaskSaveProposal QVListDocument::taskSaveProposal()
{
    TaskSaveProposal proposal;
    const QVTaskPtr &task = mList->currentTask(true);
    proposal.name = task ? task->taskName() : QString();
    proposal.flags = task ? task->taskFlags() : 0;
    // The all-rows view has no stored task to save over, so a fresh name and a default set of
    // components are proposed instead.
    if (isAllRowsTaskName(proposal.name)) {
        proposal.name = untitledTaskName();
        proposal.flags = QVTask::PresentationFlag | QVTask::SearchFlag | QVTask::SortFlag;
    }
    if (proposal.name == untitledTaskName()) {
        const QString format = text("Tache sans nom X");
        for (int n = 1;; ++n) {
            // The translated format may use either "%d" or Qt's own numbered marker. The first
            // free number wins: with 1 and 2 taken, the proposal ends in 3.
            const QString candidate = format.contains(QLatin1String("%d"))
                                          ? QString(format).replace(QLatin1String("%d"), QString::number(n))
                                          : format.arg(n);
            if (!mList->taskWithName(candidate)) {
                proposal.name = candidate;
                break;
            }
        }
    }
    proposal.usedNames = mList->tasksNames();
    proposal.reservedNames = reservedTaskNames();
    return proposal;
}

QVListDocument::TaskDesign QVListDocument::taskDesignToConfirm()
{
    // On unless the user turns it off, contrary to the confirmation in
    // useTaskNeedsSaveConfirmation.
    if (!QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kSaveDecorConfirmationKey), true))
        return TaskDesign::None;
    const QVTaskPtr &task = mList->currentTask();
    const quint32 flags = task ? task->taskFlags() : 0;
    // One design is reported per call, in the order style, label, sheet. With both the style and
    // the label changed, the answer is Style.
    if (mList->isCurrentStyleDirty() && (flags & QVTask::StyleFlag))
        return TaskDesign::Style;
    if (mList->isCurrentLabelDirty() && (flags & QVTask::LabelFlag))
        return TaskDesign::Label;
    if (mList->isCurrentSheetDirty() && (flags & QVTask::SheetFlag))
        return TaskDesign::Sheet;
    return TaskDesign::None;
}

std::optional<std::pair<QString, quint32>> QVListDocument::recordTaskTarget()
{
    const QVTaskPtr &task = mList->currentTask(true);
    // Without a current task, or on the all-rows view, there is no named task to record into.
    if (!task || isAllRowsTaskName(task->taskName()))
        return std::nullopt;
    return std::make_pair(task->taskName(), task->taskFlags());
}

bool QVListDocument::commitSaveTask(const QString &name, quint32 flags)
{
    // A task must have a name and at least one component; bits outside kAllComponents do not
    // count.
    if (name.isEmpty() || (flags & QVTask::kAllComponents) == 0)
        return false;
    QVList &list = *mList;
    const QVTaskFolderPtr &folder = list.taskFolder();
    // Looked up before the save, which may create the node: null here means that the undo must
    // take a node out rather than put a former task back.
    const QVTaskFolderPtr replacedNode = folder->taskFolderWithTaskName(name);
    // What the save replaces: the node's task (or the node's absence), the
    // current task object, its changed flag, the list's styles, labels and
    // sheets (a saved favourite design is carried in the list, and one that
    // no task uses any more leaves it).
    struct Saved
    {
        QVTaskFolderPtr node;
        qint32 index = -1;
        bool present = false; // a new node is in the folder
        QVTaskPtr nodeTask;
        QVTaskPtr current;
        bool dirty = false;
        QVStyleArray styles;
        std::vector<QVLabelPtr> labels;
        std::vector<QVSheetPtr> sheets;
    };
    auto other = std::make_shared<Saved>();
    other->nodeTask = replacedNode ? replacedNode->task() : nullptr;
    // The current task is changed in place by the save: a copy stands for it.
    other->current = list.currentTask(true) ? list.currentTask(true)->mutableCopy() : nullptr;
    other->dirty = list.isCurrentTaskDirty();
    other->styles = list.styles();
    other->labels = list.labels();
    other->sheets = list.sheets();
    list.saveCurrentTaskWithNameInFlags(name, flags);
    list.setCurrentTaskDirty(false);
    if (replacedNode) {
        other->node = replacedNode;
        other->present = true;
    } else {
        // The save has just created the node, so it is found by name now, and its index is noted
        // for the step.
        other->node = folder->taskFolderWithTaskName(name);
        other->index = folder->indexOfChild(other->node);
        // This describes the state held aside, which has no such node. The first undo therefore
        // removes the node and sets the flag, and the redo inserts it again at the index kept.
        other->present = false;
    }

    auto step = std::make_shared<TaskFolderStep>();
    step->actionKey = "memoriser la tache";
    const bool added = !replacedNode;
    step->swap = [this, other, added] {
        // Fetched afresh, since the closure outlives this function and must not hold references to
        // its locals.
        QVList &list = *mList;
        const QVTaskFolderPtr &folder = list.taskFolder();
        if (added) {
            if (other->present)
                folder->insertChild(other->node, quint32(other->index));
            else
                other->index = folder->removeChild(other->node);
            other->present = !other->present;
        } else {
            // A replaced node keeps its place in the folder; only the task inside it is exchanged.
            QVTaskPtr stored = other->node->task();
            other->node->setTask(std::move(other->nodeTask));
            other->nodeTask = std::move(stored);
        }
        // Held by value before the setter runs, so the outgoing task survives its replacement. The
        // styles, labels and sheets below are exchanged in the same way.
        QVTaskPtr current = list.currentTask();
        list.setCurrentTask(std::move(other->current));
        other->current = std::move(current);
        const bool dirty = list.isCurrentTaskDirty();
        list.setCurrentTaskDirty(other->dirty);
        other->dirty = dirty;
        QVStyleArray styles = list.styles();
        list.setStyles(std::move(other->styles));
        other->styles = std::move(styles);
        std::vector<QVLabelPtr> labels = list.labels();
        list.setLabels(std::move(other->labels));
        other->labels = std::move(labels);
        std::vector<QVSheetPtr> sheets = list.sheets();
        list.setSheets(std::move(other->sheets));
        other->sheets = std::move(sheets);
    };
    // The save has already happened, so the step is only registered. Deleting, renaming and moving
    // call applyTaskFolderStep instead, whose first swap does the work.
    registerStep([this, step] { applyTaskFolderStep(step); }, step->actionKey);
    announceTaskChange(false);
    return true;
}

void QVListDocument::applyTaskFolderStep(const std::shared_ptr<TaskFolderStep> &step)
{
    step->swap();
    registerStep([this, step] { applyTaskFolderStep(step); }, step->actionKey);
    announceTaskChange(false);
}

// --- reverting and deleting

bool QVListDocument::canRevertCurrentTask() const
{
    const QVTaskPtr &task = mList->currentTask();
    if (!task || !mList->isCurrentTaskDirty() || task->taskName().isEmpty())
        return false;
    // There must be something to go back to: the empty task for the all-rows view, or a stored
    // task of the same name.
    return isAllRowsTaskName(task->taskName()) || mList->taskWithName(task->taskName());
}

bool QVListDocument::revertTask()
{
    if (!endEditing())
        return false;
    const QVTaskPtr &task = mList->currentTask();
    if (!task || task->taskName().isEmpty())
        return false;
    QVTaskPtr again;
    if (isAllRowsTaskName(task->taskName())) {
        again = mList->emptyTask();
    } else {
        const QVTaskPtr stored = mList->taskWithName(task->taskName());
        if (!stored)
            return false;
        again = stored->mutableCopy();
    }
    // Reverting is a use of the stored version, so its undo gives back the changes that were
    // dropped.
    return commitUseTask(again);
}

bool QVListDocument::canDeleteCurrentTask() const
{
    const QVTaskPtr &task = mList->currentTask();
    // A task with unsaved changes cannot be deleted, nor one that is not stored in the list.
    return task && !mList->isCurrentTaskDirty() && !task->taskName().isEmpty() &&
           mList->taskWithName(task->taskName());
}

bool QVListDocument::commitDeleteCurrentTask()
{
    if (!endEditing())
        return false;
    const QVTaskPtr &task = mList->currentTask();
    if (!task)
        return false;
    const QVTaskFolderPtr &folder = mList->taskFolder();
    const QVTaskFolderPtr node = folder->taskFolderWithTaskName(task->taskName());
    if (!node)
        return false;
    auto step = std::make_shared<TaskFolderStep>();
    step->actionKey = "supprimer la tache";
    // The index also tells the direction. Negative means the node is in the folder and is to be
    // removed; otherwise it is the place to insert it. A node at 2 leaves 2 here, goes back to 2
    // on undo, and the value returns to -1.
    auto index = std::make_shared<qint32>(-1);
    step->swap = [this, node, index] {
        const QVTaskFolderPtr &folder = mList->taskFolder();
        if (*index < 0) {
            *index = folder->removeChild(node);
        } else {
            folder->insertChild(node, quint32(*index));
            *index = -1;
        }
    };
    // This first application performs the deletion. The swap touches only the folder, so the
    // display stays as it is.
    applyTaskFolderStep(step);
    return true;
}

// --- renaming and moving

bool QVListDocument::commitRenameTask(const QVTaskPtr &task, const QString &name)
{
    // An unchanged name, one already used by a stored task and a reserved one are refused before
    // any step is made.
    if (!task || name.isEmpty() || name == task->taskName() || mList->taskWithName(name) ||
        QVNameValidation::isReservedName(name, reservedTaskNames()))
        return false;
    auto step = std::make_shared<TaskFolderStep>();
    step->actionKey = "renommer la tache";
    // Holds the name not in use: the new one before the first swap, the former one after it.
    auto other = std::make_shared<QString>(name);
    step->swap = [this, task, other] {
        const QString present = task->taskName();
        mList->renameTaskWithName(task, *other);
        *other = present;
    };
    applyTaskFolderStep(step);
    return true;
}

bool QVListDocument::commitMoveTaskFolder(const QVTaskFolderPtr &node, quint32 index)
{
    const QVTaskFolderPtr &folder = mList->taskFolder();
    const qint32 present = folder->indexOfChild(node);
    // A node that is not a child of the task folder cannot be moved.
    if (present < 0)
        return false;
    // Inserted at `index` before the old place is taken out: the index
    // counts the node where it stands.
    const quint32 b = std::min<quint32>(index, quint32(folder->children().size()));
    // The gaps just before and just after the node both leave it in place: for a node at 2, the
    // targets 2 and 3 change nothing.
    if (b == quint32(present) || b == quint32(present) + 1)
        return false;
    auto step = std::make_shared<TaskFolderStep>();
    step->actionKey = "deplacer la tache";
    auto target = std::make_shared<quint32>(b);
    step->swap = [this, node, target] {
        const QVTaskFolderPtr &folder = mList->taskFolder();
        const quint32 a = quint32(folder->removeChild(node));
        const quint32 b = *target;
        // Taking the node out shifts the later places down by one. From 1 to target 4, it is
        // inserted at 3 and the target becomes 1. The undo removes it at 3, inserts it at 1 and
        // sets the target to 4 again, ready for the redo.
        const quint32 place = b > a ? b - 1 : b;
        folder->insertChild(node, place);
        // Back: the index that puts it where it stood, counted as above.
        *target = a > place ? a + 1 : a;
    };
    applyTaskFolderStep(step);
    return true;
}

// --- copying components

bool QVListDocument::commitApplyTaskComponents(const QString &source, const QStringList &destinations,
                                               quint32 flags)
{
    endOrCancelTaskEditing();
    const QVTaskPtr from = mList->taskWithName(source);
    if (!from)
        return false;
    // Only components the source itself carries can be copied; if none of those asked for remain,
    // the call fails.
    flags &= from->taskFlags() & QVTask::kAllComponents;
    if (flags == 0)
        return false;
    QHash<QString, QVTaskPtr> byName;
    // When several tasks share a name, the first one in the list is kept.
    for (const QVTaskPtr &task : mList->tasks())
        if (!byName.contains(task->taskName()))
            byName.insert(task->taskName(), task);
    const QVTaskPtr &current = mList->currentTask();
    const QString currentName = current ? current->taskName() : QString();
    std::vector<TaskFields> fields;
    QVTaskPtr currentDestination;
    for (const QString &name : destinations) {
        const QVTaskPtr to = byName.value(name);
        // Unknown names and the source itself are skipped without failing the whole call.
        if (!to || to == from)
            continue;
        // Starts as a full snapshot of the destination, so components that are not copied are
        // swapped for their own values and stay the same.
        TaskFields changed(to);
        const QVTask &s = *from;
        if (flags & QVTask::PresentationFlag) {
            // Each destination gets its own copy, so that a later change to one task does not
            // reach the others. A missing component is copied as null.
            changed.pattern = s.taskPattern() ? s.taskPattern()->mutableCopy() : nullptr;
            changed.patternDirty = s.isTaskPatternDirty();
        }
        if (flags & QVTask::StyleFlag) {
            changed.style = s.taskStyle() ? s.taskStyle()->mutableCopy() : nullptr;
            changed.styleDirty = s.isTaskStyleDirty();
        }
        if (flags & QVTask::SearchFlag) {
            // The search is copied by archiving it, unlike the other components, which use
            // mutableCopy.
            changed.search = qvCopyByArchiving(s.taskSearch());
            changed.searchDirty = s.isTaskSearchDirty();
        }
        if (flags & QVTask::SortFlag) {
            changed.sort = s.taskSort() ? s.taskSort()->mutableCopy() : nullptr;
            changed.sortDirty = s.isTaskSortDirty();
        }
        if (flags & QVTask::SheetFlag) {
            changed.sheet = s.taskSheet() ? s.taskSheet()->mutableCopy() : nullptr;
            changed.sheetDirty = s.isTaskSheetDirty();
        }
        if (flags & QVTask::LabelFlag) {
            changed.label = s.taskLabel() ? s.taskLabel()->mutableCopy() : nullptr;
            changed.labelDirty = s.isTaskLabelDirty();
        }
        // Flags are added, never taken away: the destination keeps the components it already had.
        changed.flags |= flags;
        // When the current task is among the destinations, it is used again after the swap, so
        // that the display shows the new components.
        if (name == currentName)
            currentDestination = to;
        fields.push_back(std::move(changed));
    }
    // No destination was usable, so no empty step is registered.
    if (fields.empty())
        return false;
    return runTaskFieldsStep("appliquer les composants", currentDestination, std::move(fields));
}
