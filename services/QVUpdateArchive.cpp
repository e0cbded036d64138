#include "services/QVUpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <sys/stat.h>

namespace QVUpdateArchive {

bool isSafeMemberPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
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

struct ReadArchive
{
    archive *a = archive_read_new();
    ~ReadArchive() { archive_read_free(a); }
};

struct DiskWriter
{
    archive *a = archive_write_disk_new();
    ~DiskWriter() { archive_write_free(a); }
};

QString errorOf(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown archive error");
}

void emptyFolder(const QString &folder)
{
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

Result extract(archive *in, const QString &folder)
{
    // The folder's real path, so that no part of the written paths is a
    // link (the secure flag refuses writing through links).
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {Failure::WriteFailed, QStringLiteral("no folder to unpack into")};
    const QByteArray rootBytes = QFile::encodeName(root) + '/';

    DiskWriter out;
    archive_write_disk_set_options(out.a, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                              ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                              ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    Result result;
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(in, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN) {
            result = {Failure::Unreadable, errorOf(in)};
            break;
        }
        const char *rawName = archive_entry_pathname(entry);
        const QString name = rawName ? QFile::decodeName(rawName) : QString();
        if (!isSafeMemberPath(name)) {
            result = {Failure::Refused, QStringLiteral("member outside the folder: %1").arg(name)};
            break;
        }
        const mode_t type = archive_entry_filetype(entry);
        const char *hardlink = archive_entry_hardlink(entry);
        if (hardlink) {
            const QString target = QFile::decodeName(hardlink);
            if (!isSafeMemberPath(target)) {
                result = {Failure::Refused, QStringLiteral("hard link outside the folder: %1").arg(name)};
                break;
            }
            archive_entry_copy_hardlink(entry, (rootBytes + QFile::encodeName(target)).constData());
        } else if (type == AE_IFLNK) {
            const char *rawTarget = archive_entry_symlink(entry);
            const QString target = rawTarget ? QFile::decodeName(rawTarget) : QString();
            if (!isSafeLinkTarget(name, target)) {
                result = {Failure::Refused, QStringLiteral("link pointing outside the folder: %1").arg(name)};
                break;
            }
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            result = {Failure::Refused, QStringLiteral("neither a file, a folder nor a link: %1").arg(name)};
            break;
        }
        archive_entry_copy_pathname(entry, (rootBytes + QFile::encodeName(name)).constData());
        // Nothing set-user-ID or writable by others.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
        if (archive_write_header(out.a, entry) < ARCHIVE_WARN) {
            result = {Failure::WriteFailed, errorOf(out.a)};
            break;
        }
        if (archive_entry_size(entry) > 0 && type == AE_IFREG && !hardlink) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            int read;
            while ((read = archive_read_data_block(in, &block, &size, &offset)) == ARCHIVE_OK) {
                if (archive_write_data_block(out.a, block, size, offset) < ARCHIVE_WARN) {
                    read = ARCHIVE_FATAL - 1;
                    break;
                }
            }
            if (read == ARCHIVE_FATAL - 1) {
                result = {Failure::WriteFailed, errorOf(out.a)};
                break;
            }
            if (read != ARCHIVE_EOF) {
                result = {Failure::Unreadable, errorOf(in)};
                break;
            }
        }
        if (archive_write_finish_entry(out.a) < ARCHIVE_WARN) {
            result = {Failure::WriteFailed, errorOf(out.a)};
            break;
        }
    }
    if (archive_write_close(out.a) < ARCHIVE_WARN && result.ok())
        result = {Failure::WriteFailed, errorOf(out.a)};
    // Each link checked alone may still lead outside through another link
    // ("a" to "b/..", "b" to ".."): what every link finally reaches, on
    // disk, must lie inside.
    if (result.ok()) {
        QDirIterator links(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (links.hasNext()) {
            const QFileInfo info = links.nextFileInfo();
            if (!info.isSymLink())
                continue;
            const QString reached = info.canonicalFilePath();
            if (reached.isEmpty() || (reached != root && !reached.startsWith(root + QLatin1Char('/')))) {
                result = {Failure::Refused, QStringLiteral("link leading outside the folder: %1")
                                                .arg(info.filePath().mid(root.size() + 1))};
                break;
            }
        }
    }
    if (!result.ok())
        emptyFolder(root);
    return result;
}

void supportFormats(archive *a)
{
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
}

} // namespace

Result unpack(const QString &archivePath, const QString &folder)
{
    ReadArchive in;
    supportFormats(in.a);
    if (archive_read_open_filename(in.a, QFile::encodeName(archivePath).constData(), 1 << 16) != ARCHIVE_OK)
        return {Failure::Unreadable, errorOf(in.a)};
    return extract(in.a, folder);
}

Result unpackData(const QByteArray &data, const QString &folder)
{
    ReadArchive in;
    supportFormats(in.a);
    if (archive_read_open_memory(in.a, data.constData(), size_t(data.size())) != ARCHIVE_OK)
        return {Failure::Unreadable, errorOf(in.a)};
    return extract(in.a, folder);
}

} // namespace QVUpdateArchive

struct QVSha256::State
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

QVSha256::QVSha256() : mState(std::make_unique<State>())
{
    reset();
}

QVSha256::~QVSha256() = default;

void QVSha256::reset()
{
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
    while ((read = file.read(buffer.data(), buffer.size())) > 0)
        hash.addData(buffer.constData(), read);
    if (read < 0)
        return {};
    return hash.result();
}
