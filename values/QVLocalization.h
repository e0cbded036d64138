#pragma once
// What the program needs to know about the running localization: the
// language of the interface, the order of day, month and year in short
// dates, the locale's short date and time formats in %-notation (see
// QVDateFormatter) and the names of months and weekdays.
//
// The language is the bundle's running language; the date order and the
// formats come from the default QLocale (the user's region); the names from
// the locale of the running language (QVCalendarFormat::runningLocale). The
// values are computed together on first request and kept; they are computed
// again only when the default locale or the bundle's language has changed
// since, which only tests and a language menu do.

#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QVLocalization
{
public:
    // Languages of the interface.
    enum Language : int
    {
        OtherLanguage = 0,
        English = 1,
        French = 2,
        Spanish = 3,
        German = 4
    };

    // Orders of day, month and year in short dates.
    enum DateOrder : int
    {
        DMY = 1,
        DYM = 2,
        MYD = 3,
        MDY = 4,
        YDM = 5,
        YMD = 6
    };

    // Everything computed for one locale and language, shared read-only by
    // the date formatters.
    struct Values
    {
        QLocale patternLocale; // the default locale when computed
        QLocale namesLocale;   // the locale of the running language
        int language = OtherLanguage;
        int dateOrdering = DMY;
        QString dateOrderingString;
        QString dateFormatString;
        QString timeFormatString;
        QString dateTimeFormatString;
        // Stand-alone names (a month or day named on its own), Sunday first.
        QStringList monthSymbols, shortMonthSymbols, weekdaySymbols, shortWeekdaySymbols;
        // Names as they stand inside a date, Sunday first: what the date
        // formatter writes.
        QStringList formatMonthSymbols, formatShortMonthSymbols, formatWeekdaySymbols,
            formatShortWeekdaySymbols;
        QString amSymbol, pmSymbol;
        // Every spelling of each month (1-12), weekday (0-6) and of AM (0)
        // and PM (1), folded (QVLocalization::foldedText) and longest first,
        // for reading names back.
        std::vector<std::pair<QString, int>> monthReadings, weekdayReadings, meridiemReadings;
        // The names inside dates, folded, in the order above: the words of typed dates.
        QStringList foldedMonthNames, foldedShortMonthNames, foldedWeekdayNames, foldedShortWeekdayNames;
        // The string table's words for today, tomorrow, the day after
        // tomorrow and yesterday ("NSThisDayDesignation_0" ...), folded.
        QString thisDayWord, nextDayWord, nextNextDayWord, priorDayWord;
        // Every word a date is written with in the running language, folded:
        // the names of months and weekdays in every spelling, AM and PM, and
        // the words the locale's long dates put between them ("DE").
        QSet<QString> dateWords;
    };

    static QVLocalization &sharedManager();

    // The values of the current locale and language.
    std::shared_ptr<const Values> values() const;

    int currentLanguage() const { return values()->language; }
    // "English" for 1, "Spanish" for 3, "German" for 4, "French" for any
    // other code (the language the built-in names are written in).
    static QString languageFolderName(int language);
    // The code of a language folder's name; 0 for any folder but the four.
    static int languageForFolderName(const QString &folderName);

    int dateOrdering() const { return values()->dateOrdering; }
    QString dateOrderingString() const { return values()->dateOrderingString; }
    // "DMY" ... "YMD" for the orders 1 to 6, "DMY" for any other value.
    static QString dateOrderingString(int dateOrder);
    // The order of a short date pattern ("dd/MM/yyyy"): where the letters
    // d, M and y first appear, without regard to case. Day before month: 5 when the year comes
    // first, 2 when it comes between, else 1. Otherwise: 6 when the year
    // comes before the month, 4 when after the day (or absent), else 3.
    static int dateOrderingForPattern(const QString &pattern);

    // The locale's short date, short time, and short date and time.
    QString dateFormatString() const { return values()->dateFormatString; }
    QString timeFormatString() const { return values()->timeFormatString; }
    QString dateTimeFormatString() const { return values()->dateTimeFormatString; }

    QStringList monthSymbols() const { return values()->monthSymbols; }
    QStringList shortMonthSymbols() const { return values()->shortMonthSymbols; }
    QStringList weekdaySymbols() const { return values()->weekdaySymbols; }
    QStringList shortWeekdaySymbols() const { return values()->shortWeekdaySymbols; }

    // A Qt date or time format ("dddd d MMMM yyyy", "h:mm AP") in
    // %-notation ("%A %e %B %Y", "%i:%M %p"). Quoted text stays as text.
    static QString percentFormatFromQtFormat(const QString &qtFormat);

    // The form in which names are compared when read: case and the accents
    // of Latin letters do not count.
    static QString foldedText(QStringView text);
    // The runs of letters of a text, as they stand.
    static QStringList lettersRuns(QStringView text);

private:
    QVLocalization() = default;
    static std::shared_ptr<const Values> compute(const QLocale &patternLocale, int language);

    mutable QMutex mMutex;
    mutable std::shared_ptr<const Values> mValues;
};
