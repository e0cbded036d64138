// Pictures of the services' windows in French and English, for a developer
// to look at: the preferences window on the update pane, the comment and
// crash-report panels, the release notes and the update window. Skipped
// unless QUIREL_GALLERY names a folder to write them into.
#include "services/QVCommentPanel.h"
#include "services/QVCrashReportPanel.h"
#include "services/QVInternetUpdate.h"
#include "services/QVPreferencesController.h"
#include "services/QVReleaseNotesWindow.h"
#include "services/QVSystemManager.h"

#include "ServicesPaths.h"
#include "UpdateFixtures.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVTimers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

void grab(QWidget *window, const QString &name)
{
    // ASSERT_TRUE returns from this helper alone: a window that does not show loses its own
    // picture, and the test goes on to the next one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(100);
    const QString folder = qEnvironmentVariable("QUIREL_GALLERY");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace

TEST(QVServicesGallery, TheServicesWindows)
{
    // Checked before the shared crash folder, language and feed address are touched, so a skipped
    // run leaves them as they were.
    if (qEnvironmentVariable("QUIREL_GALLERY").isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    QVManualTimerFactory timers;
    QTemporaryDir crashes;
    // The crash panel is pictured over this one report, written to a temporary folder that
    // setCrashReportsFolder() below points to.
    UpdateFixtures::writeFile(
        crashes.filePath(QStringLiteral("Quirel_2024-06-03-101500_77.crash")),
        "Quirel crash report\nVersion: 0.1.0\nSignal: 11 SIGSEGV (segmentation fault)\n\n"
        "Backtrace:\n./quirel(+0x1a2b3c)[0x55d0c0a1a2b3]\n/lib/x86_64-linux-gnu/libc.so.6(+0x3c050)"
        "[0x7f0c2c23c050]\n");
    QVSystemManager::sharedManager().setCrashReportsFolder(crashes.path());
    for (const char *language : {"French", "English"}) {
        // Ends each picture's name with the language, as in "preferences-French.png", so the
        // second pass does not overwrite the first.
        const QString suffix = QLatin1Char('-') + QString::fromLatin1(language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));

        QVPreferencesController preferences;
        preferences.showPreferencesWindow();
        // The pane is asked for by its title in the running language, so the key goes through the
        // same language folder as the window.
        preferences.loadPreferencePaneNamed(
            QVLocalizedString(QStringLiteral("QV_Preference_Pane_Internet_Update")));
        grab(preferences.preferencesWindow(), QStringLiteral("preferences") + suffix);

        QVCommentPanel comment;
        comment.showCommentPanel();
        grab(comment.window(), QStringLiteral("comment") + suffix);
        comment.window()->close();

        QVCrashReportPanel crash;
        crash.showCrashReportPanel();
        grab(crash.window(), QStringLiteral("crash") + suffix);
        // The second tab of the same panel, pictured without opening the panel again.
        crash.tabView()->setCurrentIndex(1);
        grab(crash.window(), QStringLiteral("crash-log") + suffix);
        crash.window()->close();

        QVReleaseNotesWindow notes;
        notes.showReleaseNotesWindow();
        grab(notes.window(), QStringLiteral("release-notes") + suffix);
        notes.window()->close();

        // The update window over a feed of the gallery's own.
        QTemporaryDir root;
        const QString feed = root.filePath(QStringLiteral("feed"));
        // The same bytes go into the feed and into its catalog, so that the catalog describes the
        // archive the updater finds.
        const QByteArray archive =
            UpdateFixtures::tarGz(UpdateFixtures::packageMembers(QStringLiteral("0.2.0")));
        UpdateFixtures::writeFeed(feed, QStringLiteral("0.2.0"), archive,
                                  UpdateFixtures::catalog(QStringLiteral("0.2.0"), archive));
        QVUserDefaults::setStringValueForKey(feed, QLatin1String(QVInternetUpdate::kFeedUrlKey));
        QVInternetUpdate updater;
        updater.setInstallPrefix(root.path());
        // The check goes on after this call returns: the window is pictured once the state reaches
        // ReadMeShown, within 20 seconds.
        updater.check(false, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return updater.state() == QVInternetUpdate::ReadMeShown; }, 20000));
        grab(updater.updateWindow(), QStringLiteral("update") + suffix);
        // The same updater runs again without the prefix, for the second picture. The first run is
        // cancelled before the new check starts.
        updater.setInstallPrefix(QString());
        updater.updateCancel();
        updater.check(false, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return updater.state() == QVInternetUpdate::ReadMeShown; }, 20000));
        grab(updater.updateWindow(), QStringLiteral("update-system") + suffix);
        updater.updateCancel();
        // The feed lies in a temporary folder that goes with this pass, so its address must not
        // stay in the defaults.
        QVUserDefaults::removeObjectForKey(QLatin1String(QVInternetUpdate::kFeedUrlKey));
    }
    // Both settings belong to shared objects and would otherwise reach the tests that run later in
    // the same process.
    QVSystemManager::sharedManager().setCrashReportsFolder(QString());
    QVBundle::mainBundle().setLanguageFolder(QString());
}
