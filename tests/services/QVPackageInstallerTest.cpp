// The installer copies a package over a prefix all or nothing: a rename
// that fails half way puts every replaced file back and takes every new
// item away, and an install stopped while it renamed is put right by the
// next one.
#include "services/QVPackageInstaller.h"

#include "UpdateFixtures.h"

#include "platform/QVBundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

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
        writeFile(prefix + QStringLiteral("/bin/quirel"), "old program");
        writeFile(prefix + QStringLiteral("/share/quirel/resources/version.txt"), "1.0");
        writeFile(prefix + QStringLiteral("/share/quirel/resources/kept.txt"), "the user's");
        writeFile(package + QStringLiteral("/bin/quirel"), "new program");
        writeFile(package + QStringLiteral("/bin/quirel-tool"), "new tool");
        writeFile(package + QStringLiteral("/share/quirel/resources/version.txt"), "2.0");
        writeFile(package + QStringLiteral("/share/quirel/resources/new/added.txt"), "added");
        QFile::link(QStringLiteral("quirel"), package + QStringLiteral("/bin/quirel-latest"));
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

} // namespace
