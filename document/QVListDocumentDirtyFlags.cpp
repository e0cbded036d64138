// The modified flags of the presentation, style, sheet and label designs
// and of the task, carried by the steps that change them: a step reads the
// flags it replaces on its first run, sets the new ones forward and gives
// the old ones back backward, however many times it is undone and redone.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "model/QVTask.h"

namespace {

quint32 taskBitOf(QVListDocument::DirtyComponent component)
{
    switch (component) {
    case QVListDocument::DirtyComponent::Presentation:
        return QVTask::PresentationFlag;
    case QVListDocument::DirtyComponent::Style:
        return QVTask::StyleFlag;
    case QVListDocument::DirtyComponent::Sheet:
        return QVTask::SheetFlag;
    case QVListDocument::DirtyComponent::Label:
        return QVTask::LabelFlag;
    }
    return 0;
}

bool componentFlag(const QVList &list, QVListDocument::DirtyComponent component)
{
    switch (component) {
    case QVListDocument::DirtyComponent::Presentation:
        return list.isCurrentPatternDirty();
    case QVListDocument::DirtyComponent::Style:
        return list.isCurrentStyleDirty();
    case QVListDocument::DirtyComponent::Sheet:
        return list.isCurrentSheetDirty();
    case QVListDocument::DirtyComponent::Label:
        return list.isCurrentLabelDirty();
    }
    return false;
}

void setComponentFlag(QVList &list, QVListDocument::DirtyComponent component, bool dirty)
{
    switch (component) {
    case QVListDocument::DirtyComponent::Presentation:
        list.setCurrentPatternDirty(dirty);
        break;
    case QVListDocument::DirtyComponent::Style:
        list.setCurrentStyleDirty(dirty);
        break;
    case QVListDocument::DirtyComponent::Sheet:
        list.setCurrentSheetDirty(dirty);
        break;
    case QVListDocument::DirtyComponent::Label:
        list.setCurrentLabelDirty(dirty);
        break;
    }
}

} // namespace

QVListDocument::DirtyFlags QVListDocument::prepareDirtyFlags(DirtyComponent component) const
{
    DirtyFlags flags;
    flags.component = component;
    flags.newComponent = true;
    const QVTaskPtr &task = mList->currentTask(false);
    const quint32 taskFlags = task ? task->taskFlags() : 0;
    // A task that keeps no component at all counts as keeping this one.
    flags.newTask = mList->isCurrentTaskDirty() || taskFlags == 0 || (taskFlags & taskBitOf(component));
    return flags;
}

void QVListDocument::carryDirtyFlags(DirtyFlags &flags, bool forward)
{
    if (!flags.recorded) {
        // Read after the change was applied: the list's attribute setters
        // never touch these flags.
        flags.oldComponent = componentFlag(*mList, flags.component);
        flags.oldTask = mList->isCurrentTaskDirty();
        flags.recorded = true;
    }
    setComponentFlag(*mList, flags.component, forward ? flags.newComponent : flags.oldComponent);
    mList->setCurrentTaskDirty(forward ? flags.newTask : flags.oldTask);
    switch (flags.component) {
    case DirtyComponent::Presentation:
        announce(QVDocumentChange::of(QVDocumentChange::Presentation));
        break;
    case DirtyComponent::Style:
        announce(QVDocumentChange::of(QVDocumentChange::Style));
        break;
    default: // the designs' flags show only in the document's changed state
        announce(QVDocumentChange::of(QVDocumentChange::Dirty));
        break;
    }
}
