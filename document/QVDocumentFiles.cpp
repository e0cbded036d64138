#include "document/QVDocumentFiles.h"

#include "io/QVConvertFiles.h"
#include "io/QVCorvanel3File.h"
#include "io/QVCorvanel3Import.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVFormat.h"
#include "platform/QVProgress.h"
#include "platform/QVSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The bytes of a large save handed to its file, and the disk asked to take
// them as they come: written into memory at once, they would wait for the
// disk in the final sync, one long call in which no progress is told and
// no cancel heard. Each stretch written starts going to the disk; the
// stretch before it must be there before more is written, and is waited
// for a piece at a time, each piece told to the bar and a cancel heard
// between two. Once every byte is written, settle() waits for the rest in
// the same pieces, then syncs the file, before and after which the bar is
// told, Cancel heard while it waits: the new file's final sync then finds
// nothing left to write.
class PacedFile : public QIODevice
{
public:
    PacedFile(QFileDevice &file, QVProgress *progress) : mFile(file), mProgress(progress)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // Waits until the disk holds every byte written: empty, or the system's
    // reason why it could not take them; empty too, with less waited for,
    // once the job is cancelled.
    QString settle()
    {
#ifdef Q_OS_UNIX
        const int fd = mFile.handle();
        if (fd < 0)
            return {};
#ifdef Q_OS_LINUX
        if (mPending > 0)
            ::sync_file_range(fd, mStarted, mPending, SYNC_FILE_RANGE_WRITE);
        waitFor(mWaitLength > 0 ? mWaitStart : mStarted, mStarted + mPending);
        mStarted += mPending;
        mPending = 0;
        mWaitLength = 0;
#endif
        if (mError == 0 && !QVProgress::isCancelled(mProgress))
            mError = syncHearingCancel(fd);
        return mError != 0 ? QVSaveFile::systemReasonOf(mError) : QString();
#else
        return {};
#endif
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        const qint64 written = mFile.write(data, length);
        if (written < 0) {
            setErrorString(mFile.errorString());
            return -1;
        }
        pace(written);
        return written;
    }

private:
    static constexpr qint64 kStretch = 8 << 20;
    // What the disk takes between two words to the bar, and between two
    // looks at Cancel, while the job waits for it.
    static constexpr qint64 kPiece = 1 << 20;

    void pace(qint64 written)
    {
        mPending += written;
#ifdef Q_OS_LINUX
        const int fd = mFile.handle();
        if (fd < 0 || mPending < kStretch)
            return;
        ::sync_file_range(fd, mStarted, mPending, SYNC_FILE_RANGE_WRITE);
        if (mWaitLength > 0)
            waitFor(mWaitStart, mWaitStart + mWaitLength);
        mWaitStart = mStarted;
        mWaitLength = mPending;
        mStarted += mPending;
        mPending = 0;
#endif
    }

#ifdef Q_OS_UNIX
    // The file's sync, which some disks take long over and no piece of
    // which can be waited for alone, runs on a thread of its own while the
    // job waits for it, a moment at a time, hearing Cancel between two:
    // cancelled, the job no longer waits, and the sync ends on its own with
    // the file it holds (whose name the save then takes away). The
    // system's error, or 0 (also when cancelled).
    int syncHearingCancel(int fd)
    {
        struct Sync
        {
            std::mutex mutex;
            std::condition_variable ended;
            bool done = false;
            int error = 0;
        };
        const int held = mProgress ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        auto sync = std::make_shared<Sync>();
        const auto run = [sync, held] {
            const int error = ::fsync(held) != 0 && errno != EINVAL ? errno : 0;
            ::close(held);
            std::lock_guard lock(sync->mutex);
            sync->error = error;
            sync->done = true;
            sync->ended.notify_all();
        };
        // Without a thread free for it (or a file to hold), the sync is
        // waited for here.
        QThreadPool *pool = QThreadPool::globalInstance();
        if (held < 0 || !pool || !pool->tryStart(run)) {
            if (held >= 0)
                ::close(held);
            return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
        }
        std::unique_lock lock(sync->mutex);
        while (!sync->ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return sync->done; }))
            if (QVProgress::isCancelled(mProgress))
                return 0;
        return sync->error;
    }
#endif

#ifdef Q_OS_LINUX
    // Waits for the bytes from `from` to `to` to reach the disk, a piece at
    // a time, each told to the bar; stops at a cancel (the writing then
    // stops at its next piece) or at the disk's first refusal, which the
    // save then tells (a wait that fails has taken the error from the
    // final sync, which would no longer see it).
    void waitFor(qint64 from, qint64 to)
    {
        for (qint64 at = from; at < to && mError == 0 && !QVProgress::isCancelled(mProgress); at += kPiece) {
            const qint64 piece = std::min(kPiece, to - at);
            if (::sync_file_range(mFile.handle(), at, piece,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                      SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
                mError = errno;
                return;
            }
            if (mProgress)
                mProgress->advance(piece);
        }
    }
#endif

    QFileDevice &mFile;
    QVProgress *mProgress;
    qint64 mStarted = 0; // where the stretch not yet sent to the disk begins
    qint64 mPending = 0;
    qint64 mWaitStart = 0; // the stretch sent before
    qint64 mWaitLength = 0;
    int mError = 0; // the disk's refusal, as the system said it
};

// The save's bar: each byte counts twice, once as it is handed to the file
// and once as the disk has taken it, and one step more for the new file
// put in the old one's place, so that the bar goes on moving while the
// disk takes the last bytes and is full only once the file is in place.
// The writer's own count (its total the bytes it will write) fills the
// first half; a cancel of the whole is the writer's, heard at its pieces.
class WritingHalf final : public QVProgress
{
public:
    explicit WritingHalf(QVProgress &whole) : mWhole(whole) {}

protected:
    void progressed(qint64 completed, qint64 total) override
    {
        if (total != mTotal) {
            mTotal = total;
            mWhole.setTotal(2 * total + 1);
        }
        if (completed > mTold) {
            mWhole.advance(completed - mTold);
            mTold = completed;
        }
        if (mWhole.isCancelled())
            cancel();
    }

private:
    QVProgress &mWhole;
    qint64 mTotal = 0;
    qint64 mTold = 0;
};

QVError errorWithFileName(int code, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QVError(code) : QVError::withFilePath(code, name);
}

QVError unwritable(const QString &path, const QString &reason)
{
    QVariantMap info{{gQVFilePathKey, path}};
    if (!reason.isEmpty())
        info.insert(gQVReasonKey, reason);
    return QVError(QVError::FileUnwritableError, info);
}

QVError unreadable(const QString &path, const QString &reason)
{
    return QVError(QVError::FileUnreadableError, {{gQVFilePathKey, path}, {gQVReasonKey, reason}});
}

bool isReadAsList(QVDocumentFiles::Kind kind)
{
    using Kind = QVDocumentFiles::Kind;
    return kind == Kind::Document || kind == Kind::Template || kind == Kind::EarlierDocument ||
           kind == Kind::EarlierTemplate;
}

QVDocumentFiles::ReadResult listReadResult(std::shared_ptr<QVList> list, const QVError &error,
                                           QVDocumentFiles::Kind kind, const QString &path)
{
    using Kind = QVDocumentFiles::Kind;
    QVDocumentFiles::ReadResult result;
    if (!list) {
        // The earlier product's files cannot have been written by a
        // newer version of this program: any failure is damage.
        const bool ours = kind == Kind::Document || kind == Kind::Template || kind == Kind::Unknown;
        const int code = ours ? error.code() : int(QVError::UnarchiveError);
        result.error = ours ? errorWithFileName(code, path) : QVError(code);
        return result;
    }
    QVDocumentFiles::convertOlderHeaderHeight(*list, QVDocumentFiles::headerHeightMeasure());
    result.list = std::move(list);
    result.fileType = kQVDocumentType;
    result.isTemplate = kind == Kind::Template || kind == Kind::EarlierTemplate;
    result.filePath = result.isTemplate ? QString() : path;
    result.isSavedVersion = !result.isTemplate;
    return result;
}

} // namespace

QVDocumentFiles::Kind QVDocumentFiles::kindForType(const QString &typeName)
{
    if (typeName == kQVDocumentType)
        return Kind::Document;
    if (typeName == kQVTemplateType)
        return Kind::Template;
    if (typeName == kQVEarlierDocumentType)
        return Kind::EarlierDocument;
    if (typeName == kQVEarlierTemplateType)
        return Kind::EarlierTemplate;
    switch (QVConvertFiles::fileKindForType(typeName)) {
    case QVConvertFiles::FileKind::Corvanel3:
        return Kind::Corvanel3;
    case QVConvertFiles::FileKind::Text:
    case QVConvertFiles::FileKind::CSV:
        return Kind::DelimitedText;
    case QVConvertFiles::FileKind::Spreadsheet:
        return Kind::Spreadsheet;
    case QVConvertFiles::FileKind::XML:
        return Kind::XML;
    case QVConvertFiles::FileKind::VCard:
        return Kind::VCard;
    case QVConvertFiles::FileKind::Unknown:
        break;
    }
    return Kind::Unknown;
}

QStringList QVDocumentFiles::readableTypes()
{
    return {kQVDocumentType,        kQVTemplateType,    kQVEarlierDocumentType,
            kQVEarlierTemplateType, kQVCorvanel3Format, kQVVCFFormat,
            kQVText1Format,         kQVText2Format,     kQVCSVFormat};
}

QStringList QVDocumentFiles::extensionsForType(const QString &typeName)
{
    switch (kindForType(typeName)) {
    case Kind::Document:
        return {QLatin1String(kDocumentExtension)};
    case Kind::Template:
        return {QLatin1String(kTemplateExtension)};
    case Kind::EarlierDocument:
        return {QLatin1String(kEarlierDocumentExtension)};
    case Kind::EarlierTemplate:
        return {QLatin1String(kEarlierTemplateExtension)};
    case Kind::VCard:
        return {QStringLiteral("vcf"), QStringLiteral("vcard")};
    case Kind::DelimitedText:
        if (typeName == kQVCSVFormat)
            return {QStringLiteral("csv")};
        if (typeName == kQVText1Format)
            return {QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("tab")};
        return {};
    case Kind::Spreadsheet:
        return {QStringLiteral("xls")};
    case Kind::XML:
        return {QStringLiteral("xml")};
    case Kind::Corvanel3:
    case Kind::Unknown:
        break;
    }
    return {};
}

QString QVDocumentFiles::typeForFile(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    if (!extension.isEmpty()) {
        for (const QString &type : readableTypes() + QStringList{kQVXLSFormat, kQVXMLFormat})
            if (extensionsForType(type).contains(extension, Qt::CaseInsensitive))
                return type;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return typeForData(file.read(4096));
}

QString QVDocumentFiles::typeForData(const QByteArray &data)
{
    if (data.startsWith("bplist"))
        return kQVDocumentType;
    const QByteArray head = data.left(64).trimmed().toUpper();
    if (head.startsWith("BEGIN:VCARD"))
        return kQVVCFFormat;
    if (head.startsWith("<?XML"))
        return kQVXMLFormat;
    if (data.startsWith("\xD0\xCF\x11\xE0"))
        return kQVXLSFormat;
    // The earlier product's list files begin with their version word.
    if (data.size() >= 2 && data.at(0) == 0) {
        const quint8 version = quint8(data.at(1));
        if (version >= QVCorvanel3File::Version20 && version <= QVCorvanel3File::Version22)
            return kQVCorvanel3Format;
    }
    return {};
}

QVDocumentFiles::ReadResult QVDocumentFiles::readFile(const QString &path, const QString &typeName,
                                                      const ReadOptions &options)
{
    const QString type = typeName.isEmpty() ? typeForFile(path) : typeName;
    ReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = diagnoseOpenFailure(path, unreadable(path, file.errorString()));
        return result;
    }
    const Kind kind = kindForType(type);
    if (kind == Kind::VCard || kind == Kind::DelimitedText || kind == Kind::Spreadsheet || kind == Kind::XML)
        return readData({}, type, path, options); // refused without reading
    const Kind listKind = kindForType(type.isEmpty() ? kQVDocumentType : type);
    if (isReadAsList(listKind) || listKind == Kind::Unknown) {
        bool failed = false;
        QVError error;
        std::shared_ptr<QVList> list = listWithArchivedFile(file, &failed, &error);
        if (failed) {
            result.error = unreadable(path, file.errorString());
            return result;
        }
        return listReadResult(std::move(list), error, listKind, path);
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = unreadable(path, file.errorString());
        return result;
    }
    return readData(data, type, path, options);
}

QVDocumentFiles::ReadResult QVDocumentFiles::readData(const QByteArray &data, const QString &typeName,
                                                      const QString &path, const ReadOptions &options)
{
    ReadResult result;
    const Kind kind = kindForType(typeName.isEmpty() ? kQVDocumentType : typeName);
    if (isReadAsList(kind) || kind == Kind::Unknown) {
        QVError error;
        std::shared_ptr<QVList> list = listWithArchivedData(data, &error);
        return listReadResult(std::move(list), error, kind, path);
    }
    switch (kind) {
    case Kind::Spreadsheet:
        result.error = errorWithFileName(QVError::SpreadsheetFileError, path);
        return result;
    case Kind::XML:
        result.error = errorWithFileName(QVError::XMLFileError, path);
        return result;
    case Kind::VCard:
    case Kind::DelimitedText:
        result.error = errorWithFileName(QVError::ImportNotSupportedYetError, path);
        return result;
    default:
        break;
    }

    // The earlier product's list file: converted, and written beside it.
    const QString copy = convertedCopyPath(path, options.convertBesideExisting);
    if (copy.isEmpty()) {
        result.needsConversionConfirmation = true;
        return result;
    }
    QVError error;
    std::shared_ptr<QVList> list = QVCorvanel3Import::makeListFromCorvanel3(data, &error);
    if (!list) {
        result.error = error.isNull() ? errorWithFileName(QVError::UnarchiveError, path)
                                      : QVError(error.domain(), error.code(), error.description(),
                                                {{gQVFilePathKey, QFileInfo(path).fileName()}});
        return result;
    }
    const QVError written = writeList(*list, copy);
    if (!written.isNull()) {
        result.error = written;
        return result;
    }
    result.list = std::move(list);
    result.fileType = kQVDocumentType;
    result.filePath = copy;
    return result;
}

QString QVDocumentFiles::convertedCopyPath(const QString &path, bool besideExisting)
{
    const QFileInfo info(path);
    const QDir folder = info.dir();
    const QString base = info.completeBaseName();
    QString candidate = folder.filePath(base + QLatin1Char('.') + QLatin1String(kDocumentExtension));
    if (!QFileInfo::exists(candidate))
        return candidate;
    if (!besideExisting)
        return {};
    for (int counter = 1;; ++counter) {
        candidate = folder.filePath(qvFormat(QVLocalizedString(QLatin1String(kCopyNameFormat)), {base, counter}) +
                                    QLatin1Char('.') + QLatin1String(kDocumentExtension));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QVError QVDocumentFiles::writeList(const QVList &list, const QString &path, QVListArchiveKind kind,
                                   QVProgress *progress, Replacing *replacing)
{
    QVSaveFile file(path);
    if (replacing) {
        if (replacing->expected)
            file.expectAtPath(*replacing->expected);
        file.setReplacingLink(replacing->replacingLink);
    }
    if (!file.open(QIODevice::WriteOnly))
        return unwritable(path, file.reason());
    QVError error;
    if (progress) {
        PacedFile paced(file, progress);
        WritingHalf writing(*progress);
        error = writeListToDevice(list, &paced, path, kind, &writing);
        // The disk takes the last bytes with the bar moving and Cancel
        // heard; what it refuses is told as the disk said it.
        if (error.isNull() && !QVProgress::isCancelled(progress))
            if (const QString refused = paced.settle(); !refused.isEmpty()) {
                file.cancelWriting();
                return unwritable(path, refused);
            }
    } else {
        error = writeListToDevice(list, &file, path, kind);
    }
    // A cancel heard once every byte is written, up to the moment the new
    // file takes the old one's place, still leaves the old file.
    if (error.isNull() && QVProgress::isCancelled(progress))
        error = unwritable(path, QString());
    if (!error.isNull()) {
        file.cancelWriting();
        // The disk's own words where it refused the bytes.
        return file.reason().isEmpty() ? error : unwritable(path, file.reason());
    }
    // Only now does the new file take the old one's place.
    if (!file.commit()) {
        if (replacing)
            replacing->changedMeanwhile = file.changedMeanwhile();
        return unwritable(path, file.reason());
    }
    if (replacing)
        replacing->saved = file.savedStamp();
    QVFileManager::removeSaveLeftovers(path);
    // The bar is full once the file is in its place: a Cancel heard from
    // now on comes too late to keep the old one.
    if (progress && progress->completed() < progress->total())
        progress->advance(progress->total() - progress->completed());
    return {};
}

QVError QVDocumentFiles::writeListToDevice(const QVList &list, QIODevice *device, const QString &path,
                                           QVListArchiveKind kind, QVProgress *progress)
{
    bool written = false;
    try {
        written = writeArchivedList(list, device, kind, progress);
    } catch (const std::bad_alloc &) {
        return unwritable(path, QString());
    }
    if (!written)
        return unwritable(path, device->errorString());
    return {};
}

QString QVDocumentFiles::moveEarlierDocument(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix() != QLatin1String(kEarlierDocumentExtension))
        return path;
    const QString moved =
        info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(kDocumentExtension));
    if (QFileInfo::exists(moved))
        return path;
    // A move that fails leaves the file where it is: it is opened there.
    return QFile::rename(path, moved) ? moved : path;
}

QVError QVDocumentFiles::diagnoseOpenFailure(const QString &path, const QVError &readError)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QVError::withFilePath(QVError::FileDoesntExistError, path);
    if (info.isDir())
        return QVError::withFilePath(QVError::FilePathIsFolderError, path);
    if (!info.isReadable() || !info.isWritable())
        return QVError::withFilePath(QVError::FileUnwritableError, path);
    return readError;
}

std::shared_ptr<QVList> QVDocumentFiles::readTemplate(const QString &path, QVError *error)
{
    const auto fail = [&](int code, const QString &reason = {}) -> std::shared_ptr<QVList> {
        if (error) {
            QVariantMap info{{gQVFilePathKey, QFileInfo(path).fileName()}};
            if (!reason.isEmpty())
                info.insert(gQVReasonKey, reason);
            *error = QVError(code, info);
        }
        return nullptr;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QVError::TemplateFileUnreadableError, file.errorString());
    bool failed = false;
    QVError archiveError;
    std::shared_ptr<QVList> list = listWithArchivedFile(file, &failed, &archiveError);
    if (failed)
        return fail(QVError::TemplateFileUnreadableError, file.errorString());
    if (!list)
        return fail(archiveError.code() == kQVListArchiveNewerVersionError
                        ? QVError::TemplateVersionHigherError
                        : QVError::TemplateUnreadableError);
    if (error)
        *error = {};
    return list;
}

QVDocumentFiles::NewDocumentSource QVDocumentFiles::newDocumentSourceForValue(int preference)
{
    switch (preference) {
    case int(NewDocumentSource::TemplateChooser):
        return NewDocumentSource::TemplateChooser;
    case int(NewDocumentSource::TemplateFile):
        return NewDocumentSource::TemplateFile;
    default:
        // 0, and any value the preferences pane never stores.
        return NewDocumentSource::Empty;
    }
}

std::shared_ptr<QVList> QVDocumentFiles::readTemplateForNewDocument(const QString &path, QVError *readError)
{
    if (readError)
        *readError = {};
    if (path.isEmpty())
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (readError)
            *readError = diagnoseOpenFailure(path, unreadable(path, file.errorString()));
        return nullptr;
    }
    bool failed = false;
    std::shared_ptr<QVList> list = listWithArchivedFile(file, &failed);
    if (failed && readError)
        *readError = unreadable(path, file.errorString());
    return list;
}
