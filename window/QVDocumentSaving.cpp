// The document's file: save, save as, revert and close with its question.
#include "window/QVDocument.h"

#include "app/QVApplication.h"
#include "document/QVDisplayType.h"
#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVFileStamp.h"
#include "platform/QVFormat.h"
#include "platform/QVProgress.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditor.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentEditing.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace {

void answer(const std::function<void(bool)> &done, bool result)
{
    if (done)
        done(result);
}

QString withDocumentExtension(const QString &path)
{
    const QString suffix = QLatin1String(QVDocumentController::kDocumentExtension);
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0 ? path : path + u'.' + suffix;
}

// The file was just written or read again: the label and sheet designs go
// back to what it holds when "Ne pas enregistrer" drops their changes.
void noteDesignsHeldByFile(const QVDocument &document)
{
    for (const quint32 family : {3u, 5u})
        if (const QVDesignFamily *designs = document.designFamily(family); designs && designs->noteHeld)
            designs->noteHeld();
}

} // namespace

void QVDocument::qvSaveDocument(std::function<void(bool saved)> done)
{
    if (mEditing->isEditing()) {
        // The cell being edited keeps its editor: what was typed so far is
        // saved, a blank is not (it would empty the cell), and a value its
        // column refuses stops the save with a beep.
        if (!mEditing->saveEditing()) {
            mDocument->beep();
            answer(done, false);
            return;
        }
    } else {
        // An edit that cannot end stops the save without a beep.
        if (!endEditing()) {
            answer(done, false);
            return;
        }
        // A docked editor with unconfirmed changes saves the document once
        // they are confirmed; the caller learns now that this save did not
        // happen.
        if (!shouldReleaseCurrentEditor([self = QPointer<QVDocument>(this)] {
                if (self)
                    self->qvSaveDocument();
            })) {
            answer(done, false);
            return;
        }
    }
    rememberEditor();
    if (filePath().isEmpty()) {
        qvSaveDocumentAs(std::move(done));
        return;
    }
    // Another program, or this one in another window of another instance,
    // saved over the file meanwhile: its work is not replaced unasked. Nor
    // is it while this save writes: the file is replaced only while it is
    // still the one the document read or wrote.
    if (mDocument->fileChangedOnDisk()) {
        askAboutChangedFile(std::move(done));
        return;
    }
    QVDocumentFiles::Replacing replacing;
    replacing.expected = mDocument->fileStamp();
    saveToPath(filePath(), std::move(done), replacing);
}

void QVDocument::askAboutChangedFile(std::function<void(bool saved)> done)
{
    // What the person is asked to replace, as it stands now.
    const QVFileStamp now = QVFileStamp::of(filePath());
    const QVFileStamp &known = mDocument->fileStamp();
    // A link put where the file was: keeping one's version puts the file
    // back in its place, never where the link leads, which the person did
    // not choose.
    const bool linked = now.link && (!known.link || known.linkTarget != now.linkTarget);
    QString message = QVLocalizedString(QStringLiteral("Changed_File_Message"));
    if (linked) {
        const QString target = QFileInfo(filePath()).symLinkTarget();
        message =
            qvFormat(QVLocalizedString(now.reached ? QStringLiteral("Changed_File_Link_Message")
                                                   : QStringLiteral("Changed_File_Dangling_Link_Message")),
                     {target});
    }
    // A link to nothing has no other version to take.
    QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Warning,
        qvFormat(QVLocalizedString(QStringLiteral("Changed_File_Title")), {displayName()}), message,
        QVLocalizedString(QStringLiteral("Changed_File_Keep_Mine")),
        now.reached ? QVLocalizedString(QStringLiteral("Changed_File_Take_Other")) : QString(),
        QVAlert::cancelButtonTitle());
    QPointer<QVDocument> self(this);
    sheetPresenter().beginAlert(alert, [self, done, now, linked](int code) {
        if (!self)
            return;
        if (code == QVAlert::DefaultReturn) {
            // The person's version replaces the other one, as it stood when
            // they chose: a save landing meanwhile is asked about again.
            QVDocumentFiles::Replacing replacing;
            replacing.expected = now;
            replacing.replacingLink = linked;
            self->saveToPath(self->filePath(), done, replacing);
        } else if (code == QVAlert::AlternateReturn) {
            // The other version is read into the window; what the person
            // did since the last save is dropped, as they chose.
            const QVError error = self->mDocument->revertToSaved();
            if (error.isNull())
                noteDesignsHeldByFile(*self);
            else if (self->mController)
                self->mController->presentError(error);
            answer(done, false);
        } else {
            answer(done, false);
        }
    });
}

void QVDocument::qvSaveDocumentAs(std::function<void(bool saved)> done)
{
    if (!endEditing()) {
        answer(done, false);
        return;
    }
    if (!shouldReleaseCurrentEditor([self = QPointer<QVDocument>(this)] {
            if (self)
                self->qvSaveDocumentAs();
        })) {
        answer(done, false);
        return;
    }
    rememberEditor();
    // The label or sheet editor ends its editing and its selection and
    // writes its work into the design; it shows the design again after.
    const quint32 shown = mDisplayType;
    if (shown == QVDisplayType::LabelEditor || shown == QVDisplayType::SheetEditor)
        if (const QVDesignFamily *designs = designFamily(shown == QVDisplayType::LabelEditor ? 3 : 5);
            designs && designs->saveEditor)
            designs->saveEditor();
    QVSavePanel panel;
    panel.title = QVLocalizedString(QStringLiteral("Enregistrer le document"));
    panel.directory = filePath().isEmpty() ? QVFileManager::sharedManager().documentsFolderPath()
                                           : QFileInfo(filePath()).path();
    panel.fileName = displayName() + u'.' + QLatin1String(QVDocumentController::kDocumentExtension);
    panel.nameFilters = {QVLocalizedString(QStringLiteral("Documents Quirel")) +
                         QStringLiteral(" (*.quirel)")};
    panel.defaultSuffix = QLatin1String(QVDocumentController::kDocumentExtension);
    mDocumentSaving = true;
    synchronizeWindowTitle();
    QPointer<QVDocument> self(this);
    sheetPresenter().beginSavePanel(panel, [self, done](const QString &chosen) {
        if (!self)
            return;
        self->mDocumentSaving = false;
        self->synchronizeWindowTitle();
        if (chosen.isEmpty()) {
            self->reloadShownDesign();
            answer(done, false);
            return;
        }
        const QString path = withDocumentExtension(chosen);
        QVFileManager::sharedManager().adjustAfterSaveDocument(path);
        self->saveToPath(path, [self, done](bool saved) {
            if (self)
                self->reloadShownDesign();
            answer(done, saved);
        });
    });
}

void QVDocument::saveToPath(const QString &path, std::function<void(bool saved)> done,
                            QVDocumentFiles::Replacing replacing)
{
    // The label or sheet editor on show keeps its work apart from the
    // design until it is left: the file must hold it.
    recordDesignEditors();
    // The file keeps the dividers where they are.
    recordSplitPositions();
    // The archive goes straight onto a temporary file beside the document,
    // which replaces the document only when it is whole.
    QPointer<QVDocument> self(this);
    const auto written = [self, path, done](const QVError &error, bool cancelled, bool changedMeanwhile) {
        if (!self)
            return;
        // Another save put its file in place while this one wrote: the
        // person chooses, as when it was there before.
        if (changedMeanwhile) {
            self->askAboutChangedFile(done);
            return;
        }
        if (error.isNull()) {
            self->mUntitledName.clear();
            if (self->mController)
                self->mController->noteNewRecentDocumentPath(self->filePath());
            self->synchronizeWindowTitle();
            answer(done, true);
            return;
        }
        // Cancelled, the old file is whole and nothing needs saying.
        if (cancelled) {
            answer(done, false);
            return;
        }
        // The old file is whole (nothing replaced it); the user learns why.
        const QVAlert alert = QVAlert::withButtons(
            QVAlert::Style::Warning,
            qvFormat(QVLocalizedString(QStringLiteral("Save_Failed_Title")), {QFileInfo(path).fileName()}),
            error.localizedDescription(), QVAlert::okButtonTitle());
        self->sheetPresenter().beginAlert(alert, [self, done](int) {
            if (self)
                answer(done, false);
        });
    };
    writeDocumentFile(QFileInfo(path).absoluteFilePath(), replacing, written);
}

void QVDocument::reloadShownDesign()
{
    if (!QVDisplayType::isPageType(mDisplayType))
        return;
    const auto page = mPages.find(mDisplayType);
    if (page != mPages.end() && page->second.enter)
        page->second.enter();
}

void QVDocument::recordDesignEditors()
{
    for (const quint32 family : {3u, 5u})
        if (const QVDesignFamily *designs = designFamily(family); designs && designs->recordEditor)
            designs->recordEditor();
}

void QVDocument::writeDocumentFile(
    const QString &path, const QVDocumentFiles::Replacing &replacing,
    std::function<void(const QVError &error, bool cancelled, bool changedMeanwhile)> written)
{
    // The only change writing makes to the list is made here; the job then
    // only reads it, and holds it, so that a window closed meanwhile does
    // not pull it away.
    mDocument->prepareToSave();
    const std::shared_ptr<const QVList> list = mDocument->listPointer();
    auto error = std::make_shared<QVError>();
    auto replaced = std::make_shared<QVDocumentFiles::Replacing>(replacing);
    QPointer<QVDocument> self(this);
    runLongJob(
        qvFormat(QVLocalizedString(QStringLiteral("Save_Progression")), {QFileInfo(path).fileName()}),
        isLongJobOverStoredRows(),
        [list, path, error, replaced](QVProgress &progress) {
            *error = QVDocumentFiles::writeList(*list, path, QVListArchiveKind::Document, &progress,
                                                replaced.get());
        },
        [self, path, error, replaced, written = std::move(written)](bool cancelled) {
            if (!self)
                return;
            // A file written whole is saved, even when Cancel came too late
            // to stop it; the document keeps the stamp of the file it
            // wrote, not of whatever stands there by now.
            if (error->isNull()) {
                self->mDocument->noteSavedToFile(path, replaced->saved);
                noteDesignsHeldByFile(*self);
            }
            if (written)
                written(*error, cancelled && !error->isNull(), replaced->changedMeanwhile);
        });
}

void QVDocument::revertDocumentToSaved(std::function<void(bool reverted)> done)
{
    if (!mDocument->hasSavedVersion() || !isDocumentEdited()) {
        answer(done, false);
        return;
    }
    // A value that cannot be committed must not land in the list read
    // again: the edit is cancelled rather than ended.
    if (!endEditing() && mCancelEditing)
        mCancelEditing();
    QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Warning,
        qvFormat(QVLocalizedString(QStringLiteral("Confirm_Revert_Title")), {displayName()}),
        QVLocalizedString(QStringLiteral("Confirm_Revert_Message")),
        QVLocalizedString(QStringLiteral("Revenir")), QVAlert::cancelButtonTitle());
    alert.cancelReturn = QVAlert::AlternateReturn;
    QPointer<QVDocument> self(this);
    sheetPresenter().beginAlert(alert, [self, done](int code) {
        if (!self)
            return;
        if (code != QVAlert::DefaultReturn) {
            answer(done, false);
            return;
        }
        // The list read again replaces this one; a file that cannot be read
        // leaves the document as it was.
        const QVError error = self->mDocument->revertToSaved();
        if (error.isNull())
            noteDesignsHeldByFile(*self);
        else if (self->mController)
            self->mController->presentError(error);
        answer(done, error.isNull());
    });
}

// ---- closing

bool QVDocument::isUntouchedUntitled() const
{
    const QVList &list = mDocument->list();
    return filePath().isEmpty() && mImportFile.isEmpty() && !isDocumentEdited() && list.numberOfColumns() == 0 &&
           list.numberOfRecordedRows() == 0 && !sheetPresenter().hasSheet();
}

void QVDocument::performClose()
{
    // The Close command typed while a cell is edited ends the edit as the
    // editor's own Close does: the value is committed (or refused, and the
    // window stays), then the window closes.
    if (!mClosing && !mEditing->endEditing(QVTableViewEditor::EndClose))
        return;
    canCloseDocument({});
}

void QVDocument::canCloseDocument(std::function<void(bool closed)> done)
{
    if (mClosing) {
        answer(done, true);
        return;
    }
    // Nothing a running job reads goes while it runs: it is cancelled, and
    // the close goes on once it has ended.
    if (isRunningLongJob()) {
        closeAfterLongJob(std::move(done));
        return;
    }
    if (!endEditing()) {
        answer(done, false);
        return;
    }
    // A docked editor with unconfirmed changes closes the window once they
    // are confirmed; the caller learns now that this close did not happen.
    if (!shouldReleaseCurrentEditor([self = QPointer<QVDocument>(this)] {
            if (self)
                self->canCloseDocument({});
        })) {
        answer(done, false);
        return;
    }
    if (!isDocumentEdited()) {
        closeNow();
        answer(done, true);
        return;
    }
    askToSave(std::move(done));
}

void QVDocument::askToSave(std::function<void(bool closed)> done)
{
    // The question names the document plainly; the window keeps its whole
    // title (name and what it shows) while the question is up.
    const QVAlert alert = QVAlert::saveConfirmation(
        qvFormat(QVLocalizedString(QStringLiteral("Confirm_Save_Document_Title")), {displayName()}),
        QVLocalizedString(QStringLiteral("Confirm_Save_Document_Message")));
    QPointer<QVDocument> self(this);
    sheetPresenter().beginAlert(alert, [self, done](int code) {
        if (!self)
            return;
        if (code == QVAlert::DefaultReturn) {
            self->qvSaveDocument([self, done](bool saved) {
                if (self && saved)
                    self->closeNow();
                answer(done, saved);
            });
        } else if (code == QVAlert::AlternateReturn) {
            self->closeNow();
            answer(done, true);
        } else {
            answer(done, false);
        }
    });
}

void QVDocument::closeNow()
{
    if (mClosing)
        return;
    mClosing = true;
    // An import that did not end leaves no empty document behind, and no
    // name of one for the next launch to open.
    releaseImportFile();
    const bool cameToNothing = std::exchange(mListFromFilePending, false);
    storeWindowFrame();
    // The hover timers stop and the column action panels go before the
    // window does: nothing ticks over a closing window.
    for (QVTableView *table : {&tableViewLocked(), &tableView()}) {
        table->cursorTimerStop();
        table->headerView()->cursorTimerStop();
        table->headerView()->hideActionView();
    }
    mWindow->close();
    emit documentDidClose();
    QVDocumentController *controller = mController;
    if (!controller)
        return;
    // Closing the last window ends the program, as a quit does; the quit
    // no longer sees this document, so the next launch learns of it now.
    // A window whose file never gave it a list is not one the person closed:
    // the program stays, as after a file that does not open.
    QVApplication *application = QVApplication::sharedApplication();
    const bool terminating = application && application->isTerminating();
    const bool last = application && !terminating && !cameToNothing && controller->documents().size() == 1 &&
                      controller->documents().front().get() == this;
    if (last)
        QVApplication::recordOpenDocuments(filePath().isEmpty() ? QStringList() : QStringList{filePath()});
    // The controller lets this document go once the present call is over.
    controller->removeDocument(this);
    if (last && controller->documents().empty())
        QTimer::singleShot(0, application, &QVApplication::terminateAfterLastWindow);
    else if (cameToNothing && !terminating)
        emit controller->openingCameToNothing();
}
