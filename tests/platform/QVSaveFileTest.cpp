#include "platform/QVSaveFile.h"

#include "platform/QVBundle.h"

#include "support/FullDisk.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

using TestFiles::bytesOf;

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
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
