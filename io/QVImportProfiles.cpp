/*
 * Reads a sheet's whole dictionary of profiles from the user defaults for each call and holds
 * nothing between calls. A change is made to a copy of it, which then replaces the stored one.
 */
#include "io/QVImportProfiles.h"

#include "platform/QVUserDefaults.h"

#include <QCollator>

#include <algorithm>

namespace {

QVariantMap storedProfiles(const char *key)
{
    return QVUserDefaults::objectForKey(QLatin1String(key)).toMap();
}

} // namespace

QStringList QVImportProfiles::names(const char *key)
{
    QStringList names = storedProfiles(key).keys();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names equal to the collator are ordered by their code units, so that
    // the order stays strict.
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::optional<QVariantMap> QVImportProfiles::named(const char *key, const QString &name)
{
    const QVariantMap profiles = storedProfiles(key);
    const auto it = profiles.constFind(name);
    // An entry of another type counts as damaged: toMap() would make it an empty profile, which
    // the caller could not tell from a real one.
    if (it == profiles.cend() || it->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return it->toMap();
}

void QVImportProfiles::save(const char *key, const QString &name, const QVariantMap &profile)
{
    if (name.trimmed().isEmpty())
        return;
    QVariantMap profiles = storedProfiles(key);
    // Replaces a profile of the same trimmed name. " A " is saved as "A" and is then found or
    // removed only as "A", since those look the name up as given.
    profiles.insert(name.trimmed(), profile);
    QVUserDefaults::setObjectValueForKey(profiles, QLatin1String(key));
}

void QVImportProfiles::remove(const char *key, const QString &name)
{
    QVariantMap profiles = storedProfiles(key);
    if (profiles.remove(name) == 0)
        return;
    if (profiles.isEmpty())
        QVUserDefaults::removeObjectForKey(QLatin1String(key));
    else
        QVUserDefaults::setObjectValueForKey(profiles, QLatin1String(key));
}
