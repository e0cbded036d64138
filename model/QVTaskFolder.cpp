/*
 * Keeps an ordered list of shared child nodes and answers questions about the tasks they hold.
 * Tasks enter wrapped in a fresh node, and lookups walk the children front to back, so the first
 * match wins when names repeat. The searches that return a task share one template and differ just
 * in their predicate. Null children are refused on insertion and on decoding, which lets the loops
 * dereference a child without testing it. Encoding and decoding mirror each other through the same
 * four keys.
 */
#include "model/QVTaskFolder.h"

#include "platform/QVKeyedArchiver.h"

#include <algorithm>

namespace {

// Runs during static initialisation. The name has to stay equal to archiveClassName() and to the
// class name initWithCoder() accepts for the children.
const QVRegisterClass<QVTaskFolder> registerTaskFolder(QStringLiteral("QVTaskFolder"),
                                                       {QStringLiteral("QVTaskFolder"),
                                                        QStringLiteral("NSObject")});

// A component matches by name, and by identifier when both have one.
bool componentMatches(const QString &name, const QString &identifier, const QString &wantedName,
                      const QString &wantedID)
{
    // A missing identifier on either side leaves the name to decide: wanted "Bold"/"A1" matches a
    // "Bold" without identifier, but not "Bold"/"B2".
    return name == wantedName && (wantedID.isNull() || identifier.isNull() || identifier == wantedID);
}

} // namespace

// Members are initialised in declaration order, mName before mTask, so the name is read before the
// pointer is moved away. Swapping the two fields in the class would leave the name null.
QVTaskFolder::QVTaskFolder(quint32 type, QVTaskPtr task)
    : mType(type), mName(task ? task->taskName() : QString()), mTask(std::move(task))
{
}

QVTaskFolderPtr QVTaskFolder::taskFolderFromArray(const std::vector<QVTaskPtr> &tasks)
{
    auto root = std::make_shared<QVTaskFolder>(RootType);
    // Null entries are dropped, so a list of three with one null gives two nodes and positions may
    // differ from the input.
    for (const QVTaskPtr &task : tasks)
        if (task)
            root->addTask(task);
    return root;
}

void QVTaskFolder::addChild(QVTaskFolderPtr node)
{
    if (node)
        mChildren.push_back(std::move(node));
}

void QVTaskFolder::addTask(QVTaskPtr task)
{
    if (task)
        mChildren.push_back(std::make_shared<QVTaskFolder>(TaskType, std::move(task)));
}

qint32 QVTaskFolder::indexOfChild(const QVTaskFolderPtr &node) const
{
    // Compares pointers, not contents: another node holding the same task is not found.
    const auto found = std::find(mChildren.begin(), mChildren.end(), node);
    return found == mChildren.end() ? -1 : qint32(found - mChildren.begin());
}

void QVTaskFolder::insertChild(QVTaskFolderPtr node, quint32 index)
{
    if (!node)
        return;
    // Clamping keeps the iterator valid: index 9 with three children becomes 3, which appends.
    index = std::min<quint32>(index, quint32(mChildren.size()));
    mChildren.insert(mChildren.begin() + index, std::move(node));
}

qint32 QVTaskFolder::removeChild(const QVTaskFolderPtr &node)
{
    const qint32 index = indexOfChild(node);
    // Later children move down one place, so indexes past the removed one that a caller kept are
    // stale.
    if (index >= 0)
        mChildren.erase(mChildren.begin() + index);
    return index;
}

QVTaskFolderPtr QVTaskFolder::taskFolderWithTaskName(const QString &name) const
{
    // Compares the task's present name rather than the node's mName, so a renamed task is found
    // under its new name.
    for (const QVTaskFolderPtr &child : mChildren)
        if (child->mType == TaskType && child->mTask && child->mTask->taskName() == name)
            return child;
    return nullptr;
}

void QVTaskFolder::removeTaskWithName(const QString &name)
{
    // Takes out one node per call; a second task of the same name stays. The local pointer also
    // keeps the node alive through the erase.
    const QVTaskFolderPtr found = taskFolderWithTaskName(name);
    if (found)
        mChildren.erase(std::find(mChildren.begin(), mChildren.end(), found));
}

// The type and null tests come before the predicate, so predicates receive a real task by
// reference. The result shares ownership with the node.
template <typename Match> QVTaskPtr QVTaskFolder::firstTask(Match match) const
{
    for (const QVTaskFolderPtr &child : mChildren)
        if (child->mType == TaskType && child->mTask && match(*child->mTask))
            return child->mTask;
    return nullptr;
}

QVTaskPtr QVTaskFolder::taskWithName(const QString &name) const
{
    return firstTask([&](const QVTask &task) { return task.taskName() == name; });
}

QVTaskPtr QVTaskFolder::taskWithID(const QString &identifier) const
{
    return firstTask([&](const QVTask &task) { return task.taskID() == identifier; });
}

QStringList QVTaskFolder::tasksNames() const
{
    QStringList names;
    for (const QVTaskPtr &task : tasks())
        names.append(task->taskName());
    return names;
}

std::vector<QVTaskPtr> QVTaskFolder::tasks() const
{
    // A fresh vector is built per call, so callers may change the children while walking the
    // result.
    std::vector<QVTaskPtr> found;
    for (const QVTaskFolderPtr &child : mChildren)
        if (child->mType == TaskType && child->mTask)
            found.push_back(child->mTask);
    return found;
}

QVTaskPtr QVTaskFolder::taskWithStyleNameInStyleID(const QString &name, const QString &identifier) const
{
    return firstTask([&](const QVTask &task) {
        const QVStylePtr &style = task.taskStyle();
        // Holding a style is not enough: with the flag off the task does not apply it and is
        // passed over. The null test must precede the dereference in the match.
        return (task.taskFlags() & QVTask::StyleFlag) && style &&
               componentMatches(style->styleName(), style->styleID(), name, identifier);
    });
}

QVTaskPtr QVTaskFolder::taskWithLabelNameInLabelID(const QString &name, const QString &identifier) const
{
    return firstTask([&](const QVTask &task) {
        const QVLabelPtr &label = task.taskLabel();
        return (task.taskFlags() & QVTask::LabelFlag) && label &&
               componentMatches(label->labelName(), label->labelID(), name, identifier);
    });
}

QVTaskPtr QVTaskFolder::taskWithSheetNameInSheetID(const QString &name, const QString &identifier) const
{
    return firstTask([&](const QVTask &task) {
        const QVSheetPtr &sheet = task.taskSheet();
        return (task.taskFlags() & QVTask::SheetFlag) && sheet &&
               componentMatches(sheet->sheetName(), sheet->sheetID(), name, identifier);
    });
}

QVTaskPtr QVTaskFolder::taskWithColumnPattern(const QString &columnIdentifier) const
{
    return firstTask([&](const QVTask &task) {
        return (task.taskFlags() & QVTask::PresentationFlag) && task.taskPattern() &&
               task.taskPattern()->columnPatternWithIdentifier(columnIdentifier);
    });
}

void QVTaskFolder::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // The archive stores a signed number; the cast back in initWithCoder() restores large types,
    // as 4294967295 goes out as -1 and returns as 4294967295.
    coder.encodeIntForKey(qint32(mType), kTypeKey);
    coder.encodeObjectForKey(mName.isNull() ? QVariant() : QVariant(mName), kNameKey);
    if (mTask)
        coder.encodeObjectForKey(qvVariantFromObject(mTask), kTaskKey);
    // An empty list writes no key; on decoding, a variant without a list turns into an empty one,
    // so a leaf comes back without children.
    if (!mChildren.empty()) {
        QVariantList children;
        for (const QVTaskFolderPtr &child : mChildren)
            children.append(qvVariantFromObject(child));
        coder.encodeObjectForKey(QVariant(children), kChildrenKey);
    }
}

void QVTaskFolder::initWithCoder(QVKeyedUnarchiver &coder)
{
    mType = quint32(coder.decodeIntForKey(kTypeKey));
    mName = coder.containsValueForKey(kNameKey) ? coder.decodeStringForKey(kNameKey) : QString();
    mTask = coder.decodeObjectOfClassForKey<QVTask>(QStringLiteral("QVTask"), kTaskKey);
    // Decoding replaces the children, so nodes from before do not mix with the archived ones.
    mChildren.clear();
    const QVariantList children =
        coder
            .decodeObjectOfClassesForKey({QStringLiteral("NSArray"), QStringLiteral("QVTaskFolder")},
                                         kChildrenKey)
            .toList();
    for (const QVariant &item : children) {
        QVTaskFolderPtr child = qvObjectFromVariant<QVTaskFolder>(item);
        // A node listed among its own children would keep itself alive.
        if (child && child.get() != this)
            mChildren.push_back(std::move(child));
    }
}
