// Colours and dates in the user defaults: keyed-archive data of the single value.
#include "platform/QVUserDefaults.h"

#include "platform/QVKeyedArchiver.h"

namespace {

void storeArchived(const QVariant &value, const QString &key)
{
    try {
        QVUserDefaults::setObjectValueForKey(QVKeyedArchiver::archivedDataWithRootObject(value), key);
    } catch (const QVArchiveException &) {
        // A colour or a date always archives; nothing is stored otherwise.
    }
}

// A stored value for a colour or a date: archived data of one object of the
// accepted classes, or (a default registered in code) the value itself.
template <typename T> bool archivedValueForKey(const QString &key, const QStringList &classes, T *out)
{
    const QVariant stored = QVUserDefaults::objectForKey(key);
    if (!stored.isValid())
        return false;
    QVariant value = stored;
    if (stored.typeId() == QMetaType::QByteArray)
        value = QVKeyedUnarchiver::unarchiveObjectWithData(stored.toByteArray(), classes);
    if (value.metaType() != QMetaType::fromType<T>())
        return false;
    *out = value.value<T>();
    return true;
}

} // namespace

QVColorValue QVUserDefaults::colorValueForKeyInDefaultValue(const QString &key,
                                                            const QVColorValue &defaultValue)
{
    QVColorValue color;
    return archivedValueForKey(key, {QStringLiteral("NSColor")}, &color) ? color : defaultValue;
}

void QVUserDefaults::setColorValueForKey(const QVColorValue *value, const QString &key)
{
    if (!value)
        removeObjectForKey(key);
    else
        storeArchived(QVariant::fromValue(*value), key);
}

QDateTime QVUserDefaults::calendarDateValueForKeyInDefaultValue(const QString &key,
                                                                const QDateTime &defaultValue)
{
    // Calendar dates are written as dates; a calendar date of the platform
    // has the date class in its chain.
    return dateValueForKeyInDefaultValue(key, defaultValue);
}

void QVUserDefaults::setCalendarDateValueForKey(const QDateTime &value, const QString &key)
{
    setDateValueForKey(value, key);
}

QDateTime QVUserDefaults::dateValueForKeyInDefaultValue(const QString &key, const QDateTime &defaultValue)
{
    QDateTime date;
    return archivedValueForKey(key, {QStringLiteral("NSDate")}, &date) && date.isValid() ? date
                                                                                         : defaultValue;
}

void QVUserDefaults::setDateValueForKey(const QDateTime &value, const QString &key)
{
    if (!value.isValid())
        removeObjectForKey(key);
    else
        storeArchived(value, key);
}
