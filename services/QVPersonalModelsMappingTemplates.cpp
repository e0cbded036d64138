// The personal templates as targets of the field-mapping sheets: families
// by name (the top one first), templates by name within each.
#include "services/QVPersonalModels.h"

#include "io/sheets/QVMappingTemplates.h"
#include "model/QVList.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

namespace {

QList<QVMappingTemplates::Template> personalMappingTemplates()
{
    QVPersonalModels &registry = QVPersonalModels::sharedManager();
    if (registry.load())
        return {};
    QStringList families = registry.families().keys();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A strict order: names equal to the collator by their code units.
    std::sort(families.begin(), families.end(), [&](const QString &a, const QString &b) {
        if (a == QVModel::kTopFamily || b == QVModel::kTopFamily)
            return a == QVModel::kTopFamily && b != QVModel::kTopFamily;
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    QList<QVMappingTemplates::Template> templates;
    for (const QString &family : std::as_const(families)) {
        QList<QVModelPtr> models = registry.families().value(family);
        std::sort(models.begin(), models.end(),
                  [](const QVModelPtr &a, const QVModelPtr &b) { return QVModel::lessByName(*a, *b); });
        for (const QVModelPtr &model : std::as_const(models)) {
            QVMappingTemplates::Template entry;
            entry.title = QFileInfo(model->modelName()).completeBaseName();
            entry.family = family;
            entry.path = model->fullPath().value_or(QString());
            // The template object stays valid after a later scan: the
            // sheet holds it while it is shown.
            entry.columnsList = [model](QVError *error) -> std::shared_ptr<const QVList> {
                return model->loadData(error);
            };
            entry.documentList = [model](QVError *error) { return model->loadDataOriginal(error); };
            templates.append(std::move(entry));
        }
    }
    return templates;
}

} // namespace

void QVPersonalModels::installAsMappingTemplates()
{
    QVMappingTemplates::setSource(personalMappingTemplates);
}
