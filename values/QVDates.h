#pragma once
// The user's date formats: the %-formats (QVDateFormatter) that date-format
// menus list, in menu order. Kept in the user default "QVDates" as a plain
// array of dictionaries; while nothing is stored there, the store is built
// from the locale's short, medium, long and full date styles (and not
// written back).
//
// Qt knows two date patterns per locale, short and long, in its own letter
// notation ("dd/MM/yyyy", "dddd d MMMM yyyy": "ddd" and "dddd" name the
// weekday). The four styles are taken from them: short is the short
// pattern, full the long one, long the long one without its weekday, and
// medium that with the month's short name. Each is written in the usual
// pattern notation ("EEEE" for the weekday) before it is converted.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QVDates
{
public:
    static constexpr QLatin1StringView kDefaultsKey{"QVDates"};
    // Posted by the date preferences after they save; the store posts nothing.
    static constexpr QLatin1StringView kDidChangeNotification{"QVDatesDidChangeNotification"};
    // Keys of an entry.
    static constexpr QLatin1StringView kNameKey{"QVDateName"};
    static constexpr QLatin1StringView kCodeKey{"QVDateCode"};
    static constexpr QLatin1StringView kTypeKey{"QVDateType"};
    static constexpr QLatin1StringView kFormatKey{"QVDateFormat"};
    // "QVDateCode" of an entry built from a locale style, and of a new entry.
    static constexpr int kLocaleStyleCode = 1;
    static constexpr int kNewEntryCode = 0;

    // Date styles of the locale.
    enum Style : int
    {
        ShortStyle = 1,
        MediumStyle = 2,
        LongStyle = 3,
        FullStyle = 4
    };

    static QVDates &sharedManager();

    // The entries: dictionaries of the keys above, "QVDateCode" and
    // "QVDateType" as int.
    const QVariantList &dates() const { return mDates; }
    // The non-empty formats of the entries, in order.
    QStringList formats() const;
    // The entries to edit in the preferences (a copy).
    QVariantList mutableDates() const { return mDates; }
    // A new entry: "QVDateType" 1, "QVDateCode" 0, no name and no format.
    static QVariantMap emptyDate();

    // Stores the entries in the user defaults (nothing removes the default),
    // saves the defaults and loads the store again; true when it then holds
    // entries. The store posts no notification: the preferences do.
    bool saveDates(const std::optional<QVariantList> &entries);
    void reloadDates();
    // Loads the store unless it is loaded; true when it holds entries.
    bool loadDates();

    // The locale's pattern of a style converted to a %-format; null when it
    // cannot be converted.
    static QString localeDateFormat(int style);
    // The format of new date columns: the short style's.
    static QString shortDateFormat() { return localeDateFormat(ShortStyle); }

    // The default locale's pattern of a style in the usual pattern notation
    // ("EEEE d MMMM yyyy"); empty for an unknown style.
    static QString localeDatePattern(int style);
    // A Qt date format in the usual pattern notation: runs of three or more
    // "d" outside quotes become "EEE" or "EEEE".
    static QString patternFromQtFormat(const QString &qtFormat);
    // A pattern converted to a %-format ("dd/MM/yyyy" gives "%d/%m/%Y");
    // null when it uses what the %-notation cannot write (the narrow names
    // "EEEEE" and "MMMMM", weeks "W", "F", eras "G" and quarters "Q").
    static QString dateFormatFromPattern(const QString &pattern);
    // Entries for patterns of the styles 1, 2, 3 and 4 in that order:
    // those that convert, once per format.
    static QVariantList datesFromPatterns(const QStringList &patterns);

private:
    QVDates();

    bool mLoaded = false;
    QVariantList mDates;
};
