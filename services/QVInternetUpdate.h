#pragma once
// The internet updater: it looks for a newer version in the update feed
// (the setting "Internet Update Feed URL": an https address, whose
// certificate must verify, or a local folder), shows the newer version's
// read-me, downloads its archive, checks it against the catalog's SHA-256,
// unpacks it in-process and has the installer program copy it over the
// program's install prefix, reporting progress in its own window.
//
// Nothing runs as administrator: when the user cannot write the install
// prefix (a system-wide install), the update window only says that a newer
// version exists for the system's package manager to install.
//
// One updater per run, driven by a state code; each change posts
// "QVInternetUpdateStateDidChangeNotification". A one-shot timer makes the
// periodic search. Every file it makes lies in a private temporary folder
// of its own, removed when the updater is idle again.

#include "services/QVInstallerOutputParser.h"
#include "services/QVUpdateArchive.h"
#include "services/QVUpdateCatalog.h"
#include "services/QVUpdateMessage.h"

#include <QDateTime>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class QTimer;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QVSheetPresenter;
class QVTextViewHTML;
class QVTimer;
class QWidget;

class QVInternetUpdate : public QObject
{
    Q_OBJECT
public:
    enum State : quint32
    {
        Idle = 0,
        CatalogDownloading = 0x10000,
        ReadMeDownloading = 0x20000,
        ReadMeShown = 0x20001,
        ArchiveDownloading = 0x20002,
        Installed = 0x20003,
        Failed = 0x20004,
        InstallWaiting = 0x20005
    };

    static constexpr const char *kStateDidChangeNotification = "QVInternetUpdateStateDidChangeNotification";
    static constexpr const char *kSearchKey = "Internet Update Search";
    static constexpr const char *kSearchFrequencyKey = "Internet Update Search Frequency";
    static constexpr const char *kLastSearchDateKey = "Internet Update Last Search Date";
    // The last result as a sentence, for earlier versions; and as what
    // happened, which this one reads in the running language.
    static constexpr const char *kLastSearchResultKey = "Internet Update Last Search Result";
    static constexpr const char *kLastSearchMessageKey = "Internet Update Last Search Message";
    static constexpr const char *kFeedUrlKey = "Internet Update Feed URL";
    // The largest catalog and read-me read.
    static constexpr qint64 kCatalogLimit = 256 * 1024;
    static constexpr qint64 kReadMeLimit = 2 * 1024 * 1024;

    // The settings' defaults (the feed's from the build).
    static void registerDefaults();

    static QVInternetUpdate &sharedManager();
    // The shared updater when one exists; null otherwise.
    static QVInternetUpdate *existingManager();
    QVInternetUpdate();
    ~QVInternetUpdate() override;

    quint32 state() const { return mState; }
    QDateTime nextSearchDate() const { return mNextSearchDate; }
    QDateTime lastSearchDate() const { return mLastSearchDate; }
    // The last result in the running language.
    QString lastSearchResult() const { return mLastSearchResult.text(); }
    QVUpdateMessage lastSearchMessage() const { return mLastSearchResult; }
    // The next search as the update pane shows it for a frequency.
    QDateTime nextSearchDateForFrequency(int frequency) const;

    void setState(quint32 state);
    void setLastSearchDate(const QDateTime &date);
    void setLastSearchResult(const QVUpdateMessage &result);
    void computeNextSearchDate();
    void searchTimerStart();
    void searchTimerStop();
    bool hasSearchTimer() const;

    // The search: reads the feed's catalog; with `inWindow`, a progress sheet
    // on `window` meanwhile. Without a readable feed the result says so.
    void check(bool inWindow, QWidget *window);
    void checkCancel();
    void updateInstall();
    void updateCancel();
    void terminate() { searchTimerStop(); }

    // The version this program is, the catalog's, and its digest.
    QString installedVersion() const { return mInstalledVersion; }
    void setInstalledVersion(const QString &version) { mInstalledVersion = version; }
    QString catalogVersion() const { return mCatalog.version; }
    // The folder the package is copied over: the program's install prefix
    // ("<prefix>/bin/quirel" beside "<prefix>/share/quirel"); empty when
    // the program does not run from an installed tree.
    QString installPrefix() const { return mInstallPrefix; }
    void setInstallPrefix(const QString &prefix) { mInstallPrefix = prefix; }
    // Whether this user may install over the prefix.
    bool canInstall() const;
    QString installerProgram() const { return mInstallerProgram; }
    void setInstallerProgram(const QString &path) { mInstallerProgram = path; }
    // Whether an open document holds unsaved changes; the document
    // controller's documents unless a test set another answer.
    void setUnsavedDocumentsQuery(std::function<bool()> query) { mUnsavedDocuments = std::move(query); }
    // The update window's alerts go through this presenter (not owned).
    void setSheetPresenter(QVSheetPresenter *presenter) { mPresenter = presenter; }

    // The windows, for tests and screenshots.
    QWidget *updateWindow() const { return mUpdateWindow.get(); }
    bool isUpdateWindowShown() const { return mUpdateWindowState == 1; }
    QDialog *checkWindow() const { return mCheckWindow; }
    QPushButton *installButton() const { return mUpdateInstall; }
    QPushButton *readMeCancelButton() const { return mUpdateCancelReadMe; }
    QPushButton *installCancelButton() const { return mUpdateCancelInstall; }
    QProgressBar *progressIndicator() const { return mUpdateProgressIndicator; }
    QLabel *progressText() const { return mUpdateProgressText; }
    QLabel *packageManagerNote() const { return mPackageManagerNote; }
    QVTextViewHTML *readMeView() const { return mUpdateTextView; }
    // Where the updater keeps its files now; empty while idle.
    QString workFolder() const;

    // A number of bytes as the messages give it.
    static QString sizeText(qint64 bytes);

    // The program's own defaults.
    static QString defaultInstallPrefix();
    static QString defaultInstallerProgram();

signals:
    void stateChanged(quint32 state);

private:
    // Downloads.
    std::optional<QString> startURLDownload(const QUrl &url, const QString &path, qint64 limit);
    bool receiveBytes(const QByteArray &bytes);
    void downloadReadyRead();
    void localDownloadStep();
    void downloadFinished();
    void finishDownload(QVUpdateMessage failure);
    void downloadDidFinish();
    void downloadDidFailWithError(const QVUpdateMessage &description);
    void forgetDownload();
    void cancelDownload();
    void catalogDownloaded();
    void readMeDownloaded();
    bool ensureWorkFolder();
    void endSearch(const QVUpdateMessage &result);
    // Why an archive that is not the catalog's size is refused.
    QVUpdateMessage archiveSizeError() const;

    // The windows.
    void buildUpdateWindow();
    void showCheckWindow(QWidget *window);
    void checkWindowClose();
    void updateWindowShow();
    void updateWindowClose();
    bool updateWindowWillClose();
    void showWaitingButtons();
    void showFailure(const QString &error);
    void alertUnsavedDocuments();
    bool hasUnsavedDocuments() const;
    QVSheetPresenter &sheetPresenter();

    // The installation.
    void install(bool resumed);
    void unpacked(const QVUpdateArchive::Result &result, qint64 limit);
    void runInstaller(const QString &package);
    void installerOutput();
    void applyInstallerOutput(const QVInstallerOutputParser::Changes &changes);
    void installerFinished(int exitCode, QProcess::ExitStatus status);
    void installerFailedToStart();
    void failInstallation(const QVUpdateMessage &error);
    QVUpdateMessage installingError() const;

    quint32 mState = Idle;
    QDateTime mNextSearchDate;
    QDateTime mLastSearchDate;
    QVUpdateMessage mLastSearchResult;
    std::unique_ptr<QVTimer> mSearchTimer;

    QString mInstalledVersion;
    QString mInstallPrefix;
    QString mInstallerProgram;
    std::function<bool()> mUnsavedDocuments;
    QVSheetPresenter *mPresenter = nullptr;
    std::unique_ptr<QVSheetPresenter> mOwnPresenter;

    QUrl mUpdateFolderPathDistantURL;
    QVUpdateCatalog::Entry mCatalog;
    std::unique_ptr<QTemporaryDir> mWorkFolder;
    QString mCatalogFilePathLocal;
    QString mReadMeFilePathLocal;
    QString mQuirelFilePathLocalGZ;
    QString mQuirelFilePathLocalPKG;
    QByteArray mUpdateData;

    QNetworkAccessManager *mNetwork = nullptr;
    QPointer<QNetworkReply> mURLDownload;
    std::unique_ptr<QFile> mDownloadFile;
    std::unique_ptr<QVSha256> mDownloadDigest;
    qint64 mDownloadLimit = 0;
    bool mDownloadTooLarge = false;
    bool mDownloadWriteFailed = false;
    std::unique_ptr<QFile> mLocalSource;   // a local feed's file being read
    std::unique_ptr<QTimer> mLocalReading; // reads it a piece per turn of the event loop
    QByteArray mArchiveDigest;             // of the archive as it arrived
    double mUpdateVersionQuirelSize = 0;   // bytes of the archive received

    QPointer<QDialog> mCheckWindow;
    quint32 mCheckWindowState = 0;
    std::unique_ptr<QWidget> mUpdateWindow;
    quint32 mUpdateWindowState = 0;
    bool mClosingUpdateWindow = false;
    QLabel *mUpdateHeading = nullptr;
    QLabel *mUpdateVersionCatalog = nullptr;
    QLabel *mUpdateVersionQuirel = nullptr;
    QVTextViewHTML *mUpdateTextView = nullptr;
    QPushButton *mUpdateInstall = nullptr;
    QPushButton *mUpdateCancelReadMe = nullptr;
    QPushButton *mUpdateCancelInstall = nullptr;
    QProgressBar *mUpdateProgressIndicator = nullptr;
    QLabel *mUpdateProgressText = nullptr;
    QLabel *mPackageManagerNote = nullptr;

    bool mInstalling = false; // from unpacking to the installer's end
    std::unique_ptr<QProcess> mInstaller;
    std::unique_ptr<QVInstallerOutputParser> mInstallerOutput;
};
