#include "services/QVModel.h"

#include "document/QVDocumentFiles.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVFormats.h"
#include "platform/QVBundle.h"
#include "services/QVBuiltInModels.h"
#include "services/QVPersonalModels.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

// The paper a design is laid out on: a label's sheet of labels, a record
// sheet's page.
QSizeF designPaperOf(const QVLabel &label)
{
    return QVFormats::pageSize(label.labelFormat().value_or(QVariantMap()));
}

QSizeF designPaperOf(const QVSheet &sheet)
{
    return sheet.sheetPrintInfo().paperSize();
}

// The built-in design `design` stands for, as the stores hold it now, when
// it is on the paper of the region (US Letter in the United States) and
// the template's is on another. Null for a design of the list's own, a
// favourite, a changed one or one already on the region's paper.
template <typename Design, typename Store>
std::shared_ptr<Design> builtInOfRegion(const std::shared_ptr<Design> &design, const Store &store)
{
    if (!design || design->origin() != QVDesign::BuiltInOrigin ||
        (design->designWorkingFlags() & QVDesign::kCustomised))
        return nullptr;
    const std::shared_ptr<Design> stored = store.designWithNameInID(design->designName(), design->designID());
    if (!stored)
        return nullptr;
    const QSizeF own = designPaperOf(*design), region = designPaperOf(*stored);
    if (qAbs(own.width() - region.width()) < 1 && qAbs(own.height() - region.height()) < 1)
        return nullptr;
    std::shared_ptr<Design> copy = stored->mutableCopy();
    copy->setDesignWorkingFlags(QVDesign::kOriginBuiltIn);
    return copy;
}

// A built-in template's labels and sheets that stand for built-in designs
// are the region's: a document made from it in the United States prints
// on Letter, as its built-in designs do.
void takeBuiltInDesignsOfRegion(QVList &list)
{
    const QVBuiltInLabels &labels = QVBuiltInLabels::sharedManager();
    const QVBuiltInSheets &sheets = QVBuiltInSheets::sharedManager();
    if (!list.isCurrentLabelDirty())
        if (const QVLabelPtr label = builtInOfRegion(list.currentLabel(), labels))
            list.setCurrentLabel(label);
    if (!list.isCurrentSheetDirty())
        if (const QVSheetPtr sheet = builtInOfRegion(list.currentSheet(), sheets))
            list.setCurrentSheet(sheet);
    for (const QVTaskPtr &task : list.tasks()) {
        if (!task->isTaskLabelDirty())
            if (QVLabelPtr label = builtInOfRegion(task->taskLabel(), labels))
                task->setTaskLabel(std::move(label));
        if (!task->isTaskSheetDirty())
            if (QVSheetPtr sheet = builtInOfRegion(task->taskSheet(), sheets))
                task->setTaskSheet(std::move(sheet));
    }
}

std::shared_ptr<QVList> readList(const QVModel &model, QVError *error)
{
    const std::optional<QString> path = model.fullPath(error);
    if (!path)
        return nullptr;
    // Read as an opened document is, and never without saying why not.
    std::shared_ptr<QVList> list = QVDocumentFiles::readTemplate(*path, error);
    if (list && (model.modelWorkingFlags() & QVModel::kOriginMask) == QVModel::kBuiltIn)
        takeBuiltInDesignsOfRegion(*list);
    return list;
}

// A built-in template's name as the program's texts write it.
QString shownNameOfFile(const QString &fileName, bool builtIn)
{
    QString name = QFileInfo(fileName).completeBaseName();
    if (builtIn)
        name.replace(u'\'', u'\u2019');
    return name;
}

} // namespace

QString QVModel::shownName() const
{
    return shownNameOfFile(mModelName, (mModelWorkingFlags & kOriginMask) == kBuiltIn);
}

QString QVModel::shownNameOfPath(const QString &path)
{
    const QString bundle = QDir(QVBundle::mainBundle().resourcePath()).absolutePath() + u'/';
    return shownNameOfFile(path, QFileInfo(path).absoluteFilePath().startsWith(bundle));
}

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
