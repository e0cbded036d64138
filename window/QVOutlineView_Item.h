#pragma once
// A row of the task source list (QVOutlineView): the folder of the tasks,
// the no-task entry, a stored task, or a child of the list's task tree that
// is no task.
#include "controls/QVSourceListItem.h"
#include "model/QVTask.h"
#include "model/QVTaskFolder.h"

class QVOutlineView;

class QVOutlineView_Item : public QVSourceListItem
{
public:
    enum Type : quint32
    {
        Bare = 0,        // a child of the task tree that is no task
        Folder = 0x2000, // the folder of the tasks, the only top-level row
        NoTask = 0x2001, // every row of the list: the all-rows task
        StoredTask = 0x2002,
    };

    // A row of the kind, with the task flags that choose its icon.
    static std::shared_ptr<QVOutlineView_Item> qvOutlineViewItem(quint32 type, QVOutlineView *outlineView,
                                                                 quint32 flags, const QString &title);
    // The row of a node of the list's task tree.
    static std::shared_ptr<QVOutlineView_Item> qvOutlineViewItem(const QVTaskFolderPtr &taskFolder,
                                                                 QVOutlineView *outlineView);

    QVOutlineView_Item(quint32 type, QVOutlineView *outlineView, const QString &name, quint32 flags);

    quint32 flags() const { return mFlags; }
    const QVTaskFolderPtr &taskFolder() const { return mTaskFolder; }
    QVTaskPtr task() const { return mTaskFolder ? mTaskFolder->task() : nullptr; }

    // QVSourceListItem
    QIcon image() const override;
    void setObjectValueForTableColumn(const QVariant &value, qint32 column) override;
    bool isRenamable() const override { return type() == StoredTask; }
    // The no-task entry comes first in both orders; other rows by title,
    // case ignored and numbers by value.
    int compareWithItem(const QVSourceListItem &other, qint32 column, qint32 order,
                        bool *noInversion) const override;

private:
    quint32 mFlags;
    QVTaskFolderPtr mTaskFolder;
};
