#pragma once
// Keys that every import sheet's profiles share: the list of columns a
// profile keeps, and in each, whether it is imported and the list column it
// fills. Stored in the user's defaults, so they never change.

#include <QString>

namespace QVImportProfileKeys {

inline const QString kColumnsKey = QStringLiteral("QVList_Profil_Columns");
inline const QString kOnKey = QStringLiteral("QVColumnOn");
inline const QString kIdentifierKey = QStringLiteral("QVColumn_ID");
// The number format numbers are read with, an archived formatter.
inline const QString kNumberFormatKey = QStringLiteral("QVList_Profil_Number_Format");
// A column's title and type, as a profile keeps them.
inline const QString kColumnTitleKey = QStringLiteral("QVColumn_Titre");
inline const QString kColumnTypeKey = QStringLiteral("QVColumn_Type");
// The template the fields fill (its file), and the item of the column menu.
inline const QString kModelKey = QStringLiteral("QVList_Profil_Model");
inline const QString kColumnMenuKey = QStringLiteral("QVList_Profil_Column");
// The encoding the file is read in (a string-encoding code).
inline const QString kEncodingKey = QStringLiteral("QVList_Profil_File_Encoding");

} // namespace QVImportProfileKeys
