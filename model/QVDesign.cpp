#include "model/QVDesign.h"

#include "platform/QVKeyedArchiver.h"

int QVDesign::compareWithName(const QVDesign &other) const
{
    const int result = QString::localeAwareCompare(mName.toCaseFolded(), other.mName.toCaseFolded());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void QVDesign::encodeDesignWithCoder(QVKeyedArchiver &coder, const Keys &keys) const
{
    coder.encodeObjectForKey(mName.isNull() ? QVariant() : QVariant(mName), keys.name);
    coder.encodeObjectForKey(mID.isNull() ? QVariant() : QVariant(mID), keys.identifier);
    coder.encodeIntForKey(qint32(mFlags), keys.flags);
    coder.encodeIntForKey(qint32(mWorkingFlags), keys.workingFlags);
    for (auto it = mOtherValues.constBegin(); it != mOtherValues.constEnd(); ++it)
        coder.encodeObjectForKey(it.value(), it.key());
}

void QVDesign::initDesignWithCoder(QVKeyedUnarchiver &coder, const Keys &keys)
{
    mName = coder.containsValueForKey(keys.name) ? coder.decodeStringForKey(keys.name) : QString();
    mID = coder.containsValueForKey(keys.identifier) ? coder.decodeStringForKey(keys.identifier) : QString();
    mFlags = quint32(coder.decodeIntForKey(keys.flags));
    mWorkingFlags = quint32(coder.decodeIntForKey(keys.workingFlags));
}
