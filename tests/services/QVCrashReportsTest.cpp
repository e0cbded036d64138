// Crash logs: the handler a crashing program leaves one with, the newest log
// found among others, and the offer to report it until a report is handed
// to the mail program.
#include "services/QVCrashHandler.h"
#include "services/QVCrashReportPanel.h"
#include "services/QVReportMAIL.h"
#include "services/QVSystemManager.h"

#include "ServicesPaths.h"

#include "platform/QVUserDefaults.h"
#include "values/QVClock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The ASSERT macros leave only this helper when they fail, so the test that called it goes on and
// fails later at its own checks.
void writeLog(const QString &path, const QDateTime &modified)
{
    // Makes the parent folder as well, which the log under old/ needs.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("log\n");
    // The buffered bytes go out before the date is set; written at close instead, they would set
    // the modification time back to the present.
    file.flush();
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// The system manager looking in a folder of the test's, forgetting it after.
struct CrashFolder
{
    QTemporaryDir folder;
    CrashFolder() { QVSystemManager::sharedManager().setCrashReportsFolder(folder.path()); }
    ~CrashFolder()
    {
        // The manager is shared by the whole program and outlives the test. This body runs before
        // the member folder is destroyed, so the manager stops pointing there before the folder is
        // deleted.
        QVSystemManager::sharedManager().setCrashReportsFolder(QString());
        // A report date left behind would make a later test's log count as already reported.
        QVUserDefaults::removeObjectForKey(QLatin1String(QVCrashReportPanel::kLastSendDateKey));
    }
    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
};

// Stands in as the current hand-over for as long as it lives, and unregisters itself so that no
// pointer to a dead object stays behind.
struct AcceptingHandOver : QVMailHandOver
{
    int count = 0;
    AcceptingHandOver() { QVMailHandOver::setCurrent(this); }
    ~AcceptingHandOver() override { QVMailHandOver::setCurrent(nullptr); }
    // Counts and accepts in one step: after the increment the count is at least 1, so the answer
    // is true.
    bool openMailUrl(const QUrl &) override { return ++count > 0; }
};

} // namespace

// Each log that must be passed over is dated 6 March at noon, four days after the right one of 2
// March. If one of the name rules failed, its log would win by date.
TEST(QVSystemManager, FindsTheNewestLogOfTheProgramAmongOtherLogsAndSuffixes)
{
    CrashFolder crashes;
    const QDateTime base(QDate(2024, 3, 1), QTime(12, 0));
    writeLog(crashes.path("Quirel_2024-03-01-100000_10.crash"), base);
    writeLog(crashes.path("Quirel_2024-03-02-100000_11.crash"), base.addDays(1)); // the one
    writeLog(crashes.path("Other_2024-03-05-100000_12.crash"), base.addDays(5));  // another program
    writeLog(crashes.path("Quirel_2024-03-05-100000_13.crash.txt"), base.addDays(5));
    writeLog(crashes.path("Quirel_2024-03-05-100000_14.log"), base.addDays(5));
    writeLog(crashes.path("quirel_2024-03-05-100000_15.crash"), base.addDays(5)); // case counts
    // In a sub-folder the relative path begins with the folder's name.
    writeLog(crashes.path("old/Quirel_2024-03-05-100000_16.crash"), base.addDays(5));
    QVSystemManager &system = QVSystemManager::sharedManager();
    EXPECT_EQ(system.crashLogFilePath(), crashes.path("Quirel_2024-03-02-100000_11.crash"));
    // The date is the modification time writeLog gave the file, 2 March at noon.
    EXPECT_EQ(system.crashLogFileDate(), base.addDays(1));

    // Kept once found; of equal dates, the first by name.
    writeLog(crashes.path("Quirel_2024-03-03-100000_17.crash"), base.addDays(1));
    EXPECT_EQ(system.crashLogFilePath(), crashes.path("Quirel_2024-03-02-100000_11.crash"));
    // Only after this does the next call search again, and the two logs of equal date compete:
    // 2024-03-02 sorts before 2024-03-03.
    system.forgetCrashLog();
    EXPECT_EQ(system.crashLogFilePath(), crashes.path("Quirel_2024-03-02-100000_11.crash"));
}

TEST(QVSystemManager, HasNoLogInAnEmptyFolderAndLooksAgainNextTime)
{
    CrashFolder crashes;
    QVSystemManager &system = QVSystemManager::sharedManager();
    EXPECT_EQ(system.crashLogFilePath(), QString());
    EXPECT_FALSE(system.crashLogFileDate().isValid());
    EXPECT_FALSE(QVCrashReportPanel::checkApplicationRunning());
    // No forgetCrashLog() is needed here: a search that found nothing is not kept, so the next
    // call finds this file.
    writeLog(crashes.path("Quirel_x.crash"), QDateTime::currentDateTime());
    EXPECT_EQ(system.crashLogFilePath(), crashes.path("Quirel_x.crash"));
}

TEST(QVSystemManager, NamesTheMailProgramOnceAndCallsAnyEntourageEntourage)
{
    QVSystemManager &system = QVSystemManager::sharedManager();
    int asked = 0;
    // The query holds a reference to the local counter, so it has to be replaced before this test
    // returns.
    system.setMailerNameQuery([&asked] {
        ++asked;
        return QStringLiteral("my-ENTOURAGE-client");
    });
    EXPECT_EQ(system.mailerName(), QStringLiteral("Entourage"));
    EXPECT_EQ(system.mailerName(), QStringLiteral("Entourage"));
    EXPECT_EQ(asked, 1);
    // A new query also drops the name kept from the former one; otherwise the answer would still
    // be Entourage.
    system.setMailerNameQuery([] { return QStringLiteral("thunderbird"); });
    EXPECT_EQ(system.mailerName(), QStringLiteral("thunderbird"));
    system.setMailerNameQuery({});
    // The desktop's own answer, whatever it is, is a name or "".
    EXPECT_FALSE(QVSystemManager::queryMailerName().value_or(QString()).contains(QLatin1Char('\n')));
}

TEST(QVCrashHandler, ACrashLeavesOneLogThatIsOfferedUntilAReportIsHandedOver)
{
    CrashFolder crashes;
    QProcess probe;
    // The crash has to happen in another process, since it ends the one it strikes. The probe gets
    // the log folder as its argument and prints the path of its log.
    probe.start(quirelCrashProbe(), {crashes.folder.path()});
    ASSERT_TRUE(probe.waitForFinished(30000));
    // The signal still ends the program, as it would have without the handler.
    EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);
    const QString announced = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();

    const QStringList logs = QDir(crashes.folder.path()).entryList(QDir::Files);
    // Stops the test here if there is no log, because logs[0] is read below.
    ASSERT_EQ(logs.size(), 1) << qPrintable(logs.join(QLatin1Char(' ')));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\AQuirel_\\d{4}-\\d\\d-\\d\\d-\\d{6}_\\d+\\.crash\\z"))
                    .match(logs[0])
                    .hasMatch())
        << qPrintable(logs[0]);
    EXPECT_EQ(crashes.folder.filePath(logs[0]), announced);
    QFile log(crashes.folder.filePath(logs[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Version: " QUIREL_VERSION)) << text.constData();
    EXPECT_TRUE(text.contains("Signal: 11 SIGSEGV")) << text.constData();
    EXPECT_TRUE(text.contains("Backtrace:\n")) << text.constData();
    // The heading's own line end is counted too, so more than 2 means at least two lines of
    // backtrace under it.
    EXPECT_GT(text.mid(text.indexOf("Backtrace:\n")).count('\n'), 2) << text.constData();

    // Offered while no report covers it.
    EXPECT_TRUE(QVCrashReportPanel::checkApplicationRunning());
    // Sets the limit case, a report date equal to the log's. The offer ends only once the stored
    // date is later.
    QVUserDefaults::setDateValueForKey(QVSystemManager::sharedManager().crashLogFileDate(),
                                       QLatin1String(QVCrashReportPanel::kLastSendDateKey));
    EXPECT_TRUE(QVCrashReportPanel::checkApplicationRunning())
        << "a log as old as the last report is not covered";

    // A report handed over from the panel stores its date: no more offers.
    QVClock::setFixedNow(QDateTime::currentDateTime().addSecs(60));
    // Registered before the click, so that the mail URL comes to this object and is counted.
    AcceptingHandOver handOver;
    QVCrashReportPanel panel;
    panel.showCrashReportPanel();
    panel.commentTextView()->setPlainText(QStringLiteral("J'imprimais."));
    panel.sendButton()->click();
    EXPECT_EQ(handOver.count, 1);
    // The clock stands still a minute ahead, so the stored date can be compared exactly and is
    // later than the log's. A missing key would give an invalid date and fail.
    EXPECT_EQ(QVUserDefaults::dateValueForKeyInDefaultValue(
                  QLatin1String(QVCrashReportPanel::kLastSendDateKey), QDateTime()),
              QVClock::now());
    EXPECT_FALSE(QVCrashReportPanel::checkApplicationRunning());
    // The fixed time is shared by the program; left in place, it would reach the tests that
    // follow.
    QVClock::clearFixedNow();
    panel.window()->close();
}
