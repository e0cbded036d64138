#pragma once
// One task per category of an imported vCard file: a task named after the
// category (or "Category - 1" ... when the list has a task of that name)
// whose search keeps the rows of that category. The categories column holds
// what each card writes, every category followed by "," ("Famille,Amis,"),
// and the task searches it for the category followed by ",": the column is
// never rewritten.

#include <QStringList>

class QVList;

class QVCategoryTasks
{
public:
    // Adds a task per category, searching the list's categories column
    // (content type 0x56090000); answers the number of tasks added (none
    // without a categories column).
    static int addCategoryTasks(QVList &list, const QStringList &categories);
};
