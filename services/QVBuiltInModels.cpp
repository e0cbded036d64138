#include "services/QVBuiltInModels.h"

#include "platform/QVBundle.h"

#include <QDir>

QVBuiltInModels &QVBuiltInModels::sharedManager()
{
    static QVBuiltInModels registry;
    return registry;
}

std::optional<QString> QVBuiltInModels::load()
{
    if (!mModels.isEmpty())
        return std::nullopt;
    return loadModels();
}

std::optional<QString> QVBuiltInModels::folderPath(QVError *error) const
{
    Q_UNUSED(error);
    if (!mFolderPath.isEmpty())
        return mFolderPath;
    return QDir(QVBundle::mainBundle().resourcePath()).filePath(QStringLiteral("Modeles"));
}
