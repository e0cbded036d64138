/*
 * Keeps the toolbar choice in the user defaults under three keys and filters the item lists that
 * go in and out. Both load and save pass the items through cleanedItems, so an identifier that
 * allowedItems does not list and that is no spacer is dropped in either direction. The
 * notification carries no configuration: an observer has to call load to learn the new values.
 */
#include "window/QVToolbarConfiguration.h"

#include "platform/QVNotificationCenter.h"
#include "platform/QVUserDefaults.h"

QStringList QVToolbarConfiguration::allowedItems()
{
    return {QStringLiteral("Task"),        QStringLiteral("InsertColumn"), QStringLiteral("Remove"),
            QStringLiteral("InsertRow"),   QStringLiteral("DisplayType"),  QStringLiteral("Edit"),
            QStringLiteral("DisplayMode"), QStringLiteral("QuickSearch"),  QStringLiteral("Refresh"),
            QStringLiteral("AllRows"),     QStringLiteral("AllColumns"),   QStringLiteral("Help")};
}

QStringList QVToolbarConfiguration::defaultItems()
{
    return {QStringLiteral("InsertColumn"), QStringLiteral("InsertRow"),
            QStringLiteral("Remove"),       QString::fromLatin1(kSpace),
            QStringLiteral("AllRows"),      QStringLiteral("AllColumns"),
            QStringLiteral("Refresh"),      QString::fromLatin1(kFlexibleSpace),
            QStringLiteral("DisplayType"),  QStringLiteral("Edit"),
            QString::fromLatin1(kSpace),    QStringLiteral("DisplayMode"),
            QStringLiteral("QuickSearch"),  QStringLiteral("Help")};
}

bool QVToolbarConfiguration::isSpacer(const QString &identifier)
{
    return identifier == QLatin1String(kSpace) || identifier == QLatin1String(kFlexibleSpace) ||
           identifier == QLatin1String(kSeparator);
}

// Order is kept and the first occurrence of an item wins, while spacers pass as often as they
// come: Space, Help, Space, Help, Foo gives Space, Help, Space.
QStringList QVToolbarConfiguration::cleanedItems(const QStringList &items)
{
    const QStringList allowed = allowedItems();
    QStringList kept;
    for (const QString &item : items)
        if (isSpacer(item) || (allowed.contains(item) && !kept.contains(item)))
            kept << item;
    return kept;
}

QVToolbarConfiguration QVToolbarConfiguration::load()
{
    QVToolbarConfiguration configuration;
    const QVariant stored = QVUserDefaults::objectForKey(QLatin1String(kItemsKey));
    // The default set stands in just when the key has no value. A stored list that is empty, or
    // that cleaning empties, gives a toolbar without items.
    configuration.items = stored.isValid() ? cleanedItems(stored.toStringList()) : defaultItems();
    const int show = QVUserDefaults::intValueForKeyInDefaultValue(QLatin1String(kShowKey), 0);
    // The numbers are the positions in Show, which save writes with int(show); reordering the enum
    // would change what stored values mean. Any other number, such as 7, falls back to icon and
    // text.
    configuration.show = show == 1 ? Show::IconOnly : show == 2 ? Show::TextOnly : Show::IconAndText;
    configuration.small = QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(kSmallKey), false);
    return configuration;
}

void QVToolbarConfiguration::save() const
{
    QVUserDefaults::setObjectValueForKey(cleanedItems(items), QLatin1String(kItemsKey));
    QVUserDefaults::setIntValueForKey(int(show), QLatin1String(kShowKey));
    QVUserDefaults::setBoolValueForKey(small, QLatin1String(kSmallKey));
    // Posted after the three values are set, so an observer that calls load at once reads the new
    // choice.
    QVNotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(kDidChangeNotification),
                                                               nullptr);
}
