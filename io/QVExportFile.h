#pragma once
// The file a long export writes: its bytes handed to the disk as they come
// (platform/QVPacedFile.h), so that once every row is written the bar goes
// on moving while the disk takes the last of them, and a Cancel heard up to
// the moment the new file takes the old one's place leaves the old one (or
// none) as it was, with nothing beside it. Once the new file is in place, a
// Cancel comes too late: the export has written it.
//
// The job's bar: a step per row written (the writer's own), as many again
// while the disk takes the bytes, and one for the file put in place.

#include "platform/QVError.h"
#include "platform/QVPacedFile.h"
#include "platform/QVProgress.h"
#include "platform/QVSaveFile.h"

#include <QString>

class QVExportFile
{
public:
    // Sets the job's total for `rows` rows written.
    QVExportFile(const QString &path, QVProgress *progress, qint64 rows);
    QVExportFile(const QVExportFile &) = delete;
    QVExportFile &operator=(const QVExportFile &) = delete;

    // Opens the hidden file the bytes go to; false with the error.
    bool open(QVError *error);
    // Where the writer puts its bytes.
    QIODevice &device() { return mPaced; }
    // Once the writer is done (`written`: it handed every byte over): true
    // once the new file is in place. False when a write failed (with the
    // error) or the job was cancelled (with `cancelled`): what stood at the
    // path is then left as it was.
    bool finish(bool written, bool *cancelled, QVError *error);

private:
    QVProgress *mProgress;
    QVSaveFile mFile;
    // The half of the bar the disk fills as it takes the bytes.
    QVProgressPart mTaken;
    QVPacedFile mPaced;
};
