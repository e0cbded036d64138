#pragma once
// The built-in sheet designs, shared by every list. The store starts empty:
// designs saved "into the built-ins" are kept for the rest of the session
// and never written back. The list's reader asks it which of a document's
// designs are copies of a built-in one, so that they are not kept twice.

#include "model/QVSheet.h"

#include <vector>

class QVBuiltInSheets
{
public:
    // Created on first use.
    static QVBuiltInSheets &sharedManager();

    // Sorted by name.
    const std::vector<QVSheetPtr> &sheets() const { return mSheets; }
    // The design with that name and identifier; a null identifier matches nothing.
    QVSheetPtr sheetWithNameInSheetID(const QString &name, const QString &identifier) const;
    // A design of the same name is replaced in place; otherwise it is added
    // in name order. A null design is ignored.
    void addSheet(const QVSheetPtr &sheet);
    void removeSheetWithNameInSheetID(const QString &name, const QString &identifier);
    void removeAllSheets() { mSheets.clear(); }

private:
    QVBuiltInSheets() = default;
    std::vector<QVSheetPtr> mSheets;
};
