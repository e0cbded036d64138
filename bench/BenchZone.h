#pragma once
// The program names its zone in TZ at start-up (QVAppDelegate::
// installCoreSupport); without it the C library reads the zone file again
// at every local date conversion. A benchmark of date work runs as the
// program does.

#include <QByteArray>
#include <QTimeZone>
#include <QtGlobal>

#include <ctime>

inline void nameZoneAsTheProgramDoes()
{
    if (qEnvironmentVariableIsEmpty("TZ")) {
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        if (!zone.isEmpty()) {
            qputenv("TZ", zone);
            tzset();
        }
    }
}
