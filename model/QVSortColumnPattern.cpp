/*
 * Writes and reads back one sort entry, field by field under the same keys, so a field added to
 * one method needs its counterpart in the other.
 */
#include "model/QVSortColumnPattern.h"

#include "platform/QVKeyedArchiver.h"

namespace {

const QVRegisterClass<QVSortColumnPattern> registerSortColumnPattern(QStringLiteral("QVSortColumnPattern"),
                                                                     {QStringLiteral("QVSortColumnPattern"),
                                                                      QStringLiteral("NSObject")});

} // namespace

void QVSortColumnPattern::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(mIdentifier.isNull() ? QVariant() : QVariant(mIdentifier), kIdentifierKey);
    coder.encodeIntForKey(mSortOrder, kSortOrderKey);
    // The unsigned fields travel as signed integers and are cast back on reading, which keeps
    // their bits: 0x80000000 goes out as -2147483648 and returns unchanged.
    coder.encodeIntForKey(qint32(mSortRank), kSortRankKey);
    coder.encodeIntForKey(qint32(mBreakMask), kBreakMaskKey);
    coder.encodeIntForKey(qint32(mBreakType), kBreakTypeKey);
    coder.encodeObjectForKey(mBreakValue, kBreakValueKey);
}

void QVSortColumnPattern::initWithCoder(QVKeyedUnarchiver &coder)
{
    mIdentifier =
        coder.containsValueForKey(kIdentifierKey) ? coder.decodeStringForKey(kIdentifierKey) : QString();
    mSortOrder = coder.decodeIntForKey(kSortOrderKey);
    mSortRank = quint32(coder.decodeIntForKey(kSortRankKey));
    mBreakMask = quint32(coder.decodeIntForKey(kBreakMaskKey));
    mBreakType = quint32(coder.decodeIntForKey(kBreakTypeKey));
    // QVariant can convert a QString to double, so a text such as "12" would pass the conversion
    // test alone; the type test turns it into nothing. A missing value ends as nothing too.
    const QVariant value = coder.decodeObjectForKey(kBreakValueKey);
    // Only a number means something here.
    mBreakValue =
        value.canConvert<double>() && value.metaType().id() != QMetaType::QString ? value : QVariant();
}
