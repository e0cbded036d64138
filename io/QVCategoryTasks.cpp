/*
 * Turns category names into search tasks on a list, by finding the first text column of the
 * categories content type, then building for each usable name a search on that column and a task
 * that holds it.
 */
#include "io/QVCategoryTasks.h"

#include "io/QVImportBuilder.h"
#include "model/QVList.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "model/QVTask.h"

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
    // Task flags: the task holds a search only.
    constexpr quint32 kSearchOnlyFlags = 0x10;
    int added = 0;
    for (const QString &raw : categories) {
        // A name with a comma inside is skipped, as the comma ends each category in the column.
        const QString category = raw.trimmed();
        if (category.isEmpty() || category.contains(u','))
            continue;
        QString name = category;
        // Tasks added by earlier turns count too: "Amis" given twice makes "Amis" and "Amis - 1",
        // both searching for "Amis,".
        for (int n = 1; list.taskWithName(name); ++n)
            name = QStringLiteral("%1 - %2").arg(category).arg(n);
        auto search = std::make_shared<QVSearchPattern>(name);
        search->expandWithIdentifiers(list.identifiersOfColumns());
        const auto entry = search->columnWithIdentifier(column->identifier());
        if (!entry)
            continue;
        entry->setSearchMask(QVSearchColumnPattern::Contains);
        // With its comma, "Ami," does not match a cell holding "Amis,".
        entry->setMinValue(category + u',');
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
