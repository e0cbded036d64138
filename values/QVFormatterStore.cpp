/*
 * Moves a list of format dictionaries between the user defaults and its archived form.
 */
#include "values/QVFormatterStore.h"

#include "platform/QVKeyedArchiver.h"
#include "platform/QVUserDefaults.h"

namespace QVFormatterStore {

QVariantList savedEntries(QLatin1StringView defaultsKey)
{
    // Only a non-empty byte array is unarchived, and a root that is not a list counts as nothing
    // saved.
    const QVariant saved = QVUserDefaults::objectValueForKeyInDefaultValue(defaultsKey, QVariant());
    if (saved.typeId() != QMetaType::QByteArray || saved.toByteArray().isEmpty())
        return {};
    const QVariant root = QVKeyedUnarchiver::unarchiveObjectWithData(
        saved.toByteArray(),
        {QStringLiteral("NSArray"), QStringLiteral("NSDictionary"), QStringLiteral("QVNumberFormatter")});
    return root.typeId() == QMetaType::QVariantList ? root.toList() : QVariantList();
}

void saveEntries(QLatin1StringView defaultsKey, const std::optional<QVariantList> &entries)
{
    // An empty list is archived like any other; nullopt alone removes the key.
    if (entries)
        QVUserDefaults::setObjectValueForKey(QVKeyedArchiver::archivedDataWithRootObject(QVariant(*entries)),
                                             defaultsKey);
    else
        QVUserDefaults::removeObjectForKey(defaultsKey);
    QVUserDefaults::synchronize();
}

} // namespace QVFormatterStore
