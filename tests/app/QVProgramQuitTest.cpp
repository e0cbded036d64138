// The program itself, run as a person runs it, in a home that already holds
// its settings (any machine where it was used): it shows its window and
// quits cleanly, its settings whole and nothing written once its
// application object goes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

TEST(ProgramRun, QuitsCleanlyInAHomeHoldingItsSettings)
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    const QString settings = config + QStringLiteral("/Quirel/Quirel.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nQVPreference_General_Create_Document_Type=0\n"
                   "QVPreference_General_Last_Used_Documents_Open=1\n");
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    const QString shot = home.filePath(QStringLiteral("window.png"));
    program.start(QStringLiteral(QUIREL_PROGRAM), {QStringLiteral("--grab"), shot});
    ASSERT_TRUE(program.waitForStarted(20000));
    ASSERT_TRUE(program.waitForFinished(120000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    QSettings read(settings, QSettings::IniFormat);
    EXPECT_EQ(read.status(), QSettings::NoError);
    EXPECT_EQ(read.value(QStringLiteral("QVPreference_General_Create_Document_Type")).toInt(), 0);
    // Nothing of a write stopped half way beside it.
    EXPECT_EQ(QDir(QFileInfo(settings).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Quirel.conf")});
}
