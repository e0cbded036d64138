#pragma once
// Writes a file the person keeps whole or not at all. The bytes go to a
// temporary file beside it, hidden and named by the program's own pattern
// (".<name>.qv-" and six characters: scratchNamePattern), a name no person
// gives a file, so that a later save can remove what a stopped one left
// without ever taking a file of the person's for it; every write is
// checked as the disk takes it (unbuffered: a buffered file learns of a
// full disk only when it flushes at the end, and would then still rename
// the short or empty file over the old one); the bytes are synced to the
// disk, which some disks only then find they cannot hold; and only then
// does the temporary file take the old one's place, with the old one's
// permissions exactly (and its owner, where the system lets the program
// give it). A path that is a link is written where the link leads, the
// link kept; a link that leads to nothing is refused (a file would appear
// where the person never chose to put one). On any failure what stood at
// the path is left as it was, the temporary file is removed and reason()
// tells why, as the system said it, in the program's language where it
// knows the words ("le disque est plein").
//
// A document's save replaces only what it expects at the path
// (expectAtPath): the check and the rename are one step among the
// program's instances, under a lock beside the file, so that of two saves
// of one file at the same moment one finds the other's work and asks.
//
// Every writer of the program's files goes through here, so that tests can
// make the disk full for all of them at once (setSpaceLeftForTesting).

#include "platform/QVError.h"
#include "platform/QVFileStamp.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

class QVSaveFile : public QFile
{
public:
    explicit QVSaveFile(const QString &path);
    // A write never committed leaves nothing behind.
    ~QVSaveFile() override;

    // Opens the temporary file for writing; always unbuffered, whatever the
    // mode asks. False, with the reason, when the path is a folder, its
    // file may not be written, or its folder takes no new file.
    bool open(OpenMode mode = WriteOnly) override;
    // Puts the new file in place; false, the old one kept, when a write
    // failed, the sync failed, the job was cancelled (cancelWriting) or
    // the rename failed.
    bool commit();
    // What is written from now on is thrown away: commit() answers false.
    void cancelWriting();
    // The file the bytes are for, as given (not the temporary file).
    QString fileName() const override { return mTarget; }

    // Set before open(). The path is replaced only while it stands as
    // `stamp` says, or holds nothing: else commit() leaves it, answers
    // false and changedMeanwhile() tells why.
    void expectAtPath(const QVFileStamp &stamp) { mExpected = stamp; }
    // Set before open(). A link at the path is replaced by the file itself
    // rather than written through (a link that appeared where the file
    // was, which the person chose to replace).
    void setReplacingLink(bool replacing) { mReplacingLink = replacing; }
    // The path no longer stood as expected when the file was to take its
    // place (another program or instance saved there meanwhile).
    bool changedMeanwhile() const { return mChangedMeanwhile; }
    // Once committed: the path as this save left it, the file it reaches
    // being the one written (whatever happens to the path afterwards).
    QVFileStamp savedStamp() const { return mSaved; }

    // The names of the temporary files writing the file named `fileName`
    // makes beside it, and nothing else: ".<fileName>.qv-" and six letters
    // or digits.
    static QString scratchNamePattern(const QString &fileName);

    // Why the file could not be written; empty when nothing failed.
    QString reason() const { return mReason; }
    // FileUnwritableError with the file's path and the reason.
    QVError failure() const;

    // The whole file in one go; false with the error (when asked for).
    static bool writeFile(const QString &path, const QByteArray &bytes, QVError *error = nullptr);
    // The error of a file that could not be written, with the reason when
    // there is one.
    static QVError unwritable(const QString &path, const QString &reason);

    // Tests: the disk takes this many more bytes, counted over every file
    // written from now on, and then fails as a full disk does (the system's
    // reason for "no space left"); negative: as much as it really has.
    static void setSpaceLeftForTesting(qint64 bytes);
    // Tests: files in this folder, or below it, cannot be made, as on a read-only disk
    // (which the superuser, who writes into any folder, can meet too);
    // empty: none.
    static void setReadOnlyFolderForTesting(const QString &folder);
    // Why a file operation failed with the system's error `code`, in the
    // program's language where the program knows it (a full or read-only
    // disk, a refused permission...), else as the system says it.
    static QString systemReasonOf(int code);
    // A reason the system or the toolkit gave in the system's words (a
    // file's errorString()), in the program's language where the program
    // knows it, else as said.
    static QString reasonInProgramLanguage(const QString &said);
    // The reason of a full disk.
    static QString noSpaceReason();
    // The reason of a link that leads to `target`, which does not exist.
    static QString danglingLinkReason(const QString &target);
    // For a file the toolkit writes itself (the settings): why the test
    // switches refuse `size` bytes at `path` (its folder read-only, or the
    // disk full before the end, the bytes taken as written); empty when
    // they do not, as always outside tests.
    static QString refusalForTesting(const QString &path, qint64 size);

    // For a writer that makes its file itself (the toolkit's PDF engine): a
    // hidden, empty file beside `path` for it to write into, made under the
    // same rules as this class's own; empty, with the reason, when none can
    // be made there.
    static QString scratchFileBeside(const QString &path, QString *reason);
    // Puts the file such a writer has written whole at `scratch` in the
    // place of `path` as commit() does: synced to the disk first, with the
    // permissions of the file it replaces (those of a new file when there
    // is none). On failure the scratch file is removed, what stood at
    // `path` is left as it was, and false comes with the error (when
    // asked for).
    static bool putInPlace(const QString &scratch, const QString &path, QVError *error = nullptr);

protected:
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool failed(const QString &reason);
    void removeScratch();
    // Closes the temporary file, if open, and removes it.
    void dropScratch();

    QString mTarget;
    QString mFinal; // where the bytes go: the target, or where its link leads
    QString mScratch;
    QString mReason;
    bool mFailed = false;
    std::optional<QVFileStamp> mExpected;
    bool mReplacingLink = false;
    bool mChangedMeanwhile = false;
    QVFileStamp mSaved;
};
