#include "io/sheets/QVMappingTemplates.h"

#include "model/QVList.h"

#include <algorithm>

namespace {

QVMappingTemplates::Source &installedSource()
{
    static QVMappingTemplates::Source source;
    return source;
}

} // namespace

void QVMappingTemplates::setSource(Source source)
{
    installedSource() = std::move(source);
}

QList<QVMappingTemplates::Template> QVMappingTemplates::templates()
{
    if (!installedSource())
        return {};
    QList<Template> found = installedSource()();
    std::stable_partition(found.begin(), found.end(),
                          [](const Template &entry) { return entry.family == kTopFamily; });
    return found;
}

QStringList QVMappingTemplates::fillableColumns(const QVList &list)
{
    QStringList identifiers;
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
        if (const QVColumnPtr column = list.columnAtIndex(c); column && !column->relation())
            identifiers.append(column->identifier());
    return identifiers;
}
