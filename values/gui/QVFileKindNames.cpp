/*
 * Replaces the text of the kind column in a file dialog's list and passes other columns and roles
 * through. Each model copies the registered kinds, with their names already translated, when it is
 * built. Registration therefore has to come first, and a later one reaches only models made
 * afterwards.
 */
#include "values/gui/QVFileKindNames.h"

#include "platform/QVBundle.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

namespace {

// The list's column of kinds, after the name and the size.
constexpr int kKindColumn = 2;

QList<QVFileKindNames::Kind> &kinds()
{
    static QList<QVFileKindNames::Kind> registered;
    return registered;
}

} // namespace

void QVFileKindNames::setProgramKinds(QList<Kind> programKinds)
{
    kinds() = std::move(programKinds);
}

const QList<QVFileKindNames::Kind> &QVFileKindNames::programKinds()
{
    return kinds();
}

QVFileKindNames::QVFileKindNames(QObject *parent)
    : QIdentityProxyModel(parent), mFolder(QVLocalizedString(QStringLiteral("File_Kind_Folder"))),
      mDisk(QVLocalizedString(QStringLiteral("File_Kind_Disk")))
{
    // Suffixes are lowered here and again at the lookup, so case never matters. If a suffix is
    // registered twice, the later name wins.
    for (const Kind &kind : kinds())
        mOwnKinds.insert(kind.suffix.toLower(), QVLocalizedString(kind.nameKey));
    // Looks up the toolkit's own translation, so that the keys equal the text the file model
    // reports in the running language.
    const auto toolkit = [](const char *name) {
        return QCoreApplication::translate("QAbstractFileIconProvider", name);
    };
    mToolkitNames.insert(toolkit("Shortcut"), QVLocalizedString(QStringLiteral("File_Kind_Link")));
    mToolkitNames.insert(toolkit("Unknown"), QVLocalizedString(QStringLiteral("File_Kind_Unknown")));
}

QVariant QVFileKindNames::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || index.column() != kKindColumn || !files)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex file = mapToSource(index);
    const QFileInfo path(files->filePath(file));
    // A root is a directory too, so it must be tested before isDir or disks would be named as
    // folders.
    if (path.isRoot())
        return mDisk;
    // Folders are settled before suffixes, so a folder whose name ends in a registered suffix is
    // still called a folder.
    if (files->isDir(file))
        return mFolder;
    // "MAJ.CRVN" is the earlier product's document as "maj.crvn" is.
    if (const auto own = mOwnKinds.constFind(path.suffix().toLower()); own != mOwnKinds.cend())
        return *own;
    const QVariant kind = QIdentityProxyModel::data(index, role);
    // A name without a replacement is returned as the model gave it.
    return mToolkitNames.value(kind.toString(), kind.toString());
}

void QVFileKindNames::installOn(QFileDialog &dialog)
{
    // The dialog is the model's parent, so the model is deleted with it.
    dialog.setProxyModel(new QVFileKindNames(&dialog));
}
