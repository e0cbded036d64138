#pragma once
// The program's one source of "now". Everything that needs today's date
// (typed dates completed from today, relative search dates, formulas that
// read today, ages) asks this clock, so that tests can pin the date.

#include <QDate>
#include <QDateTime>

class QVClock
{
public:
    // The current date and time in the local time zone, or the pinned
    // instant (expressed in local time) while one is set.
    static QDateTime now();
    // The calendar day of now().
    static QDate today();

    // Pins now() to an instant until clearFixedNow(); for tests.
    static void setFixedNow(const QDateTime &now);
    static void clearFixedNow();
    static bool hasFixedNow();
};
