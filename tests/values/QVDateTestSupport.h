#pragma once
// Pins the clock (and the locale, for the date order) for the date tests.

#include "platform/QVBundle.h"
#include "values/QVClock.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

// Today is `day` at noon, local time, while it lives.
class PinnedToday
{
public:
    explicit PinnedToday(QDate day, QTime time = QTime(12, 0)) { QVClock::setFixedNow(QDateTime(day, time)); }
    ~PinnedToday() { QVClock::clearFixedNow(); }
    PinnedToday(const PinnedToday &) = delete;
    PinnedToday &operator=(const PinnedToday &) = delete;
};

// The default locale (and with it the running date order) while it lives.
class PinnedLocale
{
public:
    explicit PinnedLocale(const QLocale &locale) : mPrevious(QLocale()) { QLocale::setDefault(locale); }
    ~PinnedLocale() { QLocale::setDefault(mPrevious); }
    PinnedLocale(const PinnedLocale &) = delete;
    PinnedLocale &operator=(const PinnedLocale &) = delete;

private:
    QLocale mPrevious;
};

// The running language of the bundle while it lives.
class PinnedLanguage
{
public:
    explicit PinnedLanguage(const QString &folder) { QVBundle::mainBundle().setLanguageFolder(folder); }
    ~PinnedLanguage() { QVBundle::mainBundle().setLanguageFolder(QString()); }
    PinnedLanguage(const PinnedLanguage &) = delete;
    PinnedLanguage &operator=(const PinnedLanguage &) = delete;
};

inline QDateTime utcMidnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

// The start of the day: midnight, or 01:00 where summer time skips midnight.
inline QDateTime localMidnight(int year, int month, int day)
{
    return QDate(year, month, day).startOfDay(Qt::LocalTime);
}
