/*
 * Joins paths onto roots compiled in as macros, so callers supply the leading slash.
 */
#include "support/TestPaths.h"

QString quirelTestData(const QString &path)
{
    return QStringLiteral(QUIREL_TEST_DATA) + path;
}

QString quirelSourceRoot(const QString &path)
{
    return QStringLiteral(QUIREL_SOURCE_ROOT) + path;
}
