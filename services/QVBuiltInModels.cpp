/*
 * Finds the folder the built-in templates are read from and decides whether a scan is due. load
 * asks folderPath for the folder and compares it with the last one scanned, so a changed language
 * or a call of setFolderPath leads to a new scan by the inherited loadModels.
 */
#include "services/QVBuiltInModels.h"

#include "platform/QVBundle.h"

#include <QDir>
#include <QFileInfo>

QVBuiltInModels &QVBuiltInModels::sharedManager()
{
    static QVBuiltInModels registry;
    return registry;
}

std::optional<QString> QVBuiltInModels::load()
{
    const QString folder = folderPath().value_or(QString());
    // An empty list is scanned again even when the folder is the same.
    if (!mModels.isEmpty() && folder == mScannedPath)
        return std::nullopt;
    mScannedPath = folder;
    return loadModels();
}

std::optional<QString> QVBuiltInModels::folderPath(QVError *error) const
{
    Q_UNUSED(error);
    if (!mFolderPath.isEmpty())
        return mFolderPath;
    const QVBundle &bundle = QVBundle::mainBundle();
    const QDir resources(bundle.resourcePath());
    const QString folder = QStringLiteral("Modeles");
    if (const QString region = QVBundle::regionalFolder(bundle.languageFolder()); !region.isEmpty())
        if (const QString ofRegion = resources.filePath(region + u'/' + folder); QFileInfo(ofRegion).isDir())
            return ofRegion;
    const QString ofLanguage = resources.filePath(bundle.languageFolder() + u'/' + folder);
    if (QFileInfo(ofLanguage).isDir())
        return ofLanguage;
    // The last resort is returned without testing that it exists.
    return resources.filePath(folder);
}
