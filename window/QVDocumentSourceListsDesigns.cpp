// The window's side of the label and record-sheet browsers: choosing a
// design, the source pane's "+" and "-" on their pages, and designs dropped
// on tasks. The label and sheet sides of the document register what using,
// creating and deleting a design means (QVDesignFamily); the headless
// document gives designs to tasks.
#include "window/QVDocumentSourceLists.h"

#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/sheets/QVGetMultipleStyle.h"

#include <QMainWindow>

using QVLocalized::text;

namespace {

// A built-in design's name is shown as the running language's table writes
// it: translated, and in French as it reads ("Liste à l’italienne ajustée"
// for the stored "Liste à l'italienne ajustée").
QString shownName(const QVDesign &design)
{
    // The name made here is for display only: applyDesign puts it in its sheet and alert, while
    // the commit is handed the design itself, so a translated name never has to be matched against
    // a stored one.
    if (design.origin() == QVDesign::BuiltInOrigin)
        return design.localizedDesignName();
    return design.designName();
}

} // namespace

void QVDocumentSourceLists::designsDidChange(quint32 family, bool rebuild)
{
    QVDesigns_OutlineView *designs = designsList(family);
    // A family without a browser gives null here, so a change announced for one passes without
    // effect.
    if (!designs)
        return;
    if (rebuild)
        designs->update(true);
    else
        designs->updateSelection(true);
}

void QVDocumentSourceLists::useLabelFromSource(const QVLabelPtr &label)
{
    // 3 is the label family, as in designsList. The label travels on as a plain QVDesignPtr, so
    // this number alone decides which side of the document handles it.
    useDesignFromSource(3, label);
}

void QVDocumentSourceLists::useSheetFromSource(const QVSheetPtr &sheet)
{
    useDesignFromSource(5, sheet);
}

void QVDocumentSourceLists::useDesignFromSource(quint32 family, const QVDesignPtr &design)
{
    if (!design)
        return;
    // Both the family's entry and its `use` callback may be absent; the choice is then ignored.
    if (const QVDesignFamily *designs = mDocument.designFamily(family); designs && designs->use)
        designs->use(design);
}

void QVDocumentSourceLists::newDesign(quint32 family)
{
    const QVDesignFamily *designs = mDocument.designFamily(family);
    if (!designs)
        return;
    // With Alt the "+" saves the current design under a name.
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        // The callback is tested inside the Alt branch, so Alt without an askName callback does
        // nothing rather than falling through to a new design.
        if (designs->askName)
            designs->askName();
    } else if (designs->newDesign) {
        designs->newDesign();
    }
}

bool QVDocumentSourceLists::canDeleteSelectedDesigns(quint32 family) const
{
    const QVDesigns_OutlineView *designs = designsList(family);
    return designs && designs->canDeleteSelectedDesigns();
}

void QVDocumentSourceLists::deleteSelectedDesigns(quint32 family)
{
    const QVDesignFamily *designs = mDocument.designFamily(family);
    const QVDesigns_OutlineView *browser = designsList(family);
    // All three are needed: the family's entry, its delete callback and a browser to read the
    // selection from.
    if (!designs || !designs->deleteDesign || !browser)
        return;
    for (const QVDesignPtr &design : browser->selectedDeletableDesigns())
        designs->deleteDesign(design);
}

void QVDocumentSourceLists::applyLabel(const QVLabelPtr &label, const QString &taskName)
{
    applyDesign(QVTask::LabelFlag, label, taskName);
}

void QVDocumentSourceLists::applySheet(const QVSheetPtr &sheet, const QString &taskName)
{
    applyDesign(QVTask::SheetFlag, sheet, taskName);
}

// An empty taskName opens the components sheet to pick several tasks; a given name leads to a
// yes/no alert for that one task. Both ends share the `commit` lambda.
void QVDocumentSourceLists::applyDesign(quint32 component, const QVDesignPtr &design, const QString &taskName)
{
    if (!design)
        return;
    QVListDocument &document = listDocument();
    const QString shown = shownName(*design);
    // The sheet and alert callbacks can run after this method has returned, so the lambda holds
    // the design by value and fetches the document again instead of keeping the local reference.
    const auto commit = [this, component, design](const QStringList &names) {
        // The casts below are unchecked. They hold because applyLabel pairs LabelFlag with a label
        // and applySheet pairs SheetFlag with a sheet; a component other than LabelFlag is taken
        // for a sheet.
        if (component == QVTask::LabelFlag)
            listDocument().commitApplyLabelToTasks(std::static_pointer_cast<QVLabel>(design), names);
        else
            listDocument().commitApplySheetToTasks(std::static_pointer_cast<QVSheet>(design), names);
    };
    if (taskName.isEmpty()) {
        const QStringList names = document.list().tasksNames();
        if (names.isEmpty())
            return;
        QVariantMap info;
        info.insert(QString::fromLatin1(QVGetMultipleStyle::kStyleSourceKey), shown);
        // The same key is used both ways: it brings in the names of all tasks and brings back the
        // names to commit.
        info.insert(QString::fromLatin1(QVGetMultipleStyle::kDestinationNamesKey), names);
        QVGetMultipleStyle::getTaskComponentsSheet(
            mDocument.sheetPresenter(), &mDocument.mainWindow(), info, component,
            [commit](const QVariantMap &result, int code) {
                if (code != 0)
                    commit(result.value(QString::fromLatin1(QVGetMultipleStyle::kDestinationNamesKey))
                               .toStringList());
            });
        return;
    }
    // The task is looked up before asking, so no question appears about a name the list does not
    // hold.
    if (!document.list().taskWithName(taskName))
        return;
    QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Informational, QString::fromLatin1(QVAlert::kApplicationAlertTitle),
        qvFormat(text(component == QVTask::LabelFlag ? "Confirm_Apply_Label_To_Task"
                                                     : "Confirm_Apply_Sheet_To_Task"),
                 {shown, taskName}),
        text("Oui"), text("Non"));
    // Cancelling counts as "Non", and the callback acts on DefaultReturn alone.
    alert.cancelReturn = QVAlert::AlternateReturn;
    mDocument.sheetPresenter().beginAlert(alert, [commit, taskName](int code) {
        if (code == QVAlert::DefaultReturn)
            commit({taskName});
    });
}
