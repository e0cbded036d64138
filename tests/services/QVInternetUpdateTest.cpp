// The updater over a feed in a local folder: a newer version shows its
// read-me, downloads, is checked, unpacked and installed into a prefix of
// the test's; an equal version is up to date; a tampered or hostile archive
// is refused; no feed means nothing was checked; unsaved documents hold the
// installation back. Nothing touches the network.
#include "services/QVInternetUpdate.h"

#include "ServicesPaths.h"
#include "UpdateFixtures.h"

#include "controls/QVTextViewHTML.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"
#include "values/QVClock.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "values/gui/QVTimers.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace UpdateFixtures;

namespace {

using QVLocalized::text;

// Each test gets its own feed and installed program under one temporary folder, and an updater
// tied to both. The usual course is writeFeed, then search() up to ReadMeShown, then
// updateInstall() and waitForState() for the outcome; updateCancel() brings the updater back to
// Idle. What a search or an installation came to is read from the user defaults through
// lastResult().
struct UpdateTest : ::testing::Test
{
    QVManualTimerFactory timers; // no search starts by itself
    QTemporaryDir root;
    // This path and the next are built from root, so root has to be declared before them.
    QString feed = root.filePath(QStringLiteral("feed"));
    QString prefix = root.filePath(QStringLiteral("prefix"));
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVInternetUpdate> updater;
    // Read through the query at the moment the updater asks, so a test can change it in the middle
    // of an update.
    bool unsaved = false;
    // The states in the order they were signalled, gathered over the whole test and not cleared
    // between searches.
    QList<quint32> states;

    // Removed both before and after each test. kSearchKey is not among them, so a test that sets
    // it has to remove it itself.
    static constexpr const char *kKeys[] = {QVInternetUpdate::kFeedUrlKey, QVInternetUpdate::kLastSearchDateKey,
                                            QVInternetUpdate::kLastSearchResultKey};
    void SetUp() override
    {
        // Several results below are compared with French sentences written out in full, so the
        // language is fixed before a text is looked up.
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        // No search made yet, whatever a test before this one left.
        for (const char *key : kKeys)
            QVUserDefaults::removeObjectForKey(QLatin1String(key));
        // A plain folder path serves as the feed. The folder does not exist until a test writes
        // into it.
        QVUserDefaults::setStringValueForKey(feed, QLatin1String(QVInternetUpdate::kFeedUrlKey));
        // The installed program: an older one.
        writeFile(prefix + QStringLiteral("/bin/quirel"), "#!/bin/sh\necho old\n");
        writeFile(prefix + QStringLiteral("/share/quirel/resources/version.txt"), "1.2");
        // Lies beside version.txt, which the update replaces, to show that an installation leaves
        // the folder's other files alone.
        writeFile(prefix + QStringLiteral("/share/quirel/resources/kept.txt"), "the user's");
        updater = std::make_unique<QVInternetUpdate>();
        // Given here so that the comparisons do not depend on the version of the program under
        // test.
        updater->setInstalledVersion(QStringLiteral("1.2"));
        updater->setInstallPrefix(prefix);
        // The real installer runs, as a process of its own, but on the test's prefix.
        updater->setInstallerProgram(quirelInstaller());
        updater->setSheetPresenter(&presenter);
        updater->setUnsavedDocumentsQuery([this] { return unsaved; });
        QObject::connect(updater.get(), &QVInternetUpdate::stateChanged,
                         [this](quint32 state) { states.append(state); });
    }
    void TearDown() override
    {
        // The list of states is declared after the updater and would be destroyed before it.
        // Ending the updater here means that a state signalled on its way out still finds the list
        // alive.
        updater.reset();
        for (const char *key : kKeys)
            QVUserDefaults::removeObjectForKey(QLatin1String(key));
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    bool waitForState(quint32 state, int ms = 20000)
    {
        // Runs the event loop while it waits, which the downloads and the installer need to get
        // on. It looks at the state from time to time and can miss one that passes quickly; such
        // states are looked for in the list instead. False means the time ran out.
        return QTest::qWaitFor([&] { return updater->state() == state; }, ms);
    }
    // Searches and waits for the search to end one way or the other.
    void search()
    {
        // Searches without the sheet and without a parent window; the test of the sheet passes
        // true and a window.
        updater->check(false, nullptr);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The search is over in any other state: ReadMeShown when there is something to
                // install, Idle when there is not. Callers check which one it was.
                return updater->state() != QVInternetUpdate::CatalogDownloading &&
                       updater->state() != QVInternetUpdate::ReadMeDownloading;
            },
            20000));
    }
    QString lastResult() const
    {
        return QVUserDefaults::stringValueForKeyInDefaultValue(
            QLatin1String(QVInternetUpdate::kLastSearchResultKey), QString());
    }
};

// A child of this process that stopped itself; 0 when there is none.
qint64 stoppedChild()
{
    // Reads the process list Linux keeps under /proc. Folders that are no process, and processes
    // that end between the listing and the reading, fail to open or to parse and are passed over.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The program name stands in parentheses and may itself hold spaces or a closing one, so
        // the last one is taken. From "12 (a) b) T 77 1" the text two places further on is "T 77
        // 1": the state, then the parent's process number.
        const qsizetype end = line.lastIndexOf(')');
        if (end < 0)
            continue;
        const QList<QByteArray> fields = line.mid(end + 2).split(' ');
        // T is the state of a process stopped by a signal. Comparing the parent leaves out stopped
        // processes that belong to others.
        if (fields.size() > 1 && fields.at(0) == "T" && fields.at(1).toLongLong() == ::getpid())
            return entry.toLongLong();
    }
    return 0;
}

TEST_F(UpdateTest, ANewerVersionShowsItsReadMeDownloadsUnpacksAndInstalls)
{
    // The same bytes go into the feed and into the catalog's description, so size and digest
    // agree. The version also tries the comparison: 1.10 is newer than 1.2 because 10 is more than
    // 2, although as text it sorts before it.
    const QByteArray archive = tarGz(packageMembers(QStringLiteral("1.10")));
    writeFeed(feed, QStringLiteral("1.10"), archive, catalog(QStringLiteral("1.10"), archive));
    QList<QUrl> opened;
    // Keeps the addresses in a local list and reports them as opened, so no browser starts. It is
    // taken out again below, before the list goes out of scope.
    QVTextViewHTML::setLinkOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });

    search();
    ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown) << qPrintable(lastResult());
    // Only the first three states are compared, because their order is what matters here.
    EXPECT_EQ(states.mid(0, 3),
              (QList<quint32>{QVInternetUpdate::CatalogDownloading, QVInternetUpdate::ReadMeDownloading,
                              QVInternetUpdate::ReadMeShown}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(updater->updateWindow()));
    EXPECT_TRUE(updater->readMeView()->toPlainText().contains(QLatin1String("Quirel 1.10")));
    EXPECT_EQ(updater->updateWindow()->findChild<QLabel *>(QStringLiteral("catalogVersion"))->text(),
              QStringLiteral("Version disponible : 1.10"));
    EXPECT_EQ(updater->updateWindow()->findChild<QLabel *>(QStringLiteral("installedVersion"))->text(),
              QStringLiteral("Version installée : 1.2"));
    EXPECT_TRUE(updater->installButton()->isVisible());
    EXPECT_FALSE(updater->packageManagerNote()->isVisible());
    // Its links open outside, its own anchors are places of the page; what
    // it names is not loaded.
    QVTextViewHTML &readMe = *updater->readMeView();
    // Stops the test when there is no list, since the next line reads through it.
    ASSERT_TRUE(readMe.anchorList());
    EXPECT_TRUE(readMe.anchorList()->contains(QStringLiteral("corrections")));
    readMe.handleClickOnLinkAtIndex(QStringLiteral("#corrections"), 0);
    readMe.handleClickOnLinkAtIndex(QStringLiteral("https://example.org/"), 0);
    // Two links were followed and one address arrived: the anchor stayed inside the page.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))}));
    EXPECT_TRUE(readMe.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd")))
                    .isNull());
    QVTextViewHTML::setLinkOpener({});
    // Noted now, because the folder is looked for again after the window has closed and the update
    // is over.
    const QString work = updater->workFolder();
    EXPECT_TRUE(work.startsWith(QDir::tempPath()));

    QTest::mouseClick(updater->installButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForState(QVInternetUpdate::Installed))
        << qPrintable(lastResult()) << " " << qPrintable(updater->progressText()->text());
    // The download is over by the time the wait returns, so it can only be seen in the recorded
    // states.
    EXPECT_TRUE(states.contains(QVInternetUpdate::ArchiveDownloading));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("#!/bin/sh\necho new 1.10\n"));
    // The mode in the archive has to survive unpacking and copying, or the new program could not
    // be started.
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/quirel")).permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/resources/version.txt")), QByteArray("1.10"));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/resources/kept.txt")),
              QByteArray("the user's"));
    // A link in the package arrives as a link, not as a copy of the file it points to.
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/quirel-latest")).isSymLink());
    EXPECT_EQ(updater->progressIndicator()->value(), 100);
    EXPECT_EQ(lastResult(), QStringLiteral("Quirel 1.10 est installé."));
    EXPECT_TRUE(updater->installCancelButton()->isVisible());

    // Closing the window ends the update: idle, the work folder gone.
    QTest::mouseClick(updater->installCancelButton(), Qt::LeftButton);
    EXPECT_EQ(updater->state(), QVInternetUpdate::Idle);
    EXPECT_FALSE(updater->updateWindow()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(work));
    // The end of an update also arms the timer for the next search.
    EXPECT_TRUE(updater->hasSearchTimer());
}

TEST_F(UpdateTest, AnEqualVersionIsUpToDateAndAnOlderOneToo)
{
    // Versions are compared number by number. 1.2.0 equals 1.2 because the missing third number
    // counts as 0, and 1.1.9 is older because 1 is less than 2 in second place, whatever follows.
    for (const char *version : {"1.2", "1.2.0", "1.1.9"}) {
        const QByteArray archive = tarGz(packageMembers(QString::fromLatin1(version)));
        writeFeed(feed, QString::fromLatin1(version), archive,
                  catalog(QString::fromLatin1(version), archive));
        search();
        EXPECT_EQ(updater->state(), QVInternetUpdate::Idle) << version;
        EXPECT_EQ(lastResult(), text("QVInternetUpdate_Catalog_Version_UptoDate")) << version;
        EXPECT_FALSE(updater->updateWindow()->isVisible());
    }
    // The updater's own date and the one read straight from the user defaults have to agree, which
    // shows that a search without a newer version is stored as well.
    EXPECT_EQ(updater->lastSearchDate(),
              QVUserDefaults::calendarDateValueForKeyInDefaultValue(
                  QLatin1String(QVInternetUpdate::kLastSearchDateKey), QDateTime()));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("#!/bin/sh\necho old\n"));
}

TEST_F(UpdateTest, WithoutAReadableFeedTheResultSaysNothingWasChecked)
{
    QVUserDefaults::setStringValueForKey(QString(), QLatin1String(QVInternetUpdate::kFeedUrlKey));
    search();
    EXPECT_EQ(updater->state(), QVInternetUpdate::Idle);
    EXPECT_EQ(lastResult(), text("QVInternetUpdate_No_Feed"));
    // Also fails if the two keys came to give the same text, which the line above would not
    // notice.
    EXPECT_NE(lastResult(), text("QVInternetUpdate_Catalog_Version_UptoDate"));
    // A search that could check nothing still leaves its date.
    EXPECT_TRUE(updater->lastSearchDate().isValid());

    // An http feed is not read either, and the result says why.
    QVUserDefaults::setStringValueForKey(QStringLiteral(" http://updates.example.org/"),
                                         QLatin1String(QVInternetUpdate::kFeedUrlKey));
    // The address was stored with a space in front. The result quotes it without that space,
    // between no-break spaces and guillemets.
    search();
    EXPECT_EQ(updater->state(), QVInternetUpdate::Idle);
    EXPECT_EQ(lastResult(), QStringLiteral("La recherche n’a pas été faite : la source "
                                           "«\u00A0http://updates.example.org/\u00A0» n’est pas utilisée, car seules "
                                           "les adresses https et les dossiers locaux le sont."));

    // A feed folder without a catalog, or with a bad one: the search failed.
    QVUserDefaults::setStringValueForKey(feed, QLatin1String(QVInternetUpdate::kFeedUrlKey));
    search();
    EXPECT_TRUE(lastResult().startsWith(QStringLiteral("La recherche a échoué"))) << qPrintable(lastResult());
    // The list breaks off: its key has no value and the plist element is not closed. That gives a
    // message of its own, apart from the one for a catalog that is not there.
    writeFile(feed + QStringLiteral("/QuirelUpdate.plist"), "<plist><dict><key>Quirel</key></dict>");
    search();
    EXPECT_EQ(lastResult(), QStringLiteral("La recherche a échoué : la liste des versions est illisible."));
}

TEST_F(UpdateTest, ATamperedArchiveIsRefusedAndDeleted)
{
    // This archive is not put in the feed. It only lends its digest to the catalog, while the
    // altered one below is what the updater downloads.
    const QByteArray archive = tarGz(packageMembers(QStringLiteral("2.0")));
    std::vector<Member> members = packageMembers(QStringLiteral("2.0"));
    members.push_back(file(QStringLiteral("Quirel_Update_2_0.pkg/bin/extra"), "#!/bin/sh\nexit 1\n", 0755));
    const QByteArray tampered = tarGz(members);
    // The size the catalog gives, the digest of another archive.
    writeFeed(feed, QStringLiteral("2.0"), tampered,
              catalog(QStringLiteral("2.0"), archive, sha256(archive), tampered.size()));
    search();
    ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown);
    // Worked out before the installation starts, so that the path of the deleted file is known
    // afterwards.
    const QString download =
        updater->workFolder() + QLatin1Char('/') + QVUpdateCatalog::archiveFileName(QStringLiteral("2.0"));
    updater->updateInstall();
    ASSERT_TRUE(waitForState(QVInternetUpdate::Failed));
    EXPECT_FALSE(QFileInfo::exists(download));
    // The digest is checked before unpacking, so no package folder may have appeared.
    EXPECT_FALSE(
        QFileInfo::exists(updater->workFolder() + QStringLiteral("/unpacked/Quirel_Update_2_0.pkg")));
    // The message is built in two steps: the cause is looked up first, then put into the general
    // sentence about a failed update.
    EXPECT_EQ(lastResult(),
              qvFormat(text("QVInternetUpdate_Quirel_Error"), {text("QVInternetUpdate_Digest_Error")}));
    EXPECT_TRUE(updater->progressText()->text().contains(text("QVInternetUpdate_Digest_Error")));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("#!/bin/sh\necho old\n"));
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/extra")));
    updater->updateCancel();
    EXPECT_EQ(updater->state(), QVInternetUpdate::Idle);
}

TEST_F(UpdateTest, AHostileArchiveWritesNothingOutside)
{
    const QString pkg = QVUpdateCatalog::packageFolderName(QStringLiteral("3.0")) + QLatin1Char('/');
    // Each case adds its members to a sound package, and error is the key of the message expected.
    // In the first, the three steps up from the package folder pass unpacked and the work folder
    // and end beside the latter. In the last, l1 leads from share to the package folder; read as
    // plain text, l1/../.. ends in the package folder too, but followed through l1 it goes up from
    // there to unpacked and then to the work folder, where evil would land.
    const struct
    {
        const char *why;
        std::vector<Member> members;
        const char *error;
    } hostile[] = {
        {"../x", {file(pkg + QStringLiteral("../../../x"), "evil")}, "QVInternetUpdate_Archive_Refused"},
        {"an absolute path",
         {file(root.filePath(QStringLiteral("absolute")), "evil")},
         "QVInternetUpdate_Archive_Refused"},
        {"an outward link",
         {link(pkg + QStringLiteral("bin/escape"), QStringLiteral("../../../../..") + root.path())},
         "QVInternetUpdate_Archive_Link_Outside"},
        // Each link alone stays inside the package; through the first, the
        // second leads out of it.
        {"a chain of links",
         {link(pkg + QStringLiteral("share/l1"), QStringLiteral("..")),
          link(pkg + QStringLiteral("share/l2"), QStringLiteral("l1/../..")),
          file(pkg + QStringLiteral("share/l2/evil"), "evil")},
         "QVInternetUpdate_Archive_Link_Outside"},
    };
    for (const auto &c : hostile) {
        std::vector<Member> members = packageMembers(QStringLiteral("3.0"));
        // The bad members come last, so sound ones stand before them in the archive. What was
        // unpacked from those has to go as well.
        members.insert(members.end(), c.members.begin(), c.members.end());
        const QByteArray archive = tarGz(members);
        writeFeed(feed, QStringLiteral("3.0"), archive, catalog(QStringLiteral("3.0"), archive));
        // Taken after the feed is written, so the feed folder is part of the listing and only
        // something new would make a difference.
        const QStringList before = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        search();
        ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown) << c.why;
        const QString work = updater->workFolder();
        updater->updateInstall();
        ASSERT_TRUE(waitForState(QVInternetUpdate::Failed)) << c.why;
        EXPECT_EQ(lastResult(), qvFormat(text("QVInternetUpdate_Quirel_Error"), {text(c.error)})) << c.why;
        EXPECT_TRUE(updater->progressText()->text().contains(text(c.error))) << c.why;
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << c.why;
        QStringList made = QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        made.sort();
        // Exactly what the search and the download leave in the work folder. A file written one
        // level too high, such as evil from the chain of links, would be one entry too many.
        QStringList expected{QVUpdateCatalog::archiveFileName(QStringLiteral("3.0")),
                             QVUpdateCatalog::readMeFileName(QStringLiteral("3.0"), 2),
                             QStringLiteral("QuirelUpdate.plist"), QStringLiteral("unpacked")};
        expected.sort();
        EXPECT_EQ(made, expected) << c.why;
        // The folder itself stays after the refusal, but with nothing in it.
        EXPECT_TRUE(QDir(work + QStringLiteral("/unpacked")).isEmpty()) << c.why;
        EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("#!/bin/sh\necho old\n"))
            << c.why;
        updater->updateCancel();
        // The next round searches again with the same updater, so it must be back at Idle; if it
        // is not, the test ends here.
        ASSERT_EQ(updater->state(), QVInternetUpdate::Idle);
        EXPECT_FALSE(QFileInfo::exists(work)) << c.why;
    }
}

TEST_F(UpdateTest, InstallWithAnUnsavedDocumentShowsTheAlertAndWaits)
{
    const QByteArray archive = tarGz(packageMembers(QStringLiteral("1.3")));
    writeFeed(feed, QStringLiteral("1.3"), archive, catalog(QStringLiteral("1.3"), archive));
    search();
    ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown);
    unsaved = true;
    // The answer is laid ready before the alert is asked for, and given when deliverAnswers() is
    // called.
    presenter.answerAlert(QStringLiteral("Quirel"), 1);
    updater->updateInstall();
    presenter.deliverAnswers();
    ASSERT_EQ(presenter.requests().size(), 1);
    EXPECT_EQ(presenter.requests()[0].alert.informativeText, text("QVInternetUpdate_Save_Documents"));
    // With a single button the user can only acknowledge the alert, not install in spite of the
    // document.
    EXPECT_EQ(presenter.requests()[0].alert.buttons.size(), 1);
    // Nothing downloaded.
    EXPECT_EQ(updater->state(), QVInternetUpdate::ReadMeShown);
    EXPECT_FALSE(QFileInfo::exists(updater->workFolder() + QLatin1Char('/') +
                                   QVUpdateCatalog::archiveFileName(QStringLiteral("1.3"))));

    // Saved: the download runs; a document changed meanwhile holds the
    // installation back, and Install then goes on from the download.
    unsaved = false;
    updater->updateInstall();
    EXPECT_EQ(updater->state(), QVInternetUpdate::ArchiveDownloading);
    // Changed before the event loop runs again, so the first question has been answered with no
    // and the one after the download gets yes.
    unsaved = true;
    presenter.answerAlert(QStringLiteral("Quirel"), 1);
    ASSERT_TRUE(waitForState(QVInternetUpdate::InstallWaiting));
    presenter.deliverAnswers();
    // The presenter counts over the whole test: one alert before the download and one after it.
    EXPECT_EQ(presenter.requests().size(), 2);
    EXPECT_TRUE(updater->installButton()->isVisible());
    unsaved = false;
    // From InstallWaiting the same call goes on to the installation; from ReadMeShown it began
    // with the download.
    updater->updateInstall();
    ASSERT_TRUE(waitForState(QVInternetUpdate::Installed)) << qPrintable(lastResult());
    EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/resources/version.txt")), QByteArray("1.3"));
    updater->updateCancel();
}

TEST_F(UpdateTest, APrefixTheUserCannotWriteGetsTheNoteAndNoInstall)
{
    const QByteArray archive = tarGz(packageMembers(QStringLiteral("1.4")));
    writeFeed(feed, QStringLiteral("1.4"), archive, catalog(QStringLiteral("1.4"), archive));
    // An empty prefix makes canInstall() false, and with it the window shows the note in place of
    // the button.
    updater->setInstallPrefix(QString()); // not run from an installed tree
    EXPECT_FALSE(updater->canInstall());
    search();
    ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(updater->updateWindow()));
    EXPECT_FALSE(updater->installButton()->isVisible());
    EXPECT_TRUE(updater->packageManagerNote()->isVisible());
    // Called directly, as the hidden button cannot be clicked: the updater has to refuse by itself
    // and stay where it is.
    updater->updateInstall();
    EXPECT_EQ(updater->state(), QVInternetUpdate::ReadMeShown);
    QTest::mouseClick(updater->readMeCancelButton(), Qt::LeftButton);
    EXPECT_EQ(updater->state(), QVInternetUpdate::Idle);
    // Closing the read-me leaves a result of its own, different from that of a cancelled search.
    EXPECT_EQ(lastResult(), text("QVInternetUpdate_ReadMe_Cancel"));
}

TEST_F(UpdateTest, TheCheckSheetCancelsTheSearch)
{
    const QByteArray archive = tarGz(packageMembers(QStringLiteral("1.5")));
    writeFeed(feed, QStringLiteral("1.5"), archive, catalog(QStringLiteral("1.5"), archive));
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    updater->check(true, &window);
    EXPECT_EQ(updater->state(), QVInternetUpdate::CatalogDownloading);
    // The sheet is up before the catalog arrives; Cancel ends the search.
    QPointer<QDialog> sheet = updater->checkWindow();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // Holds back the parent window only; the program's other windows stay usable.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->findChild<QPushButton *>(QStringLiteral("checkCancel"))->click();
    EXPECT_EQ(updater->state(), QVInternetUpdate::Idle);
    EXPECT_EQ(lastResult(), text("QVInternetUpdate_Quirel_Cancel"));
    // Gives a late answer from the cancelled download time to arrive. It must neither change the
    // state nor bring up the update window.
    QTest::qWait(50);
    EXPECT_EQ(updater->state(), QVInternetUpdate::Idle);
    // The updater may already have deleted the sheet, in which case the guarded pointer is null
    // and counts as not visible.
    EXPECT_FALSE(sheet && sheet->isVisible());
    EXPECT_FALSE(updater->updateWindow()->isVisible());
}

TEST_F(UpdateTest, TheTimerSearchesWhenTheNextSearchFalls)
{
    // No search yet: two seconds after the updater was made.
    EXPECT_TRUE(updater->hasSearchTimer());
    // Time passes for these timers only through advance(). At 1900 ms the two seconds are not
    // over; the 200 below bring it to 2100 and the search runs.
    timers.advance(1900);
    EXPECT_FALSE(updater->lastSearchDate().isValid());
    // Emptied while the timer is running: the feed is read when the search starts, and without one
    // the search ends at once with a result to check.
    QVUserDefaults::setStringValueForKey(QString(), QLatin1String(QVInternetUpdate::kFeedUrlKey));
    timers.advance(200);
    EXPECT_TRUE(updater->lastSearchDate().isValid());
    EXPECT_EQ(lastResult(), text("QVInternetUpdate_No_Feed"));
    // A month later by default: waited for in several turns.
    updater->computeNextSearchDate();
    // addMonths() keeps to the calendar: from 31 January it gives the last day of February.
    EXPECT_EQ(updater->nextSearchDate(), updater->lastSearchDate().addMonths(1));
    // With searching switched off, starting the timer has to leave none running.
    QVUserDefaults::setBoolValueForKey(false, QLatin1String(QVInternetUpdate::kSearchKey));
    updater->computeNextSearchDate();
    updater->searchTimerStart();
    EXPECT_FALSE(updater->hasSearchTimer());
    // Not one of the keys the fixture removes; left at false, it would switch the search off for
    // later tests.
    QVUserDefaults::removeObjectForKey(QLatin1String(QVInternetUpdate::kSearchKey));
}

// An archive that unpacks to more than the catalog allows, or than a sane
// multiple of its size, is stopped there: the temporary folder keeps none of
// it and the result says why.
TEST_F(UpdateTest, AnArchiveThatUnpacksTooLargeIsStoppedAndRemoved)
{
    const QString pkg = QVUpdateCatalog::packageFolderName(QStringLiteral("4.0")) + QLatin1Char('/');
    std::vector<Member> members = packageMembers(QStringLiteral("4.0"));
    // Three million equal bytes pack into very little, so the archive is small while its content
    // is three times the limit of 1,000,000 the catalog will state.
    members.push_back(
        file(pkg + QStringLiteral("share/quirel/resources/zeros"), QByteArray(3'000'000, '\0')));
    const QByteArray stated = tarGz(members);
    // No limit stated: a header announcing 6 GiB is refused before anything
    // of it is written.
    const QByteArray lying =
        gzip(tarHeader(pkg.toUtf8() + "bin/huge", qint64(6) << 30) + QByteArray(65536, 'x'));
    // An unpackedSize of 0 means the catalog states no limit, and for so small an archive
    // kSmallestLimit then applies. The second archive announces 6 x 2^30 = 6,442,450,944 bytes but
    // carries only 65,536. That number does not fit in 32 bits, hence the qint64 before the shift.
    const struct
    {
        const char *why;
        QByteArray archive;
        qint64 unpackedSize;
        QString limit;
    } bombs[] = {
        {"the catalog's limit", stated, 1'000'000, QVInternetUpdate::sizeText(1'000'000)},
        {"the default limit", lying, 0, QVInternetUpdate::sizeText(QVUpdateArchive::kSmallestLimit)},
    };
    for (const auto &bomb : bombs) {
        // Digest and size are left at their defaults, so that the unpacked size alone decides and
        // the refusal comes while unpacking.
        writeFeed(feed, QStringLiteral("4.0"), bomb.archive,
                  catalog(QStringLiteral("4.0"), bomb.archive, {}, 0, bomb.unpackedSize));
        search();
        ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown) << bomb.why;
        const QString work = updater->workFolder();
        updater->updateInstall();
        ASSERT_TRUE(waitForState(QVInternetUpdate::Failed)) << bomb.why << qPrintable(lastResult());
        // The message names the limit that was passed, so each case expects its own.
        const QString error = qvFormat(text("QVInternetUpdate_Archive_Too_Large"), {bomb.limit});
        EXPECT_EQ(lastResult(), qvFormat(text("QVInternetUpdate_Quirel_Error"), {error})) << bomb.why;
        EXPECT_TRUE(updater->progressText()->text().contains(error)) << bomb.why;
        // The first archive has sound files ahead of the large one; those have to be gone too.
        EXPECT_TRUE(QDir(work + QStringLiteral("/unpacked")).isEmpty()) << bomb.why;
        EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("#!/bin/sh\necho old\n"));
        updater->updateCancel();
        ASSERT_EQ(updater->state(), QVInternetUpdate::Idle);
        EXPECT_FALSE(QFileInfo::exists(work)) << bomb.why;
    }
}

// The archive must be the size the catalog gives: a larger one is not
// downloaded past that size, a smaller one is refused too, even when its
// digest is the catalog's.
TEST_F(UpdateTest, AnArchiveOfAnotherSizeThanTheCatalogsIsRefused)
{
    std::vector<Member> members = packageMembers(QStringLiteral("5.0"));
    // Left unset because the next line fills all of it: 3,000,000 / 4 = 750,000 whole numbers,
    // with no bytes over.
    QByteArray noise(3'000'000, Qt::Uninitialized);
    // Random bytes hardly pack at all, so the archive stays about as large as its content. The
    // fixed seed gives the same bytes on each run.
    QRandomGenerator(53).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    members.push_back(file(QVUpdateCatalog::packageFolderName(QStringLiteral("5.0")) +
                               QStringLiteral("/share/quirel/resources/noise"),
                           noise));
    const QByteArray archive = tarGz(members);
    // The sizes tried below need an archive far larger than 1000 bytes; this stops the test if
    // packing had shrunk it.
    ASSERT_GT(archive.size(), 2'900'000);
    // One case for each direction: 1000 is passed early in the download, while one byte more than
    // the true size only shows once the archive has ended.
    for (const qint64 announced : {qint64(1000), qint64(archive.size() + 1)}) {
        writeFeed(feed, QStringLiteral("5.0"), archive,
                  catalog(QStringLiteral("5.0"), archive, {}, announced));
        search();
        ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown) << announced;
        const QString download = updater->workFolder() + QLatin1Char('/') +
                                 QVUpdateCatalog::archiveFileName(QStringLiteral("5.0"));
        qint64 largest = 0;
        QObject::connect(updater->progressIndicator(), &QProgressBar::valueChanged, updater.get(),
                         [&] { largest = std::max(largest, QFileInfo(download).size()); });
        updater->updateInstall();
        ASSERT_TRUE(waitForState(QVInternetUpdate::Failed)) << announced << qPrintable(lastResult());
        // The message gives the size the catalog announced, not the one that arrived.
        const QString error =
            qvFormat(text("QVInternetUpdate_Archive_Size_Error"), {QVInternetUpdate::sizeText(announced)});
        EXPECT_EQ(lastResult(), qvFormat(text("QVInternetUpdate_Quirel_Error"), {error})) << announced;
        EXPECT_LE(largest, announced);
        EXPECT_FALSE(QFileInfo::exists(download));
        EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/share/quirel/resources/noise")));
        updater->updateCancel();
    }
    // Only the end is compared, because the separator between 1 and 000 depends on the language.
    EXPECT_TRUE(QVInternetUpdate::sizeText(1000).endsWith(QStringLiteral("000 octets")));
    // 67,108,864 is 64 x 1,048,576, large enough to be given in megabytes.
    EXPECT_TRUE(QVInternetUpdate::sizeText(67'108'864).endsWith(QStringLiteral(" Mo")));
}

// The disk fills while the new version is copied (each file of the
// installer limited to 1 MB, as a nearly full disk would stop it): the
// installed version stays whole, nothing of the new one is left in the
// prefix, and the result says what could not be written.
TEST_F(UpdateTest, AnInstallThatCannotFinishLeavesTheOldProgramWhole)
{
    const QString version = QStringLiteral("6.0");
    std::vector<Member> members = packageMembers(version);
    QByteArray noise(2'000'000, Qt::Uninitialized);
    QRandomGenerator(6).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // Used three times: as the member's path in the package, as the file the error must name, and
    // as the file to find after the second attempt.
    const QString big = QStringLiteral("share/quirel/resources/zz-large.dat");
    members.push_back(file(QVUpdateCatalog::packageFolderName(version) + QLatin1Char('/') + big, noise));
    const QByteArray archive = tarGz(members);
    writeFeed(feed, version, archive, catalog(version, archive));
    const QString script = root.filePath(QStringLiteral("limited-install"));
    // In bash the limit counts blocks of 1024 bytes, so files stop at 1,024,000, about half of the
    // large one. A signal ignored by the shell stays ignored across exec; without the trap,
    // passing the limit would kill the installer instead of making its write fail. The exec puts
    // the installer in the shell's place, so the updater deals with it directly, and "$@" hands on
    // the arguments.
    writeFile(script, "#!/bin/bash\ntrap '' XFSZ\nulimit -f 1000\nexec '" + quirelInstaller().toUtf8() +
                          "' \"$@\"\n");
    // writeFile() gave the script no mode, and without the right to execute it could not be
    // started.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    updater->setInstallerProgram(script);
    // Describes the prefix as sorted lines of path and digest, so that one comparison shows a file
    // added, lost or changed. Hidden entries are included because the installer's own folders
    // begin with a dot, and the lines are sorted because the iterator promises no order.
    const auto tree = [this] {
        QStringList entries;
        QDirIterator it(prefix, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            entries << path.mid(prefix.size()) + QLatin1Char(' ') +
                           QString::fromLatin1(sha256(readFile(path)).toHex());
        }
        entries.sort();
        return entries;
    };
    const QStringList before = tree();

    search();
    ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown);
    updater->updateInstall();
    ASSERT_TRUE(waitForState(QVInternetUpdate::Failed)) << qPrintable(lastResult());
    // The installer has ended when its window offers to close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updater->installCancelButton()->isHidden(); }, 20000));
    // Equal lists mean that no file was replaced and that no temporary one stayed behind.
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("#!/bin/sh\necho old\n"));
    // Formatted with an empty cause, since the real one is not known here. The part from the
    // semicolon on does not depend on it and is what the result is searched for.
    const QString unchanged = qvFormat(text("QVInstaller_Error_Unchanged"), {QString()});
    EXPECT_TRUE(lastResult().contains(prefix + QLatin1Char('/') + big)) << qPrintable(lastResult());
    EXPECT_TRUE(lastResult().contains(unchanged.mid(unchanged.indexOf(QLatin1Char(';')))))
        << qPrintable(lastResult());
    EXPECT_TRUE(updater->progressText()->text().contains(prefix + QLatin1Char('/') + big));
    updater->updateCancel();
    EXPECT_EQ(updater->state(), QVInternetUpdate::Idle);

    // With room, the same update installs.
    updater->setInstallerProgram(quirelInstaller());
    // The feed is unchanged, so this search finds the same version again: the failed attempt must
    // not have counted as installed.
    search();
    ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown);
    updater->updateInstall();
    ASSERT_TRUE(waitForState(QVInternetUpdate::Installed)) << qPrintable(lastResult());
    EXPECT_EQ(readFile(prefix + QLatin1Char('/') + big), noise);
    // The Hidden filter is what makes this check count: names that begin with a dot would
    // otherwise be left out and the list would be empty in any case.
    EXPECT_EQ(QDir(prefix).entryList({QStringLiteral(".quirel-install-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
    updater->updateCancel();
}

// The installer killed half way: the program that ran it finishes the
// install at once when the installer had begun to put files in place, and
// says it failed, the former version whole, when it had not.
TEST_F(UpdateTest, AnInstallerKilledHalfWayIsEndedByTheProgramThatRanIt)
{
    const QString version = QStringLiteral("1.10");
    const QByteArray archive = tarGz(packageMembers(version));
    writeFeed(feed, version, archive, catalog(version, archive));
    // Read before the first round, as the bytes to compare with when the installation did not take
    // place.
    const QByteArray oldProgram = readFile(prefix + QStringLiteral("/bin/quirel"));
    struct Case
    {
        // The package's 7 items are copied in steps 1 to 7, the journal
        // written at 8, and bin/quirel put in place at 10.
        int stopAt;
        // Step 3 falls among the copies, before the journal, so the old version must remain. Step
        // 11 comes after the journal and after bin/quirel was put in place, so the rest has to be
        // completed.
        bool installed;
    } cases[] = {{3, false}, {11, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stopAt);
        search();
        ASSERT_EQ(updater->state(), QVInternetUpdate::ReadMeShown) << qPrintable(lastResult());
        // Set before the installation starts, because a process takes over the environment at the
        // moment it is created.
        qputenv("QUIREL_INSTALL_STOP_AT", QByteArray::number(c.stopAt));
        updater->updateInstall();
        qint64 installer = 0;
        // Runs the event loop until the installer has stopped itself, and keeps the process number
        // it found for the kill.
        const bool stopped = QTest::qWaitFor([&] { return (installer = stoppedChild()) != 0; }, 20000);
        // Taken back before the kill, so that nothing started afterwards inherits it and stops in
        // its turn.
        qunsetenv("QUIREL_INSTALL_STOP_AT");
        // Must come before the kill: with no child found the number is 0, and kill() would then
        // strike the test's own process group.
        ASSERT_TRUE(stopped);
        ::kill(pid_t(installer), SIGKILL);
        // Waits for either end, so that a wrong outcome shows in the checks below and not as a
        // wait that ran out.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return updater->state() == QVInternetUpdate::Installed ||
                       updater->state() == QVInternetUpdate::Failed;
            },
            20000));
        // In both cases the installer's temporary folder has to be cleared away by the program
        // that ran it.
        EXPECT_EQ(QDir(prefix).entryList({QStringLiteral(".quirel-install-*")}, QDir::Dirs | QDir::Hidden),
                  QStringList());
        if (c.installed) {
            EXPECT_EQ(updater->state(), QVInternetUpdate::Installed);
            EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")),
                      QByteArray("#!/bin/sh\necho new 1.10\n"));
            EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/resources/version.txt")),
                      QByteArray("1.10"));
            EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/quirel-latest")).isSymLink());
            // The same sentence as after an undisturbed installation: the user is not told of the
            // interruption.
            EXPECT_EQ(lastResult(), QStringLiteral("Quirel 1.10 est installé."));
        } else {
            EXPECT_EQ(updater->state(), QVInternetUpdate::Failed);
            EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), oldProgram);
            EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/resources/version.txt")),
                      QByteArray("1.2"));
            // The link is new in this version, so finding it here would mean that part of the
            // package had been put in place.
            EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/quirel-latest")));
            EXPECT_EQ(lastResult(), qvFormat(text("QVInternetUpdate_Quirel_Error"),
                                             {text("QVInternetUpdate_Quirel_Installing_Error")}));
        }
        updater->updateCancel();
        ASSERT_EQ(updater->state(), QVInternetUpdate::Idle);
    }
}

} // namespace
