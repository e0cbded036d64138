#include "model/QVBuiltInSheets.h"

#include <algorithm>

QVBuiltInSheets &QVBuiltInSheets::sharedManager()
{
    static QVBuiltInSheets store;
    return store;
}

QVSheetPtr QVBuiltInSheets::sheetWithNameInSheetID(const QString &name, const QString &identifier) const
{
    if (identifier.isNull())
        return nullptr;
    for (const QVSheetPtr &design : mSheets)
        if (design->sheetName() == name && design->sheetID() == identifier)
            return design;
    return nullptr;
}

void QVBuiltInSheets::addSheet(const QVSheetPtr &sheet)
{
    if (!sheet)
        return;
    for (QVSheetPtr &design : mSheets)
        if (design->sheetName() == sheet->sheetName()) {
            design = sheet;
            return;
        }
    mSheets.push_back(sheet);
    std::stable_sort(mSheets.begin(), mSheets.end(),
                     [](const QVSheetPtr &a, const QVSheetPtr &b) { return a->compareWithName(*b) < 0; });
}

void QVBuiltInSheets::removeSheetWithNameInSheetID(const QString &name, const QString &identifier)
{
    const QVSheetPtr found = sheetWithNameInSheetID(name, identifier);
    if (!found)
        return;
    mSheets.erase(std::remove(mSheets.begin(), mSheets.end(), found), mSheets.end());
}
