#pragma once
// The program's running language for one scope: the bundle reads the string
// tables of `folder` ("English", "German"…) until the scope ends, then those
// of the default language again.

#include "platform/QVBundle.h"

#include <QString>

class RunningLanguage
{
public:
    explicit RunningLanguage(const char *folder)
    {
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(folder));
    }
    ~RunningLanguage() { QVBundle::mainBundle().setLanguageFolder(QString()); }
    RunningLanguage(const RunningLanguage &) = delete;
    RunningLanguage &operator=(const RunningLanguage &) = delete;
};
