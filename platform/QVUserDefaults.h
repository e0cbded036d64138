#pragma once
// Typed reading of the user defaults with a default value, and writing that
// saves at once. The store is QSettings under the organisation and
// application names; tests point it at a scratch file with
// setStorageLocation. Values are QVariant property-list values; colours and
// dates are stored as keyed-archive data of the single value.

#include "platform/QVFoundationValues.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSettings;

class QVUserDefaults
{
public:
    // The settings behind every call; created on first use.
    static QSettings &standardUserDefaults();
    // Points the store at an INI file (tests); an empty path restores the default.
    static void setStorageLocation(const QString &iniFilePath);

    // Defaults used when a key holds nothing (the platform's registered domain).
    static void registerDefaults(const QVariantMap &defaults);

    static QVColorValue colorValueForKeyInDefaultValue(const QString &key, const QVColorValue &defaultValue);
    static void setColorValueForKey(const QVColorValue *value, const QString &key); // nullptr removes
    static QDateTime calendarDateValueForKeyInDefaultValue(const QString &key, const QDateTime &defaultValue);
    static void setCalendarDateValueForKey(const QDateTime &value, const QString &key); // invalid removes
    static QDateTime dateValueForKeyInDefaultValue(const QString &key, const QDateTime &defaultValue);
    static void setDateValueForKey(const QDateTime &value, const QString &key);
    static QVariant objectValueForKeyInDefaultValue(const QString &key, const QVariant &defaultValue);
    static void setObjectValueForKey(const QVariant &value, const QString &key); // invalid removes
    static QString stringValueForKeyInDefaultValue(const QString &key, const QString &defaultValue);
    static void setStringValueForKey(const QString &value, const QString &key);
    static int intValueForKeyInDefaultValue(const QString &key, int defaultValue);
    static void setIntValueForKey(int value, const QString &key);
    static bool boolValueForKeyInDefaultValue(const QString &key, bool defaultValue);
    static void setBoolValueForKey(bool value, const QString &key);
    static void removeObjectForKey(const QString &key);

    // The first day of the week chosen in the date preferences, 1 when never chosen.
    static int weekFirstDay();
    static double doubleClickTimeInterval();
    static bool userInterfaceSoundsEffects() { return true; }
};
