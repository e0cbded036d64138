#pragma once
// The four locales the date formatter, the date store and the localization
// are tested under, each with the bundle language that goes with it.

#include "QVDateTestSupport.h"

#include <QLocale>
#include <QString>

#include <ostream>

struct QVTestLocale
{
    const char *name;     // "fr_FR"
    const char *language; // the bundle's folder, "French"
};

inline constexpr QVTestLocale kQVTestLocales[] = {
    {"fr_FR", "French"},
    {"en_US", "English"},
    {"de_DE", "German"},
    {"es_ES", "Spanish"},
};

// The default locale and the running language while it lives.
class PinnedRunningLocale
{
public:
    explicit PinnedRunningLocale(const QVTestLocale &locale)
        : mLocale(QLocale(QString::fromLatin1(locale.name))), mLanguage(QString::fromLatin1(locale.language))
    {
    }

private:
    PinnedLocale mLocale;
    PinnedLanguage mLanguage;
};

inline const QVTestLocale &qvTestLocale(const char *name)
{
    for (const QVTestLocale &locale : kQVTestLocales) {
        if (qstrcmp(locale.name, name) == 0)
            return locale;
    }
    return kQVTestLocales[0];
}

inline QDateTime localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Readable failures (texts: support/QtPrinters.h).
inline void PrintTo(const QDateTime &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("invalid"));
}
