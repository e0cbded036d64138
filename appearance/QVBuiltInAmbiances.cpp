/*
 * Scans a folder for themes, one per sub-folder, and answers lookups by name or position. load
 * works out the folder, keeps it in a static shared with ambiancesFolderPath, and starts the scan;
 * loadAmbiances repeats the scan on that stored path. The themes are handed out as shared
 * pointers, so every holder works on the same object.
 */
#include "appearance/QVBuiltInAmbiances.h"

#include "platform/QVBundle.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString &folderPath()
{
    static QString path;
    return path;
}

} // namespace

QVBuiltInAmbiances &QVBuiltInAmbiances::sharedManager()
{
    static QVBuiltInAmbiances ambiances;
    return ambiances;
}

QString QVBuiltInAmbiances::ambiancesFolderPath()
{
    return folderPath();
}

QString QVBuiltInAmbiances::load()
{
    // An empty list means the scan runs again at the next call, even if the last one succeeded and
    // found no theme.
    if (!mAmbiances.isEmpty())
        return {};
    // The themes lie beside the language folders, in the resources folder.
    const QString resources = QVBundle::mainBundle().resourcePath();
    // An unknown resources folder gives an empty path, which the scan reports as "Erreur".
    folderPath() = resources.isEmpty() ? QString() : QDir(resources).filePath(QLatin1String(kFolderName));
    return loadAmbiances();
}

QString QVBuiltInAmbiances::loadAmbiances()
{
    mAmbiances.clear();
    mAmbiances.reserve(10);
    // The path is not worked out again here, so load must have set it first.
    return loadAmbiancesFolder(folderPath());
}

QString QVBuiltInAmbiances::loadAmbiancesFolder(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return QStringLiteral("Erreur");
    // By name, so that the first theme, which stands in for a missing one,
    // does not depend on how the file system lists a folder.
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.') || name == QLatin1String("Icon\r"))
            continue;
        auto ambiance = std::make_shared<QVAmbiance>();
        ambiance->setAmbianceName(name);
        ambiance->setModelWorkingFlags(QVAmbiance::kOriginBuiltIn);
        // Appended without a check for duplicates: scanning the same folder twice lists its themes
        // twice unless the list is cleared, as loadAmbiances does.
        mAmbiances.append(ambiance);
    }
    return {};
}

QVAmbiancePtr QVBuiltInAmbiances::ambianceWithName(const QString &name) const
{
    for (const QVAmbiancePtr &ambiance : mAmbiances)
        if (ambiance->ambianceName().compare(name, Qt::CaseInsensitive) == 0)
            return ambiance;
    return nullptr;
}

QVAmbiancePtr QVBuiltInAmbiances::ambianceAtIndex(qsizetype index) const
{
    // Any index out of range gives null, including 0 on an empty list.
    return index >= 0 && index < mAmbiances.size() ? mAmbiances[index] : nullptr;
}

QStringList QVBuiltInAmbiances::ambiancesNames() const
{
    QStringList names;
    names.reserve(mAmbiances.size());
    for (const QVAmbiancePtr &ambiance : mAmbiances)
        names.append(ambiance->ambianceName());
    return names;
}
