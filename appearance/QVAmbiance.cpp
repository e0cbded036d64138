/*
 * Resolves a theme's folder from its name and origin, and orders themes by name, then origin. The
 * folder comes from QVBuiltInAmbiances, whose load must have run first, or the path stays empty.
 */
#include "appearance/QVAmbiance.h"

#include "appearance/QVBuiltInAmbiances.h"

#include <QDir>

void QVAmbiance::loadAmbiancePath()
{
    mAmbiancePath.clear();
    if ((mAmbianceWorkingFlags & kOriginMask) == kOriginBuiltIn) {
        const QString folder = QVBuiltInAmbiances::ambiancesFolderPath();
        if (!folder.isEmpty())
            mAmbiancePath = QDir(folder).filePath(mAmbianceName);
    }
}

int QVAmbiance::compareWithName(const QVAmbiance &other) const
{
    const int order = QString::localeAwareCompare(mAmbianceName.toLower(), other.mAmbianceName.toLower());
    return (order > 0) - (order < 0);
}

int QVAmbiance::compareWithNameAndOrigin(const QVAmbiance &other) const
{
    if (const int order = compareWithName(other))
        return order;
    const quint32 origin = mAmbianceWorkingFlags & kOriginMask;
    const quint32 otherOrigin = other.mAmbianceWorkingFlags & kOriginMask;
    // Compared rather than subtracted, as the values are unsigned: 0 against 0x1000000 gives -1.
    return (origin > otherOrigin) - (origin < otherOrigin);
}
