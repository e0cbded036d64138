#include "app/QVAppDelegate.h"

#include "app/QVApplication.h"
#include "app/QVDocumentController.h"
#include "app/QVHelp.h"
#include "appearance/QVAmbianceManager.h"
#include "appearance/QVBuiltInAmbiances.h"
#include "formula/QVImportedFormulas.h"
#include "io/QVCorvanel3Import.h"
#include "platform/QVFileManager.h"
#include "platform/QVStorageProblems.h"
#include "platform/QVUserDefaults.h"
#include "values/QVDates.h"
#include "values/QVDurations.h"
#include "values/QVLocalization.h"
#include "values/QVNumbers.h"
#include "values/gui/QVSheetPresenter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

#include <ctime>
#include <utility>

QVAppDelegate::QVAppDelegate() : mDocumentController(std::make_unique<QVDocumentController>())
{
    mStorageProblems = QVNotificationCenter::defaultCenter().addObserver(
        QLatin1String(QVStorageProblems::kDidReportNotification), nullptr,
        [this](const QVNotification &) { scheduleStorageProblems(); });
    // What was reported before the program could listen.
    if (QVStorageProblems::sharedManager().hasPendingMessages())
        scheduleStorageProblems();
    // A file whose window closes before the file gave it a list (its
    // mapping sheet cancelled) leaves the program as a file that does not
    // open does: with the window of a start, once the window has gone.
    connect(mDocumentController.get(), &QVDocumentController::openingCameToNothing, this,
            [this] { QTimer::singleShot(0, this, &QVAppDelegate::openWindowWhenNothingIsOpen); });
}

QVAppDelegate::~QVAppDelegate() = default;

void QVAppDelegate::installCoreSupport()
{
    // The core reads local days through the C library's zone: a system that
    // leaves TZ unset gets the zone it runs in, named, rather than whatever
    // the library would fall back to.
    if (qEnvironmentVariableIsEmpty("TZ")) {
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        if (!zone.isEmpty()) {
            qputenv("TZ", zone);
            tzset();
        }
    }
    // Lists of the earlier product keep their formulas when they are read.
    QVCorvanel3Import::setFormulaSupport(
        {QVImportedFormulas::makeFormula, QVImportedFormulas::compileFormulas});
}

void QVAppDelegate::applicationWillFinishLaunching(bool reopen)
{
    QVBuiltInAmbiances::sharedManager().load();
    QVAmbianceManager::sharedManager().load();
    QVDates::sharedManager().loadDates();
    QVNumbers::sharedManager().loadNumbers();
    QVDurations::sharedManager().loadDurations();
    QVLocalization::sharedManager();
    QVFileManager::sharedManager().loadDocumentsFolder();

    if (!reopen || !QVUserDefaults::boolValueForKeyInDefaultValue(
                       QLatin1String(QVApplication::kLastUsedDocumentsOpenKey), true))
        return;
    // Each failure is told in its own alert; the stored list is rewritten at
    // the next quit, not here.
    const QStringList paths = QVUserDefaults::objectValueForKeyInDefaultValue(
                                  QLatin1String(QVApplication::kLastUsedDocumentsKey), QStringList())
                                  .toStringList();
    for (const QString &path : paths)
        mDocumentController->openDocument(path);
}

void QVAppDelegate::applicationDidFinishLaunching(const QStringList &files)
{
    for (const QString &file : files)
        mDocumentController->openDocument(file);
    if (!mDocumentController->documents().empty())
        return;
    if (!files.isEmpty()) {
        // The files asked for open, or their alerts say why; nothing else
        // (a template chooser, an empty list) comes between. When none
        // opens, the program stays, once its alerts are answered, with the
        // window a start without files gives.
        openWindowWhenNothingIsOpen();
        return;
    }
    openWindowOfStart();
}

void QVAppDelegate::openWindowWhenNothingIsOpen()
{
    if (!mDocumentController->documents().empty())
        return;
    if (QVApplication *application = QVApplication::sharedApplication(); application && application->isTerminating())
        return;
    if (!std::exchange(mWaitingForOpeningAlerts, true))
        connect(mDocumentController.get(), &QVDocumentController::openingAlertEnded, this,
                &QVAppDelegate::openWindowWhenNothingIsShown);
    openWindowWhenNothingIsShown();
}

void QVAppDelegate::openWindowWhenNothingIsShown()
{
    if (!mWaitingForOpeningAlerts || QVSheetPresenter::application().hasSheet())
        return;
    // Answered: from now on the alerts of opening are any opening's.
    mWaitingForOpeningAlerts = false;
    disconnect(mDocumentController.get(), &QVDocumentController::openingAlertEnded, this,
               &QVAppDelegate::openWindowWhenNothingIsShown);
    if (mDocumentController->documents().empty())
        openWindowOfStart();
}

void QVAppDelegate::openWindowOfStart()
{
    if (applicationShouldOpenUntitledFile()) {
        mDocumentController->openUntitledDocumentAndDisplay(true);
        return;
    }
    // A program without a window cannot be seen on this desktop: without
    // the untitled document it asks for a file, and ends when none is chosen.
    mDocumentController->openDocumentFromPanel([this] {
        if (mDocumentController->documents().empty())
            QCoreApplication::quit();
    });
}

bool QVAppDelegate::applicationShouldOpenUntitledFile() const
{
    return QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(kCreateDocumentKey), true);
}

void QVAppDelegate::scheduleStorageProblems()
{
    if (std::exchange(mStorageProblemsScheduled, true))
        return;
    QTimer::singleShot(0, this, [this] {
        mStorageProblemsScheduled = false;
        tellStorageProblems();
    });
}

void QVAppDelegate::tellStorageProblems()
{
    const QStringList messages = QVStorageProblems::sharedManager().takePendingMessages();
    if (messages.isEmpty())
        return;
    // The window of the start may wait for this alert too.
    QPointer<QVAppDelegate> self(this);
    QVSheetPresenter::application().beginAlert(QVAlert::applicationAlert(messages.join(QStringLiteral("\n\n"))),
                                               [self](int) {
                                                   if (self)
                                                       self->openWindowWhenNothingIsShown();
                                               });
}

void QVAppDelegate::qvNewDocument()
{
    mDocumentController->openUntitledDocumentAndDisplay(true);
}

void QVAppDelegate::qvOpenDocument()
{
    mDocumentController->openDocumentFromPanel();
}

void QVAppDelegate::qvShowHelp()
{
    QVHelp::showHelp(QString::fromLatin1(QVHelp::kBookName));
}
