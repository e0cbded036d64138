#pragma once
// The built-in record-sheet designs: the bundle resource "QVSheet.plist" (see
// QVDesignStore), or "QVSheet_Letter.plist", the same designs on US Letter,
// where new pages are Letter. Their names are French: in any other language the store
// orders them by their translated names. Saving into the built-ins writes
// the bundle's file, which only a build tree lets the user write: an
// installed program refuses and says so.

#include "model/QVDesignStore.h"
#include "model/QVSheet.h"

class QVBuiltInSheets : public QVDesignStore<QVSheet>
{
public:
    static constexpr QLatin1StringView kResourceName{"QVSheet"};
    static constexpr QLatin1StringView kLetterResourceName{"QVSheet_Letter"};
    static constexpr QLatin1StringView kResourceType{"plist"};

    // Created and loaded on first use.
    static QVBuiltInSheets &sharedManager();

    // Reads the bundle's file again, from the running language's folder or
    // the shared one; where there is none yet, a save creates it in the
    // shared folder.
    void load() override;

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

private:
    QVBuiltInSheets() = default;
};
