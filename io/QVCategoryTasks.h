#pragma once
// One task per category of an imported vCard file: a task named after the
// category (or "Category - 1" ... when the list has a task of that name)
// whose search keeps the rows of that category. A category matches whole:
// the categories column is written ",Work,Home," (each category trimmed,
// between commas), and the task searches for ",Work,", which "Homework"
// never holds.

#include <QStringList>

class QVList;

class QVCategoryTasks
{
public:
    // The cell text of a categories field ("Work, Home," -> ",Work,Home,").
    static QString normalizedCategories(const QString &text);
    // Rewrites the list's categories column (content type 0x56090000) and
    // adds a task per category; answers the number of tasks added (none
    // without a categories column).
    static int addCategoryTasks(QVList &list, const QStringList &categories);
};
