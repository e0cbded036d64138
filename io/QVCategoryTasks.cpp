#include "io/QVCategoryTasks.h"

#include "io/QVImportBuilder.h"
#include "model/QVList.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "model/QVTask.h"
#include "values/QVStringArray.h"

QString QVCategoryTasks::normalizedCategories(const QString &text)
{
    QStringList categories;
    for (const QString &part : text.split(u','))
        if (const QString category = part.trimmed(); !category.isEmpty())
            categories.append(category);
    if (categories.isEmpty())
        return QString();
    return u',' + categories.join(u',') + u',';
}

int QVCategoryTasks::addCategoryTasks(QVList &list, const QStringList &categories)
{
    QVColumnPtr column;
    for (const QVColumnPtr &candidate : list.columns())
        if (candidate->contentType() == QVImportBuilder::kCategoriesCode &&
            candidate->type() == QVColumn::Text) {
            column = candidate;
            break;
        }
    if (!column)
        return 0;
    // The column's texts made anew in one pass, its index built once:
    // storing them cell by cell would move every text after each one.
    const quint32 rows = column->nombre();
    auto normalized = std::make_unique<QVStringArray>();
    normalized->reserve(rows, size_t(rows) * 16);
    for (quint32 r = 0; r < rows; ++r)
        normalized->appendString(normalizedCategories(column->objectValueAtLocation(r).toString()));
    column->changeContenu(std::move(normalized));

    // Task flags: the task holds a search only.
    constexpr quint32 kSearchOnlyFlags = 0x10;
    int added = 0;
    for (const QString &raw : categories) {
        const QString category = raw.trimmed();
        if (category.isEmpty() || category.contains(u','))
            continue;
        QString name = category;
        for (int n = 1; list.taskWithName(name); ++n)
            name = QStringLiteral("%1 - %2").arg(category).arg(n);
        auto search = std::make_shared<QVSearchPattern>(name);
        search->expandWithIdentifiers(list.identifiersOfColumns());
        const auto entry = search->columnWithIdentifier(column->identifier());
        if (!entry)
            continue;
        entry->setSearchMask(QVSearchColumnPattern::Contains);
        entry->setMinValue(u',' + category + u',');
        entry->setState(true);
        auto task = std::make_shared<QVTask>();
        task->setTaskName(name);
        task->setTaskFlags(kSearchOnlyFlags);
        task->setTaskSearch(search);
        list.addTask(task);
        ++added;
    }
    return added;
}
