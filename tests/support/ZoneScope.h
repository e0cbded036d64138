#pragma once
// The time zone of the process for one scope: TZ is set and read again on
// entry, and put back (or unset, if it was) on exit.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class ZoneScope
{
public:
    explicit ZoneScope(const char *zone) : mWasSet(qEnvironmentVariableIsSet("TZ")), mSaved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (mWasSet)
            qputenv("TZ", mSaved);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    bool mWasSet;
    QByteArray mSaved;
};
