// The installer copies a package over a prefix all or nothing: a rename
// that fails half way puts every replaced file back and takes every new
// item away, and an install stopped anywhere, the installer killed, is
// finished or undone by whoever comes next: the program at its start, the
// installer run again, or the program that ran it.
#include "services/QVPackageInstaller.h"

#include "../support/RunningLanguage.h"
#include "ServicesPaths.h"
#include "UpdateFixtures.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"
#include "services/QVInternetUpdate.h"
#include "services/QVServices.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>

using namespace UpdateFixtures;

namespace {

struct PackageInstallerTest : ::testing::Test
{
    QTemporaryDir root;
    QString package = root.filePath(QStringLiteral("package"));
    QString prefix = root.filePath(QStringLiteral("prefix"));
    QStringList output;

    void SetUp() override
    {
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        makePrefix();
        writeFile(package + QStringLiteral("/bin/quirel"), "new program");
        writeFile(package + QStringLiteral("/bin/quirel-tool"), "new tool");
        writeFile(package + QStringLiteral("/share/quirel/resources/version.txt"), "2.0");
        writeFile(package + QStringLiteral("/share/quirel/resources/new/added.txt"), "added");
        QFile::link(QStringLiteral("quirel"), package + QStringLiteral("/bin/quirel-latest"));
    }
    // The installed program, an older one.
    void makePrefix()
    {
        QDir(prefix).removeRecursively();
        writeFile(prefix + QStringLiteral("/bin/quirel"), "old program");
        writeFile(prefix + QStringLiteral("/share/quirel/resources/version.txt"), "1.0");
        writeFile(prefix + QStringLiteral("/share/quirel/resources/kept.txt"), "the user's");
    }
    void TearDown() override { QVBundle::mainBundle().setLanguageFolder(QString()); }

    // Every item of the prefix with what it holds.
    QStringList tree() const
    {
        QStringList entries;
        QDirIterator it(prefix, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            entries << info.filePath().mid(prefix.size()) + QLatin1Char(' ') +
                           (info.isSymLink() ? QStringLiteral("-> ") + info.symLinkTarget()
                                             : QString::fromUtf8(readFile(info.filePath())));
        }
        entries.sort();
        return entries;
    }
    bool install(const QVPackageInstaller::Options &options = {})
    {
        output.clear();
        return QVPackageInstaller::install(
            package, prefix, [this](const QString &line) { output << line; }, options);
    }
    QStringList stagingFolders() const
    {
        return QDir(prefix).entryList({QLatin1String(QVPackageInstaller::kStagingPrefix) + QLatin1Char('*')},
                                      QDir::AllEntries | QDir::Hidden);
    }

    // Runs the installer program, which stops itself before its step
    // `step`, and kills it there with SIGKILL; false when it ended before.
    bool installerKilledAt(int step)
    {
        QProcess installer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUIREL_INSTALL_STOP_AT"), QString::number(step));
        installer.setProcessEnvironment(environment);
        installer.start(quirelInstaller(),
                        {QStringLiteral("--package"), package, QStringLiteral("--target"), prefix});
        if (!installer.waitForStarted()) {
            ADD_FAILURE() << "the installer did not start";
            return false;
        }
        const qint64 pid = installer.processId();
        bool stopped = false;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (stopped = processState(pid) == 'T') || installer.state() == QProcess::NotRunning; },
            20000));
        if (stopped)
            ::kill(pid_t(pid), SIGKILL);
        if (installer.state() != QProcess::NotRunning) {
            EXPECT_TRUE(installer.waitForFinished(20000));
        }
        return stopped;
    }
    // The state letter of a process ('T' when stopped); 0 once it is gone.
    static char processState(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end >= 0 && end + 2 < line.size() ? line.at(end + 2) : char(0);
    }
    // What a whole install makes of the prefix, in how many steps, and the
    // step of its first rename into the prefix; the prefix is made again
    // afterwards.
    QStringList installedTree(int *steps, int *firstRename = nullptr)
    {
        QVPackageInstaller::Options counting;
        counting.beforeStep = [steps](int step) { *steps = step; };
        counting.beforeRename = [steps, firstRename](const QString &) {
            if (firstRename && *firstRename == 0)
                *firstRename = *steps;
            return true;
        };
        if (firstRename)
            *firstRename = 0;
        EXPECT_TRUE(install(counting));
        const QStringList installed = tree();
        makePrefix();
        return installed;
    }
};

// What the tests throw to stop an install in the middle of a step, as a
// kill would.
struct Stopped
{
};

TEST_F(PackageInstallerTest, InstallsTheWholePackageAndKeepsWhatItDoesNotHold)
{
    ASSERT_TRUE(install()) << qPrintable(output.join(u'\n'));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("new program"));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/resources/new/added.txt")),
              QByteArray("added"));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/resources/kept.txt")),
              QByteArray("the user's"));
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/quirel-latest")).isSymLink());
    EXPECT_EQ(output.last(), QStringLiteral("installer:PHASE:terminée"));
    EXPECT_TRUE(output.contains(QStringLiteral("installer:%1")));
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// Whichever rename fails, the prefix ends as it began.
TEST_F(PackageInstallerTest, ARenameThatFailsPutsEverythingBack)
{
    const QStringList before = tree();
    // Five files and links go in place, one rename each.
    for (int failing = 0; failing < 5; ++failing) {
        int renames = 0;
        QVPackageInstaller::Options options;
        options.beforeRename = [&](const QString &) { return renames++ != failing; };
        EXPECT_FALSE(install(options)) << failing;
        EXPECT_EQ(tree(), before) << failing;
        EXPECT_TRUE(stagingFolders().isEmpty()) << failing;
        ASSERT_FALSE(output.isEmpty());
        EXPECT_TRUE(output.last().startsWith(QStringLiteral("installer: Error ")));
        EXPECT_TRUE(output.last().endsWith(QStringLiteral("la version installée n’a pas changé")))
            << qPrintable(output.last());
    }
    ASSERT_TRUE(install());
}

// An install stopped while it renamed left its staging folder: the next
// install puts the replaced files back and removes what the stopped one
// added, before it does its own work. One that had finished renaming puts
// nothing back.
TEST_F(PackageInstallerTest, TheNextInstallPutsRightOneThatWasStopped)
{
    const QString stopped = prefix + QLatin1Char('/') + QLatin1String(QVPackageInstaller::kStagingPrefix) +
                            QStringLiteral("AbCdEf");
    writeFile(stopped + QStringLiteral("/old/bin/quirel"), "old program");
    writeFile(stopped + QStringLiteral("/created"), "bin/quirel-tool\nshare/quirel/resources/new\n");
    writeFile(prefix + QStringLiteral("/bin/quirel"), "half installed");
    writeFile(prefix + QStringLiteral("/bin/quirel-tool"), "half installed");
    QDir().mkpath(prefix + QStringLiteral("/share/quirel/resources/new"));
    const QString finished = prefix + QLatin1Char('/') + QLatin1String(QVPackageInstaller::kStagingPrefix) +
                             QStringLiteral("GhIjKl");
    writeFile(finished + QStringLiteral("/replaced/share/quirel/resources/kept.txt"), "older");

    // A package that touches none of those files.
    QDir(package).removeRecursively();
    writeFile(package + QStringLiteral("/share/quirel/other.txt"), "other");
    ASSERT_TRUE(install()) << qPrintable(output.join(u'\n'));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("old program"));
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/quirel-tool")));
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/share/quirel/resources/new")));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/resources/kept.txt")),
              QByteArray("the user's"));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/share/quirel/other.txt")), QByteArray("other"));
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// Killed before any of its steps, the installer leaves every file of the
// program there, the former version's or the new one's, never none, not
// even the program's own (bin/quirel is among the first replaced). The
// program's next start then finishes the install, or finds that it had
// changed nothing yet, and the prefix is whole again: all old or all new.
TEST_F(PackageInstallerTest, AnInstallerKilledAtAnyStepIsFinishedOrUndoneAtTheProgramsNextStart)
{
    const QStringList before = tree();
    int steps = 0;
    const QStringList after = installedTree(&steps);
    ASSERT_GT(steps, 15);
    const QStringList programFiles{QStringLiteral("/bin/quirel"),
                                   QStringLiteral("/share/quirel/resources/version.txt"),
                                   QStringLiteral("/share/quirel/resources/kept.txt")};
    int finished = 0;
    int untouched = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        makePrefix();
        ASSERT_TRUE(installerKilledAt(step));
        for (const QString &path : programFiles)
            EXPECT_TRUE(QFileInfo::exists(prefix + path)) << qPrintable(path);
        const QByteArray program = readFile(prefix + QStringLiteral("/bin/quirel"));
        EXPECT_TRUE(program == "old program" || program == "new program") << program.constData();
        EXPECT_FALSE(stagingFolders().isEmpty());

        const QVPackageInstaller::Recovery recovery =
            QVServices::finishStoppedUpdate(prefix + QStringLiteral("/bin/quirel"));
        EXPECT_TRUE(recovery.outcome == QVPackageInstaller::Recovery::Finished ||
                    recovery.outcome == QVPackageInstaller::Recovery::Nothing)
            << recovery.outcome;
        const QStringList now = tree();
        if (now == after) {
            ++finished;
        } else {
            EXPECT_EQ(now, before);
            EXPECT_EQ(finished, 0) << "an install went back after one was finished";
            ++untouched;
        }
        EXPECT_TRUE(stagingFolders().isEmpty());
    }
    // Killed while it copied, it had changed nothing; from its journal on,
    // it is finished.
    EXPECT_GT(untouched, 4);
    EXPECT_GT(finished, 8);
    // Past its last step, the installer is not stopped.
    makePrefix();
    EXPECT_FALSE(installerKilledAt(steps + 1));
    EXPECT_EQ(tree(), after);
}

// The installer run again finishes what its killed run began, before its
// own install.
TEST_F(PackageInstallerTest, TheInstallerRunAgainFinishesAKilledInstallFirst)
{
    int steps = 0;
    int firstRename = 0;
    const QStringList after = installedTree(&steps, &firstRename);
    ASSERT_GT(firstRename, 0);
    // Once it has begun to put files in place, and as it removes its folder.
    for (int step : {firstRename, steps}) {
        SCOPED_TRACE(step);
        makePrefix();
        ASSERT_TRUE(installerKilledAt(step));
        // An install of something else: what it finds is ended first.
        QTemporaryDir other;
        writeFile(other.filePath(QStringLiteral("share/quirel/other.txt")), "other");
        output.clear();
        ASSERT_TRUE(QVPackageInstaller::install(other.path(), prefix, [this](const QString &line) {
            output << line;
        })) << qPrintable(output.join(u'\n'));
        QStringList expected = after;
        expected << QStringLiteral("/share/quirel/other.txt other");
        expected.sort();
        EXPECT_EQ(tree(), expected);
        EXPECT_TRUE(stagingFolders().isEmpty());
    }
}

// A rename that fails turns the install back; stopped anywhere while it
// goes back, it goes on back at the next start, never forward again.
TEST_F(PackageInstallerTest, AnInstallStoppedWhileItGoesBackEndsBack)
{
    const QStringList before = tree();
    QVPackageInstaller::Options failing;
    int current = 0;
    int failedAt = 0;
    int renames = 0;
    failing.beforeStep = [&](int step) { current = step; };
    failing.beforeRename = [&](const QString &) {
        if (++renames != 3)
            return true;
        failedAt = current;
        return false;
    };
    ASSERT_FALSE(install(failing));
    const int last = current;
    ASSERT_GT(last, failedAt + 2);
    EXPECT_EQ(tree(), before);

    for (int stopAt = failedAt + 1; stopAt <= last; ++stopAt) {
        SCOPED_TRACE(stopAt);
        renames = 0;
        QVPackageInstaller::Options stopping = failing;
        stopping.beforeStep = [&, stopAt](int step) {
            current = step;
            if (step == stopAt)
                throw Stopped();
        };
        EXPECT_THROW(install(stopping), Stopped);
        EXPECT_FALSE(stagingFolders().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/quirel")));
        const QVPackageInstaller::Recovery recovery = QVPackageInstaller::finishStoppedInstalls(prefix);
        EXPECT_TRUE(stagingFolders().isEmpty());
        if (stopAt == failedAt + 1) {
            // Stopped before it was marked to go back: the failure was
            // this run's, the next goes forward.
            EXPECT_EQ(recovery.outcome, QVPackageInstaller::Recovery::Finished);
            makePrefix();
            continue;
        }
        EXPECT_EQ(recovery.outcome, QVPackageInstaller::Recovery::RolledBack);
        EXPECT_EQ(tree(), before);
    }
}

// A stopped install's folder, as anything with the user's rights may have
// left it, and a folder outside the prefix that must stay as it is.
struct HostileStagingTest : PackageInstallerTest
{
    QTemporaryDir elsewhere;
    QString staging = prefix + QLatin1Char('/') + QLatin1String(QVPackageInstaller::kStagingPrefix) +
                      QStringLiteral("Hostil");

    void SetUp() override
    {
        PackageInstallerTest::SetUp();
        writeFile(elsewhere.filePath(QStringLiteral("victim")), "precious");
        writeFile(elsewhere.filePath(QStringLiteral("bin/quirel-install")), "outside program");
        writeFile(prefix + QStringLiteral("/bin/quirel-install"), "installer");
        QDir().mkpath(staging + QStringLiteral("/new"));
        QDir().mkpath(staging + QStringLiteral("/old"));
    }
    QString journal() const { return staging + QStringLiteral("/journal"); }
    // What recoveries set aside, found by its name inside the prefix (never
    // by a path a recovery answered, which may be empty).
    void removeKeptFolders()
    {
        for (const QString &kept : QDir(prefix).entryList({QStringLiteral("quirel-update-kept-*")}, QDir::Dirs))
            QDir(prefix + QLatin1Char('/') + kept).removeRecursively();
    }
    void writeJournal(const QByteArray &items) { writeFile(journal(), "quirel-install journal 1\n" + items); }
    // A rollback that cannot end: the former file to put back lies where a
    // folder now is.
    void stageAStuckRollback()
    {
        QDir().mkpath(staging + QStringLiteral("/new"));
        QDir().mkpath(staging + QStringLiteral("/old/share"));
        writeFile(staging + QStringLiteral("/old/share/blocked"), "former");
        QDir().mkpath(prefix + QStringLiteral("/share/blocked/inside"));
        writeFile(staging + QStringLiteral("/rollback"), "");
        writeJournal("D1 share\nF1 share/blocked\n");
    }
    void linkSide(const QString &side)
    {
        QDir(staging + QLatin1Char('/') + side).removeRecursively();
        ASSERT_TRUE(QFile::link(elsewhere.path(), staging + QLatin1Char('/') + side));
    }
    QStringList outside() const
    {
        QStringList entries;
        QDirIterator it(elsewhere.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            entries << info.filePath().mid(elsewhere.path().size()) + QLatin1Char(' ') +
                           QString::fromUtf8(readFile(info.filePath()));
        }
        entries.sort();
        return entries;
    }
    // The recovery, on a thread of its own, so that one held for ever
    // fails the test rather than hangs it.
    std::optional<QVPackageInstaller::Recovery> recoverWithin(std::chrono::seconds limit,
                                                              const std::function<void()> &release = {})
    {
        auto recovery = std::async(std::launch::async,
                                   [this] { return QVPackageInstaller::finishStoppedInstalls(prefix); });
        if (recovery.wait_for(limit) == std::future_status::ready)
            return recovery.get();
        if (release)
            release();
        recovery.wait();
        return std::nullopt;
    }
};

// A folder of the prefix linked outside: neither going forward nor going
// back moves, replaces or removes anything there; the install, which can
// be neither finished nor undone, is set aside and told, and the next
// update starts clean.
TEST_F(HostileStagingTest, AFolderOfThePrefixLinkedOutsideIsNeverWrittenThrough)
{
    ASSERT_TRUE(QFile::link(elsewhere.path(), prefix + QStringLiteral("/share/link")));
    const QStringList before = outside();
    const struct
    {
        const char *what;
        QByteArray journal;
        bool rollback;
    } cases[] = {
        // Going back would remove the item it had added.
        {"back", "D1 share\nF0 share/link/victim\n", true},
        // Going forward would keep the former item and rename over it.
        {"forward", "D1 share\nF1 share/link/victim\n", false},
        {"forward, a new folder", "D1 share\nD0 share/link/made\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(staging + QStringLiteral("/new/share/link"));
        QDir().mkpath(staging + QStringLiteral("/old/share/link"));
        if (!c.rollback)
            writeFile(staging + QStringLiteral("/new/share/link/victim"), "replaced");
        else
            writeFile(staging + QStringLiteral("/rollback"), "");
        writeJournal(c.journal);
        const QVPackageInstaller::Recovery recovery = QVPackageInstaller::finishStoppedInstalls(prefix);
        EXPECT_EQ(outside(), before);
        EXPECT_EQ(recovery.outcome, QVPackageInstaller::Recovery::SetAside);
        EXPECT_TRUE(stagingFolders().isEmpty());
        EXPECT_TRUE(QFileInfo(recovery.keptPath).isDir()) << qPrintable(recovery.keptPath);
        EXPECT_TRUE(recovery.report().contains(QFileInfo(recovery.keptPath).fileName()))
            << qPrintable(recovery.report());
        removeKeptFolders();
    }
}

// A stopped install whose journal names as new a file that is someone's by
// now leaves that file as it is. One that can be neither finished nor
// undone no longer stops every later update: it is set aside and told once,
// and the next update installs.
TEST_F(HostileStagingTest, AnInstallThatCannotEndIsSetAsideAndTheNextUpdateStartsClean)
{
    writeFile(prefix + QStringLiteral("/notes.txt"), "mine");
    writeFile(staging + QStringLiteral("/new/notes.txt"), "theirs");
    writeJournal("F0 notes.txt\n");
    const QVPackageInstaller::Recovery mine = QVPackageInstaller::finishStoppedInstalls(prefix);
    EXPECT_EQ(readFile(prefix + QStringLiteral("/notes.txt")), "mine");
    EXPECT_TRUE(stagingFolders().isEmpty());
    EXPECT_NE(mine.outcome, QVPackageInstaller::Recovery::Failed);

    // Stuck: its former file, to be put back, lies where a folder now is.
    stageAStuckRollback();
    const QVPackageInstaller::Recovery stuck = QVPackageInstaller::finishStoppedInstalls(prefix);
    EXPECT_EQ(stuck.outcome, QVPackageInstaller::Recovery::SetAside);
    EXPECT_TRUE(stagingFolders().isEmpty());
    EXPECT_EQ(readFile(stuck.keptPath + QStringLiteral("/old/share/blocked")), "former");
    EXPECT_FALSE(stuck.report().isEmpty());
    // Nothing is left to try at the next start, and the update installs.
    EXPECT_EQ(QVPackageInstaller::finishStoppedInstalls(prefix).outcome, QVPackageInstaller::Recovery::Nothing);
    EXPECT_TRUE(install()) << qPrintable(output.join(u'\n'));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), "new program");
    EXPECT_EQ(readFile(prefix + QStringLiteral("/notes.txt")), "mine");
    removeKeptFolders();
}

// The reason of a stuck install (its former file lies where a folder now
// is) is told in the running language, as the rest of the message is, not
// in the system's words.
TEST_F(HostileStagingTest, TheReasonOfAStuckInstallReadsInTheRunningLanguage)
{
    const QString systemWords = QString::fromLocal8Bit(std::strerror(EISDIR));
    for (const char *language : {"French", "German"}) {
        SCOPED_TRACE(language);
        RunningLanguage running(language);
        stageAStuckRollback();
        const QVPackageInstaller::Recovery stuck = QVPackageInstaller::finishStoppedInstalls(prefix);
        ASSERT_EQ(stuck.outcome, QVPackageInstaller::Recovery::SetAside);
        const QString report = stuck.report();
        EXPECT_FALSE(report.contains(systemWords, Qt::CaseInsensitive)) << qPrintable(report);
        EXPECT_TRUE(report.contains(QVLocalizedString(QStringLiteral("QVError_Reason_Is_Folder"))))
            << qPrintable(report);
        QDir(prefix + QStringLiteral("/share/blocked")).removeRecursively();
        removeKeptFolders();
    }
}

// The staging folder's sides linked outside: nothing outside comes into
// the prefix, nothing of the prefix goes out, and a journal that cannot be
// trusted changes nothing.
TEST_F(HostileStagingTest, AStagingSideLinkedOutsideMovesNothing)
{
    const QStringList before = outside();
    QDir(staging).removeRecursively();
    const QStringList prefixBefore = tree();
    for (const QString &side : {QStringLiteral("new"), QStringLiteral("old")}) {
        for (const bool rollback : {false, true}) {
            SCOPED_TRACE(
                qPrintable(side + (rollback ? QStringLiteral(" back") : QStringLiteral(" forward"))));
            QDir(staging).removeRecursively();
            QDir().mkpath(staging + QStringLiteral("/new/bin"));
            QDir().mkpath(staging + QStringLiteral("/old/bin"));
            linkSide(side);
            writeJournal("D1 bin\nF1 bin/quirel-install\nF0 victim\n");
            if (rollback)
                writeFile(staging + QStringLiteral("/rollback"), "");
            const QVPackageInstaller::Recovery recovery = QVPackageInstaller::finishStoppedInstalls(prefix);
            EXPECT_EQ(recovery.outcome, QVPackageInstaller::Recovery::Damaged);
            EXPECT_EQ(outside(), before);
            QStringList now = tree();
            // What was set aside holds the link, never followed.
            now.erase(std::remove_if(now.begin(), now.end(),
                                     [](const QString &e) {
                                         return e.startsWith(QStringLiteral("/quirel-update-kept-"));
                                     }),
                      now.end());
            EXPECT_EQ(now, prefixBefore);
            EXPECT_TRUE(stagingFolders().isEmpty());
            for (const QString &kept :
                 QDir(prefix).entryList({QStringLiteral("quirel-update-kept-*")}, QDir::Dirs))
                QDir(prefix + QLatin1Char('/') + kept).removeRecursively();
        }
    }
}

// A journal that is no regular file of bounded size is damaged, found so
// at once: a pipe, a link to an endless device, a million items.
TEST_F(HostileStagingTest, AJournalThatIsNoBoundedFileIsDamagedAtOnce)
{
    QDir(staging).removeRecursively();
    const QStringList prefixBefore = tree();
    const struct
    {
        const char *what;
        std::function<void(const QString &)> make;
        std::function<void()> release;
    } cases[] = {
        {"a pipe",
         [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         [this] {
             // Lets a reader held by the pipe go.
             const int fd = ::open(QFile::encodeName(journal()).constData(), O_WRONLY | O_NONBLOCK);
             if (fd >= 0)
                 ::close(fd);
         }},
        {"a link to an endless device",
         [](const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         {}},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }, {}},
        {"a million items",
         [](const QString &path) {
             QByteArray bytes = "quirel-install journal 1\n";
             bytes.reserve(20'000'000);
             for (int i = 0; i < 1'000'000; ++i)
                 bytes += "F0 share/quirel/n" + QByteArray::number(i) + '\n';
             ASSERT_TRUE(writeFile(path, bytes));
         },
         {}},
        {"one item more than a journal holds",
         [](const QString &path) {
             QByteArray bytes = "quirel-install journal 1\n";
             for (int i = 0; i <= QVPackageInstaller::kMaxJournalEntries; ++i)
                 bytes += "F0 n" + QByteArray::number(i) + '\n';
             ASSERT_TRUE(writeFile(path, bytes));
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(staging + QStringLiteral("/new"));
        QDir().mkpath(staging + QStringLiteral("/old"));
        c.make(journal());
        const auto started = std::chrono::steady_clock::now();
        const auto recovery = recoverWithin(std::chrono::seconds(20), c.release);
        ASSERT_TRUE(recovery) << "the recovery was held";
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(recovery->outcome, QVPackageInstaller::Recovery::Damaged);
        // Nothing of the former version was kept: nothing is set aside.
        EXPECT_TRUE(recovery->path.isEmpty()) << qPrintable(recovery->path);
        EXPECT_TRUE(stagingFolders().isEmpty());
        EXPECT_EQ(tree(), prefixBefore);
    }
}

// A damaged journal in a half-done install: the former version's files it
// kept are never thrown away, but set aside where the user is told.
TEST_F(HostileStagingTest, ADamagedJournalKeepsTheFormerVersion)
{
    writeFile(staging + QStringLiteral("/old/bin/quirel"), "old program");
    writeFile(prefix + QStringLiteral("/bin/quirel"), "new program");
    writeFile(journal(), "quirel-install journal 1\nF1 bin/quirel\nthis is no item\n");
    const QVPackageInstaller::Recovery recovery = QVPackageInstaller::finishStoppedInstalls(prefix);
    ASSERT_EQ(recovery.outcome, QVPackageInstaller::Recovery::Damaged);
    EXPECT_TRUE(stagingFolders().isEmpty());
    ASSERT_FALSE(recovery.path.isEmpty());
    EXPECT_EQ(readFile(recovery.path + QStringLiteral("/old/bin/quirel")), QByteArray("old program"));
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("new program"));
    EXPECT_TRUE(recovery.report().contains(recovery.path)) << qPrintable(recovery.report());
    // Set aside, it is no stopped install any more: the next start is quiet.
    EXPECT_EQ(QVPackageInstaller::finishStoppedInstalls(prefix).outcome,
              QVPackageInstaller::Recovery::Nothing);
    EXPECT_TRUE(QFileInfo::exists(recovery.path + QStringLiteral("/old/bin/quirel")));
}

// An install never goes through a folder of the prefix that is a link.
TEST_F(HostileStagingTest, AnInstallIntoAPrefixWithALinkedFolderIsRefused)
{
    QDir(staging).removeRecursively();
    QDir(prefix + QStringLiteral("/share")).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), prefix + QStringLiteral("/share")));
    const QStringList before = outside();
    EXPECT_FALSE(install());
    ASSERT_FALSE(output.isEmpty());
    EXPECT_EQ(output.last(),
              QStringLiteral("installer: Error ") +
                  qvFormat(QVLocalizedString(QStringLiteral("QVInstaller_Error_Unchanged")),
                           {qvFormat(QVLocalizedString(QStringLiteral("QVInstaller_Error_Outside")),
                                     {prefix + QStringLiteral("/share")})}));
    EXPECT_EQ(outside(), before);
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/quirel")), QByteArray("old program"));
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// What the start did to a stopped install, the user hears in one alert
// once the program is up, in the running language.
TEST_F(HostileStagingTest, TheStartTellsWhatItDidToAStoppedInstall)
{
    QVScriptedSheetPresenter alerts;
    QVSheetPresenter::setApplication(&alerts);
    alerts.answerAlert(QString(), QVAlert::DefaultReturn);
    // No search for updates starts from this test.
    const bool searching =
        QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(QVInternetUpdate::kSearchKey), true);
    QVUserDefaults::setBoolValueForKey(false, QLatin1String(QVInternetUpdate::kSearchKey));
    const QString program = prefix + QStringLiteral("/bin/quirel");
    const struct
    {
        const char *what;
        std::function<void()> make;
        QString said;
    } cases[] = {
        {"damaged",
         [&] {
             writeFile(staging + QStringLiteral("/old/bin/quirel"), "old program");
             writeFile(journal(), "not a journal");
         },
         QStringLiteral(
             "Une mise à jour de Quirel avait été interrompue avant sa fin, et Quirel n’a pas pu la "
             "terminer : le relevé de l’installation interrompue est endommagé ; les fichiers de la "
             "version précédente qu’elle avait remplacés sont gardés dans «\u00A0")},
        {"finished",
         [&] {
             writeFile(staging + QStringLiteral("/new/bin/quirel"), "new program");
             writeJournal("D1 bin\nF1 bin/quirel\n");
         },
         QStringLiteral(
             "Une mise à jour de Quirel avait été interrompue avant sa fin : Quirel l’a achevée.")},
        {"rolled back",
         [&] {
             writeFile(staging + QStringLiteral("/old/bin/quirel"), "old program");
             writeFile(staging + QStringLiteral("/rollback"), "");
             writeJournal("D1 bin\nF1 bin/quirel\n");
         },
         QStringLiteral("Une mise à jour de Quirel avait été interrompue avant sa fin : Quirel a remis la "
                        "version précédente.")},
    };
    qsizetype told = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(staging + QStringLiteral("/new/bin"));
        QDir().mkpath(staging + QStringLiteral("/old/bin"));
        c.make();
        QVServices::finishStoppedUpdate(program);
        QVServices::applicationDidFinishLaunching();
        alerts.deliverAnswers();
        ASSERT_EQ(alerts.requests().size(), ++told);
        EXPECT_TRUE(alerts.requests().last().alert.messageText.startsWith(c.said) ||
                    alerts.requests().last().alert.informativeText.startsWith(c.said))
            << qPrintable(alerts.requests().last().alert.messageText) << " / "
            << qPrintable(alerts.requests().last().alert.informativeText);
        // Told once: the next start finds nothing more to say.
        QVServices::finishStoppedUpdate(program);
        QVServices::applicationDidFinishLaunching();
        EXPECT_EQ(alerts.requests().size(), told);
        EXPECT_TRUE(stagingFolders().isEmpty());
    }
    QVUserDefaults::setBoolValueForKey(searching, QLatin1String(QVInternetUpdate::kSearchKey));
    QVSheetPresenter::setApplication(nullptr);
}

// A journal names only places inside the prefix; anything else, or a
// journal of another form, is no journal at all and nothing is put back
// or forward from it.
TEST(InstallJournal, NamesOnlyPlacesInsideThePrefix)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        qsizetype items; // -1: not a journal
    } cases[] = {
        {"whole", "quirel-install journal 1\nD1 bin\nF1 bin/quirel\nL0 bin/a%20b\n", 3},
        {"empty", "quirel-install journal 1\n", 0},
        {"another form", "quirel-install journal 2\nF1 bin/quirel\n", -1},
        {"outside", "quirel-install journal 1\nF1 ../etc/passwd\n", -1},
        {"outside, encoded", "quirel-install journal 1\nF1 %2E%2E/x\n", -1},
        {"absolute", "quirel-install journal 1\nF1 %2Fetc%2Fpasswd\n", -1},
        {"the installer's own", "quirel-install journal 1\nF0 .quirel-install-lock\n", -1},
        {"an unknown kind", "quirel-install journal 1\nX1 bin/quirel\n", -1},
        {"no space", "quirel-install journal 1\nF1bin\n", -1},
        {"as many items as a journal holds",
         "quirel-install journal 1\n" + QByteArray("F0 x\n").repeated(QVPackageInstaller::kMaxJournalEntries),
         QVPackageInstaller::kMaxJournalEntries},
        {"one more",
         "quirel-install journal 1\n" +
             QByteArray("F0 x\n").repeated(QVPackageInstaller::kMaxJournalEntries + 1),
         -1},
        {"more bytes than a journal holds",
         "quirel-install journal 1\n" + QByteArray("F0 x\n") +
             QByteArray(QVPackageInstaller::kMaxJournalBytes, '\n'),
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto entries = QVPackageInstaller::readJournal(c.bytes);
        ASSERT_EQ(entries.has_value(), c.items >= 0);
        if (entries) {
            EXPECT_EQ(qsizetype(entries->size()), c.items);
        }
    }
    const auto whole = QVPackageInstaller::readJournal(cases[0].bytes);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->at(2).relative, QStringLiteral("bin/a b"));
    EXPECT_EQ(whole->at(2).kind, 'L');
    EXPECT_FALSE(whole->at(2).existed);
}

} // namespace
