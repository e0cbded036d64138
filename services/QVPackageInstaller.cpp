#include "services/QVPackageInstaller.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "services/QVUpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
    return QString::fromLocal8Bit(std::strerror(errno));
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
            return info.isDir() && info.isWritable();
        // A file is replaced by renaming a new one over it: its folder must
        // take the new file, and a folder is never replaced by a file.
        return isRealFolder(path) ? false : QFileInfo(info.absolutePath()).isWritable();
    }
    return QFileInfo(existingAncestor(path)).isWritable();
}

// Renames without following links, replacing what `to` names in one step;
// the system's reason on failure.
bool renameItem(const QString &from, const QString &to, QString *reason = nullptr)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (reason)
        *reason = reasonOfErrno();
    return false;
}

bool removeItem(const QString &path)
{
    if (isRealFolder(path))
        return QDir().rmdir(path);
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

// Writes what the system holds of the file, or of the folder's entries,
// to the disk.
bool syncPath(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// A second name for the item at `from` (a file or a link, never
// followed), so that the former version stays whole while the new one
// takes its place; a copy where the disk knows no second names.
bool keepFormerItem(const QString &from, const QString &to, QString *reason)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    const QFileInfo info(from);
    if (info.isSymLink()) {
        if (QFile::link(rawLinkTarget(from), to))
            return true;
    } else if (QFile::copy(from, to)) {
        QFile::setPermissions(to, info.permissions());
        if (syncPath(to))
            return true;
    }
    *reason = reasonOfErrno();
    return false;
}

QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : qvFormat(text("QVError_With_Reason"), {message, reason});
}

// ---- The journal: what an install puts in place, and how it goes back.

class Journal
{
public:
    Journal(const QDir &target, const QString &staging, const Options &options, int *step)
        : mTarget(target), mStaging(staging), mOptions(options), mStep(step)
    {
    }

    std::vector<Item> items;
    // Where a step failed, and why.
    QString failedPath;
    QString failedReason;

    QString part(const QString &name) const { return mStaging + QLatin1Char('/') + name; }
    QString staged(const QString &side, const Item &item) const
    {
        return mStaging + QLatin1Char('/') + side + QLatin1Char('/') + item.relative;
    }
    QString destination(const Item &item) const { return mTarget.filePath(item.relative); }

    void step()
    {
        ++*mStep;
        if (mOptions.beforeStep)
            mOptions.beforeStep(*mStep);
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
        QFile file(part(kJournalBeingWritten));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            file.write(contents) != contents.size() || ::fsync(file.handle()) != 0) {
            return failAt(file.fileName(), file.errorString());
        }
        file.close();
        QString reason;
        if (!renameItem(file.fileName(), part(kJournal), &reason))
            return failAt(part(kJournal), reason);
        syncPath(mStaging);
        return true;
    }

    // The journal's items; false when there is none, or it is not one.
    bool read()
    {
        QFile file(part(kJournal));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const std::optional<std::vector<JournalEntry>> entries = readJournal(file.readAll());
        if (!entries)
            return false;
        items.clear();
        for (const JournalEntry &entry : *entries) {
            Item item;
            item.kind = Item::Kind(entry.kind);
            item.existed = entry.existed;
            item.relative = entry.relative;
            items.push_back(item);
        }
        return true;
    }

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
        if (QFileInfo::exists(part(kRollback)))
            return;
        step();
        QFile marker(part(kRollback));
        if (marker.open(QIODevice::WriteOnly)) {
            ::fsync(marker.handle());
            marker.close();
            syncPath(mStaging);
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
        renameItem(part(kJournal), part(kFinished));
        step();
        QDir(mStaging).removeRecursively();
    }

private:
    bool failAt(const QString &path, const QString &reason)
    {
        failedPath = path;
        failedReason = reason;
        return false;
    }

    bool forwardItem(const Item &item)
    {
        const QString to = destination(item);
        if (item.kind == Item::Folder) {
            if (QFileInfo(to).isDir())
                return true;
            step();
            return QDir().mkdir(to) || failAt(to, reasonOfErrno());
        }
        const QString from = staged(kNew, item);
        // Already in place.
        if (!itemExists(from))
            return true;
        QString reason;
        const QString former = staged(kOld, item);
        if (item.existed && itemExists(to) && !itemExists(former)) {
            step();
            if (!keepFormerItem(to, former, &reason))
                return failAt(to, reason);
        }
        step();
        if (mOptions.beforeRename && !mOptions.beforeRename(to))
            return failAt(to, QString());
        return renameItem(from, to, &reason) || failAt(to, reason);
    }

    bool backwardItem(const Item &item)
    {
        const QString to = destination(item);
        if (item.kind == Item::Folder) {
            if (item.existed || !isRealFolder(to))
                return true;
            step();
            return QDir().rmdir(to);
        }
        const QString former = staged(kOld, item);
        if (itemExists(former)) {
            step();
            return renameItem(former, to);
        }
        // A new item that was put in place goes; one still staged never came.
        if (!item.existed && !itemExists(staged(kNew, item)) && itemExists(to)) {
            step();
            return removeItem(to);
        }
        return true;
    }

    QDir mTarget;
    QString mStaging;
    const Options &mOptions;
    int *mStep;
};

// A staging folder of the earlier installers, which renamed each replaced
// file into "old" before renaming the new one in: the replaced files go
// back, the items it had added go.
void recoverEarlierInstall(const QDir &target, const QString &staging)
{
    const QString old = staging + QLatin1Char('/') + kOld;
    QStringList created;
    QFile list(staging + QLatin1Char('/') + kCreated);
    if (QFileInfo(old).isDir() && list.open(QIODevice::ReadOnly)) {
        while (!list.atEnd()) {
            QByteArray line = list.readLine();
            if (line.endsWith('\n'))
                line.chop(1);
            const QString relative = QFile::decodeName(line);
            if (QVUpdateArchive::isSafeMemberPath(relative))
                created.prepend(relative);
        }
        QDirIterator replaced(old, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
        while (replaced.hasNext()) {
            const QFileInfo info = replaced.nextFileInfo();
            if (info.isDir() && !info.isSymLink())
                continue;
            renameItem(info.filePath(), target.filePath(info.filePath().mid(old.size() + 1)));
        }
        for (const QString &relative : created)
            if (itemExists(target.filePath(relative)))
                removeItem(target.filePath(relative));
    }
    QDir(staging).removeRecursively();
}

// Ends one stopped install, as its journal says.
Recovery recoverStagingFolder(const QDir &target, const QString &staging, const Options &options, int *step)
{
    Journal journal(target, staging, options, step);
    Recovery recovery;
    const bool goingBack = QFileInfo::exists(journal.part(kRollback));
    if (!journal.read()) {
        // Stopped before its journal was whole (the prefix untouched), or
        // after it was over; or left by an earlier installer.
        if (QFileInfo::exists(journal.part(kCreated))) {
            recoverEarlierInstall(target, staging);
            recovery.outcome = Recovery::RolledBack;
        } else {
            QDir(staging).removeRecursively();
        }
        return recovery;
    }
    if (!goingBack && journal.forward()) {
        journal.finish();
        recovery.outcome = Recovery::Finished;
        return recovery;
    }
    journal.markRollback();
    if (journal.backward()) {
        QDir(staging).removeRecursively();
        recovery.outcome = Recovery::RolledBack;
        return recovery;
    }
    // Left for the next start to try again.
    recovery.outcome = Recovery::Failed;
    recovery.path = journal.failedPath.isEmpty() ? target.absolutePath() : journal.failedPath;
    recovery.reason = journal.failedReason;
    return recovery;
}

QStringList stagingFolders(const QDir &target)
{
    return target.entryList({QLatin1String(kStagingPrefix) + QLatin1Char('*')},
                            QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
}

// Every stopped install of the prefix, while its lock is held.
Recovery recoverLocked(const QDir &target, const Options &options, int *step)
{
    Recovery all;
    for (const QString &name : stagingFolders(target)) {
        const Recovery one = recoverStagingFolder(target, target.filePath(name), options, step);
        if (one.outcome == Recovery::Failed) {
            if (all.outcome != Recovery::Failed)
                all = one;
        } else if (all.outcome != Recovery::Failed && one.outcome != Recovery::Nothing &&
                   (all.outcome == Recovery::Nothing || one.outcome == Recovery::Finished)) {
            all.outcome = one.outcome;
        }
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
    // Folders before what they hold.
    std::sort(mItems.begin(), mItems.end(),
              [](const Item &a, const Item &b) { return a.relative < b.relative; });
    for (Item &item : mItems) {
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

    Journal journal(mTarget, mStaging, mOptions, &mStep);
    journal.items = mItems;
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
    QDir(mStaging).removeRecursively();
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
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kJournalHeader)
        return std::nullopt;
    std::vector<JournalEntry> entries;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty())
            continue;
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
    return withReason(qvFormat(text("QVInstaller_Error_Unwritable"), {path}), reason);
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
