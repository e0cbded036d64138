#pragma once
// The bytes of a large file handed to it, and the disk asked to take them as
// they come: written into memory at once, they would wait for the disk in
// the final sync, one long call in which no progress is told and no cancel
// heard. Each stretch written starts going to the disk; the stretch before
// it must be there before more is written, and is waited for a piece at a
// time, each piece told to the bar and a cancel heard between two. Once
// every byte is written, settle() waits for the rest in the same pieces,
// then syncs the file, Cancel heard while it waits: the file's own final
// sync (QVSaveFile::commit) then finds nothing left to write.
//
// Every long writer of the program's files (a document's save, an export)
// writes through one, so that each bar goes on moving, and each Cancel is
// heard, until the new file takes the old one's place.

#include <QIODevice>
#include <QString>

class QFileDevice;
class QVProgress;

class QVPacedFile : public QIODevice
{
public:
    // Writes into `file`, open for writing. Cancel is read from `job`; each
    // byte the disk has taken is told to `taken` (the job itself when none).
    QVPacedFile(QFileDevice &file, QVProgress *job, QVProgress *taken = nullptr);

    // Waits until the disk holds every byte written: empty, or the system's
    // reason why it could not take them; empty too, with less waited for,
    // once the job is cancelled.
    QString settle();
    // The bytes handed to the file so far.
    qint64 written() const { return mWritten; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    void pace(qint64 written);
    void waitFor(qint64 from, qint64 to);
    int syncHearingCancel(int fd);

    QFileDevice &mFile;
    QVProgress *mJob;
    QVProgress *mTaken;
    qint64 mWritten = 0;
    qint64 mStarted = 0; // where the stretch not yet sent to the disk begins
    qint64 mPending = 0;
    qint64 mWaitStart = 0; // the stretch sent before
    qint64 mWaitLength = 0;
    int mError = 0; // the disk's refusal, as the system said it
};
