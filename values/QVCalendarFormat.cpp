/*
 * Turns a date into text by walking a format string and replacing each percent conversion with a
 * number, a name or a locale's own rendering. Names of days and months come from QLocale through
 * range-checked helpers, which callers can also use directly. The overloads without a locale look
 * up the one of the main bundle's language at each call and pass it on. Nothing is kept between
 * calls.
 */
#include "values/QVCalendarFormat.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QTimeZone>

#include <cstdlib>

namespace {
// The sign is put in front after the padding and does not count in the width: 7 in width 2 gives
// "07", -5 in width 4 gives "-0005". Longer numbers are not cut.
QString padded(qint64 value, int width)
{
    const QString digits = QString::number(std::llabs(value)).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// The sign is taken before the value is made positive, so that hours and minutes divide alike on
// both sides of UTC: -12600 seconds is 210 minutes, hence "-0330". Seconds beyond a whole minute
// are dropped.
QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int minutes = std::abs(seconds) / 60;
    return sign + padded(minutes / 60, 2) + padded(minutes % 60, 2);
}
} // namespace

QString QVCalendarFormat::render(const QDateTime &date, const QString &format)
{
    return render(date, format, runningLocale());
}

QString QVCalendarFormat::render(const QDateTime &date, const QString &format, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    const QDate day = date.date();
    const QTime time = date.time();
    // Midnight and noon both show as 12; 13 shows as 1.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // Qt numbers Sunday 7; the remainder makes it 0, the numbering weekdayName expects, and leaves
    // Monday to Saturday at 1 to 6.
    const int weekday = day.dayOfWeek() % 7;

    QString out;
    out.reserve(format.size() + 16);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A percent sign that ends the format has no conversion after it and is copied as it is.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char16_t conversion = format.at(i + 1).unicode();
        QString piece;
        bool known = true;
        // The letters are not all those of C's strftime: here F is milliseconds, h and i are hours
        // without padding, and n is the month without padding.
        switch (conversion) {
        case u'%':
            piece = QStringLiteral("%");
            break;
        case u'a':
            piece = weekdayName(weekday, true, locale);
            break;
        case u'A':
            piece = weekdayName(weekday, false, locale);
            break;
        case u'b':
            piece = monthName(day.month(), true, locale);
            break;
        case u'B':
            piece = monthName(day.month(), false, locale);
            break;
        case u'c':
            piece = locale.toString(date, QLocale::ShortFormat);
            break;
        case u'd':
            piece = padded(day.day(), 2);
            break;
        case u'e':
            piece = QString::number(day.day());
            break;
        case u'F':
            piece = padded(time.msec(), 3);
            break;
        case u'H':
            piece = padded(time.hour(), 2);
            break;
        case u'h':
            piece = QString::number(time.hour());
            break;
        case u'I':
            piece = padded(hour12, 2);
            break;
        case u'i':
            piece = QString::number(hour12);
            break;
        case u'j':
            piece = padded(day.dayOfYear(), 3);
            break;
        case u'J':
            piece = QString::number(day.dayOfYear());
            break;
        case u'm':
            piece = padded(day.month(), 2);
            break;
        case u'M':
            piece = padded(time.minute(), 2);
            break;
        case u'n':
            piece = QString::number(day.month());
            break;
        case u'p':
            piece = time.hour() < 12 ? locale.amText() : locale.pmText();
            break;
        case u'S':
            piece = padded(time.second(), 2);
            break;
        case u'w':
            piece = QString::number(weekday);
            break;
        case u'W':
            piece = QString::number(weekOfYear(day));
            break;
        case u'x':
            piece = locale.toString(day, QLocale::ShortFormat);
            break;
        case u'X':
            piece = locale.toString(time, QLocale::ShortFormat);
            break;
        case u'y':
            piece = padded(std::abs(day.year()) % 100, 2);
            break;
        case u'Y':
            piece = padded(day.year(), 4);
            break;
        case u'Z':
            piece = date.timeZoneAbbreviation();
            break;
        case u'z':
            piece = offsetText(date.offsetFromUtc());
            break;
        default:
            known = false;
            break;
        }
        if (known) {
            out += piece;
            // Skips the conversion letter; the loop's own increment has only passed the percent
            // sign.
            ++i;
        } else {
            // An unknown conversion thus stays whole in the output: "%q" gives "%q".
            out += c; // the next character is copied on the next turn
        }
    }
    return out;
}

QLocale QVCalendarFormat::localeForLanguage(int language)
{
    return qvLocaleForLanguage(language);
}

QLocale QVCalendarFormat::runningLocale()
{
    return localeForLanguage(QVBundle::mainBundle().language());
}

// Days run from 0 for Sunday to 6 for Saturday; a number outside gives an empty string.
QString QVCalendarFormat::weekdayName(int dayOfWeek, bool abbreviated, const QLocale &locale)
{
    if (dayOfWeek < 0 || dayOfWeek > 6)
        return QString();
    // QLocale counts Monday 1 ... Sunday 7.
    return locale.dayName(dayOfWeek == 0 ? 7 : dayOfWeek,
                          abbreviated ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString QVCalendarFormat::monthName(int month, bool abbreviated, const QLocale &locale)
{
    if (month < 1 || month > 12)
        return QString();
    return locale.monthName(month, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString QVCalendarFormat::weekdayName(int dayOfWeek, bool abbreviated)
{
    return weekdayName(dayOfWeek, abbreviated, runningLocale());
}

QString QVCalendarFormat::monthName(int month, bool abbreviated)
{
    return monthName(month, abbreviated, runningLocale());
}

// Weeks start on Monday, and the days before the year's first Monday are week 0, unlike ISO weeks.
// In 2023, 1 January is a Sunday, so toMonday is (8 - 7) % 7 = 1: that day gives -1 and week 0, 2
// January gives 0 and week 1, 9 January gives 7 and week 2.
int QVCalendarFormat::weekOfYear(const QDate &date)
{
    if (!date.isValid())
        return 0;
    const QDate first(date.year(), 1, 1);
    // Days from 1 January to the year's first Monday.
    const int toMonday = (8 - first.dayOfWeek()) % 7;
    const int sinceFirstMonday = date.dayOfYear() - 1 - toMonday;
    return sinceFirstMonday < 0 ? 0 : sinceFirstMonday / 7 + 1;
}
