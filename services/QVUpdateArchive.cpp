/*
 * Unpacks an update's tar archive into one folder with libarchive, and computes SHA-256 digests
 * with OpenSSL. Both unpack functions open their source and meet in extract(), which runs an
 * Extraction: each member is checked, charged against the size limit and written, then the links
 * on disk are followed to where they end. The first failure stops the run and empties the folder.
 * The running total of charged bytes is shared by all members. QVSha256 stands apart and works on
 * plain bytes or a file.
 */
#include "services/QVUpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <sys/stat.h>

#include <algorithm>

namespace QVUpdateArchive {

bool isSafeMemberPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    // Parts are compared whole, so "a..b" is an ordinary name while "a/../b" is refused, even
    // though it would end inside.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return false;
    return true;
}

bool isSafeLinkTarget(const QString &path, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')) || target.contains(QChar(0)))
        return false;
    // Where the link points, from the folder that holds it, walked part by
    // part: going above the top at any point is going outside.
    QStringList where = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A relative target starts from the link's folder, so the link's own name is dropped. For
    // "a/b/link" the walk starts at a/b: "../../c" climbs to the top and ends at c, and
    // "../../../c" fails at its third "..".
    if (!where.isEmpty())
        where.removeLast();
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (where.isEmpty())
                return false;
            where.removeLast();
        } else {
            where.append(part);
        }
    }
    return true;
}

namespace {

// Owns the reader, so every early return closes and frees it.
struct ReadArchive
{
    archive *a = archive_read_new();
    ~ReadArchive() { archive_read_free(a); }
};

// Owns the writer that creates the members on disk, freed with the Extraction that holds it.
struct DiskWriter
{
    archive *a = archive_write_disk_new();
    ~DiskWriter() { archive_write_free(a); }
};

QString errorOf(archive *a)
{
    // libarchive gives null when it has recorded no error text.
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown archive error");
}

void emptyFolder(const QString &folder)
{
    // The folder itself stays. QDir::System is needed to list links whose target is missing.
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is removed as a link; going into it would delete what it points to.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

// Whether writing `name` under `root` would go through a link already
// unpacked: a link to a folder inside is harmless alone, but a chain of
// them may lead anywhere.
bool passesThroughLink(const QString &root, const QString &name)
{
    QString at = root;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only the folders on the way are tested, not the last part: for "a/b/c" these are a and a/b
    // under the root.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == QLatin1String("."))
            continue;
        at += QLatin1Char('/') + parts[i];
        if (QFileInfo(at).isSymLink())
            return true;
    }
    return false;
}

class Extraction
{
public:
    // The reader is borrowed and must outlive this object. `root` must be a canonical path, since
    // linksReachedFromInside() compares canonical paths with it.
    Extraction(archive *in, const QString &root, qint64 sizeLimit)
        : mIn(in), mRoot(root), mRootBytes(QFile::encodeName(root) + '/'), mLimit(sizeLimit)
    {
    }
    Result run();

private:
    Result member(archive_entry *entry);
    Result data(qint64 declared);
    // Adds `bytes` to what the archive unpacks to; false past the limit.
    bool charge(qint64 bytes)
    {
        mUsed += bytes;
        return mUsed <= mLimit;
    }
    Result tooLarge() const
    {
        return {Failure::TooLarge, QStringLiteral("unpacks to more than %1 bytes").arg(mLimit)};
    }
    Result linksReachedFromInside() const;

    archive *mIn;
    DiskWriter mOut;
    QString mRoot;
    QByteArray mRootBytes;
    qint64 mLimit;
    qint64 mUsed = 0;
};

// Checks, charges and writes one member, in that order, so that a refused one leaves nothing of
// itself on disk. The entry is changed in place: its paths are made absolute under the root and
// its permissions masked, 04777 becoming 0755 and 0666 becoming 0644.
Result Extraction::member(archive_entry *entry)
{
    const char *rawName = archive_entry_pathname(entry);
    const QString name = rawName ? QFile::decodeName(rawName) : QString();
    if (!isSafeMemberPath(name))
        return {Failure::Refused, QStringLiteral("member outside the folder: %1").arg(name)};
    if (passesThroughLink(mRoot, name))
        return {Failure::LinkOutside, QStringLiteral("member written through a link: %1").arg(name)};
    const mode_t type = archive_entry_filetype(entry);
    const char *hardlink = archive_entry_hardlink(entry);
    // Tested before the file type, because a hard link is known by its target and may carry the
    // type of a regular file. It brings no data of its own.
    if (hardlink) {
        const QString target = QFile::decodeName(hardlink);
        if (!isSafeMemberPath(target) || passesThroughLink(mRoot, target))
            return {Failure::LinkOutside, QStringLiteral("hard link outside the folder: %1").arg(name)};
        // The archive names the target from its own top. Without the root in front, it would be
        // looked up from the process's current folder. A symbolic link's target stays as written,
        // since it is read from the link's own folder.
        archive_entry_copy_hardlink(entry, (mRootBytes + QFile::encodeName(target)).constData());
    } else if (type == AE_IFLNK) {
        const char *rawTarget = archive_entry_symlink(entry);
        const QString target = rawTarget ? QFile::decodeName(rawTarget) : QString();
        if (!isSafeLinkTarget(name, target))
            return {Failure::LinkOutside, QStringLiteral("link pointing outside the folder: %1").arg(name)};
    } else if (type != AE_IFREG && type != AE_IFDIR) {
        return {Failure::Refused, QStringLiteral("neither a file, a folder nor a link: %1").arg(name)};
    }
    // A member's size is known before any of it is written: one that
    // would pass the limit writes nothing.
    const bool hasData = type == AE_IFREG && !hardlink;
    // With a limit of 10000, a file of 5000 bytes takes 4096 + 5000 = 9096; the next member's 4096
    // make 13192 and stop the run. The declared size is compared with what is left before it is
    // added, so a huge one cannot overflow the total.
    const qint64 declared = hasData && archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    if (declared < 0 || !charge(kMemberCost) || declared > mLimit - mUsed || !charge(declared))
        return tooLarge();
    archive_entry_copy_pathname(entry, (mRootBytes + QFile::encodeName(name)).constData());
    // Nothing set-user-ID or writable by others.
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
    // libarchive's codes fall as they get worse, so this lets warnings through and stops at real
    // failures.
    if (archive_write_header(mOut.a, entry) < ARCHIVE_WARN)
        return {Failure::WriteFailed, errorOf(mOut.a)};
    // An empty file is complete with its header.
    if (hasData && archive_entry_size(entry) > 0)
        if (Result written = data(declared); !written.ok())
            return written;
    // Completes the file on disk; an error that shows only now still fails the member.
    if (archive_write_finish_entry(mOut.a) < ARCHIVE_WARN)
        return {Failure::WriteFailed, errorOf(mOut.a)};
    return {};
}

// Copies one member's bytes from the reader to the disk. `declared` is what member() has already
// charged for it, so only bytes beyond that are charged here.
Result Extraction::data(qint64 declared)
{
    const void *block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    qint64 reached = declared; // what was charged for this member so far
    int read;
    // The end of each block is measured from its offset, so holes in a sparse file count too. With
    // 100 bytes declared, a block of 30 at offset 90 ends at 120 and charges 20 more.
    while ((read = archive_read_data_block(mIn, &block, &size, &offset)) == ARCHIVE_OK) {
        // Whatever the header said, what arrives is counted.
        if (const qint64 end = qint64(offset) + qint64(size); end > reached) {
            if (!charge(end - reached))
                return tooLarge();
            reached = end;
        }
        if (archive_write_data_block(mOut.a, block, size, offset) < ARCHIVE_WARN)
            return {Failure::WriteFailed, errorOf(mOut.a)};
    }
    // The loop ends at any code but ARCHIVE_OK; only the end of the data is a success, and a
    // damaged or cut archive fails here.
    if (read != ARCHIVE_EOF)
        return {Failure::Unreadable, errorOf(mIn)};
    return {};
}

// Each link checked alone may still lead outside through another link
// ("a" to "b/..", "b" to ".."): what every link finally reaches, on disk,
// must lie inside.
Result Extraction::linksReachedFromInside() const
{
    // The iterator lists links but does not go into them, so a link that forms a loop cannot trap
    // it.
    QDirIterator links(mRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (links.hasNext()) {
        const QFileInfo info = links.nextFileInfo();
        if (!info.isSymLink())
            continue;
        // The canonical path is empty when the target does not exist, so a dangling link is
        // refused as well. The slash in the comparison keeps "/tmp/up2" from passing as inside
        // "/tmp/up".
        const QString reached = info.canonicalFilePath();
        if (reached.isEmpty() || (reached != mRoot && !reached.startsWith(mRoot + QLatin1Char('/'))))
            return {Failure::LinkOutside, QStringLiteral("link leading outside the folder: %1")
                                              .arg(info.filePath().mid(mRoot.size() + 1))};
    }
    return {};
}

Result Extraction::run()
{
    // The secure flags make libarchive itself refuse ".." and writing through links, behind the
    // checks of member(). Its flag against absolute paths cannot join them, as member() writes
    // absolute paths.
    archive_write_disk_set_options(mOut.a, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                               ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                               ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    Result result;
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(mIn, &entry);
        if (status == ARCHIVE_EOF)
            break;
        // A mere warning about a header still lets the member be unpacked.
        if (status < ARCHIVE_WARN) {
            result = {Failure::Unreadable, errorOf(mIn)};
            break;
        }
        result = member(entry);
        if (!result.ok())
            break;
    }
    // Closing comes before the link check because libarchive leaves some work until then, such as
    // the dates and permissions of folders. An earlier failure keeps its own reason.
    if (archive_write_close(mOut.a) < ARCHIVE_WARN && result.ok())
        result = {Failure::WriteFailed, errorOf(mOut.a)};
    if (result.ok())
        result = linksReachedFromInside();
    // Everything in the folder goes, whatever put it there, so it must hold nothing the caller
    // wants to keep.
    if (!result.ok())
        emptyFolder(mRoot);
    return result;
}

Result extract(archive *in, const QString &folder, qint64 sizeLimit)
{
    // The folder's real path, so that no part of the written paths is a
    // link (the secure flag refuses writing through links).
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; it is not created here.
    if (root.isEmpty())
        return {Failure::WriteFailed, QStringLiteral("no folder to unpack into")};
    return Extraction(in, root, sizeLimit).run();
}

void supportFormats(archive *a)
{
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
}

} // namespace

qint64 defaultSizeLimit(qint64 archiveSize)
{
    // An archive of 10 MiB may unpack to 200 MiB; one of 1 MiB would get 20 and is raised to the
    // smallest limit, 64 MiB. A negative size counts as 0.
    return std::max(std::max<qint64>(archiveSize, 0) * kUnpackedRatio, kSmallestLimit);
}

Result unpack(const QString &archivePath, const QString &folder, qint64 sizeLimit)
{
    ReadArchive in;
    supportFormats(in.a);
    if (archive_read_open_filename(in.a, QFile::encodeName(archivePath).constData(), 1 << 16) != ARCHIVE_OK)
        return {Failure::Unreadable, errorOf(in.a)};
    return extract(in.a, folder, sizeLimit);
}

Result unpackData(const QByteArray &data, const QString &folder, qint64 sizeLimit)
{
    ReadArchive in;
    supportFormats(in.a);
    // libarchive reads straight from these bytes without copying them, so `data` must stay
    // unchanged until extract() returns.
    if (archive_read_open_memory(in.a, data.constData(), size_t(data.size())) != ARCHIVE_OK)
        return {Failure::Unreadable, errorOf(in.a)};
    return extract(in.a, folder, sizeLimit);
}

} // namespace QVUpdateArchive

// Keeps the OpenSSL type out of the header.
struct QVSha256::State
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

QVSha256::QVSha256() : mState(std::make_unique<State>())
{
    reset();
}

// Defined here, where State is complete, as unique_ptr needs it to delete one.
QVSha256::~QVSha256() = default;

void QVSha256::reset()
{
    // Starts a new digest on the same context, which makes the object usable again after result().
    EVP_DigestInit_ex(mState->context, EVP_sha256(), nullptr);
}

void QVSha256::addData(const char *data, qsizetype size)
{
    if (size > 0)
        EVP_DigestUpdate(mState->context, data, size_t(size));
}

QByteArray QVSha256::result()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Ends the computation: more data may be added only after reset().
    EVP_DigestFinal_ex(mState->context, digest, &length);
    return QByteArray(reinterpret_cast<const char *>(digest), int(length));
}

QByteArray QVSha256::ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVSha256 hash;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 read;
    // Reads in pieces of 1 MiB, so a large file never lies whole in memory. A read error returns
    // nothing rather than the digest of a part, while an empty file has a true 32-byte digest.
    while ((read = file.read(buffer.data(), buffer.size())) > 0)
        hash.addData(buffer.constData(), read);
    if (read < 0)
        return {};
    return hash.result();
}
