/*
 * Tells what kind a file is, reads it into a list and writes a list back to disk. A type name, or
 * failing that the extension and then the first bytes, becomes a Kind, and the Kind picks the way:
 * list archives are decoded straight from the open file, a Corvanel 3 file is converted and saved
 * as a new document beside it, and the other formats are refused with an error. Saving fills a
 * QVSaveFile and commits it near the end, so that a failure or a cancel before the commit leaves
 * the old file in place.
 */
#include "document/QVDocumentFiles.h"

#include "io/QVConvertFiles.h"
#include "io/QVCorvanel3File.h"
#include "io/QVCorvanel3Import.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVFormat.h"
#include "platform/QVPacedFile.h"
#include "platform/QVProgress.h"
#include "platform/QVSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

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
            // A list of 1000 bytes makes 2001 steps: 1000 for the writer, 1000 for the disk and 1
            // for the replacement.
            mWhole.setTotal(2 * total + 1);
        }
        // The writer reports running counts, but the whole is advanced by steps: after 300, a
        // report of 500 adds 200, and a repeated count adds nothing.
        if (completed > mTold) {
            mWhole.advance(completed - mTold);
            mTold = completed;
        }
        // The writer holds this object and not the whole, so a cancel of the whole has to be
        // passed on from here.
        if (mWhole.isCancelled())
            cancel();
    }

private:
    QVProgress &mWhole;
    qint64 mTotal = 0;
    qint64 mTold = 0;
};

// With an empty path, as for data that came without a file, the error is the bare code and names
// no file.
QVError errorWithFileName(int code, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QVError(code) : QVError::withFilePath(code, name);
}

// The reason is left out when empty, as it is after a cancel or when memory ran out. The info
// holds the full path here, where errorWithFileName keeps just the file's name.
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

// Unknown is not among these kinds: readFile and readData test for it separately and try it as a
// list all the same.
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
        // The decoder's own code, such as the one for a newer version, is kept for this program's
        // files and for an unknown type, which is decoded as if it were a document.
        const int code = ours ? error.code() : int(QVError::UnarchiveError);
        result.error = ours ? errorWithFileName(code, path) : QVError(code);
        return result;
    }
    // readFile and readData both end here for a list archive, so the header height is converted
    // alike whichever way the bytes came.
    QVDocumentFiles::convertOlderHeaderHeight(*list, QVDocumentFiles::headerHeightMeasure());
    result.list = std::move(list);
    result.fileType = kQVDocumentType;
    result.isTemplate = kind == Kind::Template || kind == Kind::EarlierTemplate;
    // A template gives back no path and does not count as saved, so the list made from it is not
    // tied to the template's file.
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
    // Text and CSV become one Kind; where they differ, as in their extensions, the type name has
    // to be looked at again.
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

// The order counts: typeForFile takes the first of these types whose extensions match.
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
    // No extension is given for these, so typeForFile can know a Corvanel 3 file only by its first
    // bytes.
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
        // Spreadsheets and XML are added to the search so that they are recognised and refused
        // with their own errors, not decoded as lists. Letter case is ignored: "Names.CSV" and
        // "names.csv" both give kQVCSVFormat.
        for (const QString &type : readableTypes() + QStringList{kQVXLSFormat, kQVXMLFormat})
            if (extensionsForType(type).contains(extension, Qt::CaseInsensitive))
                return type;
    }
    // No extension matched, so the content decides. A file that does not open gives an empty type;
    // readFile then meets the failure at its own open and reports it there.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return typeForData(file.read(4096));
}

QString QVDocumentFiles::typeForData(const QByteArray &data)
{
    if (data.startsWith("bplist"))
        return kQVDocumentType;
    // Blanks before the mark and its letter case do not matter: a line break followed by
    // "begin:vcard" is still a vCard.
    const QByteArray head = data.left(64).trimmed().toUpper();
    if (head.startsWith("BEGIN:VCARD"))
        return kQVVCFFormat;
    if (head.startsWith("<?XML"))
        return kQVXMLFormat;
    if (data.startsWith("\xD0\xCF\x11\xE0"))
        return kQVXLSFormat;
    // The earlier product's list files begin with their version word.
    if (data.size() >= 2 && data.at(0) == 0) {
        // The word has its high byte first: the first byte must be zero and the second is the
        // version. A version outside the range leaves the type empty.
        const quint8 version = quint8(data.at(1));
        if (version >= QVCorvanel3File::Version20 && version <= QVCorvanel3File::Version22)
            return kQVCorvanel3Format;
    }
    return {};
}

QVDocumentFiles::ReadResult QVDocumentFiles::readFile(const QString &path, const QString &typeName,
                                                      const ReadOptions &options)
{
    // A type given by the caller wins over what the file looks like.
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
    // An empty type, when neither the name nor the content told anything, is tried as a document,
    // and the decoder has the last word.
    const Kind listKind = kindForType(type.isEmpty() ? kQVDocumentType : type);
    if (isReadAsList(listKind) || listKind == Kind::Unknown) {
        bool failed = false;
        QVError error;
        // `failed` parts two cases: the file could not be read, told with the file's own words, or
        // it was read and holds no usable list, told through `error`.
        std::shared_ptr<QVList> list = listWithArchivedFile(file, &failed, &error);
        if (failed) {
            result.error = unreadable(path, file.errorString());
            return result;
        }
        return listReadResult(std::move(list), error, listKind, path);
    }
    // Corvanel 3 is the one kind that gets this far; its importer takes the whole file in memory.
    const QByteArray data = file.readAll();
    // readAll() returns what it got before a failure, so without this test a file cut short would
    // go on to be converted.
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
    // These kinds are refused by their type alone; the data is not looked at, which is why
    // readFile may pass none.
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
        // The importer's domain, code and description are kept, but its info is replaced by the
        // file's name. A failure without an error is told as damage.
        result.error = error.isNull() ? errorWithFileName(QVError::UnarchiveError, path)
                                      : QVError(error.domain(), error.code(), error.description(),
                                                {{gQVFilePathKey, QFileInfo(path).fileName()}});
        return result;
    }
    // The list is handed back only once its copy is on disk, so the path in the result names a
    // file that holds it. A failed write gives no list at all.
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
    // Just the last extension is dropped: "Club.2004.old" gives "Club.2004".
    const QString base = info.completeBaseName();
    QString candidate = folder.filePath(base + QLatin1Char('.') + QLatin1String(kDocumentExtension));
    if (!QFileInfo::exists(candidate))
        return candidate;
    if (!besideExisting)
        return {};
    // Tries 1, 2, 3 and so on until a name is free. Each translation of the format must show the
    // counter, or the same taken name would come up forever.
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
        // Two counts meet in `progress`: `paced` wraps the file and reports to it directly, while
        // `writing` passes on the archive writer's count. Both end with this block, before the
        // file is committed.
        QVPacedFile paced(file, progress);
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
        // Set only when the commit fails; after an earlier error the flag keeps the value the
        // caller gave it.
        if (replacing)
            replacing->changedMeanwhile = file.changedMeanwhile();
        return unwritable(path, file.reason());
    }
    // Filled after the commit alone, so that a failed save never leaves a new stamp with the
    // caller.
    if (replacing)
        replacing->saved = file.savedStamp();
    QVFileManager::removeSaveLeftovers(path);
    // The bar is full once the file is in its place: a Cancel heard from
    // now on comes too late to keep the old one.
    if (progress && progress->completed() < progress->total())
        progress->advance(progress->total() - progress->completed());
    return {};
}

// `path` is not opened here and just names the file in errors; the bytes go to `device`, which the
// caller has opened and finishes or drops itself.
QVError QVDocumentFiles::writeListToDevice(const QVList &list, QIODevice *device, const QString &path,
                                           QVListArchiveKind kind, QVProgress *progress)
{
    bool written = false;
    try {
        written = writeArchivedList(list, device, kind, progress);
    } catch (const std::bad_alloc &) {
        // Running out of memory becomes an ordinary error, so that writeList can still drop the
        // half-written file. The device has no words for it, hence the empty reason.
        return unwritable(path, QString());
    }
    if (!written)
        return unwritable(path, device->errorString());
    return {};
}

// Returns the path to open from now on: the new name if the file was moved, the old one otherwise.
// No failure is reported.
QString QVDocumentFiles::moveEarlierDocument(const QString &path)
{
    const QFileInfo info(path);
    // The comparison heeds letter case, so a file whose extension is written in other capitals
    // stays where it is.
    if (info.suffix() != QLatin1String(kEarlierDocumentExtension))
        return path;
    const QString moved =
        info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(kDocumentExtension));
    // A document already under the new name is not replaced; the earlier file is then opened under
    // its own name.
    if (QFileInfo::exists(moved))
        return path;
    // A move that fails leaves the file where it is: it is opened there.
    return QFile::rename(path, moved) ? moved : path;
}

QVError QVDocumentFiles::diagnoseOpenFailure(const QString &path, const QVError &readError)
{
    const QFileInfo info(path);
    // This test comes first because a missing file also counts as unreadable and would be told as
    // a matter of permissions. QFileInfo follows links, so a link whose target is gone counts as
    // missing.
    if (!info.exists())
        return QVError::withFilePath(QVError::FileDoesntExistError, path);
    if (info.isDir())
        return QVError::withFilePath(QVError::FilePathIsFolderError, path);
    // Lacking either permission gives the same error; `readError` is used when nothing about the
    // path explains the failure.
    if (!info.isReadable() || !info.isWritable())
        return QVError::withFilePath(QVError::FileUnwritableError, path);
    return readError;
}

// Gives null and fills `error` on failure, and clears `error` on success; `error` may be null.
// Each failure gets a template error of its own, naming the file without its folder.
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
    // The file was read but gave no list: a template from a newer version is told apart from a
    // damaged one, since the first can be opened by a newer program.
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
    // The number is compared with the known values and not cast, so the result is one of the three
    // sources whatever was stored.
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
    // Cleared first, so that an error from an earlier call does not pass for one of this call.
    if (readError)
        *readError = {};
    // No template chosen is not an error: the result is null and `readError` stays clear.
    if (path.isEmpty())
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (readError)
            *readError = diagnoseOpenFailure(path, unreadable(path, file.errorString()));
        return nullptr;
    }
    bool failed = false;
    // The decoder's error is not asked for: a file that was read but holds no list gives null with
    // `readError` clear. A caller must therefore test the list itself, not just the error.
    std::shared_ptr<QVList> list = listWithArchivedFile(file, &failed);
    if (failed && readError)
        *readError = unreadable(path, file.errorString());
    return list;
}
