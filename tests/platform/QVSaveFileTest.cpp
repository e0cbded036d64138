#include "platform/QVSaveFile.h"

#include "platform/QVBundle.h"

#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/ReadOnlyDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestFiles::bytesOf;

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A link that leads nowhere counts as an entry too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

const QByteArray kOld = "the previous contents\n";

} // namespace

// However far the writing gets before the disk is full, the old file stays
// whole, nothing is left beside it, and the reason is the disk's.
TEST(QVSaveFile, AFullDiskLeavesTheOldFileWholeAndSaysWhy)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.txt"));
    const QByteArray bytes(100000, 'x');
    for (const qint64 room : {qint64(0), qint64(1), qint64(4096), bytes.size() - 1}) {
        SCOPED_TRACE(room);
        put(path, kOld);
        QVError error;
        bool written = true;
        {
            const SpaceLeft space(room);
            written = QVSaveFile::writeFile(path, bytes, &error);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error.code(), int(QVError::FileUnwritableError));
        EXPECT_EQ(error.filePath(), path);
        EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QVSaveFile::noSpaceReason());
        EXPECT_TRUE(error.localizedDescription().contains(QVSaveFile::noSpaceReason()));
        EXPECT_EQ(bytesOf(path), kOld);
        EXPECT_EQ(entries(folder.path()), QStringList{"list.txt"});
    }
    // Room enough: written.
    {
        const SpaceLeft space(bytes.size());
        EXPECT_TRUE(QVSaveFile::writeFile(path, bytes));
    }
    EXPECT_EQ(bytesOf(path), bytes);
}

// The system's own refusal, met when the last small writes go down at the
// end: a file written in small pieces, every one of which the toolkit
// would keep in its buffer and take for written.
TEST(QVSaveFile, ADiskThatRefusesTheLastBytesIsNotTakenForWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("small.txt"));
    for (const qsizetype size : {qsizetype(1), qsizetype(100), qsizetype(5000)}) {
        SCOPED_TRACE(size);
        put(path, kOld);
        bool written = true;
        QString reason;
        onAFullDisk([&] {
            QVSaveFile file(path);
            written = file.open(QIODevice::WriteOnly);
            for (qsizetype i = 0; written && i < size; i += 10)
                written = file.write(QByteArray(std::min<qsizetype>(10, size - i), 'y')) >= 0;
            written = file.commit() && written;
            reason = file.reason();
        });
        EXPECT_FALSE(written);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(bytesOf(path), kOld);
        EXPECT_EQ(entries(folder.path()), QStringList{"small.txt"});
    }
}

TEST(QVSaveFile, AFolderThatTakesNoFileKeepsWhatItHolds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.txt"));
    put(path, kOld);
    QVError error;
    {
        const ReadOnlyFolder readOnly(folder.path());
        EXPECT_FALSE(QVSaveFile::writeFile(path, "new", &error));
    }
    EXPECT_EQ(error.code(), int(QVError::FileUnwritableError));
    EXPECT_FALSE(error.userInfo().value(gQVReasonKey).toString().isEmpty());
    EXPECT_EQ(bytesOf(path), kOld);
    // A folder that is not there, and a file where the folder should be.
    EXPECT_FALSE(QVSaveFile::writeFile(folder.filePath(QStringLiteral("none/a.txt")), "new", &error));
    EXPECT_FALSE(error.userInfo().value(gQVReasonKey).toString().isEmpty());
    EXPECT_FALSE(QVSaveFile::writeFile(path + QStringLiteral("/a.txt"), "new", &error));
    EXPECT_EQ(entries(folder.path()), QStringList{"kept.txt"});
    EXPECT_EQ(bytesOf(path), kOld);
    // And when it can be written, it is.
    EXPECT_TRUE(QVSaveFile::writeFile(path, "new", &error));
    EXPECT_EQ(bytesOf(path), "new");
}

// A file another writer made in the scratch file beside its place takes
// that place whole, with the permissions of the file it replaces or of a new
// file; a full disk or a read-only folder leaves the old one and no scratch.
TEST(QVSaveFile, AFileWrittenBesideTakesItsPlaceOnlyWhenTheDiskTakesIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("print.pdf"));
    const auto writtenBeside = [&](const QByteArray &bytes) {
        QString reason;
        const QString scratch = QVSaveFile::scratchFileBeside(path, &reason);
        EXPECT_FALSE(scratch.isEmpty()) << reason.toStdString();
        EXPECT_TRUE(QFileInfo(scratch).fileName().startsWith(u'.'));
        put(scratch, bytes);
        return scratch;
    };
    // A new file: the permissions a plain new file of this folder gets.
    const QString plain = folder.filePath(QStringLiteral("plain"));
    put(plain, "x");
    EXPECT_TRUE(QVSaveFile::putInPlace(writtenBeside("first"), path));
    EXPECT_EQ(bytesOf(path), "first");
    EXPECT_EQ(QFile::permissions(path), QFile::permissions(plain));
    QFile::remove(plain);
    // Over a file: its permissions kept.
    const QFileDevice::Permissions own =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(path, own));
    EXPECT_TRUE(QVSaveFile::putInPlace(writtenBeside("second"), path));
    EXPECT_EQ(bytesOf(path), "second");
    EXPECT_EQ(QFile::permissions(path), own);
    // The disk full before the end of the file, then a read-only folder.
    QVError error;
    {
        const SpaceLeft space(3);
        EXPECT_FALSE(QVSaveFile::putInPlace(writtenBeside("third"), path, &error));
    }
    EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QVSaveFile::noSpaceReason());
    EXPECT_EQ(error.filePath(), path);
    {
        const ReadOnlyFolder readOnly(folder.path());
        QString reason;
        EXPECT_TRUE(QVSaveFile::scratchFileBeside(path, &reason).isEmpty());
        EXPECT_EQ(reason, FullDisk::readOnlyReason());
        EXPECT_EQ(QVSaveFile::refusalForTesting(path, 0), FullDisk::readOnlyReason());
    }
    EXPECT_TRUE(QVSaveFile::refusalForTesting(path, 1 << 20).isEmpty());
    EXPECT_EQ(bytesOf(path), "second");
    EXPECT_EQ(entries(folder.path()), QStringList{"print.pdf"});
}

// The reason a write failed reads in the program's language, whatever the
// system's: a full disk, a read-only folder, a file the system itself
// refuses (over its size limit), and a folder where the file would go.
TEST(QVSaveFile, TheReasonReadsInTheProgramsLanguage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.txt"));
    const struct
    {
        const char *language, *full, *readOnly, *tooLarge, *isFolder;
    } cases[] = {
        {"French", "le disque est plein", "le disque est protégé en écriture",
         "le fichier est trop grand pour ce disque", "c’est un dossier"},
        {"English", "the disk is full", "the disk is read-only", "the file is too large for this disk",
         "it is a folder"},
        {"German", "der Datenträger ist voll", "der Datenträger ist schreibgeschützt",
         "die Datei ist zu groß für diesen Datenträger", "es ist ein Ordner"}};
    const QString inside = folder.filePath(QStringLiteral("inside"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        QVError error;
        {
            const SpaceLeft space(0);
            EXPECT_FALSE(QVSaveFile::writeFile(path, "new", &error));
        }
        EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QString::fromUtf8(c.full));
        {
            const ReadOnlyFolder readOnly(folder.path());
            EXPECT_FALSE(QVSaveFile::writeFile(path, "new", &error));
        }
        EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QString::fromUtf8(c.readOnly));
        bool written = true;
        // The system's own refusal of any byte, as it gives it.
        onAFullDisk([&] { written = QVSaveFile::writeFile(path, "new", &error); });
        EXPECT_FALSE(written);
        EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QString::fromUtf8(c.tooLarge));
        // The message as shown holds no word of the system's.
        ASSERT_TRUE(QDir().mkpath(inside));
        EXPECT_FALSE(QVSaveFile::writeFile(inside, "new", &error));
        // Within the sentence, before its full stop.
        const QString within = QStringLiteral(" (%1).").arg(QString::fromUtf8(c.isFolder));
        EXPECT_TRUE(error.localizedDescription().endsWith(within)) << error.localizedDescription().toStdString();
        EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral(". (")))
            << error.localizedDescription().toStdString();
        EXPECT_FALSE(error.localizedDescription().contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
            << error.localizedDescription().toStdString();
        ASSERT_TRUE(QDir(inside).removeRecursively());
    }
    QVBundle::mainBundle().setLanguageFolder(QString());
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(0);
}

} // namespace

// A name that is a link to nothing (the file it named was replaced by one)
// is not written through: no file appears where the link leads, nor beside
// it, and the reason names where it leads, in the program's language. A
// save that means to replace the link puts its file in the link's place;
// a link to a file that is there is still written through, the link kept.
TEST(QVSaveFile, ALinkToNothingIsNotWrittenThrough)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ailleurs")));
    const QString path = folder.filePath(QStringLiteral("list.txt"));
    const QString target = folder.filePath(QStringLiteral("ailleurs/absent.txt"));
    ASSERT_TRUE(QFile::link(target, path));
    const struct
    {
        const char *language, *reason;
    } cases[] = {{"French", "c’est un lien vers « %1 », qui n’existe pas"},
                 {"English", "it is a link to “%1”, which does not exist"},
                 {"German", "es ist ein Verweis auf „%1“, das nicht existiert"},
                 {"Spanish", "es un enlace a «%1», que no existe"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        const QString reason = QString::fromUtf8(c.reason)
                                   .replace(QStringLiteral("« "), QStringLiteral("«\u00a0"))
                                   .replace(QStringLiteral(" »"), QStringLiteral("\u00a0»"))
                                   .arg(target);
        QVError error;
        EXPECT_FALSE(QVSaveFile::writeFile(path, "new", &error));
        EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), reason);
        EXPECT_TRUE(error.localizedDescription().contains(reason))
            << error.localizedDescription().toStdString();
        // A writer that makes its file itself is refused alike.
        QString why;
        EXPECT_TRUE(QVSaveFile::scratchFileBeside(path, &why).isEmpty());
        EXPECT_EQ(why, reason);
        const QString scratch = folder.filePath(QStringLiteral(".made"));
        put(scratch, "made");
        EXPECT_FALSE(QVSaveFile::putInPlace(scratch, path, &error));
        EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), reason);
        EXPECT_FALSE(QFileInfo::exists(scratch));
        EXPECT_EQ(entries(folder.filePath(QStringLiteral("ailleurs"))), QStringList());
        EXPECT_EQ(entries(folder.path()), (QStringList{"ailleurs", "list.txt"}));
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }
    QVBundle::mainBundle().setLanguageFolder(QString());

    // Replacing the link: the file takes its place, nothing where it led.
    {
        QVSaveFile file(path);
        file.setReplacingLink(true);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("mine"), 4);
        ASSERT_TRUE(file.commit());
    }
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(bytesOf(path), "mine");
    EXPECT_EQ(entries(folder.filePath(QStringLiteral("ailleurs"))), QStringList());

    // A link to a file that is there: written where it leads, kept.
    const QString there = folder.filePath(QStringLiteral("ailleurs/there.txt"));
    put(there, kOld);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(there, path));
    EXPECT_TRUE(QVSaveFile::writeFile(path, "through"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(bytesOf(there), "through");
}

// The file written takes the place of the old one with its mode exactly,
// read-only and set-id bits too, and its owner and group: the superuser's
// save of a file marked read-only leaves it read-only.
TEST(QVSaveFile, TheFileWrittenKeepsTheOldOnesPermissionsExactly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.quirel"));
    for (const mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0640), mode_t(0600), mode_t(0664),
                              mode_t(0755), mode_t(02775), mode_t(01644)}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        put(path, kOld);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        if (::geteuid() != 0 && !(mode & S_IWUSR)) {
            // The person may not write it: refused, with the reason.
            QVError error;
            EXPECT_FALSE(QVSaveFile::writeFile(path, "new", &error));
            EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QVSaveFile::systemReasonOf(EACCES));
            EXPECT_EQ(bytesOf(path), kOld);
        } else {
            EXPECT_TRUE(QVSaveFile::writeFile(path, "new"));
            EXPECT_EQ(bytesOf(path), "new");
        }
        EXPECT_EQ(modeOf(path), mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
    EXPECT_EQ(entries(folder.path()), QStringList{"list.quirel"});
    if (::geteuid() != 0)
        return;
    // Another person's file saved by the superuser stays theirs.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_TRUE(QVSaveFile::writeFile(path, "theirs"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, uid_t(4321));
    EXPECT_EQ(info.st_gid, gid_t(8765));
    EXPECT_EQ(info.st_mode & 07777, mode_t(0600));
}

// A file the person may not write is refused with the reason, and stays:
// met only by a person who is not the superuser, who writes any file.
TEST(QVSaveFile, AFileThePersonMayNotWriteIsRefusedWithTheReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write any file: run as another user to see the refusal";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.quirel"));
    put(path, kOld);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVError error;
    EXPECT_FALSE(QVSaveFile::writeFile(path, "new", &error));
    EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QVSaveFile::systemReasonOf(EACCES));
    EXPECT_EQ(bytesOf(path), kOld);
    EXPECT_EQ(modeOf(path), mode_t(0440));
    EXPECT_EQ(entries(folder.path()), QStringList{"list.quirel"});
}

// On a disk the system itself holds read-only, a file there, and a new one,
// are refused because the disk is read-only, in the program's language,
// never as a right the person lacks.
TEST(QVSaveFile, AReadOnlyDiskIsToldAsSuch)
{
    ReadOnlyDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.filePath(QStringLiteral("list.quirel"));
    put(path, kOld);
    ASSERT_TRUE(disk.makeReadOnly());
    const struct
    {
        const char *language, *readOnly;
    } cases[] = {{"French", "le disque est protégé en écriture"},
                 {"English", "the disk is read-only"},
                 {"German", "der Datenträger ist schreibgeschützt"},
                 {"Spanish", "el disco es de solo lectura"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        for (const QString &written : {path, disk.filePath(QStringLiteral("new.quirel"))}) {
            QVError error;
            EXPECT_FALSE(QVSaveFile::writeFile(written, "new", &error));
            EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QString::fromUtf8(c.readOnly));
            QString reason;
            EXPECT_TRUE(QVSaveFile::scratchFileBeside(written, &reason).isEmpty());
            EXPECT_EQ(reason, QString::fromUtf8(c.readOnly));
        }
    }
    QVBundle::mainBundle().setLanguageFolder(QString());
    EXPECT_EQ(bytesOf(path), kOld);
}

// Two saves of one file at the same moment, each expecting the file it
// read: the first puts its file in place, the second finds it there and
// replaces nothing. What each learns of the file is the file it wrote.
TEST(QVSaveFile, OfTwoSavesExpectingOneFileTheSecondReplacesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shared.quirel"));
    put(path, kOld);
    const QVFileStamp read = QVFileStamp::of(path);
    QVSaveFile a(path), b(path);
    a.expectAtPath(read);
    b.expectAtPath(read);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    ASSERT_EQ(a.write("A's work"), 8);
    ASSERT_EQ(b.write("B's work"), 8);
    EXPECT_TRUE(a.commit());
    EXPECT_FALSE(a.changedMeanwhile());
    EXPECT_EQ(a.savedStamp(), QVFileStamp::of(path));
    EXPECT_FALSE(b.commit());
    EXPECT_TRUE(b.changedMeanwhile());
    EXPECT_EQ(bytesOf(path), "A's work");
    EXPECT_EQ(entries(folder.path()), QStringList{"shared.quirel"});

    // Saved at once from two threads, again and again: one wins each time.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const QVFileStamp now = QVFileStamp::of(path);
        std::atomic<int> ready{0};
        bool won[2] = {false, false};
        const auto save = [&](int which) {
            QVSaveFile file(path);
            file.expectAtPath(now);
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1000, char('a' + which))) != 1000)
                return;
            ++ready;
            while (ready.load() < 2) {
            }
            won[which] = file.commit();
        };
        std::thread first(save, 0), second(save, 1);
        first.join();
        second.join();
        EXPECT_NE(won[0], won[1]);
        EXPECT_EQ(bytesOf(path), QByteArray(1000, won[0] ? 'a' : 'b'));
    }
    EXPECT_EQ(entries(folder.path()), QStringList{"shared.quirel"});
}
