#pragma once
// The tree of a list's tasks: a root (type 0) whose children are task nodes
// (type 2), each holding one task. Lookups scan only a node's own children
// and only task nodes; nodes of any other type stay in the tree and are
// archived, but are neither searched nor listed.

#include "model/QVTask.h"
#include "platform/QVCoding.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QVTaskFolder;
using QVTaskFolderPtr = std::shared_ptr<QVTaskFolder>;

class QVTaskFolder : public QVCoding
{
public:
    enum Type : quint32
    {
        RootType = 0,
        TaskType = 2
    };

    static constexpr QLatin1StringView kTypeKey{"QVTaskFolderType"};
    static constexpr QLatin1StringView kNameKey{"QVTaskFolderName"};
    static constexpr QLatin1StringView kTaskKey{"QVTaskFolderTask"};
    static constexpr QLatin1StringView kChildrenKey{"QVTaskFolderChildren"};

    QVTaskFolder() = default;
    explicit QVTaskFolder(quint32 type) : mType(type) {}
    // A node holding the task, named with the task's name of the moment.
    QVTaskFolder(quint32 type, QVTaskPtr task);
    // A root with one task node per task, in order.
    static QVTaskFolderPtr taskFolderFromArray(const std::vector<QVTaskPtr> &tasks);

    quint32 type() const { return mType; }
    // The task's name when the node was made; it does not follow renames.
    QString name() const { return mName; }
    const QVTaskPtr &task() const { return mTask; }
    void setTask(QVTaskPtr task) { mTask = std::move(task); }
    const std::vector<QVTaskFolderPtr> &children() const { return mChildren; }

    void addChild(QVTaskFolderPtr node);
    void addTask(QVTaskPtr task);
    // The place of a child among the children, -1 when it is none of them.
    qint32 indexOfChild(const QVTaskFolderPtr &node) const;
    // Puts the child at the index (the end when past it).
    void insertChild(QVTaskFolderPtr node, quint32 index);
    // Takes the child out; its former index, -1 when it was none of them.
    qint32 removeChild(const QVTaskFolderPtr &node);
    // The first task node whose task has that name; nothing when none.
    void removeTaskWithName(const QString &name);
    QVTaskFolderPtr taskFolderWithTaskName(const QString &name) const;
    QVTaskPtr taskWithName(const QString &name) const;
    QVTaskPtr taskWithID(const QString &identifier) const;
    QStringList tasksNames() const;
    std::vector<QVTaskPtr> tasks() const;

    // The first task that applies such a component (flag set, component
    // held) with that name and, when both identifiers exist, that identifier.
    QVTaskPtr taskWithStyleNameInStyleID(const QString &name, const QString &identifier) const;
    QVTaskPtr taskWithLabelNameInLabelID(const QString &name, const QString &identifier) const;
    QVTaskPtr taskWithSheetNameInSheetID(const QString &name, const QString &identifier) const;
    // The first task applying a presentation that shows the column.
    QVTaskPtr taskWithColumnPattern(const QString &columnIdentifier) const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVTaskFolder"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    template <typename Match> QVTaskPtr firstTask(Match match) const;

    quint32 mType = RootType;
    QString mName;
    QVTaskPtr mTask;
    std::vector<QVTaskFolderPtr> mChildren;
};
