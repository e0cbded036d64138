#pragma once
// The task source list of the document window: one folder row holding the
// no-task entry and the list's stored tasks, each with the icon of its
// components, the current task's row marked in bold and selected. Choosing
// a row uses that task (the folder row shows the task editor); a double
// click shows the list with the task editor and opens a task's name for
// editing; tasks are renamed in place and deleted from the context menu;
// the header sorts them (ascending, descending, the list's own order). Rows
// are dragged to move tasks or to copy their components, and styles are
// dropped on tasks.
#include "controls/QVSourceListView.h"
#include "window/QVOutlineView_Item.h"

class QVSourceListsOwner;

class QVOutlineView : public QVSourceListView
{
    Q_OBJECT
public:
    // The column of the list: 'item', its text cut at the tail.
    static constexpr const char *kItemColumn = "'item',QV_TruncateTextField_Tail";
    static constexpr qint32 kItemColumnCode = 0x6974656D; // 'item'

    explicit QVOutlineView(QVSourceListsOwner &owner, QWidget *parent = nullptr);
    ~QVOutlineView() override;

    QVSourceListsOwner &owner() const { return mOwner; }

    // Fills the folder again from the list, then marks the current task.
    void updateTasks();
    // Marks the current task again without rebuilding.
    void updateTasksSelection(bool reloadRows);
    QVOutlineView_Item *folderItem() const;
    QVOutlineView_Item *itemOfTaskName(const QString &name) const;

    // The context menu's commands.
    void qvRenameTask();
    void qvDeleteTask();
    // The context menu for the row right-clicked, or the selected row (made
    // anew each time): renaming opens that row's name without choosing it;
    // deleting chooses it, then deletes it.
    QMenu *menu();

    // QVSourceListView
    void changeSortColumn(int column) override;
    void setSortColumnInSortOrder(qint32 code, qint32 order) override;

protected:
    void loadDataSource(std::vector<QVSourceListItemPtr> &dataSource) override;
    void loadDataSourceCompletion() override;
    void selectionDidChange() override;
    bool selectionShouldChange() override;
    bool shouldEditItem(const QVSourceListItem &item) const override;
    bool textShouldEndEditing(const QVSourceListItem &item, const QString &text) override;
    QString textRefusalReason(const QVSourceListItem &item, const QString &text) const override;
    void didClickTableColumn(int column) override;
    void doubleAction() override;
    QMenu *contextMenu() override { return menu(); }
    QMimeData *dragDataForItems(const std::vector<QVSourceListItemPtr> &items) override;
    bool validateDrop(const QMimeData *data, QVSourceListItem *item, int childIndex) override;
    void acceptDrop(const QMimeData *data, QVSourceListItem *item, int childIndex) override;

private:
    void updateTaskFolderItem(QVOutlineView_Item &folder);
    void updateTaskFolderItemSelection(QVOutlineView_Item &folder);
    void deleteTask(const QString &name);

    QVSourceListsOwner &mOwner;
};
