#pragma once
// Typed reading of the user defaults with a default value, and writing that
// saves at once. The store is QSettings under the organisation and
// application names; tests point it at a scratch file with
// setStorageLocation. Values are QVariant property-list values; colours and
// dates are stored as keyed-archive data of the single value.
//
// The INI store keeps strings, data, dates and dictionaries with their types
// but writes numbers as text: after a restart they read back as strings
// (booleans as "1" and "0"). The typed getters read text as the platform
// reads numbers out of strings ("12" is 12, "YES" is true), so read numbers
// and booleans through them. Lists are stored so that they come back as
// lists, even empty ones or ones of a single element.

#include "platform/QVFoundationValues.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSettings;

class QVUserDefaults
{
public:
    // The date preferences' first day of the week, 0 (Sunday) to 6.
    static constexpr const char *kWeekFirstDayKey = "gQVPreferencePaneDateWeekFirstDay";
    // The system's double-click threshold in seconds, and its value when unset.
    static constexpr const char *kDoubleClickThresholdKey = "com.apple.mouse.doubleClickThreshold";
    static constexpr double kDefaultDoubleClickInterval = 0.457143;

    // The settings behind every call; created on first use.
    static QSettings &standardUserDefaults();
    // Points the store at an INI file (tests); an empty path restores the default.
    static void setStorageLocation(const QString &iniFilePath);
    // Writes what the store holds to its file now, checked as every setter's
    // write is: false when the disk refused it, the old file then kept and
    // the values held for the run (and the person told once).
    static bool synchronize();

    // Defaults used when a key holds nothing (the platform's registered
    // domain). Later registrations add to and replace earlier ones. Colours
    // and dates may be registered as archived data or as the values
    // themselves.
    static void registerDefaults(const QVariantMap &defaults);

    // The object stored under the key, else the registered default, else an
    // invalid QVariant.
    static QVariant objectForKey(const QString &key);

    static QVColorValue colorValueForKeyInDefaultValue(const QString &key, const QVColorValue &defaultValue);
    static void setColorValueForKey(const QVColorValue *value, const QString &key); // nullptr removes
    static QDateTime calendarDateValueForKeyInDefaultValue(const QString &key, const QDateTime &defaultValue);
    static void setCalendarDateValueForKey(const QDateTime &value, const QString &key); // invalid removes
    static QDateTime dateValueForKeyInDefaultValue(const QString &key, const QDateTime &defaultValue);
    static void setDateValueForKey(const QDateTime &value, const QString &key); // invalid removes
    static QVariant objectValueForKeyInDefaultValue(const QString &key, const QVariant &defaultValue);
    static void setObjectValueForKey(const QVariant &value, const QString &key); // invalid removes
    // A stored value that is not text (a list, a dictionary) answers the default.
    static QString stringValueForKeyInDefaultValue(const QString &key, const QString &defaultValue);
    static void setStringValueForKey(const QString &value, const QString &key); // null removes
    // Values with no integer or boolean reading (data, lists) answer the default.
    static int intValueForKeyInDefaultValue(const QString &key, int defaultValue);
    static void setIntValueForKey(int value, const QString &key);
    static bool boolValueForKeyInDefaultValue(const QString &key, bool defaultValue);
    static void setBoolValueForKey(bool value, const QString &key);
    static void removeObjectForKey(const QString &key);

    // The first day of the week chosen in the date preferences (0 Sunday to
    // 6 Saturday); when never chosen, the region's: Sunday in the United
    // States, Monday in France or Britain.
    static int weekFirstDay();
    static int defaultWeekFirstDay();
    // The stored double-click threshold, else kDefaultDoubleClickInterval.
    static double doubleClickTimeInterval();
    static bool userInterfaceSoundsEffects() { return true; }

    // The platform's readings of a value as a number or a boolean: text is
    // read from its start, skipping spaces ("12abc" is 12, "3.7" is 3, "YES"
    // and "1" and "true" are true); numbers are truncated. False in *ok for
    // values with no such reading (data, lists, dictionaries, invalid).
    static int intValueOf(const QVariant &value, bool *ok = nullptr);
    static bool boolValueOf(const QVariant &value, bool *ok = nullptr);
    static double doubleValueOf(const QVariant &value, bool *ok = nullptr);
};
