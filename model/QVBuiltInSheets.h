#pragma once
// The built-in sheet designs (see QVBuiltInDesigns).

#include "model/QVBuiltInDesigns.h"
#include "model/QVSheet.h"

class QVBuiltInSheets : public QVBuiltInDesigns<QVSheet>
{
public:
    // Created on first use.
    static QVBuiltInSheets &sharedManager()
    {
        static QVBuiltInSheets store;
        return store;
    }

    const std::vector<QVSheetPtr> &sheets() const { return designs(); }
    QVSheetPtr sheetWithNameInSheetID(const QString &name, const QString &identifier) const
    {
        return designWithNameInID(name, identifier);
    }
    void addSheet(const QVSheetPtr &sheet) { addDesign(sheet); }
    void removeSheetWithNameInSheetID(const QString &name, const QString &identifier)
    {
        removeDesignWithNameInID(name, identifier);
    }
    void removeAllSheets() { removeAllDesigns(); }

private:
    QVBuiltInSheets() = default;
};
