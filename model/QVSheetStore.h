#pragma once
// A store of record-sheet designs (QVDesignStore), with its calls under
// the sheets' names: the favourites (QVPreferredSheets) and the built-in
// designs (QVBuiltInSheets) answer them alike.

#include "model/QVDesignStore.h"
#include "model/QVSheet.h"

class QVSheetStore : public QVDesignStore<QVSheet>
{
public:
    const std::vector<QVSheetPtr> &sheets() const { return designs(); }
    void setSheets(std::vector<QVSheetPtr> sheets) { setDesigns(std::move(sheets)); }
    QVSheetPtr defaultSheet() const { return defaultDesign(); }
    QVSheetPtr sheetWithName(const QString &name) const { return designWithName(name); }
    QVSheetPtr sheetWithNameInSheetID(const QString &name, const QString &identifier) const
    {
        return designWithNameInID(name, identifier);
    }
    QStringList sheetsNames() const { return designsNames(); }
    bool addSheet(const QVSheetPtr &sheet) { return addDesign(sheet); }
    bool removeSheetWithName(const QString &name) { return removeDesignWithName(name); }
    bool removeSheetWithNameInSheetID(const QString &name, const QString &identifier)
    {
        return removeDesignWithNameInID(name, identifier);
    }

protected:
    QVSheetStore() = default;
};
