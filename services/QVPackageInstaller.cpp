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

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

using QVLocalized::text;

namespace QVPackageInstaller {

namespace {

struct Item
{
    QString relative;
    enum Kind
    {
        Folder,
        File,
        Link
    } kind;
    qint64 size = 0;
    QString linkTarget; // as the link holds it
};

// The parts of a staging folder: the new items, the items they replace,
// and the list of what did not exist before (one relative path a line).
const QString kNew = QStringLiteral("new");
const QString kOld = QStringLiteral("old");
const QString kReplaced = QStringLiteral("replaced"); // "old" once everything is in place
const QString kCreated = QStringLiteral("created");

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

bool writable(const QString &path, bool isFolder)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (isFolder)
            return info.isDir() && info.isWritable();
        // A file is replaced by renaming a new one over it: its folder must
        // take the new file.
        return !info.isDir() && QFileInfo(info.absolutePath()).isWritable();
    }
    return QFileInfo(existingAncestor(path)).isWritable();
}

// True for anything at the path, a dangling link included.
bool itemExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Renames without following links; the system's reason on failure.
bool renameItem(const QString &from, const QString &to, QString *reason = nullptr)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir().rmdir(path);
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : qvFormat(text("QVError_With_Reason"), {message, reason});
}

class Installation
{
public:
    Installation(const QString &package, const QString &target, const Output &output, const Options &options)
        : mRoot(package), mTarget(target), mOutput(output), mOptions(options)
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
    QString staged(const QString &part, const Item &item) const
    {
        return mStaging + QLatin1Char('/') + part + QLatin1Char('/') + item.relative;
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
    bool swap();
    bool swapItem(const Item &item);
    // Puts back what the swap replaced and removes what it added; false
    // when something could not be put back.
    bool rollBack();
    void noteCreated(const QString &relative);
    bool install(QTemporaryDir &staging);

    QString mRoot;
    QDir mTarget;
    const Output &mOutput;
    const Options &mOptions;
    std::vector<Item> mItems;
    qint64 mTotal = 0;
    int mLastPercent = -1;
    QString mStaging;
    QString mFailure;
    QFile mCreatedList;
    struct Swapped
    {
        const Item *item;
        bool replaced; // the old item is in the staging folder
    };
    std::vector<Swapped> mSwapped;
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
    for (const Item &item : mItems)
        if (!writable(destination(item), item.kind == Item::Folder))
            return unwritable(destination(item), QString());
    // Room for the new files beside the old ones, which stay until the end.
    const QStorageInfo disk(mTarget.absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < mTotal)
        return fail(qvFormat(text("QVInstaller_Error_No_Room"), {mTarget.absolutePath()}));
    return true;
}

bool Installation::stageFile(const Item &item, qint64 &done)
{
    QFile in(mRoot + QLatin1Char('/') + item.relative);
    QFile out(staged(kNew, item));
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
    // What the disk did not take shows here at the latest.
    if (::fsync(out.handle()) != 0)
        return unwritable(destination(item), QString::fromLocal8Bit(std::strerror(errno)));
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
        switch (item.kind) {
        case Item::Folder:
            // The old side too, so that replaced files can be moved in
            // without making anything later.
            if (!QDir().mkpath(staged(kNew, item)) || !QDir().mkpath(staged(kOld, item)))
                return unwritable(destination(item), QString());
            break;
        case Item::Link:
            if (!QFile::link(item.linkTarget, staged(kNew, item)))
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

void Installation::noteCreated(const QString &relative)
{
    // Flushed at once: an install stopped right after still knows it.
    mCreatedList.write(QFile::encodeName(relative) + '\n');
    mCreatedList.flush();
}

bool Installation::swapItem(const Item &item)
{
    const QString to = destination(item);
    if (item.kind == Item::Folder) {
        if (QFileInfo(to).isDir())
            return true;
        noteCreated(item.relative);
        if (!QDir().mkdir(to))
            return unwritable(to, QString());
        mSwapped.push_back({&item, false});
        return true;
    }
    QString reason;
    const bool replacing = itemExists(to);
    if (replacing) {
        if (!renameItem(to, staged(kOld, item), &reason))
            return unwritable(to, reason);
    } else {
        noteCreated(item.relative);
    }
    mSwapped.push_back({&item, replacing});
    if ((mOptions.beforeRename && !mOptions.beforeRename(to)) || !renameItem(staged(kNew, item), to, &reason))
        return unwritable(to, reason);
    return true;
}

bool Installation::swap()
{
    mCreatedList.setFileName(mStaging + QLatin1Char('/') + kCreated);
    if (!mCreatedList.open(QIODevice::WriteOnly))
        return unwritable(mCreatedList.fileName(), mCreatedList.errorString());
    for (const Item &item : mItems)
        if (!swapItem(item))
            return false;
    mCreatedList.close();
    mSwapped.clear();
    // From here on the new version is the installed one: a stopped install
    // found later puts nothing back.
    renameItem(mStaging + QLatin1Char('/') + kOld, mStaging + QLatin1Char('/') + kReplaced);
    return true;
}

bool Installation::rollBack()
{
    bool whole = true;
    for (auto it = mSwapped.rbegin(); it != mSwapped.rend(); ++it) {
        const QString to = destination(*it->item);
        if (it->replaced) {
            if (!renameItem(staged(kOld, *it->item), to))
                whole = false;
        } else if (itemExists(to) && !removeItem(to)) {
            whole = false;
        }
    }
    mSwapped.clear();
    return whole;
}

bool Installation::install(QTemporaryDir &staging)
{
    if (!staging.isValid())
        return unwritable(mTarget.absolutePath(), staging.errorString());
    mStaging = staging.path();
    mOutput(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Copying"));
    if (!QDir().mkpath(mStaging + QLatin1Char('/') + kNew) ||
        !QDir().mkpath(mStaging + QLatin1Char('/') + kOld))
        return unwritable(mStaging, QString());
    // Nothing in the prefix has changed yet: failing here leaves it as it was.
    if (!stage())
        return false;
    mOutput(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Replacing"));
    return swap();
}

bool Installation::run()
{
    mOutput(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Checking"));
    bool installed = scan();
    if (installed) {
        QTemporaryDir staging(mTarget.filePath(QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
        installed = install(staging);
        mCreatedList.close();
        if (!installed && !rollBack()) {
            // What could not be put back stays in the staging folder, for
            // the next install to put back.
            staging.setAutoRemove(false);
            mOutput(QStringLiteral("installer: Error ") +
                    qvFormat(text("QVInstaller_Error_Not_Restored"), {mFailure}));
            return false;
        }
    }
    if (!installed) {
        mOutput(QStringLiteral("installer: Error ") +
                qvFormat(text("QVInstaller_Error_Unchanged"), {mFailure}));
        return false;
    }
    mOutput(QStringLiteral("installer:%1"));
    mOutput(QStringLiteral("installer:PHASE:") + text("QVInstaller_Phase_Done"));
    return true;
}

// A staging folder left by an install that was stopped while it renamed:
// the files it had replaced go back, the items it had added go.
void recoverStoppedInstall(const QDir &target, const QString &staging)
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

} // namespace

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
    // lock is the remains of a stopped one.
    QLockFile lock(targetDir.filePath(QLatin1String(kStagingPrefix) + QStringLiteral("lock")));
    if (!lock.tryLock(0))
        return fail(qvFormat(text("QVInstaller_Error_Busy"), {targetDir.absolutePath()}));
    const QStringList stopped = targetDir.entryList({QLatin1String(kStagingPrefix) + QLatin1Char('*')},
                                                    QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : stopped)
        recoverStoppedInstall(targetDir, targetDir.filePath(name));

    return Installation(packageInfo.absoluteFilePath(), targetDir.absolutePath(), output, options).run();
}

} // namespace QVPackageInstaller
