/*
 * Turns a store's designs into archive bytes and back, and guards the file that holds them.
 * Reading goes from readFile to designsFromArchive, which reports an unreadable file or refused
 * names; setAsideUnreadableFile then acts on both. Saving goes from archivedData to writeFile,
 * which checks permissions, moves an unreadable file away and only then replaces it. The
 * unreadable flag links the two paths: while it is set and the file exists, no write goes ahead
 * until the move succeeds.
 */
#include "model/QVDesignStore.h"

#include "model/QVDesignTraits.h"
#include "model/QVLabel.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVKeyedUnarchiver.h"
#include "platform/QVSaveFile.h"
#include "platform/QVStorageProblems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <utility>

namespace {

// Whether the mode bits of the item let the running user write it: the
// owner's bits for its owner, the group's for a member, the others' else.
bool modeBitsAllowWriting(const QFileInfo &info)
{
    const QFile::Permissions permissions = info.permissions();
    const uint user = ::geteuid();
    // The first class that matches decides, as in POSIX: an owner without the write bit is refused
    // even if the group or the others have it.
    if (info.ownerId() == user)
        return permissions & QFile::WriteOwner;
    // The effective group is tested apart because getgroups may leave it out of its list.
    bool member = info.groupId() == ::getegid();
    if (!member) {
        // A size of 0 only asks for the count. If the second call gives another number, the user
        // is taken for no member and the others' bits decide.
        const int count = ::getgroups(0, nullptr);
        if (count > 0) {
            std::vector<gid_t> groups(static_cast<size_t>(count), 0);
            if (::getgroups(count, groups.data()) == count)
                member = std::find(groups.begin(), groups.end(), gid_t(info.groupId())) != groups.end();
        }
    }
    return permissions & (member ? QFile::WriteGroup : QFile::WriteOther);
}

} // namespace

void QVDesignStoreFile::setFilePath(const QString &path)
{
    mFilePath = path;
    // The flag described the former file; if kept, the next write would move the new file aside.
    mFileUnreadable = false;
}

bool QVDesignStoreFile::moveUnreadableFileAside()
{
    const QString aside = QVFileManager::moveItemAside(mFilePath);
    // On failure the flag stays set, which is what makes writeFile try the move again, and refuse
    // to write if it fails.
    if (aside.isEmpty())
        return false;
    mMovedAsidePath = aside;
    mFileUnreadable = false;
    return true;
}

void QVDesignStoreFile::setAsideUnreadableFile()
{
    mMovedAsidePath.clear();
    // Taking the names out empties the list, so a second call does not report the same refusals
    // again.
    const QStringList refused = std::exchange(mRefusedNames, {});
    if (!mFileUnreadable && refused.isEmpty())
        return;
    if (!QFileInfo::exists(mFilePath))
        return;
    // Kept under another name, so that what it held is not lost when the
    // favourites are written again.
    if (!mFileUnreadable) {
        // Read but for some favourites: until it is moved, it is not written over.
        mFileUnreadable = true;
        if (moveUnreadableFileAside()) {
            // writeKeptItems saves through writeFile, which clears mMovedAsidePath. The path is
            // held here and put back so that the report below can name it.
            const QString aside = mMovedAsidePath;
            writeKeptItems();
            mMovedAsidePath = aside;
        }
        QVStorageProblems::sharedManager().reportItemsSetAside(mFilePath, mMovedAsidePath, refused);
        return;
    }
    // The result can be ignored: after a failure the path reported is empty and the flag is still
    // set for the next write.
    moveUnreadableFileAside();
    QVStorageProblems::sharedManager().reportFileMovedAside(mFilePath, mMovedAsidePath);
}

bool QVDesignStoreFile::isWritableByModeBits(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // The folder must be writable even for an existing file, since a save renames a new file into
    // it. A missing file needs only the folder; a directory at the path is refused.
    if (!folder.isDir() || !modeBitsAllowWriting(folder))
        return false;
    return !file.exists() || (file.isFile() && modeBitsAllowWriting(file));
}

QString QVDesignStoreFile::favoritesFilePath(const QString &fileNameKey)
{
    QVError error;
    const QString folder =
        QVFileManager::sharedManager().favoritesFolderPath(QVFileManager::NoAccessCheck, &error);
    if (folder.isEmpty()) {
        // Nothing the user makes a favourite can outlive the run: they hear of it.
        if (!error.folderPath().isEmpty())
            QVStorageProblems::sharedManager().reportUnwritableFolder("QVStorage_Favorites_Unwritable",
                                                                      error.folderPath());
        return {};
    }
    // A translation is a file name, never a path.
    QString name = QVLocalizedString(fileNameKey);
    // A name with a slash, or "." or "..", would lead out of the folder or to the folder itself,
    // so the key serves as the name instead.
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String(".."))
        name = fileNameKey;
    return QDir(folder).filePath(name);
}

QString QVDesignStoreFile::builtInFilePath(const QString &name, const QString &type)
{
    const QVBundle &bundle = QVBundle::mainBundle();
    const QString path = bundle.pathForResourceOfType(name, type);
    if (!path.isEmpty())
        return path;
    // The path built here need not exist. It gives a save its target, and readFile answers with
    // empty bytes until the file is there.
    const QString root = bundle.resourcePath();
    return root.isEmpty() ? QString() : QDir(root).filePath(name + u'.' + type);
}

bool QVDesignStoreFile::isFrench()
{
    return QVBundle::mainBundle().language() == QVBundle::French;
}

QByteArray QVDesignStoreFile::readFile() const
{
    if (mFilePath.isEmpty())
        return {};
    QFile file(mFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool QVDesignStoreFile::writeFile(const QByteArray &data)
{
    mLastError = QVError();
    mMovedAsidePath.clear();
    const auto failed = [this](const QString &reason = {}) {
        QVariantMap info{{gQVFilePathKey, mFilePath}};
        if (!reason.isEmpty())
            info.insert(gQVReasonKey, reason);
        mLastError = QVError(QVError::FileUnwritableError, info);
        // With an empty path there is no folder to name, so only mLastError records the failure.
        if (mTellsWriteFailures && !mFilePath.isEmpty())
            QVStorageProblems::sharedManager().reportUnwritableFolder(
                "QVStorage_Favorites_Unwritable", QFileInfo(mFilePath).absolutePath(), reason);
        return false;
    };
    // Empty data is what archivedData returns when archiving fails; refusing it keeps the old
    // file.
    if (mFilePath.isEmpty() || data.isEmpty())
        return failed();
    if (!isWritableByModeBits(mFilePath))
        return failed();
    // Keep what could not be read, under another name beside it.
    if (mFileUnreadable && QFileInfo::exists(mFilePath) && !moveUnreadableFileAside())
        return failed();
    // Needed for a flagged file that has since vanished: nothing was moved, yet the flag must not
    // outlive it.
    mFileUnreadable = false;
    QVSaveFile file(mFilePath);
    // The tests run in order and stop at the first failure, so a short write is never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return failed(file.reason());
    QVFileManager::removeSaveLeftovers(mFilePath);
    return true;
}

template <typename Design>
typename QVDesignStore<Design>::Designs
QVDesignStore<Design>::designsFromArchive(const QByteArray &data, bool *readable, QStringList *refusedNames)
{
    Designs designs;
    bool read = true;
    // The view passed below does not own its characters, so this array must live until the call
    // returns.
    const QByteArray nameKey = Design::keys().name.toLatin1();
    const QVariantList members = QVKeyedUnarchiver::storeMembersWithData(
        data, QString(QVDesignTraits<Design>::kClassName), &read, refusedNames, QLatin1StringView(nameKey));
    if (readable)
        *readable = read;
    // All or nothing: one member of another type empties the result and marks the file unreadable,
    // even if earlier members were good designs.
    for (const QVariant &item : members) {
        DesignPtr design = qvObjectFromVariant<Design>(item);
        if (!design) {
            // Not a file of designs: kept as it is.
            if (readable)
                *readable = false;
            return {};
        }
        designs.push_back(design);
    }
    return designs;
}

template <typename Design> QByteArray QVDesignStore<Design>::archivedData()
{
    QVariantList root;
    for (const DesignPtr &design : mDesigns)
        root.append(qvVariantFromObject(design));
    try {
        return QVKeyedArchiver::archivedDataWithRootObject(QVariant(root));
    } catch (const QVArchiveException &) {
        // The exception ends here as empty bytes, so save answers false instead of throwing.
        return {};
    }
}

template class QVDesignStore<QVLabel>;
template class QVDesignStore<QVSheet>;
