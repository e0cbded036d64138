// The front ends of the style commands: what is asked of the user before
// the headless document uses, saves, deletes or gives styles.
#include "window/QVDocumentSourceLists.h"

#include "document/QVListDocument.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVList.h"
#include "model/QVPreferredStyles.h"
#include "platform/QVBundle.h"
#include "platform/QVError.h"
#include "platform/QVFormat.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVStyles_OutlineView.h"
#include "window/sheets/QVGetAStyleName.h"
#include "window/sheets/QVGetMultipleStyle.h"

#include <QMainWindow>

using QVLocalized::text;

// Saving runs `use` only after the save succeeds, declining to save runs it at once, and any other
// answer drops it and marks the present style again. Callers therefore put the whole switch into
// `use` and do nothing after this call.
void QVDocumentSourceLists::confirmStyleThen(const std::function<void()> &use)
{
    const QVAlert alert =
        QVAlert::saveConfirmation(text("Confirm_Save_Style_Title"), text("Confirm_Save_Style_Message"));
    // `use` is captured by value because the caller's function may be gone when the user answers.
    mDocument.sheetPresenter().beginAlert(alert, [this, use](int code) {
        QVListDocument &document = listDocument();
        if (code == QVAlert::DefaultReturn) {
            const QVStylePtr &style = document.list().currentStyle();
            // An untitled style has no name to be saved under, so this path cannot continue
            // straight to `use`.
            if (!style || QVListDocument::isUntitledStyleName(style->styleName())) {
                saveStyle(); // a name is asked; the chosen style is not used
                return;
            }
            // A style that came from the favourites is saved back to them, any other with flags 0.
            // When the save fails, `use` is skipped and the changed style stays current.
            if (commitSaveStyle(style->styleName(),
                                style->origin() == QVStyle::FavoriteOrigin ? QVStyle::kSaveToFavorites : 0))
                use();
        } else if (code == QVAlert::AlternateReturn) {
            use();
        } else {
            // The clicked row may still be marked in the list, so the marks are put back on the
            // style really in use.
            remarkLists();
        }
    });
}

void QVDocumentSourceLists::useStyle(const QVStylePtr &style)
{
    // Open edits are closed before the document judges the choice; if editing cannot end, the
    // current style stays.
    if (!style || !mDocument.endEditing())
        return;
    QVListDocument &document = listDocument();
    // The check, the question and the commit all work on this one copy, not on the style object
    // held by the list row. The callback's shared pointer keeps it alive until the answer.
    const QVStylePtr chosen = style->mutableCopy();
    switch (document.styleChoice(chosen)) {
    case QVListDocument::StyleChoice::Nothing:
        // Nothing is committed here, so no document change can be counted on to correct the row
        // marks.
        remarkLists();
        return;
    case QVListDocument::StyleChoice::Use:
        document.commitUseStyle(chosen);
        return;
    case QVListDocument::StyleChoice::ConfirmSave:
        confirmStyleThen([this, chosen] { listDocument().commitUseStyle(chosen); });
        return;
    }
}

void QVDocumentSourceLists::useStyleFromSource(const QVStylePtr &style)
{
    useStyle(style);
}

void QVDocumentSourceLists::newStyle()
{
    // Editing must end before newStyleChoice is asked, since its answer decides whether the
    // current style needs a save confirmation.
    if (!mDocument.endEditing())
        return;
    // A new style opens the list-style editor (display type 2).
    const auto use = [this] { listDocument().commitUseStyle(std::make_shared<QVStyle>(), 2); };
    if (listDocument().newStyleChoice() == QVListDocument::StyleChoice::ConfirmSave)
        confirmStyleThen(use);
    else
        use();
}

void QVDocumentSourceLists::revertStyle()
{
    listDocument().revertStyle();
}

void QVDocumentSourceLists::recordStyle()
{
    // The target is a pair of name and save flags. Without one there is nothing to save under, and
    // the name sheet opens instead.
    if (const auto target = listDocument().recordStyleTarget())
        commitSaveStyle(target->first, target->second);
    else
        saveStyle();
}

void QVDocumentSourceLists::saveStyle()
{
    if (!mDocument.endEditing())
        return;
    // The proposal is read after editing has ended, so the sheet starts from the document's state
    // with those edits closed.
    const QVListDocument::StyleSaveProposal proposal = listDocument().styleSaveProposal();
    QVGetAName::Request request;
    request.message = text("Nom du decor :");
    request.okButtonLabel = text("Memoriser");
    request.defaultName = proposal.name;
    request.reservedNames = proposal.reservedNames;
    // Besides the reserved names, the sheet gets the names of the list, the favourites and the
    // built-in styles as separate sets, so its validation can tell them apart.
    QVNameValidation::DesignNames names;
    names.listNames = proposal.listNames;
    names.favoriteNames = proposal.favoriteNames;
    names.builtInNames = proposal.builtInNames;
    names.reservedNames = proposal.reservedNames;
    auto *sheet = new QVGetAStyleName(request, proposal.flags, names, &mDocument.mainWindow());
    mDocument.sheetPresenter().beginSheet(sheet, [this, sheet](int result) {
        // Name and flags are copied out before the sheet is released. The sheet is made with `new`
        // and given up by deleteLater in this callback, so it must not be used afterwards.
        const QString name = sheet->name();
        const quint32 flags = sheet->styleFlags();
        sheet->deleteLater();
        if (result == QDialog::Accepted)
            commitSaveStyle(name, flags);
        else
            remarkLists();
    });
}

// The result matters to confirmStyleThen and confirmTaskDesign, which go on with the postponed
// command only on true.
bool QVDocumentSourceLists::commitSaveStyle(const QString &name, quint32 flags)
{
    QVError error;
    if (listDocument().commitSaveStyle(name, flags, &error))
        return true;
    // The alert is kept for a save that asked for the favourites and came back with an error code.
    // Other failures return false without a message.
    if (!(flags & QVStyle::kSaveToFavorites) || error.code() == 0)
        return false;
    const QVAlert alert =
        QVAlert::withButtons(QVAlert::Style::Warning, text("Style_Save_Favorites_Error_Title"),
                             error.localizedDescription(), QVAlert::okButtonTitle());
    // The handler is empty because OK is the only button. False is returned without regard to the
    // alert's answer.
    mDocument.sheetPresenter().beginAlert(alert, [](int) {});
    return false;
}

void QVDocumentSourceLists::deleteStyle(const QVStylePtr &style)
{
    if (!style || !mDocument.endEditing())
        return;
    QVListDocument &document = listDocument();
    // The document decides whether to ask, and names a task when one is concerned; that name
    // selects the longer message below.
    const QVListDocument::StyleDeletionCheck check = document.styleDeletionCheck(style);
    if (!check.asks) {
        document.commitDeleteStyle(style);
        return;
    }
    const QString message = check.taskName.isEmpty()
                                ? text("Confirm_Delete_Style_Message")
                                : qvFormat(text("Confirm_Delete_Style_Message_Task"), {check.taskName});
    QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Critical,
        qvFormat(text("Confirm_Delete_Style_Title"), {QVListDocument::styleDisplayName(*style)}), message,
        text("Supprimer"), text("Annuler"));
    // Cancelling is treated as "Annuler", so only a press on "Supprimer" reaches the commit.
    alert.cancelReturn = QVAlert::AlternateReturn;
    mDocument.sheetPresenter().beginAlert(alert, [this, style](int code) {
        if (code == QVAlert::DefaultReturn)
            listDocument().commitDeleteStyle(style);
    });
}

void QVDocumentSourceLists::deleteCurrentStyle()
{
    const QVStylePtr &current = listDocument().list().currentStyle();
    // The document's own check comes first; deleteStyle then gets a copy, which stays valid while
    // the question is open.
    if (current && listDocument().canDeleteCurrentStyle())
        deleteStyle(current->mutableCopy());
}

bool QVDocumentSourceLists::canDeleteSelectedStyles() const
{
    // A selected row settles the answer alone, even when it cannot be deleted. The current style
    // counts only when no row is selected, the same order as in deleteSelectedStyle.
    if (mStylesList && mStylesList->selectedItem())
        return mStylesList->canDeleteSelectedStyles();
    // The cast is needed because listDocument() is not const in the owner interface; only a
    // question is put to the document here.
    return const_cast<QVDocumentSourceLists *>(this)->listDocument().canDeleteCurrentStyle();
}

void QVDocumentSourceLists::deleteSelectedStyle()
{
    // The row the user chose, else the current style.
    if (mStylesList) {
        // The cast relies on the rows of the styles list being QVStyles_OutlineView_Item objects.
        if (const auto *row = static_cast<const QVStyles_OutlineView_Item *>(mStylesList->selectedItem())) {
            if (row->style() && mStylesList->canDeleteSelectedStyles())
                deleteStyle(row->style()->mutableCopy());
            // Returning even when the row could not be deleted keeps the "-" from deleting the
            // current style in place of the selected one.
            return;
        }
    }
    deleteCurrentStyle();
}

void QVDocumentSourceLists::applyStyle(const QVStylePtr &style, const QString &taskName)
{
    if (!style)
        return;
    QVListDocument &document = listDocument();
    const QString shown = QVListDocument::styleDisplayName(*style);
    // No task name means the style is meant for several tasks, chosen in a sheet; with no tasks in
    // the list the sheet is not opened.
    if (taskName.isEmpty()) {
        const QStringList names = document.list().tasksNames();
        if (names.isEmpty())
            return;
        QVariantMap info;
        info.insert(QString::fromLatin1(QVGetMultipleStyle::kStyleSourceKey), shown);
        info.insert(QString::fromLatin1(QVGetMultipleStyle::kDestinationNamesKey), names);
        QVGetMultipleStyle::getTaskComponentsSheet(
            mDocument.sheetPresenter(), &mDocument.mainWindow(), info, QVTask::StyleFlag,
            [this, style](const QVariantMap &result, int code) {
                // Code 0 means the sheet was not confirmed, and no task is touched.
                if (code != 0)
                    listDocument().commitApplyStyleToTasks(
                        style, result.value(QString::fromLatin1(QVGetMultipleStyle::kDestinationNamesKey))
                                   .toStringList());
            });
        return;
    }
    // A name that matches no task ends the command before the user is asked anything.
    if (!document.list().taskWithName(taskName))
        return;
    QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Informational, QString::fromLatin1(QVAlert::kApplicationAlertTitle),
        qvFormat(text("Confirm_Apply_Style_To_Task"), {shown, taskName}), text("Oui"), text("Non"));
    alert.cancelReturn = QVAlert::AlternateReturn;
    // The style and the task name are held by value until the answer; a single task goes through
    // the same commit as several, as a list of one.
    mDocument.sheetPresenter().beginAlert(alert, [this, style, taskName](int code) {
        if (code == QVAlert::DefaultReturn)
            listDocument().commitApplyStyleToTasks(style, {taskName});
    });
}
