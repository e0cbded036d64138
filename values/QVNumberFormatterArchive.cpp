// Keyed archive of the number formatter: the number format's own keys, then
// the kind and what goes with it.

#include "values/QVNumberFormatter.h"

#include "platform/QVKeyedArchiver.h"

// Leaves out the day-fraction display flag, which is a view's own setting and not part of the
// format.
void QVNumberFormatter::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(QVariant(mPattern.format()), kNumberFormatKey);
    if (!mCurrencySymbol.isEmpty())
        coder.encodeObjectForKey(QVariant(mCurrencySymbol), kCurrencySymbolKey);
    // A limit gets a key only when set, so 0 stays distinct from no limit.
    if (mMinimum)
        coder.encodeDoubleForKey(*mMinimum, kMinimumKey);
    if (mMaximum)
        coder.encodeDoubleForKey(*mMaximum, kMaximumKey);
    coder.encodeBoolForKey(mAllowsFloats, kAllowsFloatsKey);

    coder.encodeIntForKey(qint32(mType), kTypeKey);
    if (mNegativeColor)
        coder.encodeObjectForKey(QVariant::fromValue(*mNegativeColor), kNegativeColorKey);
    // Tests the kind's bit: 0x10001 & 0x40000 is 0, so a check box writes no duration text.
    if (mType & Duration)
        coder.encodeObjectForKey(QVariant(mDurationFormat), kDurationFormatKey);
    // Both separators are written even when empty; without the key, a reader would keep its
    // default "," for grouping.
    coder.encodeObjectForKey(QVariant(mDecimalSeparator), kDecimalSeparatorKey);
    coder.encodeObjectForKey(QVariant(mThousandSeparator), kGroupingSeparatorKey);
}

// Most fields keep their current value when their key is absent, so start from a newly constructed
// formatter to get the defaults.
void QVNumberFormatter::initWithCoder(QVKeyedUnarchiver &coder)
{
    if (coder.containsValueForKey(kNumberFormatKey))
        mPattern = QVNumberFormatPattern(coder.decodeStringForKey(kNumberFormatKey));
    mCurrencySymbol = coder.decodeStringForKey(kCurrencySymbolKey);
    if (coder.containsValueForKey(kMinimumKey))
        mMinimum = coder.decodeDoubleForKey(kMinimumKey);
    if (coder.containsValueForKey(kMaximumKey))
        mMaximum = coder.decodeDoubleForKey(kMaximumKey);
    if (coder.containsValueForKey(kAllowsFloatsKey))
        mAllowsFloats = coder.decodeBoolForKey(kAllowsFloatsKey);

    mType = quint32(coder.decodeIntForKey(kTypeKey));
    // Only an exact QVColorValue is taken; anything else leaves the colour unchanged.
    const QVariant color = coder.decodeObjectForKey(kNegativeColorKey);
    if (color.metaType() == QMetaType::fromType<QVColorValue>())
        mNegativeColor = color.value<QVColorValue>();
    // Needs mType read first, and goes through the setter because rendering uses the settings it
    // rebuilds, not the text.
    if (mType & Duration)
        setDurationFormat(coder.decodeStringForKey(kDurationFormatKey));
    if (coder.containsValueForKey(kDecimalSeparatorKey))
        mDecimalSeparator = coder.decodeStringForKey(kDecimalSeparatorKey);
    if (coder.containsValueForKey(kGroupingSeparatorKey))
        mThousandSeparator = coder.decodeStringForKey(kGroupingSeparatorKey);
}
