#pragma once
// Rendering of a date by a calendar %-format such as "%A %d %B %Y", with the
// month and weekday names of a locale. The date formatter of date columns
// builds on it; the fixed date texts (short, long and full dates) use it
// directly.
//
// Conversions:
//   %a %A  weekday name, short and full      %b %B  month name, short and full
//   %d     day of month 01-31                %e     day of month 1-31
//   %j     day of year 001-366               %J     day of year 1-366
//   %m     month 01-12                       %n     month 1-12
//   %y     year without century 00-99        %Y     year, at least 4 digits
//   %H     hour 00-23                        %h     hour 0-23
//   %I     hour 01-12                        %i     hour 1-12
//   %M     minute 00-59                      %S     second 00-59
//   %F     milliseconds 000-999              %p     the locale's AM or PM text
//   %w     weekday 0-6, Sunday 0             %W     week of the year: Mondays so far
//   %x     the locale's short date           %X     the locale's short time
//   %c     the locale's short date and time
//   %Z     time zone abbreviation            %z     offset from GMT, +hhmm
//   %%     a percent sign
// Any other character after "%", and a "%" ending the format, stay as text.

#include <QDateTime>
#include <QLocale>
#include <QString>

class QVCalendarFormat
{
public:
    // `date` is rendered in its own time zone. The names come from the
    // locale of the running language.
    static QString render(const QDateTime &date, const QString &format);
    static QString render(const QDateTime &date, const QString &format, const QLocale &locale);

    // The locale whose names a language of the program uses (1 English,
    // 2 French, 3 Spanish, 4 German); the system's for any other value.
    static QLocale localeForLanguage(int language);
    // That of QVBundle's running language.
    static QLocale runningLocale();

    // Weekday names with 0 = Sunday ... 6 = Saturday, and month names with
    // 1 = January; empty outside those ranges.
    static QString weekdayName(int dayOfWeek, bool abbreviated, const QLocale &locale);
    static QString monthName(int month, bool abbreviated, const QLocale &locale);
    static QString weekdayName(int dayOfWeek, bool abbreviated = false);
    static QString monthName(int month, bool abbreviated = false);

    // The number of Mondays from 1 January up to `date` (0 before the
    // year's first Monday): week n is the one that starts on the n-th Monday.
    static int weekOfYear(const QDate &date);
};
