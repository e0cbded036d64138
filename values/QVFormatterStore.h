#pragma once
// What the stores of number and duration formats share: their user default
// holds the keyed archive of an array of dictionaries, one formatter each.

#include <QLatin1StringView>
#include <QVariant>

#include <optional>

namespace QVFormatterStore {
// The dictionaries saved under `defaultsKey`; empty when nothing usable is
// saved there (the store then falls back on its bundle resource).
QVariantList savedEntries(QLatin1StringView defaultsKey);
// Archives the dictionaries under `defaultsKey` (nullopt removes the key)
// and saves the defaults at once.
void saveEntries(QLatin1StringView defaultsKey, const std::optional<QVariantList> &entries);
} // namespace QVFormatterStore
