/*
 * Scans a folder of templates into a flat list and a hash from family to templates, both holding
 * the same objects. loadModels() empties the list, asks the subclass for the folder, lets
 * loadModelsFolder() append what it finds there and one level down, and groups the result last. A
 * failure at either level stops the scan and travels back as a text.
 */
#include "services/QVModelRegistry.h"

#include "app/QVDocumentController.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isTemplateName(const QString &name)
{
    // Without a dot lastIndexOf() gives -1 and mid(0) the whole name, so the separate test for a
    // dot keeps out a file named exactly like the extension.
    const QString extension = name.mid(name.lastIndexOf(u'.') + 1);
    return name.contains(u'.') &&
           (extension.compare(QLatin1String(QVDocumentController::kTemplateExtension), Qt::CaseInsensitive) == 0 ||
            extension.compare(QLatin1String(QVDocumentController::kOlderTemplateExtension), Qt::CaseInsensitive) ==
                0);
}

} // namespace

bool QVModelRegistry::isSkippedName(const QString &name)
{
    return name.startsWith(u'.') || name == QLatin1String("Icon\r");
}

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
        if (isSkippedName(name))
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
        // At level 1 info is the sub-folder itself: a template "Devis.abc" in "Ventes" keeps its
        // extension in the name and gets the family "Ventes".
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
