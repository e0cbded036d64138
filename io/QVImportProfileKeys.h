#pragma once
// Keys that every import sheet's profiles share: the list of columns a
// profile keeps, and in each, whether it is imported and the list column it
// fills. Stored in the user's defaults, so they never change.

#include <QString>

namespace QVImportProfileKeys {

inline const QString kColumnsKey = QStringLiteral("QVList_Profil_Columns");
inline const QString kOnKey = QStringLiteral("QVColumnOn");
inline const QString kIdentifierKey = QStringLiteral("QVColumn_ID");

} // namespace QVImportProfileKeys
