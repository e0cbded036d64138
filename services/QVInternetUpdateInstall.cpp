// The installation of a downloaded update: the archive checked against the
// catalog's digest, unpacked in-process into the updater's folder, and the
// package copied over the install prefix by the installer program, whose
// "installer:" lines move the progress.
#include "services/QVInternetUpdate.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "services/QVInstallerOutputParser.h"
#include "services/QVPackageInstaller.h"
#include "values/QVClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

using QVLocalized::text;

// Shared exit for an installation that fails. Clearing mInstalling lets the window be closed
// again, since updateWindowWillClose refuses while it is set. The stored result keeps the error as
// a message nested in the general one, while the window receives its text.
void QVInternetUpdate::failInstallation(const QVUpdateMessage &error)
{
    mInstalling = false;
    setLastSearchDate(QVClock::now());
    setLastSearchResult(QVUpdateMessage::message("QVInternetUpdate_Quirel_Error", {error}));
    showFailure(error.text());
    setState(Failed);
}

// Checks the archive, then starts unpacking on another thread and returns; unpacked and
// runInstaller carry on from there. With `resumed` true the archive is hashed again from the disk.
void QVInternetUpdate::install(bool resumed)
{
    forgetDownload();
    // This test comes before mInstalling is set, so a person who has documents to save can still
    // close the window. The archive is left in place for the next attempt.
    if (hasUnsavedDocuments()) {
        alertUnsavedDocuments();
        showWaitingButtons();
        setState(InstallWaiting);
        return;
    }
    // From here each way out must clear the flag: failInstallation does it for the early failures,
    // installerFinished for a program that ran.
    mInstalling = true;
    mUpdateCancelInstall->hide();
    // Nothing is unpacked that is not the archive the catalog names.
    if (QFileInfo(mQuirelFilePathLocalGZ).size() != mCatalog.size) {
        // The size is compared first because it needs no reading of the content. A mismatch
        // deletes the archive, so a later attempt cannot pick it up again.
        QFile::remove(mQuirelFilePathLocalGZ);
        failInstallation(archiveSizeError());
        return;
    }
    // The digest already held serves only when the installation is not resumed and one was kept;
    // otherwise the file is read whole.
    const QByteArray digest =
        resumed || mArchiveDigest.isEmpty() ? QVSha256::ofFile(mQuirelFilePathLocalGZ) : mArchiveDigest;
    // An empty digest fails by itself: if the catalog's were empty too, the two would compare
    // equal.
    if (digest.isEmpty() || digest != mCatalog.digest) {
        QFile::remove(mQuirelFilePathLocalGZ);
        failInstallation(QVUpdateMessage::message("QVInternetUpdate_Digest_Error"));
        return;
    }
    mUpdateProgressText->setText(text("QVInternetUpdate_Progression_Decompressing"));
    mUpdateProgressText->show();
    // A range of 0 to 0 makes the bar show activity without a percentage, as nothing here measures
    // the unpacking.
    mUpdateProgressIndicator->setRange(0, 0);
    mUpdateProgressIndicator->show();

    const QString folder = mWorkFolder->filePath(QStringLiteral("unpacked"));
    // Unpacked afresh: only what this archive holds.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) {
        failInstallation(QVUpdateMessage::message("QVInternetUpdate_Quirel_Decompressing_Error"));
        return;
    }
    // A small archive must not fill the temporary folder: it unpacks to
    // what the catalog says, or to a sane multiple of its size.
    const qint64 limit =
        mCatalog.unpackedSize > 0 ? mCatalog.unpackedSize : QVUpdateArchive::defaultSizeLimit(mCatalog.size);
    // The work runs in the thread pool, and the watcher brings its end back to this object's
    // thread, where widgets may be touched.
    auto *watcher = new QFutureWatcher<QVUpdateArchive::Result>(this);
    // Connected before setFuture, so that a very quick unpacking cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<QVUpdateArchive::Result>::finished, this, [this, watcher, limit] {
        // Deleted later, not at once: this runs inside the watcher's own signal, and its result is
        // still read below.
        watcher->deleteLater();
        unpacked(watcher->result(), limit);
    });
    watcher->setFuture(QtConcurrent::run(&QVUpdateArchive::unpack, mQuirelFilePathLocalGZ, folder, limit));
}

// Second step, once the unpacking has ended: each failure gets its own message, and `limit` serves
// only to tell the size that was exceeded.
void QVInternetUpdate::unpacked(const QVUpdateArchive::Result &result, qint64 limit)
{
    switch (result.failure) {
    case QVUpdateArchive::Failure::None:
        break;
    case QVUpdateArchive::Failure::Refused:
        failInstallation(QVUpdateMessage::message("QVInternetUpdate_Archive_Refused"));
        return;
    case QVUpdateArchive::Failure::LinkOutside:
        failInstallation(QVUpdateMessage::message("QVInternetUpdate_Archive_Link_Outside"));
        return;
    case QVUpdateArchive::Failure::TooLarge:
        failInstallation(
            QVUpdateMessage::message("QVInternetUpdate_Archive_Too_Large", {QVUpdateMessage::size(limit)}));
        return;
    case QVUpdateArchive::Failure::WriteFailed:
        failInstallation(QVUpdateMessage::message("QVInternetUpdate_Archive_Unwritable",
                                                  {QVUpdateMessage::literal(QDir::tempPath())}));
        return;
    case QVUpdateArchive::Failure::Unreadable:
        failInstallation(QVUpdateMessage::message("QVInternetUpdate_Quirel_Decompressing_Error"));
        return;
    }
    const QFileInfo package(mQuirelFilePathLocalPKG);
    // isDir follows links, so a link to a folder would pass it; the second test demands a real
    // folder.
    if (!package.isDir() || package.isSymLink()) {
        failInstallation(QVUpdateMessage::message("QVInternetUpdate_Package_Missing"));
        return;
    }
    runInstaller(package.absoluteFilePath());
}

// Third step: starts the installer program and returns. Its output arrives through installerOutput
// and its end through installerFinished.
void QVInternetUpdate::runInstaller(const QString &package)
{
    mUpdateProgressText->setText(text("QVInternetUpdate_Progression_Installing"));
    // Leaves the activity display of the unpacking for a real percentage.
    mUpdateProgressIndicator->setRange(0, 100);
    mUpdateProgressIndicator->setValue(0);
    // A new parser for each run, so that an error or phase from an earlier attempt is not taken
    // for this one's.
    mInstallerOutput = std::make_unique<QVInstallerOutputParser>();
    mInstaller = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The installer speaks the program's language.
    environment.insert(QStringLiteral("QUIREL_LANGUAGE"), QVBundle::mainBundle().languageFolder());
    mInstaller->setProcessEnvironment(environment);
    // Standard error stays apart, so only standard output reaches the parser.
    mInstaller->setProcessChannelMode(QProcess::SeparateChannels);
    connect(mInstaller.get(), &QProcess::readyReadStandardOutput, this, &QVInternetUpdate::installerOutput);
    connect(mInstaller.get(), &QProcess::finished, this, &QVInternetUpdate::installerFinished);
    // QProcess does not emit finished when the program cannot start, hence this separate path. A
    // crash also raises an error here, but is left to installerFinished.
    connect(mInstaller.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            installerFailedToStart();
    });
    // No shell: the program and its arguments as they are.
    mInstaller->start(mInstallerProgram,
                      {QStringLiteral("--package"), package, QStringLiteral("--target"), mInstallPrefix});
}

void QVInternetUpdate::installerOutput()
{
    if (!mInstaller || !mInstallerOutput)
        return;
    applyInstallerOutput(mInstallerOutput->feed(mInstaller->readAllStandardOutput()));
}

// `changes` tells which values moved; the values themselves are read from the parser.
void QVInternetUpdate::applyInstallerOutput(const QVInstallerOutputParser::Changes &changes)
{
    if (changes.progress)
        mUpdateProgressIndicator->setValue(int(mInstallerOutput->progress()));
    // A phase that comes with or after an error must not replace the error's text.
    if (changes.phase && !mInstallerOutput->failed())
        mUpdateProgressText->setText(
            qvFormat(text("QVInternetUpdate_Progression_Installing_X"), {mInstallerOutput->phase()}));
    if (changes.error) {
        // Failed for good: the rest of the output is read and no longer examined.
        const QVUpdateMessage error = installingError();
        mUpdateProgressIndicator->setValue(0);
        setLastSearchDate(QVClock::now());
        setLastSearchResult(QVUpdateMessage::message("QVInternetUpdate_Quirel_Error", {error}));
        mUpdateProgressText->setText(qvFormat(text("QVInternetUpdate_Progression_Error"), {error.text()}));
        // mInstalling stays set although the state is Failed: the process still runs, and the
        // window must wait for installerFinished.
        setState(Failed);
    }
}

void QVInternetUpdate::installerFinished(int exitCode, QProcess::ExitStatus status)
{
    // Output may remain unread when the process ends, so it is drained before the parser is told
    // that no more will come.
    installerOutput();
    if (mInstallerOutput)
        applyInstallerOutput(mInstallerOutput->finish());
    const bool reportedError = mInstallerOutput && mInstallerOutput->failed();
    // Released and deleted later because this slot runs inside the process's own signal.
    mInstaller.release()->deleteLater();
    mInstalling = false;
    // All three must hold: an exit code of 0 after a reported error is still a failure.
    bool installed = !reportedError && status == QProcess::NormalExit && exitCode == 0;
    if (status != QProcess::NormalExit) {
        // Killed half way: what it had begun is finished, or the former
        // version put back, here and now rather than at the next start.
        const QVPackageInstaller::Recovery stopped =
            QVPackageInstaller::finishStoppedInstalls(mInstallPrefix);
        // A completed recovery counts as an installation, even if the installer had reported an
        // error.
        if (stopped.outcome == QVPackageInstaller::Recovery::Finished) {
            installed = true;
        } else if (stopped.outcome == QVPackageInstaller::Recovery::Damaged && !reportedError) {
            failInstallation(QVUpdateMessage::message("QVInternetUpdate_Quirel_Installing_Error_Why",
                                                      {QVUpdateMessage::literal(stopped.failureText())}));
            return;
        } else if ((stopped.outcome == QVPackageInstaller::Recovery::Failed ||
                    stopped.outcome == QVPackageInstaller::Recovery::SetAside) &&
                   !reportedError) {
            failInstallation(QVUpdateMessage::message(
                "QVInternetUpdate_Quirel_Installing_Error_Why",
                {QVUpdateMessage::message("QVInstaller_Error_Not_Restored",
                                          {QVUpdateMessage::literal(stopped.failureText())})}));
            return;
        }
    }
    if (!installed) {
        // applyInstallerOutput has already recorded the date, result and state for a reported
        // error; only the window is left to update.
        if (reportedError)
            showFailure(installingError().text());
        else
            // An installer that stopped without saying why has not installed.
            failInstallation(QVUpdateMessage::message("QVInternetUpdate_Quirel_Installing_Error"));
        return;
    }
    mUpdateProgressIndicator->setValue(100);
    setLastSearchDate(QVClock::now());
    setLastSearchResult(QVUpdateMessage::message("QVInternetUpdate_Quirel_Success",
                                                 {QVUpdateMessage::literal(mCatalog.version)}));
    mUpdateProgressText->setText(
        qvFormat(text("QVInternetUpdate_Progression_Installed"), {mCatalog.version}));
    // The button hidden by install comes back as the one that closes the window.
    mUpdateCancelInstall->setText(text("Fermer"));
    mUpdateCancelInstall->show();
    setState(Installed);
}

QVUpdateMessage QVInternetUpdate::installingError() const
{
    // The installer says why, and what became of the installed version.
    QString why;
    // The prefix is 16 characters long: "installer: Error disk full" gives "disk full". A line
    // with nothing after the prefix gives the general message.
    if (mInstallerOutput)
        why = mInstallerOutput->errorLine().mid(int(qstrlen("installer: Error"))).trimmed();
    return why.isEmpty() ? QVUpdateMessage::message("QVInternetUpdate_Quirel_Installing_Error")
                         : QVUpdateMessage::message("QVInternetUpdate_Quirel_Installing_Error_Why",
                                                    {QVUpdateMessage::literal(why)});
}

void QVInternetUpdate::installerFailedToStart()
{
    if (!mInstaller)
        return;
    // Disconnected first, so that no further signal of this process reaches the updater before its
    // deferred deletion.
    mInstaller->disconnect(this);
    mInstaller.release()->deleteLater();
    failInstallation(QVUpdateMessage::message("QVInternetUpdate_Installer_Missing"));
}
