/*
 * Joins the services to the rest of the program at three moments of a run. Before anything else,
 * finishStoppedUpdate settles an interrupted update and keeps the outcome in a static of this
 * file. installApplicationCommands then hands callbacks to the menus and the label inspector.
 * After launch, applicationDidFinishLaunching tells the user of the kept outcome and starts the
 * updater if its search is on.
 */
#include "services/QVServices.h"

#include "app/QVAppCommands.h"
#include "labels/QVGraphicViewInspectorLabelProperties.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "services/QVCommentPanel.h"
#include "services/QVCrashReportPanel.h"
#include "services/QVDocumentModel.h"
#include "services/QVInternetUpdate.h"
#include "services/QVPreferencePane.h"
#include "services/QVPreferencesController.h"
#include "services/QVReleaseNotesWindow.h"

#include "values/gui/QVSheetPresenter.h"

#include <QFileInfo>
#include <QMainWindow>

namespace QVServices {

namespace {

// What the start found of a stopped update, told once the program is up.
QVPackageInstaller::Recovery &stoppedUpdate()
{
    // Made at the first call and kept for the run: the outcome is stored before there is a user
    // interface to show it, and read back after launch.
    static QVPackageInstaller::Recovery recovery;
    return recovery;
}

} // namespace

QVPackageInstaller::Recovery finishStoppedUpdate(const QString &programPath)
{
    // On Linux this link leads to the running executable. Reading it needs no application object,
    // which QCoreApplication::applicationFilePath() would.
    const QString program =
        programPath.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget() : programPath;
    stoppedUpdate() =
        QVPackageInstaller::finishStoppedInstalls(QVPackageInstaller::installPrefixOfProgram(program));
    return stoppedUpdate();
}

void installApplicationCommands()
{
    // The callbacks capture nothing and look up their shared object when called, so installing
    // them opens no panel or window.
    QVAppCommands::Commands commands;
    commands.showPreferences = [] { QVPreferencesController::sharedController().showPreferencesWindow(); };
    commands.showPreferencePane = [](const QString &paneKey, bool deselect) {
        QVPreferencesController &controller = QVPreferencesController::sharedController();
        controller.showPreferencesWindow();
        // The key is translated first, as panes are looked up by their localized name. The
        // selection is cleared only when the pane was loaded and the caller asked for it.
        if (controller.loadPreferencePaneNamed(QVLocalizedString(paneKey)) && deselect)
            if (QVPreferencePane *pane = controller.currentPreferencePane())
                pane->deselectAll();
    };
    commands.showReleaseNotes = [] { QVReleaseNotesWindow::sharedWindow().showReleaseNotesWindow(); };
    // Every mail program takes the link: the panels serve them all.
    commands.sendComment = [] { QVCommentPanel::sharedPanel().showCommentPanel(); };
    commands.sendCrashReport = [] { QVCrashReportPanel::sharedPanel().showCrashReportPanel(); };
    commands.canSendCrashReport = [] { return QVCrashReportPanel::checkApplicationRunning(); };
    // The answer to a quit: true lets it go on. With no controller to consult there is nothing to
    // hold it back; passing false asks for the existing one only.
    commands.applicationShouldTerminate = [] {
        QVPreferencesController *controller = QVPreferencesController::sharedController(false);
        if (!controller)
            return true;
        // A controller that will not let go stops the quit, and its window comes to the front so
        // that the user sees what is holding it.
        if (!controller->shouldRelease()) {
            if (QMainWindow *window = controller->preferencesWindow()) {
                window->show();
                window->raise();
                window->activateWindow();
            }
            return false;
        }
        QVPreferencesController::releaseController();
        return true;
    };
    QVAppCommands::install(std::move(commands));
    QVDocumentModel::installApplicationCommands();
    // The label inspector's Formats button opens the formats' pane.
    QVGraphicViewInspectorLabelProperties::setShowFormatsPane([] {
        QVPreferencesController &controller = QVPreferencesController::sharedController();
        controller.showPreferencesWindow();
        controller.loadPreferencePaneNamed(QVLocalizedString(QStringLiteral("QV_Preference_Pane_Formats")));
    });
}

void applicationDidFinishLaunching()
{
    // Whatever the start did to an update that had been stopped, the user
    // hears it: the version they run may have changed under them.
    const QString report = stoppedUpdate().report();
    // Emptied once the text is taken, so a second call has nothing old to tell.
    stoppedUpdate() = {};
    if (!report.isEmpty())
        QVSheetPresenter::application().beginAlert(QVAlert::applicationAlert(report), {});
    // The defaults are registered before the search key is read; without any value the search
    // counts as on.
    QVInternetUpdate::registerDefaults();
    if (QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(QVInternetUpdate::kSearchKey), true))
        QVInternetUpdate::sharedManager();
}

} // namespace QVServices
