#include "ServicesPaths.h"

// Only this file knows where the build put the programs (see tests/CMakeLists.txt).
QString quirelCrashProbe()
{
    return QStringLiteral(QUIREL_CRASH_PROBE);
}

QString quirelInstaller()
{
    return QStringLiteral(QUIREL_INSTALLER);
}
