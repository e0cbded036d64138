/*
 * Finds the personal folder through the file manager and lists its family folders afresh at each
 * call; when there is no folder, both answers are nullopt, not an empty value.
 */
#include "services/QVPersonalModels.h"

#include "platform/QVFileManager.h"

#include <QDir>

QVPersonalModels &QVPersonalModels::sharedManager()
{
    static QVPersonalModels registry;
    return registry;
}

std::optional<QString> QVPersonalModels::folderPath(QVError *error) const
{
    const QString path = QVFileManager::sharedManager().personalModelFolderPath(0, error);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QStringList> QVPersonalModels::familiesFolders() const
{
    const std::optional<QString> folder = folderPath();
    if (!folder)
        return std::nullopt;
    // The top family leads even when no subfolder exists.
    QStringList families{QVModel::kTopFamily};
    const QDir dir(*folder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!isSkippedName(name))
            families.append(name);
    return families;
}
