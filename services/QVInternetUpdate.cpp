/*
 * Carries an update through a chain of downloads driven by mState: the catalog, the read-me, then
 * the archive once the user asks for it. Each transfer, from the network or a local file, is
 * opened by startURLDownload(), fed through receiveBytes() and closed by finishDownload(), which
 * passes on to downloadDidFinish() or downloadDidFailWithError(), where mState picks the next
 * step. The transfers share one set of download members, so one must be let go before the next
 * begins. Going Idle drops the work folder and arms the search timer again.
 */
#include "services/QVInternetUpdate.h"

#include "app/QVDocumentController.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVSaveFile.h"
#include "platform/QVUserDefaults.h"
#include "services/QVInstallerOutputParser.h"
#include "services/QVPackageInstaller.h"
#include "values/QVClock.h"
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVTimers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#ifndef QUIREL_UPDATE_FEED_URL
#define QUIREL_UPDATE_FEED_URL ""
#endif

using QVLocalized::text;

namespace {

// Stays null until sharedManager() first runs; an updater built directly is not recorded here.
QVInternetUpdate *gQVInternetUpdate = nullptr;

// The longest the timer waits at once; a later search is waited for in
// several turns (a timer counts milliseconds in 32 bits).
constexpr qint64 kLongestWait = 6 * 3600 * 1000;

} // namespace

void QVInternetUpdate::registerDefaults()
{
    QVUserDefaults::registerDefaults({{QLatin1String(kSearchKey), true},
                                      {QLatin1String(kSearchFrequencyKey), 3},
                                      {QLatin1String(kFeedUrlKey), QStringLiteral(QUIREL_UPDATE_FEED_URL)}});
}

QVInternetUpdate &QVInternetUpdate::sharedManager()
{
    if (!gQVInternetUpdate)
        gQVInternetUpdate = new QVInternetUpdate; // lives for the whole run
    return *gQVInternetUpdate;
}

QVInternetUpdate *QVInternetUpdate::existingManager()
{
    return gQVInternetUpdate;
}

QVInternetUpdate::QVInternetUpdate()
{
    registerDefaults();
    mInstalledVersion = QCoreApplication::applicationVersion();
    if (mInstalledVersion.isEmpty())
        mInstalledVersion = QString::fromLatin1(QUIREL_VERSION);
    mInstallPrefix = defaultInstallPrefix();
    mInstallerProgram = defaultInstallerProgram();
    mLastSearchDate =
        QVUserDefaults::calendarDateValueForKeyInDefaultValue(QLatin1String(kLastSearchDateKey), QDateTime());
    // What the last search came to, in this run's language; a sentence an
    // earlier version stored is read for what it says.
    mLastSearchResult =
        QVUpdateMessage::fromVariant(QVUserDefaults::objectForKey(QLatin1String(kLastSearchMessageKey)));
    if (mLastSearchResult.isEmpty())
        mLastSearchResult = QVUpdateMessage::fromText(
            QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kLastSearchResultKey), QString()));
    mNetwork = new QNetworkAccessManager(this);
    // Never to a less safe address (https to http) when the feed redirects.
    mNetwork->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    buildUpdateWindow();
    // Needs the last search date read above, and must come before searchTimerStart(), which arms
    // nothing while the next date is invalid.
    computeNextSearchDate();
    searchTimerStart();
}

QVInternetUpdate::~QVInternetUpdate()
{
    // An updater built on its own can be destroyed without touching the shared one.
    if (gQVInternetUpdate == this)
        gQVInternetUpdate = nullptr;
    searchTimerStop();
    cancelDownload();
    if (mInstaller) {
        // Disconnected first, so that killing the process calls no slot of an updater being
        // destroyed. The wait for its end is limited to three seconds.
        mInstaller->disconnect(this);
        mInstaller->kill();
        mInstaller->waitForFinished(3000);
    }
    // The pointer turns null by itself when the dialog is deleted elsewhere, so the sheet is not
    // deleted twice.
    if (mCheckWindow)
        delete mCheckWindow.data();
    mOwnPresenter.reset();
}

QString QVInternetUpdate::defaultInstallPrefix()
{
    return QVPackageInstaller::installPrefixOfProgram(QCoreApplication::applicationFilePath());
}

QString QVInternetUpdate::defaultInstallerProgram()
{
    // An executable beside the program wins. Otherwise a program in /usr/bin gets
    // /usr/libexec/quirel/quirel-install, returned without a test that it exists.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/quirel-install");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../libexec/quirel/quirel-install"));
}

bool QVInternetUpdate::canInstall() const
{
    if (mInstallPrefix.isEmpty())
        return false;
    const QFileInfo prefix(mInstallPrefix);
    return prefix.isDir() && prefix.isWritable();
}

QString QVInternetUpdate::workFolder() const
{
    return mWorkFolder ? mWorkFolder->path() : QString();
}

bool QVInternetUpdate::ensureWorkFolder()
{
    if (mWorkFolder && mWorkFolder->isValid())
        return true;
    // Qt replaces the X's with random characters and deletes the folder with its contents when
    // this object is destroyed, which is how setState(Idle) cleans up.
    mWorkFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quirel-update-XXXXXX"));
    if (!mWorkFolder->isValid()) {
        // Dropped so that workFolder() gives an empty path and the next search tries again.
        mWorkFolder.reset();
        return false;
    }
    return true;
}

// ---- State and the search's dates

void QVInternetUpdate::setState(quint32 state)
{
    mState = state;
    if (state == Idle) {
        // What the search downloaded is of no use any more.
        mWorkFolder.reset();
        mUpdateData.clear();
        // The next date is computed from mLastSearchDate, so the end of a search has to be stored
        // before the state goes Idle, as endSearch() and checkCancel() do.
        computeNextSearchDate();
        searchTimerStart();
    }
    // Told last, so an observer that reads the state, the work folder or the next search date
    // finds them already changed.
    QVNotificationCenter::defaultCenter().postNotificationName(QLatin1String(kStateDidChangeNotification));
    emit stateChanged(state);
}

void QVInternetUpdate::setLastSearchDate(const QDateTime &date)
{
    mLastSearchDate = date;
    QVUserDefaults::setCalendarDateValueForKey(date, QLatin1String(kLastSearchDateKey));
}

void QVInternetUpdate::setLastSearchResult(const QVUpdateMessage &result)
{
    mLastSearchResult = result;
    QVUserDefaults::setObjectValueForKey(result.toVariant(), QLatin1String(kLastSearchMessageKey));
    QVUserDefaults::setStringValueForKey(result.text(), QLatin1String(kLastSearchResultKey));
}

// Takes the frequency from the caller instead of the settings and leaves mNextSearchDate and the
// timer alone, so showing a date reschedules nothing.
QDateTime QVInternetUpdate::nextSearchDateForFrequency(int frequency) const
{
    return QVUpdateCatalog::nextSearchDateForDisplay(frequency, mLastSearchDate, QVClock::now());
}

void QVInternetUpdate::computeNextSearchDate()
{
    mNextSearchDate = QVUpdateCatalog::computeNextSearchDate(
        QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(kSearchKey), true),
        QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(kSearchFrequencyKey), 3), mLastSearchDate,
        QVClock::now());
}

void QVInternetUpdate::searchTimerStart()
{
    searchTimerStop();
    // Without a valid date no periodic search is due, and the timer stopped above stays off.
    if (!mNextSearchDate.isValid())
        return;
    const qint64 left = QVClock::now().msecsTo(mNextSearchDate);
    // A far search is waited for in several turns.
    const bool partial = left > kLongestWait;
    // A search 20 hours away waits 6, 6 and 6 hours, each turn measuring what is left, and then 2
    // hours, after which it checks.
    mSearchTimer = QVTimerFactory::current().createTimer(false, [this, partial] {
        mSearchTimer.reset();
        if (partial)
            searchTimerStart();
        else
            check(false, nullptr);
    });
    // A date already past waits one second, so even an overdue search starts from the event loop
    // and not inside the constructor or setState().
    mSearchTimer->start(int(left <= 0 ? 1000 : std::min(left, kLongestWait)));
}

void QVInternetUpdate::searchTimerStop()
{
    mSearchTimer.reset();
}

bool QVInternetUpdate::hasSearchTimer() const
{
    return mSearchTimer && mSearchTimer->isActive();
}

// The order matters: the date is stored before setState(Idle) computes the next one from it, and
// forgetDownload() closes the file in the work folder before that folder is deleted.
void QVInternetUpdate::endSearch(const QVUpdateMessage &result)
{
    checkWindowClose();
    setLastSearchDate(QVClock::now());
    setLastSearchResult(result);
    forgetDownload();
    setState(Idle);
}

// ---- The search

void QVInternetUpdate::check(bool inWindow, QWidget *window)
{
    // A search or update under way goes on and this call is dropped without a result. A periodic
    // search dropped here has used up its timer; setState(Idle) arms the next.
    if (mState != Idle)
        return;
    const QString setting =
        QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kFeedUrlKey), QString());
    bool refused = false;
    mUpdateFolderPathDistantURL = QVUpdateCatalog::feedFolderUrl(setting, &refused);
    if (mUpdateFolderPathDistantURL.isEmpty()) {
        // Nothing was asked of anyone: the result must not say up to date.
        setLastSearchDate(QVClock::now());
        setLastSearchResult(refused ? QVUpdateMessage::message("QVInternetUpdate_Feed_Refused",
                                                               {QVUpdateMessage::literal(setting.trimmed())})
                                    : QVUpdateMessage::message("QVInternetUpdate_No_Feed"));
        // The state is the same as before, but the last date and result are not, so observers are
        // told all the same.
        QVNotificationCenter::defaultCenter().postNotificationName(
            QLatin1String(kStateDidChangeNotification));
        emit stateChanged(mState);
        return;
    }
    if (!ensureWorkFolder()) {
        endSearch(QVUpdateMessage::message("QVInternetUpdate_Catalog_Error",
                                           {QVUpdateMessage::message("QVInternetUpdate_No_Work_Folder")}));
        return;
    }
    mCatalogFilePathLocal = mWorkFolder->filePath(QLatin1String(QVUpdateCatalog::kCatalogFileName));
    const QUrl catalog = QVUpdateCatalog::feedFileUrl(mUpdateFolderPathDistantURL,
                                                      QLatin1String(QVUpdateCatalog::kCatalogFileName));
    if (startURLDownload(catalog, mCatalogFilePathLocal, kCatalogLimit)) {
        // mState is still Idle here, yet endSearch() sets it again, and that removes the work
        // folder made above.
        endSearch(QVUpdateMessage::message("QVInternetUpdate_Catalog_Error",
                                           {QVUpdateMessage::literal(QStringLiteral("Error"))}));
        return;
    }
    // Set before control returns to the event loop, where the bytes arrive: receiveBytes(),
    // finishDownload() and downloadDidFinish() all go by mState.
    setState(CatalogDownloading);
    if (inWindow && window)
        showCheckWindow(window);
}

void QVInternetUpdate::checkCancel()
{
    cancelDownload();
    checkWindowClose();
    setLastSearchDate(QVClock::now());
    setLastSearchResult(QVUpdateMessage::message("QVInternetUpdate_Quirel_Cancel"));
    forgetDownload();
    setState(Idle);
}

// ---- Downloads

std::optional<QString> QVInternetUpdate::startURLDownload(const QUrl &url, const QString &path, qint64 limit)
{
    // A returned value is an error and nullopt means the transfer has begun. What an earlier
    // attempt left goes first, even if the address is then refused, so an old file cannot pass for
    // this download.
    QFile::remove(path);
    const QString scheme = url.scheme().toLower();
    // Plain http is refused, and so is an address without a scheme.
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("file")))
        return QStringLiteral("Error");
    mDownloadFile = std::make_unique<QFile>(path);
    if (!mDownloadFile->open(QIODevice::WriteOnly)) {
        mDownloadFile.reset();
        return QStringLiteral("Error");
    }
    // Digest, limit and flags start afresh, or finishDownload() would take an earlier transfer's
    // failure for this one's.
    mDownloadDigest = std::make_unique<QVSha256>();
    mDownloadLimit = limit;
    mDownloadTooLarge = false;
    mDownloadWriteFailed = false;
    if (url.isLocalFile()) {
        // A local feed is read piece by piece from the event loop (the
        // network manager would read a file whole before handing it over).
        mLocalSource = std::make_unique<QFile>(url.toLocalFile());
        // A failed open is not reported here: localDownloadStep() finds the file closed and ends
        // the download from the event loop, once the caller has set its state.
        mLocalSource->open(QIODevice::ReadOnly);
        mLocalReading = std::make_unique<QTimer>();
        connect(mLocalReading.get(), &QTimer::timeout, this, &QVInternetUpdate::localDownloadStep);
        // A zero interval fires on each turn of the event loop, so the windows keep responding
        // between pieces.
        mLocalReading->start(0);
        return std::nullopt;
    }
    QNetworkRequest request(url);
    // This counts 60 seconds without any bytes moving, not 60 seconds in all, so a slow transfer
    // of a large archive can go on.
    request.setTransferTimeout(60000);
    QNetworkReply *reply = mNetwork->get(request);
    mURLDownload = reply;
    connect(reply, &QNetworkReply::readyRead, this, &QVInternetUpdate::downloadReadyRead);
    connect(reply, &QNetworkReply::finished, this, &QVInternetUpdate::downloadFinished);
    return std::nullopt;
}

// True means carry on. False means stop, with one of two flags set from which finishDownload()
// makes the error.
bool QVInternetUpdate::receiveBytes(const QByteArray &bytes)
{
    if (!mDownloadFile || bytes.isEmpty())
        return true;
    // A piece that would pass the limit is refused whole. With the catalog's limit of 262144 and
    // 262000 bytes written, a piece of 144 is taken and one of 145 is not. A limit of 0 turns the
    // test off.
    if (mDownloadLimit > 0 && mDownloadFile->pos() + bytes.size() > mDownloadLimit) {
        mDownloadTooLarge = true;
        return false;
    }
    // The digest is made as the bytes arrive, so that checking a large
    // archive costs no second reading.
    mDownloadDigest->addData(bytes);
    if (mDownloadFile->write(bytes) != bytes.size()) {
        mDownloadWriteFailed = true;
        return false;
    }
    if (mState == ArchiveDownloading) {
        mUpdateVersionQuirelSize += double(bytes.size());
        // The bar and the text move with each whole percent, not with each
        // piece that arrives (thousands of them).
        if (mCatalog.size > 0) {
            // The fraction is cut off: 1,000,000 bytes of 8,000,000 are 12.5 percent and show as
            // 12, and nothing is redrawn until 13.
            const int percent = int(std::min(100.0, mUpdateVersionQuirelSize / double(mCatalog.size) * 100));
            if (percent != mUpdateProgressIndicator->value()) {
                mUpdateProgressIndicator->setValue(percent);
                mUpdateProgressText->setText(
                    qvFormatCounts(text("QVInternetUpdate_Progression_Downloading_X"), {qint64(percent)}));
            }
        }
    }
    return true;
}

void QVInternetUpdate::downloadReadyRead()
{
    // Aborting makes the reply emit finished(), so a refused piece also ends in
    // downloadFinished(), where the download is closed and the error chosen.
    if (QNetworkReply *reply = mURLDownload; reply && !receiveBytes(reply->readAll()))
        reply->abort();
}

void QVInternetUpdate::localDownloadStep()
{
    if (!mLocalSource)
        return;
    // The open in startURLDownload() failed; its reason is still held by the file object.
    if (!mLocalSource->isOpen()) {
        finishDownload(
            QVUpdateMessage::literal(QVSaveFile::reasonInProgramLanguage(mLocalSource->errorString())));
        return;
    }
    const QByteArray bytes = mLocalSource->read(1 << 20);
    // An empty read is either the end of the file or an error, and only the file's error code
    // tells them apart.
    if (bytes.isEmpty()) {
        finishDownload(
            mLocalSource->error() != QFile::NoError
                ? QVUpdateMessage::literal(QVSaveFile::reasonInProgramLanguage(mLocalSource->errorString()))
                : QVUpdateMessage());
        return;
    }
    // The empty message is no success: the flag set by receiveBytes() makes finishDownload() put
    // the real reason in its place.
    if (!receiveBytes(bytes))
        finishDownload(QVUpdateMessage());
}

void QVInternetUpdate::downloadFinished()
{
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    // A reply that is no longer the current one is only freed; acting on its end would close the
    // transfer that took its place.
    if (!reply || reply != mURLDownload) {
        if (reply)
            reply->deleteLater();
        return;
    }
    // Bytes may still wait in the reply when it finishes, and they must be written before the size
    // and digest are judged.
    downloadReadyRead();
    // Qt reports no error for an answer such as 204, which carries no file, so any status but 200
    // is made a failure here.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QVUpdateMessage failure;
    if (reply->error() != QNetworkReply::NoError)
        failure = QVUpdateMessage::literal(reply->errorString());
    else if (status.isValid() && status.toInt() != 200)
        failure = QVUpdateMessage::message(
            "QVInternetUpdate_Http_Status",
            {QVUpdateMessage::number(status.toInt()),
             QVUpdateMessage::literal(
                 reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())});
    // Cleared before finishDownload(), because the next step may start a new transfer and store
    // its reply in this same member.
    mURLDownload = nullptr;
    reply->deleteLater();
    finishDownload(failure);
}

void QVInternetUpdate::finishDownload(QVUpdateMessage failure)
{
    // The local source goes before the next step runs, since that step may start another local
    // read in the same members.
    mLocalReading.reset();
    mLocalSource.reset();
    // Buffered bytes may reach the disk only now, so a full disk can first show here; the size
    // test below needs them written too.
    if (mDownloadFile && (!mDownloadFile->flush() || mDownloadFile->error() != QFile::NoError))
        mDownloadWriteFailed = true;
    // The archive must be the size the catalog gives, no more, no less.
    const bool archive = mState == ArchiveDownloading;
    // The flags outrank what the reply said: aborting an oversized transfer makes Qt report a
    // cancelled operation, which would hide the true reason. A size that falls short is looked at
    // only when nothing else went wrong.
    if (mDownloadTooLarge)
        failure =
            archive ? archiveSizeError() : QVUpdateMessage::message("QVInternetUpdate_Download_Too_Large");
    else if (mDownloadWriteFailed && mDownloadFile)
        failure = QVUpdateMessage::literal(QVSaveFile::reasonInProgramLanguage(mDownloadFile->errorString()));
    else if (archive && failure.isEmpty() && mDownloadFile && mDownloadFile->size() != mCatalog.size)
        failure = archiveSizeError();
    if (mDownloadFile)
        mDownloadFile->close();
    // Kept apart because forgetDownload() drops mDownloadDigest.
    if (mState == ArchiveDownloading && failure.isEmpty() && mDownloadDigest)
        mArchiveDigest = mDownloadDigest->result();
    if (!failure.isEmpty())
        downloadDidFailWithError(failure);
    else
        downloadDidFinish();
}

// Lets go of the transfer but leaves what was written on disk, unlike cancelDownload(), which
// deletes the partial file. The reply is freed later, as this can run while the reply is still in
// use further up the call stack.
void QVInternetUpdate::forgetDownload()
{
    if (mURLDownload) {
        mURLDownload->disconnect(this);
        mURLDownload->deleteLater();
    }
    mURLDownload = nullptr;
    mLocalReading.reset();
    mLocalSource.reset();
    mDownloadFile.reset();
    mDownloadDigest.reset();
}

void QVInternetUpdate::cancelDownload()
{
    if (mURLDownload) {
        // Disconnected before the abort, which would otherwise arrive in downloadFinished() and be
        // stored as a failed download instead of a cancelled one.
        mURLDownload->disconnect(this);
        mURLDownload->abort();
        mURLDownload->deleteLater();
        mURLDownload = nullptr;
    }
    mLocalReading.reset();
    mLocalSource.reset();
    if (mDownloadFile) {
        mDownloadFile->close();
        mDownloadFile->remove();
        mDownloadFile.reset();
    }
}

void QVInternetUpdate::downloadDidFinish()
{
    switch (mState) {
    case CatalogDownloading:
        catalogDownloaded();
        break;
    case ReadMeDownloading:
        readMeDownloaded();
        break;
    case ArchiveDownloading:
    // No transfer has just ended in this state: updateInstall() comes back through here to resume,
    // and the argument tells install() which case it is.
    case InstallWaiting:
        install(mState == InstallWaiting);
        break;
    default:
        break;
    }
}

void QVInternetUpdate::downloadDidFailWithError(const QVUpdateMessage &description)
{
    switch (mState) {
    case CatalogDownloading:
        endSearch(QVUpdateMessage::message("QVInternetUpdate_Catalog_Error", {description}));
        break;
    case ReadMeDownloading:
        endSearch(QVUpdateMessage::message("QVInternetUpdate_ReadMe_Error", {description}));
        break;
    // The update window is open by now, so the error is shown there and the state becomes Failed,
    // not Idle. The work folder therefore stays and the archive is removed by hand, after
    // forgetDownload() has closed it.
    case ArchiveDownloading: {
        forgetDownload();
        QFile::remove(mQuirelFilePathLocalGZ);
        setLastSearchDate(QVClock::now());
        setLastSearchResult(QVUpdateMessage::message("QVInternetUpdate_Quirel_Error", {description}));
        showFailure(description.text());
        setState(Failed);
        break;
    }
    default:
        break;
    }
}

void QVInternetUpdate::catalogDownloaded()
{
    QFile file(mCatalogFilePathLocal);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.read(kCatalogLimit);
    std::optional<QVUpdateCatalog::Entry> entry = QVUpdateCatalog::readCatalog(data);
    if (!entry) {
        endSearch(
            QVUpdateMessage::message("QVInternetUpdate_Catalog_Error",
                                     {QVUpdateMessage::message("QVInternetUpdate_Catalog_Bad_Data_1")}));
        return;
    }
    // An equal version counts as up to date just as an older one does, so the feed cannot lead to
    // a downgrade.
    if (QVUpdateCatalog::compareVersions(entry->version, mInstalledVersion) <= 0) {
        endSearch(QVUpdateMessage::message("QVInternetUpdate_Catalog_Version_UptoDate"));
        return;
    }
    // Stored only for a newer version; the file names and the archive's expected size are taken
    // from it in the later steps.
    mCatalog = *entry;
    mUpdateVersionQuirelSize = 0;
    const int language = QVBundle::mainBundle().language();
    mReadMeFilePathLocal = mWorkFolder->filePath(QVUpdateCatalog::readMeFileName(mCatalog.version, language));
    mQuirelFilePathLocalGZ = mWorkFolder->filePath(QVUpdateCatalog::archiveFileName(mCatalog.version));
    // Only the path is worked out here, in a subfolder apart from the downloaded files; nothing is
    // created yet.
    mQuirelFilePathLocalPKG = mWorkFolder->filePath(QStringLiteral("unpacked/") +
                                                    QVUpdateCatalog::packageFolderName(mCatalog.version));
    const QUrl readMe = QVUpdateCatalog::feedFileUrl(
        mUpdateFolderPathDistantURL, QVUpdateCatalog::readMeFileName(mCatalog.version, language));
    forgetDownload();
    if (startURLDownload(readMe, mReadMeFilePathLocal, kReadMeLimit)) {
        endSearch(QVUpdateMessage::message("QVInternetUpdate_ReadMe_Error",
                                           {QVUpdateMessage::literal(QStringLiteral("Error"))}));
        return;
    }
    setState(ReadMeDownloading);
}

void QVInternetUpdate::readMeDownloaded()
{
    QFile file(mReadMeFilePathLocal);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.read(kReadMeLimit);
    // White space alone counts as no read-me, and so does a file that cannot be opened, as data
    // then stays empty. The update is not offered without one.
    if (data.trimmed().isEmpty()) {
        endSearch(QVUpdateMessage::message("QVInternetUpdate_ReadMe_Error",
                                           {QVUpdateMessage::message("QVInternetUpdate_ReadMe_Bad_Data_1")}));
        return;
    }
    checkWindowClose();
    forgetDownload();
    mUpdateData = data;
    updateWindowShow();
    setState(ReadMeShown);
}

QString QVInternetUpdate::sizeText(qint64 bytes)
{
    return QVUpdateMessage::size(bytes).text();
}

QVUpdateMessage QVInternetUpdate::archiveSizeError() const
{
    return QVUpdateMessage::message("QVInternetUpdate_Archive_Size_Error",
                                    {QVUpdateMessage::size(mCatalog.size)});
}

bool QVInternetUpdate::hasUnsavedDocuments() const
{
    // A query that was set replaces the answer altogether; the open documents are then not looked
    // at.
    if (mUnsavedDocuments)
        return mUnsavedDocuments();
    if (QVDocumentController *controller = QVDocumentController::sharedDocumentController())
        for (const auto &document : controller->documents())
            if (document->isDocumentEdited())
                return true;
    // Without a document controller there is no document to lose, so this is also the answer then.
    return false;
}

void QVInternetUpdate::updateInstall()
{
    if (!canInstall())
        return;
    // Asked before the download and again before a waiting installation resumes, since documents
    // can be edited in between.
    if (hasUnsavedDocuments()) {
        alertUnsavedDocuments();
        return;
    }
    if (mState == InstallWaiting) {
        mUpdateInstall->hide();
        mUpdateCancelReadMe->hide();
        mUpdateCancelInstall->show();
        mUpdateProgressIndicator->show();
        mUpdateProgressText->clear();
        mUpdateProgressText->show();
        downloadDidFinish();
        return;
    }
    // Any other state drops the request, so a second click during the download cannot start
    // another one.
    if (mState != ReadMeShown)
        return;
    mUpdateInstall->hide();
    mUpdateCancelReadMe->hide();
    mUpdateProgressText->setText(text("QVInternetUpdate_Progression_Downloading"));
    mUpdateProgressIndicator->setRange(0, 100);
    // receiveBytes() compares with this value to decide whether to redraw, so it has to start from
    // 0 along with the byte count below.
    mUpdateProgressIndicator->setValue(0);
    mUpdateCancelInstall->setText(text("Annuler"));
    mUpdateCancelInstall->show();
    mUpdateProgressIndicator->show();
    mUpdateProgressText->show();
    mUpdateVersionQuirelSize = 0;
    // A digest left from an earlier archive must not stand for this one; finishDownload() fills it
    // only after a complete download.
    mArchiveDigest.clear();
    const QUrl archive = QVUpdateCatalog::feedFileUrl(mUpdateFolderPathDistantURL,
                                                      QVUpdateCatalog::archiveFileName(mCatalog.version));
    // Never more than the catalog announces.
    if (startURLDownload(archive, mQuirelFilePathLocalGZ, mCatalog.size)) {
        setLastSearchDate(QVClock::now());
        setLastSearchResult(QVUpdateMessage::message("QVInternetUpdate_Quirel_Error",
                                                     {QVUpdateMessage::literal(QStringLiteral("Error"))}));
        forgetDownload();
        updateWindowClose();
        return;
    }
    setState(ArchiveDownloading);
}

void QVInternetUpdate::updateCancel()
{
    // An installation under way is not stopped half way.
    if (mInstalling)
        return;
    switch (mState) {
    case ArchiveDownloading:
        cancelDownload();
        updateWindowClose();
        setLastSearchDate(QVClock::now());
        setLastSearchResult(QVUpdateMessage::message("QVInternetUpdate_Quirel_Cancel"));
        // cancelDownload() leaves the digest object behind; this drops it.
        forgetDownload();
        setState(Idle);
        break;
    case Installed:
    // A failed download has already stored its error, and closing the window must not write a
    // cancellation over it.
    case Failed:
        updateWindowClose();
        break;
    // Declining the read-me and giving up a waiting installation both end here and are stored as
    // the same result.
    default:
        setLastSearchDate(QVClock::now());
        setLastSearchResult(QVUpdateMessage::message("QVInternetUpdate_ReadMe_Cancel"));
        updateWindowClose();
        break;
    }
}
