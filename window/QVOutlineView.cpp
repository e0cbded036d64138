/*
 * Shows the tasks of the list document as one folder row, with a no-task row first and then one
 * row for each node of the list's task folder. loadDataSource builds and sorts these rows, and
 * loadDataSourceCompletion then marks the one that matches the document's current task. Clicks,
 * renames, menu commands and drops are checked here and passed to the owner, which changes the
 * tasks. Rows can be built again at such times, so delayed work and drags carry a task or its
 * name, not a row. mSortOrder is shared by sorting and dropping: tasks can be dropped between rows
 * only while it is 0.
 */
#include "window/QVOutlineView.h"

#include "appearance/QVAmbianceManager.h"
#include "controls/QVSourceListModel.h"
#include "document/QVListDocument.h"
#include "document/QVNameValidation.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVPreferredStyles.h"
#include "platform/QVBundle.h"
#include "window/QVSourceListMimeData.h"
#include "window/QVSourceListsOwner.h"

#include <QMenu>

using QVLocalized::text;

namespace {

// The icon of a task's components: the theme's image of the first candidate
// it has, then the program's own, then the icon of a task without components.
QIcon taskIcon(quint32 flags)
{
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();
    const QStringList candidates = QVTask::imageCandidatesForFlags(flags);
    for (const QString &name : candidates) {
        const QImage image = manager.imageWithNameInBundle(name, false);
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    // A second loop, not a second test in the first one: with candidates A and B, a theme that has
    // only B still wins over the program's own A.
    for (const QString &name : candidates) {
        const QIcon icon = manager.iconWithName(name);
        if (!icon.isNull())
            return icon;
    }
    return manager.iconWithName(QString(QVTask::kFallbackImageName));
}

} // namespace

// --- the rows

std::shared_ptr<QVOutlineView_Item> QVOutlineView_Item::qvOutlineViewItem(quint32 type,
                                                                          QVOutlineView *outlineView,
                                                                          quint32 flags, const QString &title)
{
    return std::make_shared<QVOutlineView_Item>(type, outlineView, title, flags);
}

// A node without a usable task still gets a row, of type Bare with no title, so the rows keep the
// same positions as the nodes of the list's task folder. Such a row has no icon, is not marked as
// current and does nothing when chosen.
std::shared_ptr<QVOutlineView_Item> QVOutlineView_Item::qvOutlineViewItem(const QVTaskFolderPtr &taskFolder,
                                                                          QVOutlineView *outlineView)
{
    std::shared_ptr<QVOutlineView_Item> item;
    if (taskFolder && taskFolder->type() == QVTaskFolder::TaskType && taskFolder->task()) {
        const QVTaskPtr &task = taskFolder->task();
        item = std::make_shared<QVOutlineView_Item>(StoredTask, outlineView, task->taskName(),
                                                    task->taskFlags());
    } else {
        item = std::make_shared<QVOutlineView_Item>(Bare, outlineView, QString(), 0);
    }
    item->mTaskFolder = taskFolder;
    return item;
}

QVOutlineView_Item::QVOutlineView_Item(quint32 type, QVOutlineView *outlineView, const QString &name,
                                       quint32 flags)
    : QVSourceListItem(type, outlineView, name), mFlags(flags)
{
}

// The no-task row takes the icon of the all-rows task's flags, a stored task that of its own. The
// flags are those the row was built with, so a changed task shows its new icon once its row is
// built again.
QIcon QVOutlineView_Item::image() const
{
    if (type() == Folder || type() == Bare)
        return {};
    return taskIcon(mFlags);
}

// Leaves the row's own title alone and asks the owner to rename the task. Rows without a task and
// unchanged names end here. The queued call holds its own copies of the task pointer and the name,
// so it does not need this row to exist any more; Qt drops the call if the view is destroyed
// first.
void QVOutlineView_Item::setObjectValueForTableColumn(const QVariant &value, qint32)
{
    const QString name = value.toString();
    auto *view = static_cast<QVOutlineView *>(outlineView());
    if (!view || name == title() || !task())
        return;
    // The rename rebuilds the list's rows: it runs once the edit has ended,
    // not inside the view's own commit of the editor.
    QMetaObject::invokeMethod(
        view, [view, task = task(), name] { view->owner().renameTask(task, name); }, Qt::QueuedConnection);
}

// The no-task row comes before any other: it gives -1 against a stored task, 1 the other way round
// and 0 against itself. Both directions must agree for a sort to be valid. noInversion is written
// only for these pairs, so a caller has to set it to false beforehand.
int QVOutlineView_Item::compareWithItem(const QVSourceListItem &other, qint32, qint32,
                                        bool *noInversion) const
{
    if (type() == NoTask || other.type() == NoTask) {
        if (noInversion)
            *noInversion = true;
        if (type() == other.type())
            return 0;
        return type() == NoTask ? -1 : 1;
    }
    return compareTitles(title(), other.title());
}

// --- the list

QVOutlineView::QVOutlineView(QVSourceListsOwner &owner, QWidget *parent)
    : QVSourceListView(parent), mOwner(owner)
{
    setObjectName(QStringLiteral("QVOutlineView"));
    setColumns({QString::fromLatin1(kItemColumn)}, {text("Source_Task_Column_Title")});
    setSortFlags(kSortByHeaderClick | kSortShowsIndicator | 0x10);
    setSortColumnDefault(kItemColumnCode);
    // In this view -1 is ascending, 1 descending and 0 the list's own order.
    setSortOrderDefault(-1);
}

QVOutlineView::~QVOutlineView() = default;

QVOutlineView_Item *QVOutlineView::folderItem() const
{
    // The cast holds because loadDataSource makes the folder row as this type. The result is null
    // while no folder row is loaded, which callers have to test.
    return static_cast<QVOutlineView_Item *>(itemWithType(QVOutlineView_Item::Folder));
}

// Looks at stored tasks only, so neither the no-task row nor a Bare row can be returned, whatever
// its name. The pointer belongs to the folder's child list and must not be kept over a rebuild of
// the rows.
QVOutlineView_Item *QVOutlineView::itemOfTaskName(const QString &name) const
{
    if (QVOutlineView_Item *folder = folderItem())
        for (const QVSourceListItemPtr &child : folder->children())
            if (child->type() == QVOutlineView_Item::StoredTask && child->name() == name)
                return static_cast<QVOutlineView_Item *>(child.get());
    return nullptr;
}

void QVOutlineView::loadDataSource(std::vector<QVSourceListItemPtr> &dataSource)
{
    auto folder = QVOutlineView_Item::qvOutlineViewItem(QVOutlineView_Item::Folder, this, 0,
                                                        QLatin1Char(' ') + text("Source_Task_Title_Folder"));
    // The folder is filled before it is handed over, since the move in the next line leaves this
    // pointer empty.
    updateTaskFolderItem(*folder);
    dataSource.push_back(std::move(folder));
}

void QVOutlineView::loadDataSourceCompletion()
{
    // Marking comes in this step because it works with the model index of each row, which
    // loadDataSource does not have yet.
    expandAllItems();
    if (QVOutlineView_Item *folder = folderItem())
        updateTaskFolderItemSelection(*folder);
}

void QVOutlineView::updateTaskFolderItem(QVOutlineView_Item &folder)
{
    // The old rows go first, or a second call would add each task twice.
    folder.removeChildren();
    QVListDocument &document = mOwner.listDocument();
    const QVList &list = document.list();
    // The no-task row is added first and so is child 0. In the list's own order, node 0 of the
    // task folder is then child 1, node 1 is child 2, and so on; acceptDrop counts on this shift
    // by one.
    folder.addChild(QVOutlineView_Item::qvOutlineViewItem(QVOutlineView_Item::NoTask, this,
                                                          document.allRowsTask()->taskFlags(),
                                                          text("Source_Task_Title_None")));
    for (const QVTaskFolderPtr &node : list.taskFolder()->children())
        folder.addChild(QVOutlineView_Item::qvOutlineViewItem(node, this));
    // With order 0 the rows stay as the nodes gave them, which is the list's own order.
    if (mSortOrder != 0)
        folder.sortChildren(mSortColumn, mSortOrder);
}

// Brings the bold title, the current state and the selection of every row in line with the current
// task. If that task cannot be marked, all rows are cleared and none stays selected.
void QVOutlineView::updateTaskFolderItemSelection(QVOutlineView_Item &folder)
{
    QVListDocument &document = mOwner.listDocument();
    const QVList &list = document.list();
    const QVTaskPtr &current = list.currentTask();
    // A changed task, or one a quick search narrows, has no row.
    const bool markable = current && !list.isCurrentTaskDirty() && !document.currentTaskIsQuickSearched();
    // These selection changes only follow the current task. Were they treated as a choice by the
    // user, selectionDidChange would put the task to use once more.
    withSelectionReactionsSuppressed([&] {
        for (const QVSourceListItemPtr &child : folder.children()) {
            // The no-task row stands for the all-rows task under whatever
            // name the list was saved with.
            const bool marked =
                markable && child->type() != QVOutlineView_Item::Bare &&
                (child->type() == QVOutlineView_Item::NoTask ? document.isAllRowsTaskName(current->taskName())
                                                              : child->name() == current->taskName());
            child->setTitleBold(marked);
            if (marked) {
                child->setStateInClear(QVSourceListItem::kCurrentState, 0);
                const QModelIndex index = indexOfItem(child.get());
                // A row that is selected already is not scrolled to, so a mere refresh does not
                // move a list the user has scrolled elsewhere.
                if (!selectionModel()->isSelected(index)) {
                    selectItem(child.get());
                    scrollTo(index);
                }
            } else {
                child->setStateInClear(0, QVSourceListItem::kCurrentState);
                deselectItem(child.get());
            }
        }
        // The folder row is selected only while the user chose it.
        if (QVOutlineView_Item *top = folderItem())
            deselectItem(top);
    });
    viewport()->update();
}

void QVOutlineView::updateTasks()
{
    reload(false);
}

// Marks the rows that exist and builds none, so row pointers stay valid; reloadRows asks for a
// repaint only. Before the folder row is loaded there is nothing to do.
void QVOutlineView::updateTasksSelection(bool reloadRows)
{
    QVOutlineView_Item *folder = folderItem();
    if (!folder)
        return;
    updateTaskFolderItemSelection(*folder);
    if (reloadRows)
        viewport()->update();
}

// --- sorting: ascending, descending, the list's own order

void QVOutlineView::changeSortColumn(int column)
{
    const qint32 code = codeOfColumn(column);
    if (code == mSortColumn) {
        // Clicks on the same column go from -1 to 1, then to 0, then back to -1. A click on
        // another column keeps the order and changes only the column.
        mSortOrder = mSortOrder == 1 ? 0 : mSortOrder == -1 ? 1 : -1;
    } else {
        // A column code of 0 means that no column was sorted, so there is no indicator to take
        // away.
        if (mSortColumn != 0)
            resetSortColumnIndicator(mSortColumn);
        mSortColumn = code;
    }
    setSortColumnIndicator(column, mSortOrder);
    // The column and order are set before this call because the rows are sorted by them while they
    // are built.
    reload(true);
    saveSortColumnAndOrder();
}

// Sets the order and its indicator but, unlike changeSortColumn, neither reloads nor saves. Rows
// already built are sorted by it at the next reload.
void QVOutlineView::setSortColumnInSortOrder(qint32 code, qint32 order)
{
    mSortColumn = code;
    mSortOrder = order;
    setSortColumnIndicator(columnWithCode(code), order);
}

void QVOutlineView::didClickTableColumn(int column)
{
    if (mSortFlags & kSortByHeaderClick)
        changeSortColumn(column);
    // The owner is told of each header click, also when the sort flags keep the click from
    // sorting.
    mOwner.tasksSortOrderDidChange();
}

// --- choosing, renaming, deleting

void QVOutlineView::selectionDidChange()
{
    // With no row selected the current task stays in use, and the focus stays where it is.
    const QVSourceListItem *item = selectedItem();
    if (!item)
        return;
    QVListDocument &document = mOwner.listDocument();
    const QVList &list = document.list();
    switch (item->type()) {
    case QVOutlineView_Item::NoTask:
        // The timer is stopped first, so that a quick search still waiting does not run after the
        // all-rows task was chosen.
        mOwner.quickSearchTimerStop();
        mOwner.useTaskFromSource(document.allRowsTask());
        break;
    case QVOutlineView_Item::StoredTask:
        // The stored task is looked up by name and a copy is put to use, so that edits of the
        // current task do not reach the stored one. If the name is gone from the list, nothing is
        // applied.
        if (const QVTaskPtr stored = list.taskWithName(item->name()))
            mOwner.useTaskFromSource(stored->mutableCopy());
        break;
    case QVOutlineView_Item::Folder:
        mOwner.showTaskEditor();
        break;
    default:
        break;
    }
    // Reached for every type of row, so the list asks for the focus even after the task editor was
    // shown.
    setFocus(Qt::OtherFocusReason);
}

bool QVOutlineView::selectionShouldChange()
{
    // The grid's edit in progress ends first; one that refuses keeps the row.
    return mOwner.endEditing();
}

bool QVOutlineView::shouldEditItem(const QVSourceListItem &item) const
{
    return item.type() == QVOutlineView_Item::StoredTask;
}

bool QVOutlineView::textShouldEndEditing(const QVSourceListItem &item, const QString &text)
{
    // An empty name has to be refused here, because textRefusalReason gives no reason for it and
    // the last line would let it pass.
    if (text.isEmpty())
        return false;
    if (text == item.title())
        return true;
    return textRefusalReason(item, text).isEmpty();
}

QString QVOutlineView::textRefusalReason(const QVSourceListItem &item, const QString &text) const
{
    // An unchanged name has to leave before the lookup below, which would find the row's own task
    // and report the name as used.
    if (text.isEmpty() || text == item.title())
        return {};
    // The names the save sheet reserves are refused here too, whatever the
    // running language, and in its words.
    if (QVNameValidation::isReservedName(text, QVListDocument::reservedTaskNames()))
        return QVLocalized::text(QVNameValidation::kReservedMessage);
    if (mOwner.listDocument().list().taskWithName(text))
        return QVLocalized::text(QVNameValidation::kTaskNameUsedMessage);
    return {};
}

void QVOutlineView::doubleAction()
{
    QVSourceListItem *item = selectedItem();
    if (!item)
        return;
    mOwner.showListDisplayType();
    mOwner.showTaskEditor();
    // The folder and the no-task row stop at showing the editor, as only a stored task has a name
    // to edit.
    if (item->type() == QVOutlineView_Item::StoredTask)
        editItem(item);
}

QMenu *QVOutlineView::menu()
{
    // The view is the menu's parent, so the menu is deleted with the view at the latest.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("QVTaskOutlineViewMenu"));
    // The commands act on the menu's row, found again by its task's name
    // when chosen (the rows may have been built again meanwhile).
    const QVSourceListItem *item = menuItem();
    const bool renamable = item && item->isRenamable();
    // Without a renamable row the name stays empty and both actions are added but disabled.
    const QString name = renamable ? item->name() : QString();
    QAction *rename = menu->addAction(text("QVTaskOutlineView_Action_Rename"), this, [this, name] {
        if (QVOutlineView_Item *row = itemOfTaskName(name))
            editItem(row);
    });
    rename->setObjectName(QStringLiteral("qvRenameTask"));
    rename->setEnabled(renamable);
    QAction *remove =
        menu->addAction(text("QVTaskOutlineView_Action_Delete"), this, [this, name] { deleteTask(name); });
    remove->setObjectName(QStringLiteral("qvDeleteTask"));
    remove->setEnabled(renamable);
    return menu;
}

// Works on the selected row, whereas the menu's action works on the row the menu was opened for.
void QVOutlineView::qvRenameTask()
{
    if (QVSourceListItem *item = selectedItem())
        editItem(item);
}

void QVOutlineView::qvDeleteTask()
{
    // The row's name is not passed on: the owner deletes its current task. With nothing selected,
    // as when the current task has unsaved changes, the call does nothing.
    if (selectedItem())
        mOwner.deleteCurrentTask();
}

void QVOutlineView::deleteTask(const QString &name)
{
    QVOutlineView_Item *row = itemOfTaskName(name);
    if (!row)
        return;
    // The window deletes its current task: the row is chosen first, as a
    // click would, and deleted once it is the current task (a question
    // that holds the choice back leaves it for the person to ask again).
    chooseItem(row);
    // Compared by name, not by pointer, since choosing a stored task puts a copy of it to use. The
    // row is not touched again after chooseItem, which may have led to new rows.
    const QVTaskPtr &current = mOwner.listDocument().list().currentTask();
    if (current && current->taskName() == name)
        mOwner.deleteCurrentTask();
}

// --- drag and drop

QMimeData *QVOutlineView::dragDataForItems(const std::vector<QVSourceListItemPtr> &items)
{
    std::vector<QVSourceListMimeData::Entry> entries;
    // The no-task row may be dragged and keeps its type in the entry; validateDrop refuses it
    // within this list. Identifier and origin serve the design lists, so a task leaves them empty
    // and 0.
    for (const QVSourceListItemPtr &item : items)
        if (item->type() != QVOutlineView_Item::Folder)
            entries.push_back({item->type(), item->name(), QString(), 0});
    // A drag of the folder row alone has no entries, and null tells the caller that there is
    // nothing to drag.
    if (entries.empty())
        return nullptr;
    return new QVSourceListMimeData(this, QString::fromLatin1(QVSourceListMimeData::kTaskListType),
                                    std::move(entries));
}

// Answers whether acceptDrop may act. A childIndex below 0 means a drop on the item itself, any
// other a drop between its children. Tasks of this list may be moved or dropped on the folder or
// another task; designs may only be dropped on a row.
bool QVOutlineView::validateDrop(const QMimeData *data, QVSourceListItem *item, int childIndex)
{
    const QVSourceListMimeData *drag = QVSourceListMimeData::fromMimeData(data);
    if (!drag || !item)
        return false;
    const std::vector<QVSourceListMimeData::Entry> &entries = drag->entries();
    if (drag->source() == this) {
        if (drag->typeName() != QLatin1String(QVSourceListMimeData::kTaskListType) || entries.empty())
            return false;
        const bool allTasks = std::all_of(entries.begin(), entries.end(), [](const auto &entry) {
            return entry.type == QVOutlineView_Item::StoredTask;
        });
        if (!allTasks)
            return false;
        if (item->type() == QVOutlineView_Item::Folder) {
            if (childIndex < 0)
                return true;
            // Between rows: only in the list's own order, after the no-task
            // entry, and where a dragged task would move.
            if (mSortOrder != 0 || childIndex == 0)
                return false;
            for (const auto &entry : entries) {
                // The task may have been renamed or deleted since the drag began, and then has no
                // row.
                const QVOutlineView_Item *dragged = itemOfTaskName(entry.name);
                if (!dragged)
                    return false;
                // A task at child 2 would stay in place if dropped at 2 or at 3, so both are
                // refused, while 1 and 4 are accepted. One such task among several refuses the
                // whole drop.
                const int at = item->indexOfChild(dragged);
                if (at == childIndex || at + 1 == childIndex)
                    return false;
            }
            return true;
        }
        if (item->type() != QVOutlineView_Item::StoredTask || childIndex >= 0)
            return false;
        // A task cannot be dropped on itself, also when it is only one of several dragged.
        return std::none_of(entries.begin(), entries.end(),
                            [&](const auto &entry) { return entry.name == item->name(); });
    }
    // A design list of this window: on the folder or on a stored task.
    if (!mOwner.isSourceListOfWindow(drag->source()))
        return false;
    const QString type = drag->typeName();
    if (type != QLatin1String(QVSourceListMimeData::kStylesListType) &&
        type != QLatin1String(QVSourceListMimeData::kLabelsListType) &&
        type != QLatin1String(QVSourceListMimeData::kSheetsListType))
        return false;
    if (childIndex >= 0 ||
        (item->type() != QVOutlineView_Item::Folder && item->type() != QVOutlineView_Item::StoredTask))
        return false;
    // The test for no entries is needed because all_of is true for an empty range. The three types
    // are the places acceptDrop looks in: the list itself, the preferred designs and the built-in
    // ones.
    return !entries.empty() && std::all_of(entries.begin(), entries.end(), [](const auto &entry) {
        return entry.type == 0x1001 || entry.type == 0x2001 || entry.type == 0x3001;
    });
}

void QVOutlineView::acceptDrop(const QMimeData *data, QVSourceListItem *item, int childIndex)
{
    const QVSourceListMimeData *drag = QVSourceListMimeData::fromMimeData(data);
    if (!drag || drag->entries().empty() || !item)
        return;
    const std::vector<QVSourceListMimeData::Entry> &entries = drag->entries();
    // Only a stored task gives a target name; on the folder the name stays empty and the owner
    // gets it that way.
    const QString target = item->type() == QVOutlineView_Item::StoredTask ? item->name() : QString();
    const QVList &list = mOwner.listDocument().list();
    if (drag->source() == this) {
        // Child 0 is the no-task row, so a drop at child 3 means place 2 among the tasks. The
        // index must be above 0, or the subtraction below would wrap to a huge unsigned number.
        if (item->type() == QVOutlineView_Item::Folder && childIndex > 0) {
            // Each dragged task, in order, to the same place among the tasks
            // (the no-task entry is no task of the list).
            for (const auto &entry : entries)
                if (const QVTaskFolderPtr node = list.taskFolder()->taskFolderWithTaskName(entry.name))
                    mOwner.moveTaskFolder(node, quint32(childIndex - 1));
            return;
        }
        if (item->type() == QVOutlineView_Item::Folder || item->type() == QVOutlineView_Item::StoredTask) {
            // Only the last dragged task is applied, and only if the list still has a task of that
            // name.
            const QString source = entries.back().name;
            if (list.taskWithName(source))
                mOwner.applyTaskNameComponent(source, target);
        }
        return;
    }
    if (drag->typeName() == QLatin1String(QVSourceListMimeData::kStylesListType)) {
        // The last of the dragged styles, found again where it came from.
        const QVSourceListMimeData::Entry &entry = entries.back();
        QVStylePtr style;
        // The entry's type tells which collection to ask: 0x2001 the preferred styles, 0x3001 the
        // built-in ones, and otherwise, for 0x1001, the list itself.
        switch (entry.type) {
        case 0x2001:
            style = QVPreferredStyles::sharedManager().styleWithNameInStyleID(entry.name, entry.identifier);
            break;
        case 0x3001:
            style = QVBuiltInStyles::sharedManager().styleWithNameInStyleID(entry.name, entry.identifier);
            break;
        default:
            style = list.styleWithNameInStyleID(entry.name, entry.identifier);
            break;
        }
        // A style no longer found ends the drop without a change. The flags are set on a copy, so
        // the style in its collection keeps its own.
        if (style) {
            style = style->mutableCopy();
            style->setStyleWorkingFlags(entry.origin);
            mOwner.applyStyle(style, target);
        }
    }
    const bool labels = drag->typeName() == QLatin1String(QVSourceListMimeData::kLabelsListType);
    if (labels || drag->typeName() == QLatin1String(QVSourceListMimeData::kSheetsListType)) {
        // The last of the dragged designs, found again where it came from.
        const QVSourceListMimeData::Entry &entry = entries.back();
        if (labels) {
            // The same choice of collection by entry type as for styles.
            QVLabelPtr label =
                entry.type == 0x2001
                    ? QVPreferredLabels::sharedManager().labelWithNameInLabelID(entry.name, entry.identifier)
                : entry.type == 0x3001
                    ? QVBuiltInLabels::sharedManager().labelWithNameInLabelID(entry.name, entry.identifier)
                    : list.labelWithNameInLabelID(entry.name, entry.identifier);
            if (label) {
                // Copied before the origin is written into its working flags, which would
                // otherwise change the label in its collection.
                label = label->mutableCopy();
                label->setLabelWorkingFlags(entry.origin);
                mOwner.applyLabel(label, target);
            }
        } else {
            QVSheetPtr sheet =
                entry.type == 0x2001
                    ? QVPreferredSheets::sharedManager().sheetWithNameInSheetID(entry.name, entry.identifier)
                : entry.type == 0x3001
                    ? QVBuiltInSheets::sharedManager().sheetWithNameInSheetID(entry.name, entry.identifier)
                    : list.sheetWithNameInSheetID(entry.name, entry.identifier);
            // Sheets go the same way as labels: not found means no change, and the flags go to a
            // copy that the owner then applies.
            if (sheet) {
                sheet = sheet->mutableCopy();
                sheet->setSheetWorkingFlags(entry.origin);
                mOwner.applySheet(sheet, target);
            }
        }
    }
}
