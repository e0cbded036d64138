// The front ends of the task commands: what is asked of the user before the
// headless document uses, saves, deletes or copies tasks.
#include "window/QVDocumentSourceLists.h"

#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVOutlineView.h"
#include "window/sheets/QVGetATaskName.h"
#include "window/sheets/QVGetMultipleTaskComponents.h"
#include "window/sheets/QVGetSingleTaskComponents.h"

#include <QMainWindow>

using QVLocalized::text;

void QVDocumentSourceLists::useTask(const QString &name, int tag)
{
    if (tag == 0)
        return; // the changed task stands for itself
    // The timer is stopped before the choice of every row is made, as useEmptyTask does too.
    if (tag == -1)
        quickSearchTimerStop();
    // Tag -1 is passed on as the flag for every row, with any other tag the name is looked up. No
    // task found means nothing happens.
    if (const QVTaskPtr task = listDocument().taskToUse(name, tag == -1))
        useTaskFromSource(task);
}

// True means the caller goes on by itself. False means it must return at once: `resume` has been
// handed to the editor, and the callers pass themselves, so all their checks run again on the
// second pass.
bool QVDocumentSourceLists::dockedEditorLetsTaskGo(std::function<void()> resume)
{
    // Over the list, the docked editor may hold a change made under the
    // present task (a formula typed): it is asked first, and runs the choice
    // again once it lets go; meanwhile the lists mark the present task.
    if (QVDisplayType::isWorkType(mDocument.qvDisplayType()) ||
        mDocument.shouldReleaseCurrentEditor(std::move(resume)))
        return true;
    // The choice is only postponed, so the lists go back to the task still in use.
    remarkLists();
    return false;
}

void QVDocumentSourceLists::useEmptyTask()
{
    quickSearchTimerStop();
    if (!dockedEditorLetsTaskGo([this] { useEmptyTask(); }))
        return;
    // When the document does not take the task, the marks are put back as they were.
    if (!listDocument().commitUseTask(listDocument().allRowsTask()))
        remarkLists();
}

// The order is the docked editor first, then the save question, then the commit. The save question
// is put only when the document says the present task needs it.
void QVDocumentSourceLists::useTaskFromSource(const QVTaskPtr &task)
{
    if (!task)
        return;
    // The task pointer is captured by value, so the choice survives until the editor lets go.
    if (!dockedEditorLetsTaskGo([this, task] { useTaskFromSource(task); }))
        return;
    QVListDocument &document = listDocument();
    if (!document.useTaskNeedsSaveConfirmation(task)) {
        if (!document.commitUseTask(task))
            remarkLists();
        return;
    }
    const QVAlert alert =
        QVAlert::saveConfirmation(text("Confirm_Save_Task_Title"), text("Confirm_Save_Task_Message"));
    mDocument.sheetPresenter().beginAlert(alert, [this, task](int code) {
        // The document is fetched again because the callback can run after the outer local
        // reference has gone.
        QVListDocument &document = listDocument();
        if (code == QVAlert::DefaultReturn) {
            const QVTaskPtr &current = document.list().currentTask();
            // A missing current task gives an empty name here, so the pointer is not read before
            // this test.
            const QString name = current ? current->taskName() : QString();
            if (document.isAllRowsTaskName(name)) {
                // A name is needed first; the switch to the new task is dropped.
                saveTask();
                return;
            }
            // The task keeps the design as its editor holds it.
            mDocument.recordDesignEditors();
            document.commitSaveTask(name, current->taskFlags());
            // The old task is saved before the switch, because commitSaveTask works on the current
            // one and the new task would have taken its place.
            document.commitUseTask(task);
        } else if (code == QVAlert::AlternateReturn) {
            // The changes are not saved on this path; the marks need restoring only if the
            // document turns the new task down.
            if (!document.commitUseTask(task))
                remarkLists();
        } else {
            remarkLists();
        }
    });
}

void QVDocumentSourceLists::applyCurrentTask()
{
    // Edits in progress are closed first, and if they cannot be, the task is not applied again.
    if (!mDocument.endEditing())
        return;
    listDocument().commitApplyCurrentTask(true);
}

// True means a question was opened and the caller must stop; `resume` starts it again later. False
// means there is nothing to ask and the caller goes straight on. Any other answer than save or do
// not save leaves the command dropped, with no resume.
bool QVDocumentSourceLists::confirmTaskDesign(const std::function<void()> &resume)
{
    // Label and sheet designs are asked about once their editors exist.
    if (listDocument().taskDesignToConfirm() != QVListDocument::TaskDesign::Style)
        return false;
    const QVAlert alert =
        QVAlert::saveConfirmation(text("Confirm_Save_Style_Title"), text("Confirm_Save_Style_Message"));
    mDocument.sheetPresenter().beginAlert(alert, [this, resume](int code) {
        QVListDocument &document = listDocument();
        if (code == QVAlert::DefaultReturn) {
            const QVStylePtr &style = document.list().currentStyle();
            if (!style || QVListDocument::isUntitledStyleName(style->styleName())) {
                saveStyle(); // a name is asked; the task waits
                return;
            }
            // The mask keeps bits 24 to 27 of the working flags, which hold the origin: 0x12000005
            // would give 0x02000000. Only the favourite origin asks for the favourites to be
            // written too.
            const quint32 flags = (style->styleWorkingFlags() & 0x0F000000) == QVStyle::kOriginFavorite
                                      ? QVStyle::kSaveToFavorites
                                      : 0;
            // A failed save ends the command here, so the task is not recorded over a style that
            // was not kept.
            if (commitSaveStyle(style->styleName(), flags))
                resume();
        } else if (code == QVAlert::AlternateReturn) {
            // The revert comes before `resume` because the resumed command asks the document again
            // whether a style design waits for confirmation.
            document.revertStyle();
            resume();
        }
    });
    return true;
}

void QVDocumentSourceLists::saveTask()
{
    if (!mDocument.endEditing())
        return;
    // The lambda calls this same method, so after the style is settled the editing check and the
    // design check are made afresh before the name sheet opens.
    if (confirmTaskDesign([this] { saveTask(); }))
        return;
    saveTaskWithName();
}

void QVDocumentSourceLists::saveTaskWithName()
{
    const QVListDocument::TaskSaveProposal proposal = listDocument().taskSaveProposal();
    QVGetAName::Request request;
    request.message = text("Nom de la tache :");
    request.okButtonLabel = text("Memoriser");
    request.defaultName = proposal.name;
    // Names already used by tasks are passed as forbidden, apart from the reserved ones; saveStyle
    // sets no forbidden names in its request.
    request.forbiddenNames = proposal.usedNames;
    request.reservedNames = proposal.reservedNames;
    auto *sheet = new QVGetATaskName(request, proposal.flags, &mDocument.mainWindow());
    mDocument.sheetPresenter().beginSheet(sheet, [this, sheet](int result) {
        // Both values are read before the sheet is given up by deleteLater.
        const QString name = sheet->name();
        const quint32 flags = sheet->taskFlags();
        sheet->deleteLater();
        if (result == QDialog::Accepted) {
            // This happens only once the user has accepted, so a cancelled sheet records nothing
            // from the design editors.
            mDocument.recordDesignEditors();
            listDocument().commitSaveTask(name, flags);
        } else {
            remarkLists();
        }
    });
}

void QVDocumentSourceLists::recordTask()
{
    if (confirmTaskDesign([this] { recordTask(); }))
        return;
    // With a target, a pair of name and flags, the task is saved without a name sheet. Otherwise
    // saveTask takes over, with its own checks.
    if (const auto target = listDocument().recordTaskTarget()) {
        mDocument.recordDesignEditors();
        listDocument().commitSaveTask(target->first, target->second);
    }
    else
        saveTask();
}

void QVDocumentSourceLists::revertTask()
{
    listDocument().revertTask();
}

void QVDocumentSourceLists::deleteCurrentTask()
{
    if (!mDocument.endEditing())
        return;
    QVListDocument &document = listDocument();
    const QVTaskPtr &current = document.list().currentTask();
    if (!current || !document.canDeleteCurrentTask())
        return;
    // The preference counts as true when it has not been set, so the question is asked unless the
    // user turned it off.
    if (!QVUserDefaults::boolValueForKeyInDefaultValue(
            QString::fromLatin1(QVListDocument::kDeleteTaskConfirmationKey), true)) {
        document.commitDeleteCurrentTask();
        return;
    }
    QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Critical, qvFormat(text("Confirm_Delete_Task_Title"), {current->taskName()}),
        text("Confirm_Delete_Task_Message"), text("Supprimer"), text("Annuler"));
    // Cancelling gives the same answer as "Annuler", and the task stays.
    alert.cancelReturn = QVAlert::AlternateReturn;
    mDocument.sheetPresenter().beginAlert(alert, [this](int code) {
        if (code == QVAlert::DefaultReturn)
            listDocument().commitDeleteCurrentTask();
    });
}

void QVDocumentSourceLists::renameTask(const QVTaskPtr &task, const QString &name)
{
    listDocument().commitRenameTask(task, name);
}

void QVDocumentSourceLists::moveTaskFolder(const QVTaskFolderPtr &node, quint32 index)
{
    listDocument().commitMoveTaskFolder(node, index);
}

// With a destination, the single-task sheet opens for that pair; with an empty one, the sheet for
// several tasks. Both start from the source task's flags and end in the `apply` lambda.
void QVDocumentSourceLists::applyTaskNameComponent(const QString &source, const QString &destination)
{
    QVListDocument &document = listDocument();
    const QVTaskPtr from = document.list().taskWithName(source);
    if (!from)
        return;
    QVariantMap info;
    info.insert(QString::fromLatin1(QVGetSingleTaskComponents::kSourceNameKey), source);
    const auto apply = [this, source](const QVariantMap &result, int code) {
        if (code == 0)
            return;
        QStringList names =
            result.value(QString::fromLatin1(QVGetSingleTaskComponents::kDestinationNamesKey)).toStringList();
        // The sheets may answer with a list of names or with a single name. Without a list the
        // single name is wrapped, so "B" becomes a list holding just "B" and one commit serves
        // both.
        if (names.isEmpty())
            names = {
                result.value(QString::fromLatin1(QVGetSingleTaskComponents::kDestinationNameKey)).toString()};
        listDocument().commitApplyTaskComponents(
            source, names,
            quint32(result.value(QString::fromLatin1(QVGetSingleTaskComponents::kFlagsKey)).toULongLong()));
    };
    if (!destination.isEmpty()) {
        // A destination that names no task stops the command before a sheet opens.
        if (!document.list().taskWithName(destination))
            return;
        info.insert(QString::fromLatin1(QVGetSingleTaskComponents::kDestinationNameKey), destination);
        QVGetSingleTaskComponents::getTaskComponentsSheet(mDocument.sheetPresenter(), &mDocument.mainWindow(),
                                                          info, from->taskFlags(), apply);
        return;
    }
    QStringList others = document.list().tasksNames();
    // The source is taken out so it is not offered as its own destination: with tasks A, B and C
    // and source B, the sheet gets A and C.
    others.removeAll(source);
    info.insert(QString::fromLatin1(QVGetSingleTaskComponents::kDestinationNamesKey), others);
    QVGetMultipleTaskComponents::getTaskComponentsSheet(mDocument.sheetPresenter(), &mDocument.mainWindow(),
                                                        info, from->taskFlags(), apply);
}
