#include "services/QVModel.h"

#include "document/QVDocumentFiles.h"
#include "services/QVBuiltInModels.h"
#include "services/QVPersonalModels.h"

#include <QCollator>
#include <QDir>
#include <QUuid>

namespace {

std::shared_ptr<QVList> readList(const QVModel &model, QVError *error)
{
    const std::optional<QString> path = model.fullPath(error);
    if (!path)
        return nullptr;
    // Read as an opened document is, and never without saying why not.
    return QVDocumentFiles::readTemplate(*path, error);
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
