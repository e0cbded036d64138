/*
 * Carries out a document's two template commands: saving it as a personal template, and opening
 * the template chooser. Saving runs as a chain of steps: pending edits end, the writable folder is
 * checked, changed designs are asked about one at a time, the save sheet fills a QVModelSaveInfo,
 * and the list is written on a later turn of the event loop. The steps that wait for the user
 * continue in callbacks, which hold the document through a QPointer and stop when it is gone.
 * Saving or reverting a design starts the whole command again, so its early steps can run several
 * times.
 */
#include "services/QVDocumentModel.h"

#include "app/QVAppCommands.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVError.h"
#include "platform/QVFileManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVModelSelectionWindow.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDesignFamily.h"
#include "window/QVDocument.h"
#include "window/QVDocumentSourceLists.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

using QVLocalized::text;

namespace QVDocumentModel {

namespace {

// Personal folder flags: readable, writable.
constexpr unsigned kModelFolderReadable = 0x1;
constexpr unsigned kModelFolderWritable = 0x10;

// The answer is ignored because OK is the only button; callers return right after this and do not
// wait for it.
void modelAlert(QVDocument &document, const QString &message)
{
    document.sheetPresenter().beginAlert(
        QVAlert::withButtons(QVAlert::Style::Critical, QString::fromLatin1(QVAlert::kApplicationAlertTitle),
                             message, QVAlert::okButtonTitle()),
        [](int) {});
}

// Asks about the first changed design of the families in order; true when
// a question is up (the command starts again after it, or stops).
bool askAboutChangedDesignForModel(QVDocument &document)
{
    // The default passed is true, so the questions are asked unless the preference turns them off.
    // When it is off, changed designs are neither saved nor reverted here and the command goes on.
    if (!QVUserDefaults::boolValueForKeyInDefaultValue(
            QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey), true))
        return false;
    // One question per pass. If families 1 and 5 are changed, the first pass asks about 1; once
    // its answer has cleared the modified state, the restarted command asks about 5, and the pass
    // after that returns false and lets the save sheet open.
    for (const quint32 family : {1u, 3u, 5u}) {
        const QVDesignFamily *designs = document.designFamily(family);
        // A family without designs or without an isModified callback counts as unchanged; the
        // callback is tested before it is called.
        if (!designs || !designs->isModified || !designs->isModified())
            continue;
        const char *title = family == 3   ? "Confirm_Save_Label_Title"
                            : family == 5 ? "Confirm_Save_Sheet_Title"
                                          : "Confirm_Save_Style_Title";
        const char *message = family == 3   ? "Confirm_Save_Label_Message"
                              : family == 5 ? "Confirm_Save_Sheet_Message"
                                            : "Confirm_Save_Style_Message";
        QPointer<QVDocument> self(&document);
        document.sheetPresenter().beginAlert(
            QVAlert::saveConfirmation(text(title), text(message)), [self, family](int code) {
                if (!self)
                    return;
                // Looked up again by number instead of capturing the pointer from the loop, which
                // might not stay valid while the sheet is up.
                const QVDesignFamily *found = self->designFamily(family);
                if (!found)
                    return;
                // The default button saves and the alternate one reverts, and both then start the
                // command again. Any other code leaves the design as it is and ends the command.
                if (code == QVAlert::DefaultReturn) {
                    // The command's opening steps write back only the label and sheet editors, so
                    // the style editor's work has to reach the design here, before it is saved.
                    if (family == 1 && self->listDocument().list().listDisplayType() == 2 &&
                        found->saveEditor)
                        found->saveEditor();
                    const QString name = found->name ? found->name() : QString();
                    const QString untitled = QVBundle::mainBundle().localizedStringForKeyValueTable(
                        QStringLiteral("Decor sans titre"), QStringLiteral("#"),
                        QStringLiteral("Unlocalizable"));
                    if (name.isEmpty() || name == untitled) {
                        // Named first; the user starts the command again.
                        if (found->askName)
                            found->askName();
                        return;
                    }
                    if (found->save)
                        found->save(name, found->isFavorite && found->isFavorite() ? 0x10000000u : 0u);
                    qvSaveDocumentAsModel(*self);
                } else if (code == QVAlert::AlternateReturn) {
                    if (found->revert)
                        found->revert();
                    qvSaveDocumentAsModel(*self);
                }
            });
        return true;
    }
    return false;
}

} // namespace

void qvSaveDocumentAsModel(QVDocument &document)
{
    // Either call can refuse, and the command then stops without a message of its own.
    if (!document.endEditing() || !document.shouldReleaseCurrentEditor())
        return;
    // The label or sheet editor on show writes its work into the design, so
    // that the question below and the template see it.
    const quint32 shown = document.qvDisplayType();
    if (shown == QVDisplayType::LabelEditor || shown == QVDisplayType::SheetEditor)
        if (const QVDesignFamily *designs =
                document.designFamily(shown == QVDisplayType::LabelEditor ? 3 : 5);
            designs && designs->saveEditor)
            designs->saveEditor();
    QVError error;
    // The path serves only as a test here; the file written later takes its path from the save
    // sheet's info. Testing first spares the user the design questions and the sheet when there is
    // no folder to write to.
    const QString folder =
        QVFileManager::sharedManager().personalModelFolderPath(kModelFolderWritable, &error);
    if (folder.isEmpty()) {
        modelAlert(document, error.localizedDescription());
        return;
    }
    if (askAboutChangedDesignForModel(document))
        return;
    QVModelSaveInfo info;
    const QString path = document.filePath();
    // Only the last suffix is dropped, so a document "Plan.v2.ext" proposes "Plan.v2". A document
    // without a file leaves the name at its default.
    if (!path.isEmpty())
        info.modelName = QFileInfo(path).completeBaseName();
    // Keeping the rows is offered only when the list has recorded rows, and the choice starts
    // switched off.
    if (document.listDocument().list().numberOfRecordedRows() > 0) {
        info.dataSavable = true;
        info.dataSave = false;
    }
    QPointer<QVDocument> self(&document);
    QVModelSaveWindow::showModelSaveWindow(document.window(), document.sheetPresenter(), info,
                                           [self](int code, const QVModelSaveInfo &ended) {
                                               if (self)
                                                   qvSaveDocumentAsModelWithInfoComment(*self, ended, code);
                                           });
}

void qvSaveDocumentAsModelWithInfoComment(QVDocument &document, const QVModelSaveInfo &info, int code)
{
    if (code != 1)
        return;
    QVFileManager::sharedManager().adjustAfterSaveModel();
    // Written once the sheet has gone.
    QPointer<QVDocument> self(&document);
    // The info is captured by value because the caller's reference need not outlive this function.
    // With the document as the timer's context, the call is dropped if the document is destroyed
    // first.
    QTimer::singleShot(0, &document, [self, info] {
        if (!self)
            return;
        if (info.filePath.isEmpty()) {
            // The personal folder went away while the sheet was up.
            QVError error;
            // Called again only for its error; the path is ignored. If the folder is available
            // again there is no error to show, and the general message takes its place.
            QVFileManager::sharedManager().personalModelFolderPath(kModelFolderWritable, &error);
            modelAlert(*self, error.isNull() ? text("QVModelSave_No_Folder") : error.localizedDescription());
            return;
        }
        QVListDocument::ModelOptions options;
        options.keepRows = info.dataSave;
        options.modelPassword = info.password;
        // A document made from the template lists its tasks in this order.
        options.taskSortOrder = self->sourceLists().tasksSortOrder();
        // ... and opens with the dividers where they are.
        self->recordSplitPositions();
        // Success is silent; only a failure brings up an alert.
        const QVError written = self->listDocument().saveAsModel(info.filePath, options);
        if (!written.isNull())
            modelAlert(*self, written.localizedDescription());
    });
}

void qvSaveDocumentAsModelGetComment(QVDocument &document, const QVModelSaveInfo &info)
{
    QPointer<QVDocument> self(&document);
    // Both sheets end in the same writer, so code 1 has the same meaning whichever sheet the info
    // comes from.
    QVModelCommentWindow::showModelCommentWindow(
        document.window(), document.sheetPresenter(), info, [self](int code, const QVModelSaveInfo &ended) {
            if (self)
                qvSaveDocumentAsModelWithInfoComment(*self, ended, code);
        });
}

void qvNewDocumentFromModel(QVDocument &document)
{
    QVError error;
    // Read access is enough here, since choosing a template writes nothing to the folder.
    const QString folder =
        QVFileManager::sharedManager().personalModelFolderPath(kModelFolderReadable, &error);
    if (folder.isEmpty()) {
        modelAlert(document, error.localizedDescription());
        return;
    }
    QVModelSelectionWindow::showModelSelectionWindowInDocument(document);
}

void installApplicationCommands()
{
    // Starts from the commands already installed and replaces two of them, so that the others stay
    // in place.
    QVAppCommands::Commands commands = QVAppCommands::installed();
    commands.newDocumentFromModel = [](QVControlledDocument &document) {
        // The commands receive the base type; a document that is not a QVDocument gives a null
        // pointer and is ignored.
        if (auto *window = dynamic_cast<QVDocument *>(&document))
            qvNewDocumentFromModel(*window);
    };
    commands.saveDocumentAsModel = [](QVControlledDocument &document) {
        if (auto *window = dynamic_cast<QVDocument *>(&document))
            qvSaveDocumentAsModel(*window);
    };
    QVAppCommands::install(std::move(commands));
}

} // namespace QVDocumentModel
