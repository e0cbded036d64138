// The list's tasks: the task tree, the current task, applying and saving.
//
// Applying a task makes a copy of it current, so that bringing the current
// task up to date (as every save of the document does) never rewrites a
// task of the tree: the tree changes only when the user saves a task.
#include "model/QVList.h"

#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVPreferredStyles.h"

namespace {

// The keep-or-remove rule of the favourite designs a task saves: the
// favourite that the replaced task used leaves the list once no task uses it
// and it is not the current design; the favourite that the saved task uses
// is carried in the list.
template <typename Design, typename Store, typename Used, typename Has, typename Remove, typename Add>
void carryFavouriteDesigns(const std::shared_ptr<Design> &replaced, const std::shared_ptr<Design> &saved,
                           const std::shared_ptr<Design> &current, const Store &favorites, Used usedByTask,
                           Has inList, Remove remove, Add add)
{
    const auto same = [](const Design &a, const Design &b) {
        return a.designName() == b.designName() && a.designID() == b.designID();
    };
    if (replaced && favorites.designWithNameInID(replaced->designName(), replaced->designID()) &&
        !usedByTask(replaced->designName(), replaced->designID()) && !(current && same(*current, *replaced)))
        remove(replaced->designName(), replaced->designID());
    if (saved && favorites.designWithNameInID(saved->designName(), saved->designID()) &&
        !inList(saved->designName(), saved->designID()))
        add(saved->mutableCopy());
}

} // namespace

void QVList::initStylesAndTasks()
{
    mTaskFolder = std::make_shared<QVTaskFolder>(QVTaskFolder::RootType);
    mCurrentTask = emptyTask();
    setCurrentStyle(QVStyle::defaultStyle());
}

void QVList::setTaskFolder(QVTaskFolderPtr folder)
{
    mTaskFolder = folder ? std::move(folder) : std::make_shared<QVTaskFolder>(QVTaskFolder::RootType);
}

const QVTaskPtr &QVList::currentTask(bool update)
{
    if (update && mCurrentTask) {
        QVTask &task = *mCurrentTask;
        task.setTaskPattern(mCurrentPattern);
        task.setTaskPatternDirty(mCurrentPatternDirty);
        task.setTaskStyle(mCurrentStyle);
        task.setTaskStyleDirty(mCurrentStyleDirty);
        task.setTaskSort(mCurrentSort);
        task.setTaskSortDirty(mCurrentSortDirty);
        task.setTaskSearch(mCurrentSearch);
        task.setTaskSearchDirty(mCurrentSearchDirty);
        task.setTaskSheet(mCurrentSheet);
        task.setTaskSheetDirty(mCurrentSheetDirty);
        task.setTaskLabel(mCurrentLabel);
        task.setTaskLabelDirty(mCurrentLabelDirty);
    }
    return mCurrentTask;
}

void QVList::useCurrentTask(const QVTaskPtr &task)
{
    if (task)
        useCurrentTaskWithFlags(task, task->taskFlags());
}

void QVList::useCurrentTaskWithFlags(const QVTaskPtr &task, quint32 flags)
{
    if (!task)
        return;
    mCurrentTask = task->mutableCopy();
    const QVTask &current = *mCurrentTask;
    if ((flags & QVTask::PresentationFlag) && current.taskPattern()) {
        setCurrentPattern(consolidatedPattern(*current.taskPattern()));
        mCurrentPatternDirty = current.isTaskPatternDirty();
    }
    if ((flags & QVTask::StyleFlag) && current.taskStyle()) {
        setCurrentStyle(current.taskStyle());
        mCurrentStyleDirty = current.isTaskStyleDirty();
    }
    // A task read from an older archive may hold something else under its
    // search key: only a search pattern is applied.
    if ((flags & QVTask::SearchFlag) && current.taskSearch()) {
        if (auto search = std::dynamic_pointer_cast<QVSearchPattern>(current.taskSearch())) {
            setCurrentSearch(search->mutableCopy());
            mCurrentSearchDirty = current.isTaskSearchDirty();
        }
    }
    if ((flags & QVTask::SortFlag) && current.taskSort()) {
        setCurrentSort(consolidatedSortPattern(*current.taskSort()));
        mCurrentSortDirty = current.isTaskSortDirty();
    }
    if ((flags & QVTask::SheetFlag) && current.taskSheet()) {
        setCurrentSheet(current.taskSheet());
        mCurrentSheetDirty = current.isTaskSheetDirty();
    }
    if ((flags & QVTask::LabelFlag) && current.taskLabel()) {
        setCurrentLabel(current.taskLabel());
        mCurrentLabelDirty = current.isTaskLabelDirty();
    }
}

void QVList::saveCurrentTaskWithNameInFlags(const QString &name, quint32 flags)
{
    const QVTaskFolderPtr node = mTaskFolder->taskFolderWithTaskName(name);
    if (!mCurrentTask)
        mCurrentTask = std::make_shared<QVTask>();
    // The task replaced keeps its identity; a new name makes a new task.
    mCurrentTask->setTaskID(node && node->task() ? node->task()->taskID() : QVTask::uniqueID());
    currentTask(true);
    mCurrentTask->setTaskName(name);
    mCurrentTask->setTaskFlags(flags);

    const QVTaskPtr copy = mCurrentTask->mutableCopy();
    QVTaskPtr replaced;
    if (node) {
        replaced = node->task();
        node->setTask(copy);
    } else {
        mTaskFolder->addTask(copy);
    }

    // A favourite style used by a task is carried in the document, and
    // leaves it when the last task using it stops using it; label and sheet
    // designs follow the same rule below.
    QVPreferredStyles &favorites = QVPreferredStyles::sharedManager();
    if (replaced && (replaced->taskFlags() & QVTask::StyleFlag) && replaced->taskStyle()) {
        const QVStyle &old = *replaced->taskStyle();
        if (favorites.styleWithNameInStyleID(old.styleName(), old.styleID()) &&
            !taskWithStyleNameInStyleID(old.styleName(), old.styleID()))
            removeStyleWithNameInStyleID(old.styleName(), old.styleID());
    }
    if ((flags & QVTask::StyleFlag) && mCurrentStyle &&
        favorites.styleWithNameInStyleID(mCurrentStyle->styleName(), mCurrentStyle->styleID()) &&
        !QVStyleStore::styleWithNameAndID(mStyles, mCurrentStyle->styleName(), mCurrentStyle->styleID()))
        addStyle(mCurrentStyle->mutableCopy());

    const bool replacedLabel = replaced && (replaced->taskFlags() & QVTask::LabelFlag);
    carryFavouriteDesigns(
        replacedLabel ? replaced->taskLabel() : nullptr,
        (flags & QVTask::LabelFlag) ? copy->taskLabel() : nullptr, mCurrentLabel,
        QVPreferredLabels::sharedManager(),
        [this](const QString &n, const QString &id) { return taskWithLabelNameInLabelID(n, id) != nullptr; },
        [this](const QString &n, const QString &id) { return labelWithNameInLabelID(n, id) != nullptr; },
        [this](const QString &n, const QString &id) { removeLabelWithNameInLabelID(n, id); },
        [this](const QVLabelPtr &label) { addLabelWithID(label); });
    const bool replacedSheet = replaced && (replaced->taskFlags() & QVTask::SheetFlag);
    carryFavouriteDesigns(
        replacedSheet ? replaced->taskSheet() : nullptr,
        (flags & QVTask::SheetFlag) ? copy->taskSheet() : nullptr, mCurrentSheet,
        QVPreferredSheets::sharedManager(),
        [this](const QString &n, const QString &id) { return taskWithSheetNameInSheetID(n, id) != nullptr; },
        [this](const QString &n, const QString &id) { return sheetWithNameInSheetID(n, id) != nullptr; },
        [this](const QString &n, const QString &id) { removeSheetWithNameInSheetID(n, id); },
        [this](const QVSheetPtr &sheet) { addSheetWithID(sheet); });
}

void QVList::renameTaskWithName(const QVTaskPtr &task, const QString &name)
{
    if (!task)
        return;
    if (mCurrentTask && mCurrentTask != task && mCurrentTask->taskName() == task->taskName())
        mCurrentTask->setTaskName(name);
    task->setTaskName(name);
}

QVTaskPtr QVList::emptyTask()
{
    auto task = std::make_shared<QVTask>();
    task->setTaskFlags(QVTask::SearchFlag | QVTask::SortFlag);
    task->setTaskPattern(emptyPattern());
    task->setTaskSort(emptySortPattern());
    task->setTaskSearch(emptySearchPattern());
    return task;
}

QVPatternPtr QVList::consolidatedPattern(const QVPattern &pattern) const
{
    QVPatternPtr copy = pattern.mutableCopy();
    for (quint32 i = copy->count(); i-- > 0;)
        if (!columnWithIdentifier(copy->identifierOfColumnPatternAtIndex(i)))
            copy->removeColumnAtLocation(i);
    return copy;
}
