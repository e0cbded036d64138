#pragma once
// The user's duration formats: named ways of showing a number of seconds,
// listed by number-format menus for duration columns. Kept in the user
// default "QVDurations" as the keyed archive of an array of dictionaries
// holding a duration formatter under "QVDurationFormatter"; while nothing is
// saved there, the formats of the bundle's "QVDurations" property list apply,
// named in the running language (string table "QVDurations").
//
// The store's formatters are shared: they are handed out as const, and a
// caller that wants to change one works on a copy().

#include "values/QVNumberFormatter.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QVDurations
{
public:
    static constexpr QLatin1StringView kDefaultsKey{"QVDurations"};
    static constexpr QLatin1StringView kResourceName{"QVDurations"};
    static constexpr QLatin1StringView kFormatterKey{"QVDurationFormatter"};
    static constexpr QLatin1StringView kTypeKey{"QVDurationType"};
    // The string table of the built-in names in each language.
    static constexpr QLatin1StringView kNamesTable{"QVDurations"};

    struct Entry
    {
        QVNumberFormatterConstPtr formatter; // null for an entry without one
        QVariantMap otherValues;             // the entry's other keys, kept as saved
    };

    static QVDurations &sharedManager();

    const QList<Entry> &durations() const { return mDurations; }
    QList<QVNumberFormatterConstPtr> formatters() const;
    QVariantList mutableDurations() const;
    void saveDurations(const std::optional<QVariantList> &entries);
    void reloadDurations();
    bool loadDurations();

    // Named with the localized "Sans nom" and nothing else, over the number
    // format ",0.00;0.00;-,0.00".
    static QVNumberFormatterPtr defaultFormatter();
    // "HH:MM:SS": hours, minutes and seconds, no decimals.
    static QVNumberFormatterPtr HHMMSSFormatter();

    // The format text of a bundle element (a dictionary of components), as
    // the store builds it: "Duration:" and the components.
    static QString durationFormatOfBundleElement(const QVariantMap &element);

private:
    QVDurations();

    bool mLoaded = false;
    QList<Entry> mDurations;
};
