#include "services/QVModel.h"

#include "app/QVDocumentController.h"
#include "model/QVListArchive.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

bool isSkipped(const QString &name)
{
    return name.startsWith(u'.') || name == QLatin1String("Icon\r");
}

bool isTemplateName(const QString &name)
{
    const QString extension = name.mid(name.lastIndexOf(u'.') + 1);
    return name.contains(u'.') && (extension == QLatin1String(QVDocumentController::kTemplateExtension) ||
                                   extension == QLatin1String(QVDocumentController::kOlderTemplateExtension));
}

std::shared_ptr<QVList> readList(const QVModel &model, QVError *error)
{
    const std::optional<QString> path = model.fullPath(error);
    if (!path)
        return nullptr;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QVError::withFilePath(QVError::FileUnreadableError, *path);
        return nullptr;
    }
    return listWithArchivedData(file.readAll());
}

} // namespace

QString QVModel::uniqueID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> QVModel::fullPath(QVError *error) const
{
    std::optional<QString> base;
    switch (mModelWorkingFlags & kOriginMask) {
    case kBuiltIn:
        base = QVBuiltInModels::sharedManager().folderPath(error);
        break;
    case kPersonal:
        base = QVPersonalModels::sharedManager().folderPath(error);
        break;
    default:
        break;
    }
    if (!base)
        return std::nullopt;
    QDir folder(*base);
    if (mModelFamily != kTopFamily)
        folder.setPath(folder.filePath(mModelFamily));
    return folder.filePath(mModelName);
}

std::shared_ptr<QVList> QVModel::loadData(QVError *error)
{
    if (!mModelData)
        mModelData = readList(*this, error);
    return mModelData;
}

std::shared_ptr<QVList> QVModel::loadDataOriginal(QVError *error) const
{
    return readList(*this, error);
}

bool QVModel::lessByName(const QVModel &a, const QVModel &b)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (const int c = collator.compare(a.mModelName, b.mModelName); c != 0)
        return c < 0;
    if (a.mModelName != b.mModelName)
        return a.mModelName < b.mModelName;
    return (a.mModelWorkingFlags & kOriginMask) < (b.mModelWorkingFlags & kOriginMask);
}

// ---- registries

std::optional<QString> QVModelRegistry::loadModels()
{
    mModels.clear();
    QVError error;
    const std::optional<QString> folder = folderPath(&error);
    if (!folder)
        return error.localizedDescription();
    if (std::optional<QString> failed = loadModelsFolder(*folder, 0))
        return failed;
    buildFamilies();
    return std::nullopt;
}

std::optional<QString> QVModelRegistry::loadModelsFolder(const QString &path, int level)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return QStringLiteral("Erreur");
    const QDir folder(path);
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (isSkipped(name))
            continue;
        const QString entry = folder.filePath(name);
        if (QFileInfo(entry).isDir()) {
            if (level > 0)
                continue;
            if (std::optional<QString> failed = loadModelsFolder(entry, 1))
                return failed;
        }
        if (!isTemplateName(name))
            continue;
        auto model = std::make_shared<QVModel>();
        model->setModelID(QVModel::uniqueID());
        model->setModelName(name);
        model->setModelFamily(level == 0 ? QVModel::kTopFamily : info.fileName());
        model->setModelWorkingFlags(mOrigin);
        mModels.append(model);
    }
    return std::nullopt;
}

void QVModelRegistry::buildFamilies()
{
    mFamilies.clear();
    for (const QVModelPtr &model : std::as_const(mModels))
        mFamilies[model->modelFamily()].append(model);
}

QStringList QVModelRegistry::modelsNames() const
{
    QStringList names;
    for (const QVModelPtr &model : mModels)
        names.append(model->modelName());
    return names;
}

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
    QStringList families{QVModel::kTopFamily};
    const QDir dir(*folder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!isSkipped(name))
            families.append(name);
    return families;
}
