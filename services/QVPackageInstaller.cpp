#include "services/QVPackageInstaller.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVSaveFile.h"
#include "services/QVUpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

using QVLocalized::text;

namespace QVPackageInstaller {

namespace {

// The parts of a staging folder: the new items, the former items they
// replace, and the journal ("journal" once every new file is staged,
// "rollback" beside it while the install goes back, "finished" in its
// place once everything is in place).
const QString kNew = QStringLiteral("new");
const QString kOld = QStringLiteral("old");
const QString kJournal = QStringLiteral("journal");
const QString kJournalBeingWritten = QStringLiteral("journal.new");
const QString kRollback = QStringLiteral("rollback");
const QString kFinished = QStringLiteral("finished");
// What a stopped install of the earlier installers left: the items it had
// added, one relative path a line, beside "old".
const QString kCreated = QStringLiteral("created");
// The journal's first line.
const QByteArray kJournalHeader = QByteArrayLiteral("quirel-install journal 1");

struct Item
{
    QString relative;
    enum Kind : char
    {
        Folder = 'D',
        File = 'F',
        Link = 'L'
    } kind;
    qint64 size = 0;
    QString linkTarget;   // as the link holds it
    bool existed = false; // the prefix held the item before the install
};

QString reasonOfErrno()
{
    return QVSaveFile::systemReasonOf(errno);
}

QString rawLinkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t length = readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return length > 0 && size_t(length) < sizeof buffer ? QFile::decodeName(QByteArray(buffer, int(length)))
                                                        : QString();
}

// The nearest folder of `path` that exists.
QString existingAncestor(const QString &path)
{
    QFileInfo info(path);
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

// True for anything at the path, a dangling link included.
bool itemExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

bool writable(const QString &path, bool isFolder)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (isFolder)
            return isRealFolder(path) && info.isWritable();
        // A file is replaced by renaming a new one over it: its folder must
        // take the new file, and a folder is never replaced by a file.
        return isRealFolder(path) ? false : QFileInfo(info.absolutePath()).isWritable();
    }
    return QFileInfo(existingAncestor(path)).isWritable();
}

QString withReason(const QString &message, const QString &reason)
{
    // A file's errorString() is in the system's words: the message is not.
    return reason.isEmpty() ? message
                            : qvFormat(text("QVError_With_Reason"),
                                       {message, QVSaveFile::reasonInProgramLanguage(reason)});
}

// ---- Places below a folder's descriptor. What recovery reads comes from
// a folder anyone with the user's rights may have changed since: every path
// is walked part by part from the prefix's own descriptor, never through a
// link, so that nothing outside the prefix is moved, replaced or removed.

class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : mFd(fd) {}
    Descriptor(Descriptor &&other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            mFd = std::exchange(other.mFd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }
    int get() const { return mFd; }
    bool valid() const { return mFd >= 0; }
    void reset()
    {
        if (mFd >= 0) {
            const int saved = errno;
            ::close(mFd);
            errno = saved;
        }
        mFd = -1;
    }

private:
    int mFd = -1;
};

// The folder `name` of `folder`, itself a folder and not a link.
Descriptor openFolderAt(int folder, const QByteArray &name)
{
    return Descriptor(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

enum class Kind
{
    Missing,
    Folder,
    File,
    Link,
    Other // a pipe, a device, or what cannot be looked at
};

Kind kindAt(int folder, const QByteArray &name)
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    if (S_ISDIR(status.st_mode))
        return Kind::Folder;
    if (S_ISREG(status.st_mode))
        return Kind::File;
    if (S_ISLNK(status.st_mode))
        return Kind::Link;
    return Kind::Other;
}

QList<QByteArray> partsOf(const QString &relative)
{
    QList<QByteArray> parts;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String("."))
            parts << QFile::encodeName(part);
    return parts;
}

// An item below a folder: the folder that holds it, reached part by part
// without following a link, and its own name. Invalid (errno saying why)
// when a part on the way is missing, a link, or not a folder.
struct Place
{
    Descriptor folder;
    QByteArray name;
    bool valid() const { return folder.valid(); }
    Kind kind() const { return kindAt(folder.get(), name); }
};

Place placeBelow(int root, const QString &relative)
{
    Place place;
    QList<QByteArray> parts = partsOf(relative);
    if (parts.isEmpty() || parts.contains("..")) {
        errno = EINVAL;
        return place;
    }
    place.name = parts.takeLast();
    Descriptor folder(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const QByteArray &part : parts) {
        if (!folder.valid())
            return place;
        folder = openFolderAt(folder.get(), part);
    }
    place.folder = std::move(folder);
    return place;
}

// Whether a folder on the way to `relative` below `root` is a link (or
// anything else that is not a folder); a part that does not exist yet
// ends the walk, as the install makes it.
bool linkOnTheWay(int root, const QString &relative)
{
    QList<QByteArray> parts = partsOf(relative);
    if (!parts.isEmpty())
        parts.removeLast();
    Descriptor folder(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const QByteArray &part : parts) {
        const Kind kind = kindAt(folder.get(), part);
        if (kind == Kind::Missing)
            return false;
        if (kind != Kind::Folder)
            return true;
        folder = openFolderAt(folder.get(), part);
        if (!folder.valid())
            return true;
    }
    return false;
}

// The names in the folder `folder`, "." and ".." left out; nothing when
// it cannot be listed.
std::optional<QList<QByteArray>> entriesOf(int folder)
{
    // The listing takes a descriptor of its own.
    DIR *listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!listing)
        return std::nullopt;
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(listing);
    return names;
}

// How deep a staging folder may go; a tree the installer never made goes
// no further.
constexpr int kMaxDepth = 128;

// Removes `name` of `folder` and everything it holds, links removed and
// never followed; false when something stayed.
bool removeTreeAt(int folder, const QByteArray &name, int depth = 0)
{
    const Kind kind = kindAt(folder, name);
    if (kind == Kind::Missing)
        return true;
    if (kind != Kind::Folder)
        return ::unlinkat(folder, name.constData(), 0) == 0;
    if (depth > kMaxDepth)
        return false;
    Descriptor inside = openFolderAt(folder, name);
    if (!inside.valid())
        return false;
    const std::optional<QList<QByteArray>> names = entriesOf(inside.get());
    if (!names)
        return false;
    bool whole = true;
    for (const QByteArray &entryName : *names)
        if (!removeTreeAt(inside.get(), entryName, depth + 1))
            whole = false;
    return whole && ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0;
}

// Whether the tree `name` of `folder` holds anything but folders; a tree
// that cannot be looked at whole is taken to.
bool holdsItems(int folder, const QByteArray &name, int depth = 0)
{
    const Kind kind = kindAt(folder, name);
    if (kind == Kind::Missing)
        return false;
    if (kind != Kind::Folder || depth > kMaxDepth)
        return true;
    const Descriptor inside = openFolderAt(folder, name);
    const std::optional<QList<QByteArray>> names =
        inside.valid() ? entriesOf(inside.get()) : std::optional<QList<QByteArray>>();
    if (!names)
        return true;
    return std::any_of(names->cbegin(), names->cend(), [&](const QByteArray &entryName) {
        return holdsItems(inside.get(), entryName, depth + 1);
    });
}

// The bytes of the regular file `name` of `folder`, at most `limit` of
// them; nothing when it is missing, anything else than a regular file (a
// link, a pipe, a device), or larger.
enum class FileRead
{
    Read,
    Missing,
    Refused
};
FileRead readBoundedFile(int folder, const QByteArray &name, qint64 limit, QByteArray *bytes)
{
    const Kind kind = kindAt(folder, name);
    if (kind == Kind::Missing)
        return FileRead::Missing;
    if (kind != Kind::File)
        return FileRead::Refused;
    // Not blocking, should a pipe have taken its place since.
    const Descriptor file(
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status;
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > limit)
        return FileRead::Refused;
    bytes->resize(qsizetype(status.st_size) + 1);
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t read = ::read(file.get(), bytes->data() + done, size_t(bytes->size() - done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return FileRead::Refused;
        if (read == 0)
            break;
        done += read;
    }
    // A file that grew past its bound while it was read is refused too.
    if (done > limit)
        return FileRead::Refused;
    bytes->resize(done);
    return FileRead::Read;
}

// A second name for the item at `from` (a file or a link, never
// followed), so that the former version stays whole while the new one
// takes its place; a copy where the disk knows no second names.
bool keepFormerItem(const Place &from, const Place &to, QString *reason)
{
    if (::linkat(from.folder.get(), from.name.constData(), to.folder.get(), to.name.constData(), 0) == 0)
        return true;
    const int linkError = errno;
    switch (from.kind()) {
    case Kind::Link: {
        char buffer[4096];
        const ssize_t length =
            ::readlinkat(from.folder.get(), from.name.constData(), buffer, sizeof buffer - 1);
        if (length > 0) {
            buffer[length] = '\0';
            if (::symlinkat(buffer, to.folder.get(), to.name.constData()) == 0)
                return true;
        }
        break;
    }
    case Kind::File: {
        const Descriptor in(::openat(from.folder.get(), from.name.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status;
        if (!in.valid() || ::fstat(in.get(), &status) != 0 || !S_ISREG(status.st_mode))
            break;
        const Descriptor out(::openat(to.folder.get(), to.name.constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      status.st_mode & 0777));
        if (!out.valid())
            break;
        char buffer[1 << 16];
        ssize_t read = 0;
        bool copied = true;
        while (copied && (read = ::read(in.get(), buffer, sizeof buffer)) != 0) {
            if (read < 0) {
                copied = errno == EINTR;
                continue;
            }
            for (ssize_t written = 0; copied && written < read;) {
                const ssize_t now = ::write(out.get(), buffer + written, size_t(read - written));
                copied = now > 0 || (now < 0 && errno == EINTR);
                written += std::max<ssize_t>(now, 0);
            }
        }
        if (copied && ::fsync(out.get()) == 0)
            return true;
        *reason = reasonOfErrno();
        ::unlinkat(to.folder.get(), to.name.constData(), 0);
        return false;
    }
    default:
        errno = linkError;
        break;
    }
    *reason = reasonOfErrno();
    return false;
}

// ---- The journal: what an install puts in place, and how it goes back.

class Journal
{
public:
    // `staging` is the folder `stagingName` of the prefix `target`.
    Journal(int target, const QString &targetPath, int staging, const QString &stagingName,
            const Options &options, int *step)
        : mTarget(target), mTargetPath(targetPath), mStaging(staging), mStagingName(stagingName),
          mOptions(options), mStep(step)
    {
    }

    std::vector<Item> items;
    // Where a step failed, and why.
    QString failedPath;
    QString failedReason;

    QString stagingPath() const { return mTargetPath + QLatin1Char('/') + mStagingName; }
    QString destination(const Item &item) const { return mTargetPath + QLatin1Char('/') + item.relative; }

    void step()
    {
        ++*mStep;
        if (mOptions.beforeStep)
            mOptions.beforeStep(*mStep);
    }

    // The staging folder's two sides, which must be folders of its own
    // and not links.
    bool openSides()
    {
        mNew = openFolderAt(mStaging, kNew.toLatin1());
        mOld = openFolderAt(mStaging, kOld.toLatin1());
        return mNew.valid() && mOld.valid();
    }

    // Writes the journal whole beside its place, then renames it there:
    // a journal is either all there or not at all.
    bool write()
    {
        QByteArray contents = kJournalHeader + '\n';
        for (const Item &item : items)
            contents += char(item.kind) + QByteArray(item.existed ? "1 " : "0 ") +
                        QUrl::toPercentEncoding(item.relative) + '\n';
        step();
        const QString path = stagingPath() + QLatin1Char('/') + kJournalBeingWritten;
        // What would not be read back is not written.
        if (contents.size() > kMaxJournalBytes)
            return failAt(path, QString());
        const QByteArray name = kJournalBeingWritten.toLatin1();
        const Descriptor file(::openat(mStaging, name.constData(),
                                       O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid())
            return failAt(path, reasonOfErrno());
        for (qsizetype written = 0; written < contents.size();) {
            const ssize_t now =
                ::write(file.get(), contents.constData() + written, size_t(contents.size() - written));
            if (now < 0 && errno == EINTR)
                continue;
            if (now <= 0)
                return failAt(path, reasonOfErrno());
            written += now;
        }
        if (::fsync(file.get()) != 0)
            return failAt(path, reasonOfErrno());
        if (::renameat(mStaging, name.constData(), mStaging, kJournal.toLatin1().constData()) != 0)
            return failAt(stagingPath() + QLatin1Char('/') + kJournal, reasonOfErrno());
        ::fsync(mStaging);
        return true;
    }

    enum class Read
    {
        Whole,
        Missing,
        Damaged
    };
    // The journal's items: missing when there is none; damaged when it is
    // not a regular file of bounded size, or not a journal.
    Read read()
    {
        QByteArray bytes;
        switch (readBoundedFile(mStaging, kJournal.toLatin1(), kMaxJournalBytes, &bytes)) {
        case FileRead::Missing:
            return Read::Missing;
        case FileRead::Refused:
            return Read::Damaged;
        case FileRead::Read:
            break;
        }
        const std::optional<std::vector<JournalEntry>> entries = readJournal(bytes);
        if (!entries)
            return Read::Damaged;
        items.clear();
        for (const JournalEntry &entry : *entries) {
            Item item;
            item.kind = Item::Kind(entry.kind);
            item.existed = entry.existed;
            item.relative = entry.relative;
            items.push_back(item);
        }
        return Read::Whole;
    }

    bool has(const QString &part) const { return kindAt(mStaging, part.toLatin1()) != Kind::Missing; }

    // Puts every item in place, those already there left as they are: the
    // same call finishes an install that was stopped anywhere.
    bool forward()
    {
        for (const Item &item : items)
            if (!forwardItem(item))
                return false;
        return true;
    }

    // Marks the journal to go back, so that an install stopped while it
    // goes back goes on back, never forward again.
    void markRollback()
    {
        if (has(kRollback))
            return;
        step();
        const Descriptor marker(::openat(mStaging, kRollback.toLatin1().constData(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (marker.valid()) {
            ::fsync(marker.get());
            ::fsync(mStaging);
        }
    }

    // Puts back every former item and removes every new one, the latest
    // first; the same call finishes going back from anywhere. False when
    // something could not be put back.
    bool backward()
    {
        bool whole = true;
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (!backwardItem(*it))
                whole = false;
        return whole;
    }

    // Marks the install as over, then removes its folder.
    void finish()
    {
        step();
        ::renameat(mStaging, kJournal.toLatin1().constData(), mStaging, kFinished.toLatin1().constData());
        step();
        removeStaging();
    }

    bool removeStaging() { return removeTreeAt(mTarget, QFile::encodeName(mStagingName)); }

private:
    bool failAt(const QString &path, const QString &reason)
    {
        failedPath = path;
        failedReason = reason;
        return false;
    }
    // A place of the prefix or of a side of the staging folder.
    bool reach(int root, const Item &item, Place *place)
    {
        *place = placeBelow(root, item.relative);
        return place->valid() || failAt(destination(item), reasonOfErrno());
    }

    bool forwardItem(const Item &item)
    {
        const QString to = destination(item);
        Place destination;
        if (!reach(mTarget, item, &destination))
            return false;
        const Kind there = destination.kind();
        if (item.kind == Item::Folder) {
            if (there == Kind::Folder)
                return true;
            step();
            return ::mkdirat(destination.folder.get(), destination.name.constData(), 0755) == 0 ||
                   failAt(to, reasonOfErrno());
        }
        Place from;
        if (!reach(mNew.get(), item, &from))
            return false;
        const Kind staged = from.kind();
        // Already in place.
        if (staged == Kind::Missing)
            return true;
        // What is staged is what the journal says, or it is not moved.
        if (staged != (item.kind == Item::Link ? Kind::Link : Kind::File))
            return failAt(to, QString());
        QString reason;
        Place former;
        if (!reach(mOld.get(), item, &former))
            return false;
        if (item.existed && there != Kind::Missing && former.kind() == Kind::Missing) {
            // A folder is never replaced by a file, nor kept as one.
            if (there == Kind::Folder || there == Kind::Other)
                return failAt(to, QString());
            step();
            if (!keepFormerItem(destination, former, &reason))
                return failAt(to, reason);
        }
        // Not there when the install began, there now, and not put there by
        // it (it is still staged): someone's, which nothing replaces unkept.
        if (!item.existed && there != Kind::Missing)
            return failAt(to, QString());
        step();
        if (mOptions.beforeRename && !mOptions.beforeRename(to))
            return failAt(to, QString());
        return ::renameat(from.folder.get(), from.name.constData(), destination.folder.get(),
                          destination.name.constData()) == 0 ||
               failAt(to, reasonOfErrno());
    }

    bool backwardItem(const Item &item)
    {
        const QString to = destination(item);
        Place destination = placeBelow(mTarget, item.relative);
        // A folder on the way that is not there yet: nor is the item.
        const bool wayMissing = !destination.valid() && errno == ENOENT;
        if (!destination.valid() && !wayMissing)
            return failAt(to, reasonOfErrno());
        if (item.kind == Item::Folder) {
            if (item.existed || wayMissing || destination.kind() != Kind::Folder)
                return true;
            step();
            return ::unlinkat(destination.folder.get(), destination.name.constData(), AT_REMOVEDIR) == 0 ||
                   failAt(to, reasonOfErrno());
        }
        Place former;
        if (!reach(mOld.get(), item, &former))
            return false;
        const Kind kept = former.kind();
        if (kept != Kind::Missing) {
            if ((kept != Kind::File && kept != Kind::Link) || wayMissing)
                return failAt(to, QString());
            step();
            return ::renameat(former.folder.get(), former.name.constData(), destination.folder.get(),
                              destination.name.constData()) == 0 ||
                   failAt(to, reasonOfErrno());
        }
        // A new item that was put in place goes; one still staged never came.
        if (wayMissing)
            return true;
        Place staged;
        if (!reach(mNew.get(), item, &staged))
            return false;
        const Kind there = destination.kind();
        if (!item.existed && staged.kind() == Kind::Missing && there != Kind::Missing) {
            if (there == Kind::Folder || there == Kind::Other)
                return failAt(to, QString());
            step();
            return ::unlinkat(destination.folder.get(), destination.name.constData(), 0) == 0 ||
                   failAt(to, reasonOfErrno());
        }
        return true;
    }

    int mTarget;
    QString mTargetPath;
    int mStaging;
    QString mStagingName;
    Descriptor mNew;
    Descriptor mOld;
    const Options &mOptions;
    int *mStep;
};

// A staging folder of the earlier installers, which renamed each replaced
// file into "old" before renaming the new one in: the replaced files go
// back, the items it had added go. False when something could not be put
// back: the folder then stays, with what it keeps of the former version.
bool putBackAt(int old, int target, const QString &relative, int depth);

bool recoverEarlierInstall(int target, int staging, const QByteArray &stagingName)
{
    QByteArray list;
    const Descriptor old = openFolderAt(staging, kOld.toLatin1());
    if (!old.valid() ||
        readBoundedFile(staging, kCreated.toLatin1(), kMaxJournalBytes, &list) != FileRead::Read)
        return !holdsItems(staging, kOld.toLatin1()) && removeTreeAt(target, stagingName);
    QStringList created;
    for (const QByteArray &line : list.split('\n')) {
        const QString relative = QFile::decodeName(line);
        if (!line.isEmpty() && QVUpdateArchive::isSafeMemberPath(relative))
            created.prepend(relative);
        if (created.size() > kMaxJournalEntries)
            return false;
    }
    if (!putBackAt(old.get(), target, QString(), 0))
        return false;
    for (const QString &relative : created) {
        const Place place = placeBelow(target, relative);
        const Kind kind = place.valid() ? place.kind() : Kind::Missing;
        if (kind == Kind::Folder)
            ::unlinkat(place.folder.get(), place.name.constData(), AT_REMOVEDIR);
        else if (kind != Kind::Missing)
            ::unlinkat(place.folder.get(), place.name.constData(), 0);
    }
    return removeTreeAt(target, stagingName);
}

// Renames every item but folders of the tree `old` (at `relative`) to the
// same place below `target`.
bool putBackAt(int old, int target, const QString &relative, int depth)
{
    if (depth > kMaxDepth)
        return false;
    const std::optional<QList<QByteArray>> names = entriesOf(old);
    if (!names)
        return false;
    bool whole = true;
    for (const QByteArray &name : *names) {
        const QString path = relative.isEmpty() ? QFile::decodeName(name)
                                                : relative + QLatin1Char('/') + QFile::decodeName(name);
        if (kindAt(old, name) == Kind::Folder) {
            const Descriptor inside = openFolderAt(old, name);
            if (!inside.valid() || !putBackAt(inside.get(), target, path, depth + 1))
                whole = false;
            continue;
        }
        const Place to = placeBelow(target, path);
        if (!to.valid() || ::renameat(old, name.constData(), to.folder.get(), to.name.constData()) != 0)
            whole = false;
    }
    return whole;
}

// A name beside the staging folders for the remains of an install whose
// journal is damaged, which no start takes for a stopped install again.
QByteArray keptName(int target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            QByteArrayLiteral("quirel-update-kept-") +
            QByteArray::number(QRandomGenerator::global()->bounded(0x1000000), 16).rightJustified(6, '0');
        if (kindAt(target, name) == Kind::Missing)
            return name;
    }
    return {};
}

// A stopped install that can be neither finished nor undone: trying again
// at each start, and refusing every update meanwhile, would end it no
// better. Its folder, with the former version's files it keeps, goes
// beside the prefix's files under a name no start takes for a stopped
// install, and the next update starts clean. It stays Failed, and is left
// for the next start, when it cannot even be renamed.
void setAside(int target, const QDir &targetDir, const QByteArray &stagingName, Recovery *recovery)
{
    const QByteArray kept = keptName(target);
    if (kept.isEmpty() || ::renameat(target, stagingName.constData(), target, kept.constData()) != 0)
        return;
    recovery->outcome = Recovery::SetAside;
    recovery->keptPath = targetDir.filePath(QFile::decodeName(kept));
}

// Ends one stopped install, as its journal says.
Recovery recoverStagingFolder(int target, const QDir &targetDir, const QString &name, const Options &options,
                              int *step)
{
    Recovery recovery;
    const QByteArray stagingName = QFile::encodeName(name);
    const Descriptor staging = openFolderAt(target, stagingName);
    // Gone since it was listed, or a link by now: not a folder of ours.
    if (!staging.valid())
        return recovery;
    Journal journal(target, targetDir.absolutePath(), staging.get(), name, options, step);
    const Journal::Read read = journal.read();
    if (read == Journal::Read::Missing) {
        // Stopped before its journal was whole (the prefix untouched), or
        // after it was over; or left by an earlier installer.
        if (journal.has(kCreated)) {
            if (recoverEarlierInstall(target, staging.get(), stagingName)) {
                recovery.outcome = Recovery::RolledBack;
                return recovery;
            }
            recovery.outcome = Recovery::Failed;
            recovery.path = journal.stagingPath();
            setAside(target, targetDir, stagingName, &recovery);
            return recovery;
        }
        if (journal.has(kFinished) || !holdsItems(staging.get(), kOld.toLatin1())) {
            journal.removeStaging();
            return recovery;
        }
    }
    if (read != Journal::Read::Whole || !journal.openSides()) {
        // What it says cannot be trusted: the prefix is left as it is, and
        // the former version that it had kept is never thrown away.
        recovery.outcome = Recovery::Damaged;
        if (!holdsItems(staging.get(), kOld.toLatin1())) {
            journal.removeStaging();
            return recovery;
        }
        const QByteArray kept = keptName(target);
        if (!kept.isEmpty() && ::renameat(target, stagingName.constData(), target, kept.constData()) == 0)
            recovery.path = targetDir.filePath(QFile::decodeName(kept));
        else
            recovery.path = journal.stagingPath();
        return recovery;
    }
    const bool goingBack = journal.has(kRollback);
    if (!goingBack && journal.forward()) {
        journal.finish();
        recovery.outcome = Recovery::Finished;
        return recovery;
    }
    journal.markRollback();
    if (journal.backward()) {
        journal.removeStaging();
        recovery.outcome = Recovery::RolledBack;
        return recovery;
    }
    recovery.outcome = Recovery::Failed;
    recovery.path = journal.failedPath.isEmpty() ? targetDir.absolutePath() : journal.failedPath;
    recovery.reason = journal.failedReason;
    setAside(target, targetDir, stagingName, &recovery);
    return recovery;
}

QStringList stagingFolders(const QDir &target)
{
    return target.entryList({QLatin1String(kStagingPrefix) + QLatin1Char('*')},
                            QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
}

// How much each outcome weighs when several stopped installs are ended:
// what the user must hear first.
int weightOf(Recovery::Outcome outcome)
{
    switch (outcome) {
    case Recovery::Failed:
        return 5;
    case Recovery::SetAside:
        return 4;
    case Recovery::Damaged:
        return 3;
    case Recovery::Finished:
        return 2;
    case Recovery::RolledBack:
        return 1;
    case Recovery::Nothing:
    case Recovery::Busy:
        break;
    }
    return 0;
}

// Every stopped install of the prefix, while its lock is held.
Recovery recoverLocked(const QDir &target, const Options &options, int *step)
{
    Recovery all;
    const Descriptor prefix(
        ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!prefix.valid())
        return all;
    for (const QString &name : stagingFolders(target)) {
        const Recovery one = recoverStagingFolder(prefix.get(), target, name, options, step);
        if (weightOf(one.outcome) > weightOf(all.outcome))
            all = one;
    }
    return all;
}

// The lock of a prefix: one installer at a time. A lock whose installer
// is gone (killed) is taken over, however recent; one whose installer
// runs is never, however old.
std::unique_ptr<QLockFile> lockOf(const QDir &target)
{
    auto lock =
        std::make_unique<QLockFile>(target.filePath(QLatin1String(kStagingPrefix) + QStringLiteral("lock")));
    lock->setStaleLockTime(0);
    return lock;
}

class Installation
{
public:
    Installation(const QString &package, const QString &target, const Output &output, const Options &options,
                 int steps)
        : mRoot(package), mTarget(target), mOutput(output), mOptions(options), mStep(steps)
    {
    }
    bool run();

private:
    // Keeps why the install stops; run() says it, with what became of the
    // prefix.
    bool fail(const QString &why)
    {
        if (mFailure.isEmpty())
            mFailure = why;
        return false;
    }
    bool unwritable(const QString &destination, const QString &reason)
    {
        return fail(withReason(qvFormat(text("QVInstaller_Error_Unwritable"), {destination}), reason));
    }
    QString destination(const Item &item) const { return mTarget.filePath(item.relative); }
    QString staged(const Item &item) const
    {
        return mStaging + QLatin1Char('/') + kNew + QLatin1Char('/') + item.relative;
    }
    void step()
    {
        ++mStep;
        if (mOptions.beforeStep)
            mOptions.beforeStep(mStep);
    }
    void progress(qint64 done)
    {
        // The copying is the long part; the renaming that follows is quick.
        const int percent = mTotal > 0 ? int(done * 95 / mTotal) : 95;
        if (percent != mLastPercent) {
            mLastPercent = percent;
            mOutput(QStringLiteral("installer:%") + QString::number(double(percent) / 100, 'f', 2));
        }
    }

    bool scan();
    bool stage();
    bool stageFile(const Item &item, qint64 &done);
    enum class Ended
    {
        Installed,
        Unchanged,
        NotRestored
    };
    Ended install();

    QString mRoot;
    QDir mTarget;
    const Output &mOutput;
    const Options &mOptions;
    std::vector<Item> mItems;
    qint64 mTotal = 0;
    int mLastPercent = -1;
    int mStep;
    QString mStaging;
    QString mFailure;
};

bool Installation::scan()
{
    QDirIterator entries(mRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo info = entries.nextFileInfo();
        Item item;
        item.relative = info.absoluteFilePath().mid(mRoot.size() + 1);
        if (!QVUpdateArchive::isSafeMemberPath(item.relative))
            return fail(qvFormat(text("QVInstaller_Error_Outside"), {item.relative}));
        if (info.isSymLink()) {
            item.linkTarget = rawLinkTarget(info.absoluteFilePath());
            if (!QVUpdateArchive::isSafeLinkTarget(item.relative, item.linkTarget))
                return fail(qvFormat(text("QVInstaller_Error_Outside"), {item.relative}));
            item.kind = Item::Link;
        } else if (info.isDir()) {
            item.kind = Item::Folder;
        } else if (info.isFile()) {
            item.kind = Item::File;
            item.size = info.size();
            mTotal += item.size;
        } else {
            return fail(qvFormat(text("QVInstaller_Error_Outside"), {item.relative}));
        }
        // Nothing of the installer's own is replaced by a package.
        if (item.relative.startsWith(QLatin1String(kStagingPrefix)))
            return fail(qvFormat(text("QVInstaller_Error_Outside"), {item.relative}));
        mItems.push_back(item);
    }
    // A journal larger than a start reads is never written.
    if (mItems.size() > size_t(kMaxJournalEntries))
        return fail(
            qvFormat(text("QVInstaller_Error_Too_Many_Items"), {QString::number(kMaxJournalEntries)}));
    // Folders before what they hold.
    std::sort(mItems.begin(), mItems.end(),
              [](const Item &a, const Item &b) { return a.relative < b.relative; });
    const Descriptor prefix(
        ::open(QFile::encodeName(mTarget.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!prefix.valid())
        return unwritable(mTarget.absolutePath(), reasonOfErrno());
    for (Item &item : mItems) {
        // Everything goes into the prefix's own folders: a folder of it
        // that is a link would lead the install elsewhere.
        if (linkOnTheWay(prefix.get(), item.relative) ||
            (item.kind == Item::Folder && placeBelow(prefix.get(), item.relative).kind() == Kind::Link))
            return fail(qvFormat(text("QVInstaller_Error_Outside"), {destination(item)}));
        if (!writable(destination(item), item.kind == Item::Folder))
            return unwritable(destination(item), QString());
        item.existed = itemExists(destination(item));
    }
    // Room for the new files beside the old ones, which stay until the end.
    const QStorageInfo disk(mTarget.absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < mTotal)
        return fail(qvFormat(text("QVInstaller_Error_No_Room"), {mTarget.absolutePath()}));
    return true;
}

bool Installation::stageFile(const Item &item, qint64 &done)
{
    QFile in(mRoot + QLatin1Char('/') + item.relative);
    QFile out(staged(item));
    if (!in.open(QIODevice::ReadOnly))
        return fail(
            withReason(qvFormat(text("QVInstaller_Error_Unreadable"), {in.fileName()}), in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return unwritable(destination(item), out.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 read;
    while ((read = in.read(buffer.data(), buffer.size())) > 0) {
        if (out.write(buffer.constData(), read) != read)
            return unwritable(destination(item), out.errorString());
        done += read;
        progress(done);
    }
    if (read < 0)
        return fail(
            withReason(qvFormat(text("QVInstaller_Error_Unreadable"), {in.fileName()}), in.errorString()));
    // What the disk did not take shows here at the latest; and a file the
    // journal names is whole on the disk.
    if (::fsync(out.handle()) != 0)
        return unwritable(destination(item), reasonOfErrno());
    out.close();
    if (out.error() != QFileDevice::NoError)
        return unwritable(destination(item), out.errorString());
    out.setPermissions(in.permissions());
    return true;
}

bool Installation::stage()
{
    qint64 done = 0;
    for (const Item &item : mItems) {
        step();
        switch (item.kind) {
        case Item::Folder:
            // The former side too, so that replaced files can be kept
            // without making anything later.
            if (!QDir().mkpath(staged(item)) ||
                !QDir().mkpath(mStaging + QLatin1Char('/') + kOld + QLatin1Char('/') + item.relative))
                return unwritable(destination(item), QString());
            break;
        case Item::Link:
            if (!QFile::link(item.linkTarget, staged(item)))
                return unwritable(destination(item), QString());
            break;
        case Item::File:
            if (!stageFile(item, done))
                return false;
            break;
        }
    }
    return true;
}

Installation::Ended Installation::install()
{
    mOutput(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Copying"));
    QTemporaryDir staging(mTarget.filePath(QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
    if (!staging.isValid()) {
        unwritable(mTarget.absolutePath(), staging.errorString());
        return Ended::Unchanged;
    }
    // Removed here, or by whoever finds it after a stop.
    staging.setAutoRemove(false);
    mStaging = staging.path();
    const auto unchanged = [this] {
        QDir(mStaging).removeRecursively();
        return Ended::Unchanged;
    };
    if (!QDir().mkpath(mStaging + QLatin1Char('/') + kNew) ||
        !QDir().mkpath(mStaging + QLatin1Char('/') + kOld)) {
        unwritable(mStaging, QString());
        return unchanged();
    }
    // Nothing in the prefix has changed yet: failing here leaves it as it was.
    if (!stage())
        return unchanged();

    const Descriptor prefix(
        ::open(QFile::encodeName(mTarget.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QString stagingName = QFileInfo(mStaging).fileName();
    const Descriptor stagingFolder =
        prefix.valid() ? openFolderAt(prefix.get(), QFile::encodeName(stagingName)) : Descriptor();
    Journal journal(prefix.get(), mTarget.absolutePath(), stagingFolder.get(), stagingName, mOptions, &mStep);
    journal.items = mItems;
    if (!stagingFolder.valid() || !journal.openSides()) {
        unwritable(mStaging, reasonOfErrno());
        return unchanged();
    }
    if (!journal.write()) {
        unwritable(journal.failedPath, journal.failedReason);
        return unchanged();
    }
    // From here on the install ends whatever happens to this process.
    mOutput(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Replacing"));
    if (journal.forward()) {
        journal.finish();
        return Ended::Installed;
    }
    unwritable(journal.failedPath, journal.failedReason);
    journal.markRollback();
    if (!journal.backward())
        // What could not be put back stays in the staging folder, for the
        // next start to put back.
        return Ended::NotRestored;
    journal.removeStaging();
    return Ended::Unchanged;
}

bool Installation::run()
{
    mOutput(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Checking"));
    const Ended ended = scan() ? install() : Ended::Unchanged;
    switch (ended) {
    case Ended::Installed:
        mOutput(QStringLiteral("installer:%1"));
        mOutput(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Done"));
        return true;
    case Ended::NotRestored:
        mOutput(QStringLiteral("installer: Error ") +
                qvFormat(text("QVInstaller_Error_Not_Restored"), {mFailure}));
        return false;
    case Ended::Unchanged:
        break;
    }
    mOutput(QStringLiteral("installer: Error ") + qvFormat(text("QVInstaller_Error_Unchanged"), {mFailure}));
    return false;
}

} // namespace

std::optional<std::vector<JournalEntry>> readJournal(const QByteArray &bytes)
{
    if (bytes.size() > kMaxJournalBytes)
        return std::nullopt;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kJournalHeader)
        return std::nullopt;
    std::vector<JournalEntry> entries;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty())
            continue;
        if (entries.size() == size_t(kMaxJournalEntries))
            return std::nullopt;
        if (line.size() < 4 || line.at(2) != ' ' || (line.at(1) != '0' && line.at(1) != '1'))
            return std::nullopt;
        const char kind = line.at(0);
        if (kind != Item::Folder && kind != Item::File && kind != Item::Link)
            return std::nullopt;
        JournalEntry entry;
        entry.kind = kind;
        entry.existed = line.at(1) == '1';
        entry.relative = QUrl::fromPercentEncoding(line.mid(3));
        // Nothing outside the prefix, nor the installer's own.
        if (!QVUpdateArchive::isSafeMemberPath(entry.relative) ||
            entry.relative.startsWith(QLatin1String(kStagingPrefix)))
            return std::nullopt;
        entries.push_back(entry);
    }
    return entries;
}

QString Recovery::failureText() const
{
    if (outcome == Damaged)
        return path.isEmpty() ? text("QVInstaller_Error_Journal_Damaged")
                              : qvFormat(text("QVInstaller_Error_Journal_Damaged_Kept"), {path});
    return withReason(qvFormat(text("QVInstaller_Error_Unwritable"), {path}), reason);
}

QString Recovery::report() const
{
    switch (outcome) {
    case Finished:
        return text("QVInstaller_Stopped_Finished");
    case RolledBack:
        return text("QVInstaller_Stopped_Rolled_Back");
    case Failed:
        return qvFormat(text("QVInstaller_Stopped_Not_Ended"), {failureText()});
    case Damaged:
        return qvFormat(text("QVInstaller_Stopped_Damaged"), {failureText()});
    case SetAside:
        return qvFormat(text("QVInstaller_Stopped_Set_Aside"), {failureText(), keptPath});
    case Nothing:
    case Busy:
        break;
    }
    return QString();
}

Recovery finishStoppedInstalls(const QString &target, const Options &options)
{
    const QDir targetDir(QFileInfo(target).absoluteFilePath());
    if (target.isEmpty() || stagingFolders(targetDir).isEmpty())
        return {};
    const auto lock = lockOf(targetDir);
    if (!lock->tryLock(0)) {
        Recovery busy;
        busy.outcome = Recovery::Busy;
        return busy;
    }
    int step = 0;
    return recoverLocked(targetDir, options, &step);
}

QString installPrefixOfProgram(const QString &programPath)
{
    const QFileInfo program(programPath);
    QDir bin = program.absoluteDir();
    if (program.fileName().isEmpty() || bin.dirName() != QLatin1String("bin"))
        return QString();
    QDir prefix = bin;
    prefix.cdUp();
    if (!QFileInfo(prefix.filePath(QStringLiteral("share/quirel/resources"))).isDir())
        return QString();
    return prefix.absolutePath();
}

bool install(const QString &package, const QString &target, const Output &output, const Options &options)
{
    const auto fail = [&output](const QString &why) {
        output(QStringLiteral("installer: Error ") + why);
        return false;
    };
    const QFileInfo packageInfo(package);
    if (!packageInfo.isDir())
        return fail(qvFormat(text("QVInstaller_Error_No_Package"), {package}));
    if (target.isEmpty() || !QFileInfo(target).isDir())
        return fail(qvFormat(text("QVInstaller_Error_No_Target"), {target}));
    const QDir targetDir(QFileInfo(target).absoluteFilePath());

    // One install at a time: a staging folder found while holding the
    // lock is the remains of a stopped one, which ends first.
    const auto lock = lockOf(targetDir);
    if (!lock->tryLock(0))
        return fail(qvFormat(text("QVInstaller_Error_Busy"), {targetDir.absolutePath()}));
    int step = 0;
    const Recovery stopped = recoverLocked(targetDir, options, &step);
    // A stopped install that could not end would go on over this one.
    if (stopped.outcome == Recovery::Failed)
        return fail(qvFormat(text("QVInstaller_Error_Unchanged"), {stopped.failureText()}));

    Installation installation(packageInfo.absoluteFilePath(), targetDir.absolutePath(), output, options,
                              step);
    return installation.run();
}

} // namespace QVPackageInstaller
