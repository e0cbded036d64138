/*
 * Runs the file manager against real folders below the home folder and checks what it leaves on
 * disk, in the settings and in the errors it fills in. The manager and the main bundle are shared
 * by the whole process, so the fixture clears the personal folders, the stored documents folder
 * and the bundle's language and resource path before each test. The documents folder that the
 * manager holds in memory is not cleared there, so tests that look at it first load it or pick
 * one. The helpers at the top read and write files without the manager, which keeps the checks
 * independent of it.
 */
#include "platform/QVFileManager.h"
#include "support/TestPaths.h"

#include "platform/QVBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Must be spelled exactly as the manager stores it, because the tests read and write this setting
// behind the manager's back.
const QString kDocumentsKey = QStringLiteral("QVDocumentsFolderPath");

// QSettings cannot be copied, so the temporary has to be returned directly; a named local would
// not compile. Objects on the same settings file share their values within a process, so a fresh
// one sees what the manager has just stored.
QSettings settings()
{
    return QSettings(QStringLiteral("Quirel"), QStringLiteral("Quirel"));
}

// A file that cannot be opened gives the same empty array as an empty one, so comparing with
// non-empty contents also proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A short write counts as a failure, and the file is closed on
// return, so the contents are on disk before the manager looks.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// An open or save dialog as the file manager sees it: the folders it was
// told to start in.
struct RecordingPanel
{
    // Keeps each call rather than the last one, so a test can tell a dialog told once from one
    // told twice or not at all.
    QStringList directories;
    void setDirectory(const QString &directory) { directories.append(directory); }
};

// Hidden entries are asked for because the ".localized" folder starts with a dot. Sorting by name
// lets a test compare the whole list; a folder that does not exist gives an empty one.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Each test starts with no personal folders, no stored documents folder,
// the real resources and the French language.
class QVFileManagerTest : public ::testing::Test
{
protected:
    // Clearing comes before the test instead of after it, so what an interrupted run left behind
    // cannot change the next result.
    void SetUp() override
    {
        // The organisation's folder around the base, as a test may have left it.
        base = QVFileManager::baseFolderPath();
        const QString organisation = QFileInfo(base).path();
        // Two removals, because the path may hold either kind of entry: the first clears a folder,
        // the second the plain file that ReportsFoldersThatCannotBeMade puts there. Left in place,
        // that file would stop later tests from creating their folders.
        QDir(organisation).removeRecursively();
        QFile::remove(organisation);
        QSettings store(QStringLiteral("Quirel"), QStringLiteral("Quirel"));
        store.remove(kDocumentsKey);
        // Writes the removal out at once, before the test makes the manager read its settings.
        store.sync();
        QVBundle::mainBundle().setResourcePath(QString());
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    }
    // Runs even when an ASSERT ends the test early, so a test bundle or a language chosen inside a
    // test does not leak into other suites of the same process.
    void TearDown() override
    {
        QVBundle::mainBundle().setResourcePath(QString());
        QVBundle::mainBundle().setLanguageFolder(QString());
    }

    QVFileManager &manager = QVFileManager::sharedManager();
    // The folder that holds the personal folders. SetUp wipes its parent, so it does not exist
    // when a test begins and a test that needs it there must make it.
    QString base;
};

// SetUp deletes whole folders, and the tests below create more. This one pins that application
// data, documents and settings all resolve to places under HOME.
TEST_F(QVFileManagerTest, WorksInsideTheScratchHome)
{
    const QString home = qEnvironmentVariable("HOME");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(QDir::homePath(), home);
    // The slash is part of the prefix so that a sibling does not match: "/tmp/home2/x" starts with
    // "/tmp/home" but not with "/tmp/home/".
    EXPECT_TRUE(base.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + u'/')) << base.toStdString();
    EXPECT_TRUE(base.startsWith(home + u'/'));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).startsWith(home + u'/'));
    EXPECT_TRUE(settings().fileName().startsWith(home + u'/')) << settings().fileName().toStdString();
}

// Nothing exists below the organisation's folder yet, so one call has to make the parents, the
// folder itself and its names, and then pass both access checks.
TEST_F(QVFileManagerTest, CreatesAPersonalFolderFromNothing)
{
    QVError error;
    const QString path =
        manager.favoritesFolderPath(QVFileManager::MustBeReadable | QVFileManager::MustBeWritable, &error);
    ASSERT_EQ(path, base + QStringLiteral("/Favorites.localized"))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(QFileInfo(path).isDir());
    const QString localized = path + QStringLiteral("/.localized");
    EXPECT_EQ(entries(localized), (QStringList{"de.strings", "en.strings", "es.strings", "fr.strings"}));

    // UTF-16 with its byte-order mark, one line naming the folder.
    const QByteArray french = readAll(localized + QStringLiteral("/fr.strings"));
    const QString line = QStringLiteral("\"Favorites\" = \"Favoris\" ;");
    // The units are taken as they lie in memory, which agrees with the mark FF FE on a
    // little-endian machine. The line has 25 units, so the file is 2 + 50 = 52 bytes, with no line
    // end after the semicolon.
    EXPECT_EQ(french, QByteArray("\xFF\xFE") +
                          QByteArray(reinterpret_cast<const char *>(line.utf16()), line.size() * 2));
    const struct
    {
        const char *file;
        const char *name;
    } names[] = {{"en", "Favorites"}, {"fr", "Favoris"}, {"es", "Favoritos"}, {"de", "Favoriten"}};
    for (const auto &n : names) {
        const auto table =
            QVBundle::parseStringsFile(readAll(localized + u'/' + n.file + QStringLiteral(".strings")));
        // Compares the whole table rather than one key, so an extra entry in a file fails too.
        EXPECT_EQ(table, (QHash<QString, QString>{{"Favorites", QString::fromUtf8(n.name)}})) << n.file;
    }
    // A second request finds the folder and leaves it as it is.
    EXPECT_EQ(manager.favoritesFolderPath(0), path);
}

TEST_F(QVFileManagerTest, EveryPersonalFolderHasItsName)
{
    // A lambda cannot capture a member of the fixture by name, so the getters below take a copy of
    // this pointer instead.
    QVFileManager *m = &manager;
    const struct
    {
        std::function<QString()> getter;
        const char *folder;
        const char *french;
    } cases[] = {
        {[m] { return m->favoritesFolderPath(0); }, "Favorites.localized", "Favoris"},
        {[m] { return m->personalFrameImagesFolderPath(0); }, "Stroke.localized", "Images de cadre"},
        {[m] { return m->personalBackImagesFolderPath(0); }, "Fill.localized", "Images de fond"},
        {[m] { return m->personalModelFolderPath(0); }, "Template.localized", "Modèles"},
    };
    for (const auto &c : cases) {
        const QString path = c.getter();
        EXPECT_EQ(path, base + u'/' + QString::fromLatin1(c.folder));
        const auto table =
            QVBundle::parseStringsFile(readAll(path + QStringLiteral("/.localized/fr.strings")));
        // The key in the names file is the folder's name without its suffix: "Fill.localized" is
        // looked up as "Fill" and gives "Images de fond".
        EXPECT_EQ(table.value(QFileInfo(path).completeBaseName()), QString::fromUtf8(c.french)) << c.folder;
    }
}

// A plain file where a personal folder belongs is renamed, not deleted, and the call still
// succeeds.
TEST_F(QVFileManagerTest, MovesAStrayFileAsideAndPutsTheFolderInItsPlace)
{
    ASSERT_TRUE(QDir().mkpath(base));
    const QString stray = base + QStringLiteral("/Fill.localized");
    ASSERT_TRUE(writeFile(stray, "the user's own file"));
    // With the first spare name taken, the stray file has to go on to " (old 2)". Both contents
    // are read back below to show that neither file was overwritten.
    ASSERT_TRUE(writeFile(stray + QStringLiteral(" (old)"), "an earlier one"));

    QVError error;
    const QString path = manager.personalBackImagesFolderPath(QVFileManager::MustBeWritable, &error);
    ASSERT_EQ(path, stray);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/.localized/en.strings")).isFile());
    EXPECT_EQ(readAll(stray + QStringLiteral(" (old)")), QByteArray("an earlier one"));
    EXPECT_EQ(readAll(stray + QStringLiteral(" (old 2)")), QByteArray("the user's own file"));
}

TEST_F(QVFileManagerTest, TakesOverTheOlderFolderWithItsContents)
{
    // The folder's French name, without the ".localized" suffix. The manager has to recognise it
    // and turn it into "Fill.localized" rather than create an empty folder beside it.
    const QString older = base + QStringLiteral("/Images de fond");
    ASSERT_TRUE(QDir().mkpath(older + QStringLiteral("/Sub")));
    ASSERT_TRUE(writeFile(older + QStringLiteral("/Paper.png"), "png"));
    // A file one level down shows that subfolders come along with their contents, not just the
    // files at the top.
    ASSERT_TRUE(writeFile(older + QStringLiteral("/Sub/Wood.png"), "wood"));

    const QString path = manager.personalBackImagesFolderPath(0);
    ASSERT_EQ(path, base + QStringLiteral("/Fill.localized"));
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_EQ(readAll(path + QStringLiteral("/Paper.png")), QByteArray("png"));
    EXPECT_EQ(readAll(path + QStringLiteral("/Sub/Wood.png")), QByteArray("wood"));
    EXPECT_EQ(entries(path + QStringLiteral("/.localized")).size(), 4);

    // The templates' older folder is named in the running language.
    const QString olderTemplates = base + QStringLiteral("/Modèles");
    // Found under this name because SetUp made French the running language. The base folder
    // already exists by now, unlike at the first request.
    ASSERT_TRUE(QDir().mkpath(olderTemplates + QStringLiteral("/Famille")));
    const QString templates = manager.personalModelFolderPath(0);
    EXPECT_TRUE(QFileInfo(templates + QStringLiteral("/Famille")).isDir());
    EXPECT_FALSE(QFileInfo::exists(olderTemplates));
}

TEST_F(QVFileManagerTest, ALanguageWithoutANameGetsNoFile)
{
    // The test bundle names "Fill" in English and French only ("#" for German).
    QVBundle::mainBundle().setResourcePath(quirelTestData(QStringLiteral("/bundle")));
    // Two names in the bundle give two files: a language without a name is left out and does not
    // borrow another language's.
    const QString path = manager.personalBackImagesFolderPath(0);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(entries(path + QStringLiteral("/.localized")), (QStringList{"en.strings", "fr.strings"}));
    // No name in any language: the ".localized" folder alone.
    const QString favorites = manager.favoritesFolderPath(0);
    // Having no name at all is no error for the caller: the folder is still made and its path
    // returned.
    EXPECT_EQ(entries(favorites + QStringLiteral("/.localized")), QStringList());
}

TEST_F(QVFileManagerTest, ReportsFoldersThatCannotBeMade)
{
    // A file where the application-data folder must go.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QFileInfo(base).path()).path()));
    // A plain file now stands where the parent of the base folder belongs, so nothing below it can
    // be created, whoever runs the test.
    ASSERT_TRUE(writeFile(QFileInfo(base).path(), "in the way"));
    QVError error;
    EXPECT_TRUE(manager.favoritesFolderPath(0, &error).isEmpty());
    EXPECT_EQ(error.code(), QVError::FolderCreationError);
    // The error carries the folder that was asked for, not the parent that blocked it.
    EXPECT_EQ(error.folderPath(), base + QStringLiteral("/Favorites.localized"));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Favorites.localized")));

    // Starts again from an empty error, so the checks below cannot pass on what the first failure
    // left.
    error = QVError();
    const QString inFile = QFileInfo(base).path() + QStringLiteral("/X.localized");
    EXPECT_FALSE(manager.localizeFolderAtPath(inFile, &error));
    EXPECT_EQ(error.code(), QVError::FolderLocalizationError);
    EXPECT_EQ(error.folderPath(), inFile);
}

TEST_F(QVFileManagerTest, ChecksAccessWhenAsked)
{
    // The super-user may read and write whatever the permission bits say, so the refusals expected
    // below would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    const QString path = manager.favoritesFolderPath(0);
    ASSERT_FALSE(path.isEmpty());
    // Takes away only the right to write. The execute bit stays in both settings, since without it
    // the folder could not be entered at all.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QVError error;
    // Each flag asks for its own check: the same folder is given out for reading and refused for
    // writing.
    EXPECT_EQ(manager.favoritesFolderPath(QVFileManager::MustBeReadable), path);
    EXPECT_TRUE(manager.favoritesFolderPath(QVFileManager::MustBeWritable, &error).isEmpty());
    EXPECT_EQ(error.code(), QVError::FolderUnwritableError);
    QFile::setPermissions(path, QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(
        manager.favoritesFolderPath(QVFileManager::MustBeReadable | QVFileManager::MustBeWritable, &error)
            .isEmpty());
    EXPECT_EQ(error.code(), QVError::FolderUnreadableError); // readability first
    // Gives all rights back, because the next SetUp has to list this folder and delete what is in
    // it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(QVFileManagerTest, CreatesTemplateFamiliesOneLevelDeep)
{
    const QString templates = manager.personalModelFolderPath(0);
    ASSERT_FALSE(templates.isEmpty());
    EXPECT_TRUE(manager.personalModelCreateFamily(QStringLiteral("Cuisine")));
    EXPECT_TRUE(QFileInfo(templates + QStringLiteral("/Cuisine")).isDir());
    EXPECT_TRUE(manager.personalModelCreateFamily(QStringLiteral("Cuisine"))); // already there
    // Outer spaces, accents and a curly apostrophe are legal, and the name is kept as typed: the
    // listing below has it with both spaces.
    EXPECT_TRUE(manager.personalModelCreateFamily(QStringLiteral(" Livres d’été ")));

    // Names that are empty, mean a folder of their own, contain a separator or hold a control
    // character. Accepting "../escape" would put a family outside the templates folder.
    const QString refused[] = {QString(),
                               QStringLiteral("."),
                               QStringLiteral(".."),
                               QStringLiteral("a/b"),
                               QStringLiteral("../escape"),
                               QStringLiteral("/absolute"),
                               QStringLiteral("line\nbreak"),
                               QStringLiteral("tab\there"),
                               QString(QChar(0)) + QStringLiteral("nul"),
                               QStringLiteral("del\x7F")};
    for (const QString &name : refused) {
        // A new error for each name, so a code left by the previous one cannot satisfy the check.
        QVError error;
        EXPECT_FALSE(manager.personalModelCreateFamily(name, &error)) << name.toStdString();
        EXPECT_EQ(error.code(), QVError::FolderCreationError) << name.toStdString();
        EXPECT_FALSE(QVFileManager::isValidFamilyName(name));
    }
    // Only the two accepted names and the ".localized" folder are there, so no refused name left
    // anything behind. They sort by character code: space 0x20, full stop 0x2E, "C" 0x43.
    EXPECT_EQ(entries(templates), (QStringList{" Livres d’été ", ".localized", "Cuisine"}));
    // Where "../escape" would have landed: one level above the templates folder is the base
    // folder.
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/escape")));

    // A file in the family's place is reported, not replaced.
    ASSERT_TRUE(writeFile(templates + QStringLiteral("/Taken"), "a file"));
    QVError error;
    EXPECT_FALSE(manager.personalModelCreateFamily(QStringLiteral("Taken"), &error));
    EXPECT_EQ(error.folderPath(), templates + QStringLiteral("/Taken"));
    EXPECT_EQ(readAll(templates + QStringLiteral("/Taken")), QByteArray("a file"));
}

TEST_F(QVFileManagerTest, DocumentsFolderStartsInTheUsersDocuments)
{
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Quirel");
    // Removes the folder that an earlier run or test may have made, so that its existence below
    // proves loadDocumentsFolder created it.
    QDir(expected).removeRecursively();
    manager.loadDocumentsFolder();
    EXPECT_EQ(manager.documentsFolderPath(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_FALSE(settings().contains(kDocumentsKey)); // not stored until the user picks one
}

TEST_F(QVFileManagerTest, DocumentsFolderFollowsOpenAndSave)
{
    const QString home = QDir::homePath();
    const QString first = home + QStringLiteral("/Lists");
    const QString second = home + QStringLiteral("/Other");
    QDir().mkpath(first);
    QDir().mkpath(second);
    manager.loadDocumentsFolder();
    // Taken after a load without a stored folder, this is the value that the two ignored calls
    // below must leave alone.
    const QString initial = manager.documentsFolderPath();

    manager.adjustAfterOpenDocumentInReturnCode(first, 0); // Cancel
    EXPECT_EQ(manager.documentsFolderPath(), initial);
    EXPECT_FALSE(settings().contains(kDocumentsKey));
    manager.adjustAfterOpenDocumentInReturnCode(QString(), 1); // OK without a folder
    EXPECT_EQ(manager.documentsFolderPath(), initial);

    // Return code 1 with a folder changes both the path in memory and the stored one.
    manager.adjustAfterOpenDocumentInReturnCode(first, 1);
    EXPECT_EQ(manager.documentsFolderPath(), first);
    EXPECT_EQ(settings().value(kDocumentsKey).toString(), first);

    // Saving hands over a file rather than a folder, and the folder around it is remembered:
    // "Other/Saved.quirel" gives "Other". The file itself is never created here.
    manager.adjustAfterSaveDocument(second + QStringLiteral("/Saved.quirel"));
    EXPECT_EQ(manager.documentsFolderPath(), second);
    EXPECT_EQ(settings().value(kDocumentsKey).toString(), second);

    // The next start finds it again.
    manager.loadDocumentsFolder();
    EXPECT_EQ(manager.documentsFolderPath(), second);
}

TEST_F(QVFileManagerTest, StoredDocumentsFolderThatIsGoneLeavesNone)
{
    const QString gone = QDir::homePath() + QStringLiteral("/Gone");
    QDir().mkpath(gone);
    manager.adjustAfterOpenDocumentInReturnCode(gone, 1);
    QDir(gone).removeRecursively();
    manager.loadDocumentsFolder();
    // A stored folder that has disappeared gives an empty path: the manager neither creates it
    // again nor falls back to the default folder.
    EXPECT_TRUE(manager.documentsFolderPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gone));

    // A stored path starting with "~" is taken from the home folder.
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Tilde"));
    {
        // The inner block ends before the load, so this object has written its value out by the
        // time the manager reads it.
        QSettings store = settings();
        store.setValue(kDocumentsKey, QStringLiteral("~/Tilde"));
    }
    manager.loadDocumentsFolder();
    EXPECT_EQ(manager.documentsFolderPath(), QDir::homePath() + QStringLiteral("/Tilde"));
}

TEST_F(QVFileManagerTest, OpenAndSaveDialogsStartInTheDocumentsFolder)
{
    const QString lists = QDir::homePath() + QStringLiteral("/Lists");
    QDir().mkpath(lists);
    manager.adjustAfterOpenDocumentInReturnCode(lists, 1);
    // Reads the folder back from the settings, so the dialogs get the stored value and not just
    // the one left in memory.
    manager.loadDocumentsFolder();
    RecordingPanel open, save;
    manager.prepareToOpenDocument(open);
    manager.prepareToSaveDocument(save);
    // A list of exactly one entry: each dialog is told its folder once.
    EXPECT_EQ(open.directories, QStringList{lists});
    EXPECT_EQ(save.directories, QStringList{lists});

    // With no documents folder, the dialogs are left where they would open.
    QDir(lists).removeRecursively();
    manager.loadDocumentsFolder();
    ASSERT_TRUE(manager.documentsFolderPath().isEmpty());
    // One panel serves both calls, so its list stays empty only if neither of them set a folder.
    RecordingPanel untouched;
    manager.prepareToOpenDocument(untouched);
    manager.prepareToSaveDocument(untouched);
    EXPECT_TRUE(untouched.directories.isEmpty());
}

TEST_F(QVFileManagerTest, AFolderShowsItsNameInTheRunningLanguage)
{
    // The folders under "/x" are not created here, so the names come from the path's text and the
    // running language. An unknown name loses its suffix, a folder without the suffix keeps its
    // name, and a bare ".localized" is shown whole because nothing stands before the suffix.
    const struct
    {
        const char *language;
        const char *path;
        const char *shown;
    } cases[] = {
        {"French", "/x/Template.localized", "Modèles"},
        {"English", "/x/Template.localized/", "Templates"},
        {"German", "/x/Template.localized", "Vorlagen"},
        {"Spanish", "/x/Fill.localized", "Imágenes de fondo"},
        {"French", "/x/Inconnu.localized", "Inconnu"},
        {"French", "/x/Maison", "Maison"},
        {"French", "/x/.localized", ".localized"},
    };
    for (const auto &c : cases) {
        // The language changes between rows and has to take effect at the very next call.
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        EXPECT_EQ(QVFileManager::displayNameAtPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.shown))
            << c.language << " " << c.path;
    }
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
}

} // namespace
