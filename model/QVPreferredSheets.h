#pragma once
// The user's favourite record-sheet designs, shared by every document: the file
// named by the localized "QVSheets.plist" in the personal favourites folder
// (see QVDesignStore), in file order.

#include "model/QVDesignStore.h"
#include "model/QVSheet.h"

class QVPreferredSheets : public QVDesignStore<QVSheet>
{
public:
    static constexpr QLatin1StringView kFileNameKey{"QVSheets.plist"};
    static constexpr QLatin1StringView kDidChangeNotification{"QVPreferredSheetsDidChangeNotification"};

    // Created and loaded on first use.
    static QVPreferredSheets &sharedManager();

    // Reads the file. Its path is found once per run, on the first load:
    // without a favourites folder the store has no file and stays empty.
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
    QVPreferredSheets() { setTellsWriteFailures(true); }
    bool mPathFound = false;
};
