#include "model/QVLabel.h"

#include "platform/QVKeyedArchiver.h"

namespace {

const QVRegisterClass<QVLabel> registration(QStringLiteral("QVLabel"),
                                            {QStringLiteral("QVLabel"), QStringLiteral("NSObject")});

} // namespace

std::shared_ptr<QVLabel> QVLabel::defaultLabel()
{
    return std::make_shared<QVLabel>();
}

int QVLabel::compareWithName(const QVLabel &other) const
{
    const int result = QString::localeAwareCompare(mName.toCaseFolded(), other.mName.toCaseFolded());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void QVLabel::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(mName.isNull() ? QVariant() : QVariant(mName), kNameKey);
    coder.encodeObjectForKey(mID.isNull() ? QVariant() : QVariant(mID), kIDKey);
    coder.encodeIntForKey(qint32(mFlags), kFlagsKey);
    coder.encodeIntForKey(qint32(mWorkingFlags), kWorkingFlagsKey);
    for (auto it = mOtherValues.constBegin(); it != mOtherValues.constEnd(); ++it)
        coder.encodeObjectForKey(it.value(), it.key());
}

void QVLabel::initWithCoder(QVKeyedUnarchiver &coder)
{
    mName = coder.containsValueForKey(kNameKey) ? coder.decodeStringForKey(kNameKey) : QString();
    mID = coder.containsValueForKey(kIDKey) ? coder.decodeStringForKey(kIDKey) : QString();
    mFlags = quint32(coder.decodeIntForKey(kFlagsKey));
    mWorkingFlags = quint32(coder.decodeIntForKey(kWorkingFlagsKey));
}
