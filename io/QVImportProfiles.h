#pragma once
// The import profiles of the mapping sheets: named dictionaries of a
// sheet's options, one store per sheet in the user defaults (a dictionary
// of names to profiles under the sheet's key). Names are listed in a strict
// order of the running locale.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QVImportProfiles
{
public:
    static QStringList names(const char *key);
    // Nothing for a missing or damaged profile.
    static std::optional<QVariantMap> named(const char *key, const QString &name);
    // Saves under the trimmed name; an empty name saves nothing.
    static void save(const char *key, const QString &name, const QVariantMap &profile);
    // The store's key is removed with its last profile.
    static void remove(const char *key, const QString &name);
};
